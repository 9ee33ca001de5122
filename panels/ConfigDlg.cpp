/*
 * Lets the player set sound levels, voice language and, with a Japanese font, a name. Create picks
 * one of two layouts and keeps the choice in m_bJapanese, which the drawing, the OK rectangle and
 * the name code read. A press on a radio changes the document's settings at once, so closing by OK
 * or Cancel makes no difference to them. The name boxes are read by OnOK alone. OK is armed by a
 * press through m_rcPressed and fires on a release over the same rectangle.
 */
#include "panels/ConfigDlg.h"

#include <wx/app.h>
#include <wx/textctrl.h>

#include "core/VoskDoc.h"
#include "core/script/CueRules.h"
#include "media/DataFolder.h"
#include "media/Sound.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"

namespace {

constexpr const char* kSection = "UserName";
constexpr const char* kFamilyValue = "si";
constexpr const char* kGivenValue = "mei";

// The limits amount to one to five two-byte characters.
constexpr size_t kMinNameBytes = 2;
constexpr size_t kMaxNameBytes = 10;

constexpr int kWidth = 324;
constexpr int kFullHeight = 322;
constexpr int kCompactHeight = 250;
// Without the name area the sheet's rows from 247 on are placed at y 175.
constexpr int kCompactKeptRows = 175;
constexpr int kCompactTailY = 247;

// Images below the background, at y 322.
constexpr int kImagesY = 322;
constexpr int kOkNormalX = 0;
constexpr int kOkPressedX = 80;
constexpr int kRadioSelectedX = 160;
constexpr int kRadioSize = 15;
const wxSize kOkSize(80, 22);

// Radio rows: level i (1..3) at x 56 + 70 (i - 1); the two language radios at
// x 56 (English) and 196 (Japanese).
constexpr int kRadioX = 56;
constexpr int kRadioStep = 70;
constexpr int kMusicRowY = 48;
constexpr int kVoiceRowY = 102;
constexpr int kLanguageRowY = 156;
constexpr int kJapaneseRadioX = 196;

// The name labels 姓 and 名 and the boxes under them.
constexpr const char* kFamilyLabel = "\x90\xA9"; // 姓
constexpr const char* kGivenLabel = "\x96\xBC";  // 名
const wxPoint kFamilyLabelAt(42, 244);
const wxPoint kGivenLabelAt(182, 244);
const wxRect kFamilyBox(61, 237, 80, 25);
const wxRect kGivenBox(201, 237, 80, 25);

bool IsLevel(int level) {
    return level >= 1 && level <= 3;
}

// A box's text as code page 932; a character the code page lacks makes the
// whole text unusable (empty).
std::string BoxCp932(const wxTextCtrl* box) {
    if (!box)
        return {};
    // The empty result is too short for IsValidJapaneseName, so TakeName then drops the pair.
    return platform::Utf8ToCp932(std::string(box->GetValue().utf8_str())).value_or("");
}

wxString FromCp932(const std::string& cp932) {
    return wxString::FromUTF8(platform::Cp932ToUtf8(cp932).c_str());
}

} // namespace

bool IsValidJapaneseName(const std::string& cp932) {
    if (cp932.size() < kMinNameBytes || cp932.size() > kMaxNameBytes || cp932.size() % 2 != 0)
        return false;
    // Only first bytes are tested, because the second byte of a code page 932 character may lie
    // below 0x80. The cast matters: where char is signed, a byte such as 0x90 would be negative
    // and fail. The label 姓 (90 A9) passes, "AB" does not.
    for (size_t i = 0; i < cp932.size(); i += 2)
        if (static_cast<unsigned char>(cp932[i]) < 0x80)
            return false;
    return true;
}

namespace config_layout {

wxSize ClientSize(bool japaneseFont) {
    return {kWidth, japaneseFont ? kFullHeight : kCompactHeight};
}

// In the compact layout the button moves up by the 72 rows left out (247 - 175): 277 becomes 205.
wxRect OkRect(bool japaneseFont) {
    return {wxPoint(122, japaneseFont ? 277 : 205), kOkSize};
}

} // namespace config_layout

