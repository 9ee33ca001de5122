/*
 * Shows one dialogue line at a time by drawing into the back buffer inherited from CPanelDlg;
 * RepaintNow brings the result to the screen. ShowLine prepares the texts, draws the empty panel
 * and resets the reveal position. RevealStep and BlinkCursor are then meant to be called again and
 * again, since both return at once until m_dwNextTick is due. The row lengths and italic spans
 * computed in ShowLine belong to the current m_strEnglish, so the text must not change without
 * computing them again. Switching layouts rebuilds the image from the same line state, so a reveal
 * can go on afterwards.
 */
#include "panels/MessagePanel.h"

#include <algorithm>

#include <wx/utils.h>

#include "core/VoskDoc.h"
#include "media/DataFolder.h"
#include "media/Loaders.h"
#include "media/Sound.h"
#include "media/TextUtil.h"
#include "panels/MessageText.h"
#include "platform/CodePage.h"
#include "platform/TickCount.h"
#include "res/Cast.h"

namespace {

using namespace message_text;

constexpr int kWidth = 425;
constexpr int kCollapsedHeight = 141;
constexpr int kBilingualHeight = 215;
constexpr int kStripTop = 100;
constexpr int kStripHeight = kCollapsedHeight - kStripTop;
constexpr int kFaceSize = 80;
constexpr int kFaceX = 25;
constexpr int kFaceY = 16;
constexpr int kPlateWidth = 100;
constexpr int kPlateHeight = 22;
constexpr int kPlateX = 106;
constexpr int kPlateStep = 105;
constexpr int kPlateYCollapsed = 111;
constexpr int kPlateYBilingual = 185;
constexpr int kGlyphSize = 14;
constexpr int kRevealPace = 5;  // milliseconds per English character at most
constexpr int kBlinkPace = 500; // milliseconds per continue-glyph image
constexpr int kPlayerIndex = cast::kPlayer;
const wxRect kToggleClick(20, 90, 20, 20);
const wxColour kNavy(0, 0, 128);

// The static inside the function is one shared slot: the setter writes it and SpaceKeyDown reads
// it for every panel.
std::function<bool()>& SpaceKeySource() {
    static std::function<bool()> source;
    return source;
}

bool SpaceKeyDown() {
    const auto& source = SpaceKeySource();
    return source ? source() : wxGetKeyState(WXK_SPACE);
}

// The settings the panel reads: the document's, or the defaults without one.
const CGameSettings& Settings() {
    static const CGameSettings defaults;
    return g_pDoc ? g_pDoc->m_settings : defaults;
}

bool TranslationOn() {
    return Settings().m_bJap;
}

// The line's voice clip is still playing with voices on.
bool VoicePlaying() {
    return g_pDoc && g_pDoc->m_settings.m_bVoice && g_pDoc->m_pVoice &&
           g_pDoc->m_pVoice->IsPlaying();
}

// True when `now` has not reached `due`, across a wrap of the tick count.
bool Before(uint32_t now, uint32_t due) {
    // The unsigned difference read as signed gives the distance: now 0xFFFFFFFE and due 3 give -5,
    // so the time is not reached although now is the larger number. This holds while the two lie
    // less than 2^31 ms apart.
    return static_cast<int32_t>(now - due) < 0;
}

// Converts once and keeps the result in the caller's static string. A failed conversion leaves the
// cache empty, so the next call tries again.
const std::string& Cp932Of(const char* utf8, std::string& cache) {
    if (cache.empty())
        cache = platform::Utf8ToCp932(utf8).value_or(std::string());
    return cache;
}

const std::string& FamilyPlaceholder() {
    static std::string cache;
    return Cp932Of(cast::kFamilyPlaceholder, cache);
}

const std::string& GivenPlaceholder() {
    static std::string cache;
    return Cp932Of(cast::kGivenPlaceholder, cache);
}

// One character of text as the font draws it.
wxString Glyph(std::string_view cp932) {
    // Plain ASCII bytes skip the code page conversion; anything else goes from CP932 through
    // UTF-8.
    if (cp932.size() == 1 && static_cast<unsigned char>(cp932[0]) < 0x80)
        return wxString(static_cast<char>(cp932[0]));
    return wxString::FromUTF8(platform::Cp932ToUtf8(cp932));
}

} // namespace

CMessagePanel::CMessagePanel() : CPanelDlg(res::IDD_MESSAGE) {
    m_dwNextTick = platform::GetTickCount();
    // The member initialiser leaves (0, 0), which would count as a used span, so the slots are
    // marked free before the first line.
    for (auto& span : m_aItalic)
        span = {-1, -1};
    Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
            OnEnterUp();
        else
            event.Skip();
    });
}

