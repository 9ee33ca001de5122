/*
 * Gets a usable player name before the game goes on. Create settles the font question, builds the
 * window and its two boxes, then reads the stored name. If both parts are usable the dialog only
 * displays them and a click anywhere confirms; otherwise the boxes are shown for typing. Accept is
 * the common end of both modes, and typed names are stored only there, after both have been
 * checked.
 */
#include "panels/UserNameDlg.h"

#include <wx/textctrl.h>

#include "media/DataFolder.h"
#include "panels/AlertDlg.h"
#include "platform/Fonts.h"
#include "platform/Profile.h"

namespace {

constexpr size_t kMaxNameBytes = 10;
constexpr const char* kSection = "UserName";
// The keys are crossed with the labels on screen: the box labelled "firstname" is stored under
// "surname". Renaming a key would make names already stored read as absent.
constexpr const char* kGivenValue = "surname";    // the left box
constexpr const char* kFamilyValue = "firstname"; // the right box

// The sheet's button images, 77 x 32 each, and where they are drawn.
constexpr int kButtonWidth = 77;
constexpr int kButtonHeight = 32;
constexpr int kSheetButtonsY = 360;
const wxPoint kOkAt(122, 290);
const wxPoint kCancelAt(211, 290);

// One query shared by every dialog; it has to be replaced before Create to have an effect.
CUserNameDlg::FontQuery& FontQueryHook() {
    static CUserNameDlg::FontQuery query;
    return query;
}

// The typed text as bytes: anything beyond ASCII becomes bytes of 0x80 or
// above and so is refused.
std::string BoxBytes(const wxTextCtrl* box) {
    return box ? std::string(box->GetValue().utf8_str()) : std::string();
}

} // namespace

bool IsValidUserName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameBytes)
        return false;
    // The cast matters where char is signed: a byte such as 0xE9 would be negative there and pass
    // as ASCII. Spaces are accepted.
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// A name of 11 letters is not cut to 10 but dropped whole, so callers need only test for empty.
std::string SanitizeUserName(const std::string& name) {
    return IsValidUserName(name) ? name : std::string();
}

const wxRect CUserNameDlg::kOkHit(122, 290, 77, 58);
const wxRect CUserNameDlg::kCancelHit(211, 290, 77, 58);

CUserNameDlg::CUserNameDlg() : CPanelDlg(res::IDD_USERNAME) {
    // If the alert window cannot be created the message is skipped, and Accept still goes on to
    // clear the box.
    m_alert = [this] {
        CAlertDlg alert;
        if (alert.Create(this))
            alert.ShowModal();
    };
}

CUserNameDlg::~CUserNameDlg() = default;

void CUserNameDlg::SetFontQuery(FontQuery query) {
    FontQueryHook() = std::move(query);
}

bool CUserNameDlg::Create() {
    // The font check comes first: the dialog's own fonts follow it.
    const FontQuery& query = FontQueryHook();
    SetJapaneseFont(query ? query() : platform::IsShiftJisFontInstalled());
    if (!CreatePanelWindow(nullptr))
        return false;
    // The boxes are children of this window, which deletes them. They must exist before
    // InitFromProfile, which uses both without a null check.
    m_pLeft = new wxTextCtrl(this, IDC_LEFT);
    m_pRight = new wxTextCtrl(this, IDC_RIGHT);
    InitFromProfile();
    CentreOverOwner();
    return true;
}

void CUserNameDlg::CreateFonts() {
    const int height = GetTextFontHeight();
    m_fontLarge = MakeTextFontOfHeight(height + 2);
    m_fontSmall = MakeTextFontOfHeight(height - 2);
}

void CUserNameDlg::DrawInitialImage() {
    BltParts(0, 0, GetTemplate().width, GetTemplate().height, 0, 0);
}

void CUserNameDlg::InitFromProfile() {
    const std::string given =
        SanitizeUserName(platform::GetProfileString(kSection, kGivenValue, ""));
    const std::string family =
        SanitizeUserName(platform::GetProfileString(kSection, kFamilyValue, ""));
    m_pLeft->SetFont(m_fontLarge);
    m_pRight->SetFont(m_fontLarge);
    // One unusable part is enough for entry mode; the other part, if usable, is filled in.
    if (!given.empty() && !family.empty())
        InitDisplayMode(given, family);
    else
        InitEntryMode(given, family);
}

void CUserNameDlg::InitDisplayMode(const std::string& given, const std::string& family) {
    // Hiding the left box is also what tells Accept that there is nothing to check or store.
    for (wxTextCtrl* box : {m_pLeft, m_pRight}) {
        box->Hide();
        box->Disable();
    }
    const wxString line = wxString::FromAscii(("User Name:" + given + " " + family).c_str());
    m_dcBack.SetFont(m_fontLarge);
    const int width = m_dcBack.GetTextExtent(line).GetWidth();
    DrawText(line, m_fontLarge, *wxBLACK, (GetTemplate().width - width) / 2, 280);
    m_bDisplayMode = true;
}