// Built from two corner points, which wxRect counts as inclusive: x 56 to 105 is 50 pixels wide,
// so a click to the right of the 15-pixel radio image counts too.
const CConfigDlg::Radio CConfigDlg::kRadios[8] = {
    {Group::MusicLevel, 1, wxRect(wxPoint(56, 48), wxPoint(105, 62))},
    {Group::MusicLevel, 2, wxRect(wxPoint(126, 48), wxPoint(175, 62))},
    {Group::MusicLevel, 3, wxRect(wxPoint(196, 48), wxPoint(245, 62))},
    {Group::VoiceLevel, 1, wxRect(wxPoint(56, 102), wxPoint(105, 117))},
    {Group::VoiceLevel, 2, wxRect(wxPoint(126, 102), wxPoint(175, 117))},
    {Group::VoiceLevel, 3, wxRect(wxPoint(196, 102), wxPoint(245, 117))},
    {Group::VoiceLanguage, 1, wxRect(wxPoint(56, 156), wxPoint(105, 171))},
    {Group::VoiceLanguage, 0, wxRect(wxPoint(196, 156), wxPoint(245, 171))},
};

// The document is held by reference and must outlive the dialog.
CConfigDlg::CConfigDlg(CVoskDoc& doc) : CPanelDlg(res::IDD_CONFIG), m_doc(doc) {}

CConfigDlg::~CConfigDlg() = default;

bool CConfigDlg::Create(wxWindow* owner) {
    // Must be settled before anything is drawn, since DrawInitialImage chooses its layout by it.
    m_bJapanese = IsJapaneseFont();
    if (!owner && wxTheApp)
        owner = wxTheApp->GetTopWindow();
    // Without another main window the application's top window may be this dialog, which cannot
    // own itself.
    if (owner == this)
        owner = nullptr;
    if (!CreatePanelWindow(owner))
        return false;
    const wxSize client = config_layout::ClientSize(m_bJapanese);
    SetClientSizeOnly(client.GetWidth(), client.GetHeight());
    // The boxes are children of the dialog, so wxWidgets deletes them with it. Both exist in
    // either layout, and InitNameBoxes needs them both.
    m_pFamily = new wxTextCtrl(this, IDC_FAMILY);
    m_pGiven = new wxTextCtrl(this, IDC_GIVEN);
    InitNameBoxes();
    // Centring comes after the client size is set, so that it works with the final size of the
    // layout.
    CentreOverOwner();
    return true;
}

void CConfigDlg::CreateFonts() {
    m_font = MakeTextFont();
}

void CConfigDlg::DrawInitialImage() {
    if (m_bJapanese) {
        BltParts(0, 0, kWidth, kFullHeight, 0, 0);
        m_dcBack.SetFont(m_font);
        m_dcBack.SetTextForeground(*wxBLACK);
        m_dcBack.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        m_dcBack.DrawText(FromCp932(kFamilyLabel), kFamilyLabelAt);
        m_dcBack.DrawText(FromCp932(kGivenLabel), kGivenLabelAt);
    } else {
        BltParts(0, 0, kWidth, kCompactHeight, 0, 0);
        // Closes the gap of the missing name area: the 75 sheet rows 247 to 321 land at y 175 to
        // 249, filling the compact height of 250.
        BltParts(0, kCompactKeptRows, kWidth, kFullHeight - kCompactTailY, 0, kCompactTailY);
    }
    DrawRadios();
    m_rcPressed = wxRect();
}

void CConfigDlg::InitNameBoxes() {
    if (!m_bJapanese) {
        m_pFamily->Hide();
        m_pGiven->Hide();
        return;
    }
    // A fresh settings object supplies the names shown when the profile holds none.
    const CGameSettings defaults;
    m_pFamily->SetFont(m_font);
    m_pGiven->SetFont(m_font);
    // ChangeValue fills the box without sending a text event.
    m_pFamily->ChangeValue(
        FromCp932(platform::GetProfileString(kSection, kFamilyValue, defaults.m_strNameJ[0])));
    m_pGiven->ChangeValue(
        FromCp932(platform::GetProfileString(kSection, kGivenValue, defaults.m_strNameJ[1])));
    m_pFamily->SetSize(kFamilyBox);
    m_pGiven->SetSize(kGivenBox);
}

// ----- drawing

void CConfigDlg::DrawRadio(int x, int y, bool selected) {
    if (selected)
        BltParts(x, y, kRadioSize, kRadioSize, kRadioSelectedX, kImagesY);
    else
        BltParts(x, y, kRadioSize, kRadioSize, x, y);
}