void CMessagePanel::SetSpaceKeySource(std::function<bool()> source) {
    SpaceKeySource() = std::move(source);
}

// ----- creation

void CMessagePanel::CreateFonts() {
    m_fontNormal = MakeTextFont();
    m_fontItalic = MakeTextFont(0, true);
}

void CMessagePanel::LoadSheets() {
    CPanelDlg::LoadSheets();
    // Each speaker's sheet holds the face images side by side from y 0 and the name plate below
    // them at y 80.
    for (int i = 0; i < kSpeakers; ++i) {
        std::string digits;
        int value = i;
        FormatDigits(&value, digits, 2);
        LoadBitmapFile(this, GetDataPath() + "Bmp\\MSG_FC" + digits + ".BMP",
                       &m_faces[static_cast<std::size_t>(i)]);
    }
}

void CMessagePanel::DrawInitialImage() {
    BltParts(0, 0, kWidth, kCollapsedHeight, 0, 0);
    if (TranslationOn())
        DrawToggleGlyph();
}

void CMessagePanel::InitMembers() {
    m_aPresent.fill(-1);
    m_nState = kIdle;
}

// ----- a line

void CMessagePanel::ShowLine(int speaker, int face, const std::string& japanese,
                             const std::string& english) {
    m_nSpeaker = speaker;
    m_nFace = face;
    m_strJapanese = japanese;
    m_strEnglish = english;
    // Names go in first because they change the text's length: the spans are byte positions in the
    // finished text, and the rows are cut from the text without parentheses.
    SubstituteNames();
    ExtractSpans(m_strEnglish, m_aItalic);

    // A free first plate goes to the speaker. The next check then turns an index outside
    // 0..kPlayerIndex - 1 into 0, and the change stays for later lines.
    if (m_aPresent[0] == -1)
        m_aPresent[0] = speaker;
    if (m_aPresent[0] < 0 || m_aPresent[0] >= kPlayerIndex)
        m_aPresent[0] = 0;

    DrawBackground();
    DrawFace();
    DrawNamePlates();

    m_nState = kRevealing;
    m_nChar = 0;
    m_nColumn = 0;
    m_nRow = 0;
    m_bBlink = false;
    // Due at once, so the first reveal step already draws a character.
    m_dwNextTick = platform::GetTickCount();
    m_aLineLen = WrapRows(m_strEnglish);
}

void CMessagePanel::SubstituteNames() {
    const CGameSettings& settings = Settings();
    platform::MbReplaceAll(m_strJapanese, FamilyPlaceholder(), settings.m_strNameJ[0]);
    platform::MbReplaceAll(m_strJapanese, GivenPlaceholder(), settings.m_strNameJ[1]);
    ReplaceNamesJapanese(settings.m_bOrgName, m_strJapanese);
    // The Latin name array is ordered the other way round from the Japanese one: family name at 1,
    // given name at 0.
    platform::MbReplaceAll(m_strEnglish, FamilyPlaceholder(), settings.m_strName[1]);
    platform::MbReplaceAll(m_strEnglish, GivenPlaceholder(), settings.m_strName[0]);
    ReplaceNamesLatin(settings.m_bOrgName, m_strEnglish);
}

void CMessagePanel::DrawBackground() {
    // The parts sheet stacks both backgrounds, the collapsed one at y 0 and the bilingual one
    // below it at y 141. Copying the whole background also wipes the previous line's text.
    if (m_bExpanded) {
        SetClientSizeOnly(kWidth, kBilingualHeight);
        BltParts(0, 0, kWidth, kBilingualHeight, 0, kCollapsedHeight);
    } else {
        SetClientSizeOnly(kWidth, kCollapsedHeight);
        BltParts(0, 0, kWidth, kCollapsedHeight, 0, 0);
        if (TranslationOn())
            DrawToggleGlyph();
    }
}

void CMessagePanel::DrawFace() {
    // A speaker outside the sheets leaves the face area as the background drew it. Face 2 is read
    // from x 160.
    if (m_nSpeaker < 0 || m_nSpeaker >= kSpeakers)
        return;
    BltParts(kFaceX, kFaceY, kFaceSize, kFaceSize, kFaceSize * m_nFace, 0,
             &m_faces[static_cast<std::size_t>(m_nSpeaker)]);
}