void CUserNameDlg::InitEntryMode(const std::string& given, const std::string& family) {
    m_pLeft->SetSize(122, 250, 108, 20);
    m_pRight->SetSize(242, 250, 108, 20);
    // The limit counts characters, not bytes: ten accented letters fit in the box but are refused
    // by Accept.
    m_pLeft->SetMaxLength(kMaxNameBytes);
    m_pRight->SetMaxLength(kMaxNameBytes);
    if (!given.empty())
        m_pLeft->ChangeValue(wxString::FromAscii(given.c_str()));
    if (!family.empty())
        m_pRight->ChangeValue(wxString::FromAscii(family.c_str()));
    DrawButtons(false, false);
    const wxColour label(255, 150, 150);
    DrawText("firstname", m_fontSmall, label, 126, 271);
    DrawText("familyname", m_fontSmall, label, 246, 271);
    DrawText("User Name:", m_fontLarge, *wxBLACK, 48, 253);
    m_bDisplayMode = false;
}

void CUserNameDlg::DrawText(const wxString& text, const wxFont& font, const wxColour& colour, int x,
                            int y) {
    m_dcBack.SetFont(font);
    m_dcBack.SetTextForeground(colour);
    m_dcBack.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    m_dcBack.DrawText(text, x, y);
}

void CUserNameDlg::DrawButtons(bool okPressed, bool cancelPressed) {
    // The four images lie side by side in the sheet: OK at x 0, pressed at 77, Cancel at 154,
    // pressed at 231.
    BltParts(kOkAt.x, kOkAt.y, kButtonWidth, kButtonHeight, okPressed ? 77 : 0, kSheetButtonsY);
    BltParts(kCancelAt.x, kCancelAt.y, kButtonWidth, kButtonHeight, cancelPressed ? 231 : 154,
             kSheetButtonsY);
}

void CUserNameDlg::OnLButtonDown(const wxPoint& point) {
    if (m_bDisplayMode) {
        // A click anywhere confirms the shown name.
        Accept();
        return;
    }
    // Only a window on screen can hold the capture (tests press hidden ones).
    if (!HasCapture() && IsShownOnScreen())
        CaptureMouse();
    m_rcPressed = wxRect();
    m_nPressed = 0;
    if (panel_layout::HitRect(kOkHit, point)) {
        DrawButtons(true, false);
        m_rcPressed = kOkHit;
        m_nPressed = 1;
    } else if (panel_layout::HitRect(kCancelHit, point)) {
        DrawButtons(false, true);
        m_rcPressed = kCancelHit;
        m_nPressed = 2;
    }
    if (!m_rcPressed.IsEmpty())
        RepaintNow();
}

void CUserNameDlg::OnLButtonUp(const wxPoint& point) {
    if (HasCapture())
        ReleaseMouse();
    if (m_rcPressed.IsEmpty())
        return;
    // Keep a copy, since the press is cleared before Accept or EndWith can run. Letting go outside
    // the pressed button cancels the click.
    const wxRect pressed = m_rcPressed;
    m_rcPressed = wxRect();
    m_nPressed = 0;
    DrawButtons(false, false);
    RepaintNow();
    if (!panel_layout::HitRect(pressed, point))
        return;
    if (pressed == kOkHit)
        Accept();
    else
        EndWith(wxID_CANCEL);
}

void CUserNameDlg::OnOK() {
    Accept();
}

void CUserNameDlg::OnCancel() {
    EndWith(wxID_CANCEL);
}

void CUserNameDlg::Accept() {
    // IsShown gives the box's own state, not whether the dialog is on screen, so this holds for a
    // hidden dialog too.
    if (!m_pLeft || !m_pLeft->IsShown()) {
        EndWith(wxID_OK);
        return;
    }
    const std::string given = SanitizeUserName(BoxBytes(m_pLeft));
    const std::string family = SanitizeUserName(BoxBytes(m_pRight));
    if (!given.empty() && !family.empty()) {
        // Both parts have passed by now, so a good part is never stored beside a refused one.
        platform::WriteProfileString(kSection, kGivenValue, given);
        platform::WriteProfileString(kSection, kFamilyValue, family);
        EndWith(wxID_OK);
        return;
    }
    if (m_alert)
        m_alert();
    // When both parts are bad only the left box is cleared and focused; the right one gets its
    // turn at the next attempt.
    wxTextCtrl* bad = given.empty() ? m_pLeft : m_pRight;
    bad->Clear();
    bad->SetFocus();
}