// Drawing also repairs the settings: a level outside 1..3, such as 0, is stored as 3 in the
// document, so that one radio of each level row shows as selected. For the language, any type
// other than 0 counts as English.
void CConfigDlg::DrawRadios() {
    CGameSettings& s = m_doc.m_settings;
    if (!IsLevel(s.m_nBgmVol))
        s.m_nBgmVol = 3;
    if (!IsLevel(s.m_nVoiceVol))
        s.m_nVoiceVol = 3;
    for (int level = 1; level <= 3; ++level) {
        const int x = kRadioX + kRadioStep * (level - 1);
        DrawRadio(x, kMusicRowY, s.m_nBgmVol == level);
        DrawRadio(x, kVoiceRowY, s.m_nVoiceVol == level);
    }
    const bool english = s.m_nType != 0;
    DrawRadio(kRadioX, kLanguageRowY, english);
    DrawRadio(kJapaneseRadioX, kLanguageRowY, !english);
}

void CConfigDlg::DrawOkButton(bool pressed) {
    const wxRect ok = config_layout::OkRect(m_bJapanese);
    BltParts(ok.x, ok.y, ok.width, ok.height, pressed ? kOkPressedX : kOkNormalX, kImagesY);
}

// ----- mouse

void CConfigDlg::Choose(const Radio& radio) {
    CGameSettings& s = m_doc.m_settings;
    switch (radio.group) {
    case Group::MusicLevel:
        s.m_nBgmVol = radio.value;
        // The level is stored even when the music is missing or switched off; only the immediate
        // volume change is skipped.
        if (m_doc.m_pBgm && s.m_bBgm)
            m_doc.m_pBgm->SetVolume(cues::LevelVolume(true, s.m_nBgmVol));
        break;
    case Group::VoiceLevel:
        s.m_nVoiceVol = radio.value;
        if (m_doc.m_pVoice && s.m_bVoice)
            m_doc.m_pVoice->SetVolume(cues::LevelVolume(true, s.m_nVoiceVol));
        break;
    // Just stored: no sound is touched here.
    case Group::VoiceLanguage:
        s.m_nType = radio.value;
        break;
    }
}

void CConfigDlg::OnLButtonDown(const wxPoint& point) {
    // Only a window on screen can hold the capture (tests press hidden ones).
    if (!HasCapture() && IsShownOnScreen())
        CaptureMouse();
    bool changed = false;
    for (const Radio& radio : kRadios) {
        if (!panel_layout::HitRect(radio.hit, point))
            continue;
        Choose(radio);
        changed = true;
    }
    const wxRect ok = config_layout::OkRect(m_bJapanese);
    const bool okPressed = panel_layout::HitRect(ok, point);
    if (okPressed) {
        DrawOkButton(true);
        m_rcPressed = ok;
    }
    // A press that hits nothing skips the drawing. Otherwise all radios are redrawn, because the
    // one selected before must lose its mark too.
    if (changed || okPressed) {
        DrawRadios();
        RepaintNow();
    }
}

void CConfigDlg::OnLButtonUp(const wxPoint& point) {
    if (HasCapture())
        ReleaseMouse();
    // After a press on a radio or the background m_rcPressed is empty, so sliding onto OK and
    // releasing does not close the dialog. The lines below still draw after OnOK, so EndWith must
    // leave the window alive until this method returns.
    if (!m_rcPressed.IsEmpty() && panel_layout::HitRect(m_rcPressed, point))
        OnOK();
    m_rcPressed = wxRect();
    DrawOkButton(false);
    RepaintNow();
}

// ----- keys and results

void CConfigDlg::OnOK() {
    // In the compact layout the boxes are hidden and were never filled, so the stored name is left
    // alone.
    if (m_bJapanese)
        TakeName();
    EndWith(wxID_OK);
}

// Drops what was typed in the name boxes; levels and language stay as clicked.
void CConfigDlg::OnCancel() {
    EndWith(wxID_CANCEL);
}

// The two parts are taken together or not at all: a valid family name with an empty given name
// changes neither. Profile and document are written together so that they agree.
void CConfigDlg::TakeName() {
    const std::string family = BoxCp932(m_pFamily);
    const std::string given = BoxCp932(m_pGiven);
    // A pair that breaks the rule is dropped without a message.
    if (!IsValidJapaneseName(family) || !IsValidJapaneseName(given))
        return;
    platform::WriteProfileString(kSection, kFamilyValue, family);
    platform::WriteProfileString(kSection, kGivenValue, given);
    m_doc.m_settings.m_strNameJ[0] = family;
    m_doc.m_settings.m_strNameJ[1] = given;
}