void CMessagePanel::DrawNamePlates() {
    const int y = m_bExpanded ? kPlateYBilingual : kPlateYCollapsed;
    for (int slot = 0; slot < kPresentSlots; ++slot) {
        const int index = m_aPresent[static_cast<std::size_t>(slot)];
        // The first slot accepts any speaker that has a sheet; the other slots skip kPlayerIndex
        // and above. Slot 2 is drawn at x 106 + 2 * 105 = 316.
        const int limit = slot == 0 ? kSpeakers : kPlayerIndex;
        if (index < 0 || index >= limit)
            continue;
        BltParts(kPlateX + kPlateStep * slot, y, kPlateWidth, kPlateHeight, 0, kFaceSize,
                 &m_faces[static_cast<std::size_t>(index)]);
    }
}

void CMessagePanel::ResetLine() {
    m_nState = kIdle;
    m_nSpeaker = 0;
    m_nFace = 0;
    m_strJapanese.clear();
    // With the count at 0, opening the bilingual layout while idle draws no English, although the
    // text is kept.
    m_nChar = 0;
    m_nColumn = 0;
    m_nRow = 0;
}

// ----- name plates

void CMessagePanel::AddPresent(int speaker) {
    // A speaker already listed is not added twice, and with no free slot the call changes nothing.
    if (std::find(m_aPresent.begin(), m_aPresent.end(), speaker) != m_aPresent.end())
        return;
    const auto empty = std::find(m_aPresent.begin(), m_aPresent.end(), -1);
    if (empty != m_aPresent.end())
        *empty = speaker;
}

void CMessagePanel::RemovePresent(int speaker) {
    for (int& slot : m_aPresent)
        if (slot == speaker)
            slot = -1;
    // Moves the later plates left to close the gap: removing 3 from {3, 5, 7} gives {-1, 5, 7},
    // then {5, -1, 7}, then {5, 7, -1}.
    if (m_aPresent[0] == -1 && m_aPresent[1] != -1) {
        m_aPresent[0] = m_aPresent[1];
        m_aPresent[1] = -1;
    }
    if (m_aPresent[1] == -1 && m_aPresent[2] != -1) {
        m_aPresent[1] = m_aPresent[2];
        m_aPresent[2] = -1;
    }
}

void CMessagePanel::ClearPresent() {
    m_aPresent.fill(-1);
}

// ----- inputs

bool CMessagePanel::SpaceAllowed() const {
    // Only Space waits for the voice clip; a click or Enter does not check it.
    return !VoicePlaying() && SpaceKeyDown();
}

void CMessagePanel::ApplyGoOnInput() {
    // In the collapsed layout a click during the reveal is ignored; in the bilingual one it cuts
    // the reveal short.
    if (m_nState == kShown || (m_nState == kRevealing && m_bExpanded))
        m_nState = kGoOn;
}

void CMessagePanel::CheckSpaceKey() {
    // A line still being revealed is accepted too, in either layout.
    if (!IsShown() || (m_nState != kRevealing && m_nState != kShown))
        return;
    if (SpaceAllowed())
        m_nState = kGoOn;
}

void CMessagePanel::OnLButtonDown(const wxPoint& /*point*/) {
    // The capture brings the release here even when the mouse has left the panel; OnLButtonUp then
    // checks where it happened.
    if (!HasCapture() && IsShownOnScreen())
        CaptureMouse();
}

void CMessagePanel::OnLButtonUp(const wxPoint& point) {
    if (HasCapture())
        ReleaseMouse();
    // Tested before the whole client area, which contains this spot; otherwise a click on the
    // toggle would also go on to the next line.
    if (TranslationOn() && panel_layout::HitRect(kToggleClick, point)) {
        ToggleExpanded();
        return;
    }
    if (panel_layout::HitRect(wxRect(wxPoint(0, 0), GetClientSize()), point))
        ApplyGoOnInput();
}

void CMessagePanel::OnEnterUp() {
    if (IsShown())
        ApplyGoOnInput();
}

// ----- layouts

void CMessagePanel::DrawToggleGlyph() {
    BltParts(24, 99, 15, 10, 39, 16);
}

void CMessagePanel::RestoreBottomStrip() {
    // Copies back only the rows from y 100 down. The face above stays as drawn, while the
    // collapsed plates at y 111 are lost and must be drawn again.
    BltParts(0, kStripTop, kWidth, kStripHeight, 0, kStripTop);
}

void CMessagePanel::DrawCollapsedLayout() {
    RestoreBottomStrip();
    DrawNamePlates();
}

void CMessagePanel::DrawExpandedLayout() {
    // The background covers everything, so each part of the line is drawn again after it.
    BltParts(0, 0, kWidth, kBilingualHeight, 0, kCollapsedHeight);
    RedrawEnglish();
    DrawJapanese();
    DrawNamePlates();
    DrawFace();
}

void CMessagePanel::SetJapaneseOption(bool on) {
    m_bExpanded = false;
    if (on) {
        DrawToggleGlyph();
    } else {
        SetClientSizeOnly(kWidth, kCollapsedHeight);
        RestoreBottomStrip();
        DrawNamePlates();
    }
    RepaintNow();
}

// ----- text

void CMessagePanel::DrawEnglishChar(char ch, int column, int row, bool italic) {
    m_dcBack.SetFont(italic ? m_fontItalic : m_fontNormal);
    m_dcBack.SetTextForeground(*wxBLACK);
    m_dcBack.DrawText(Glyph(std::string_view(&ch, 1)), EnglishX(column), EnglishY(row));
}

void CMessagePanel::RevealStep() {
    if (m_bExpanded && SpaceAllowed())
        m_nState = kGoOn;
    if (m_strEnglish.empty()) {
        m_nState = kShown;
        return;
    }
    const uint32_t now = platform::GetTickCount();
    if (Before(now, m_dwNextTick))
        return;
    const int n = static_cast<int>(m_strEnglish.size());
    if (m_nChar >= n) {
        m_nState = kShown;
        return;
    }
    const char byte = m_strEnglish[static_cast<std::size_t>(m_nChar)];
    // TakeItalic uses up the spans as it goes, so it must be called once per character, in order.
    DrawEnglishChar(byte, m_nColumn, m_nRow, TakeItalic(m_aItalic, m_nChar));
    ++m_nChar;
    m_nColumn = NextColumn(m_nColumn, byte);
    RepaintNow();
    // After the last character the row is not advanced, so the continue glyph appears right behind
    // the text and not at the start of the next row.
    if (m_nChar >= n)
        m_nState = kShown;
    else
        NextRowIfFull(m_aLineLen, m_nColumn, m_nRow);
    // Counted from after the repaint, so slow drawing lengthens the pause and characters are not
    // bunched up to catch up.
    m_dwNextTick = platform::GetTickCount() + kRevealPace;
}

void CMessagePanel::BlinkCursor() {
    const uint32_t now = platform::GetTickCount();
    if (Before(now, m_dwNextTick))
        return;
    // Text that ended beyond column 48 leaves no room, so the glyph moves to the start of the next
    // row.
    if (m_nColumn > kRowColumns) {
        m_nColumn = 0;
        ++m_nRow;
    }
    // The two images lie at x 10 and x 25 of the sheet. Each covers the same 14 x 14 cell, so
    // nothing has to be erased between them.
    BltParts(EnglishX(m_nColumn), GlyphY(m_nRow), kGlyphSize, kGlyphSize, m_bBlink ? 25 : 10, 16);
    m_bBlink = !m_bBlink;
    RepaintNow();
    m_dwNextTick = platform::GetTickCount() + kBlinkPace;
}

void CMessagePanel::RedrawEnglish() {
    // Draws only what the reveal has reached. Local column and row repeat the reveal's stepping,
    // so characters land in the same places and the members stay ready for the next step.
    const int count = std::min(m_nChar, static_cast<int>(m_strEnglish.size()));
    int column = 0;
    int row = 0;
    for (int i = 0; i < count; ++i) {
        const char byte = m_strEnglish[static_cast<std::size_t>(i)];
        // Drawn upright, because the reveal has already consumed the spans it passed.
        DrawEnglishChar(byte, column, row, false);
        column = NextColumn(column, byte);
        NextRowIfFull(m_aLineLen, column, row);
    }
    RepaintNow();
}

void CMessagePanel::DrawJapanese() {
    if (!TranslationOn() || !m_bExpanded)
        return;
    m_dcBack.SetFont(m_fontNormal);
    m_dcBack.SetTextForeground(kNavy);
    const std::string& text = m_strJapanese;
    int column = 0;
    int row = 0;
    // Steps two bytes at a time, so the line must consist of double-byte characters; a single-byte
    // one would shift every pair after it.
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const std::string character = text.substr(i, 2);
        m_dcBack.DrawText(Glyph(character), JapaneseX(column), JapaneseY(row));
        const std::string next = i + 2 < text.size() ? text.substr(i + 2, 2) : std::string();
        NextJapanesePlace(character, next, column, row);
    }
    RepaintNow();
}
