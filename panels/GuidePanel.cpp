/*
 * Shows an object's picture with its title and description, and below them, when expanded, its
 * Japanese text. ShowObject loads the text file that belongs to the picture, keeps the fields in
 * members and draws the whole panel; the toggle and the option change later redraw from those
 * members without reading the file again. m_bExpanded decides the height and survives from one
 * object to the next. Drawing goes to the back buffer, where later pieces cover earlier ones, so
 * the order of the calls matters.
 */
#include "panels/GuidePanel.h"

#include <algorithm>

#include "core/SaveDialogs.h"
#include "core/VoskDoc.h"
#include "media/DataFolder.h"
#include "media/Loaders.h"
#include "media/TextUtil.h"
#include "panels/PanelText.h"

namespace {

constexpr int kWidth = 304;
constexpr int kCollapsedHeight = 242;
// Shows 90 of the extension's 114 rows (223 + 90 = 313). The glyph's image at sheet row 332 would
// fall on y 313, just outside the client area.
constexpr int kExpandedHeight = 313;
// Sheet and client places.
const wxRect kExtensionSrc(0, 242, 304, 114);
constexpr int kExtensionY = 223;
const wxRect kStripSrc(0, 223, 304, 19);
const wxPoint kGlyphSrc(0, 332);
const wxSize kGlyphSize(15, 10);
const wxPoint kGlyphAt(19, 224);
// Larger than the 15 x 10 glyph, to make it easier to hit.
const wxRect kGlyphClick(16, 220, 20, 20);
const wxPoint kPictureAt(21, 20);
const wxSize kPictureSize(262, 94);
const wxPoint kTitleAt(80, 123);
const wxColour kTitleColour(224, 64, 64);
constexpr int kTextX = 25;
constexpr int kTextY = 148;
constexpr int kLineBytes = 42;
constexpr int kMaxLines = 6;
constexpr int kJapaneseX = 25;
constexpr int kJapaneseY = 248;
constexpr int kJapanesePitch = 15;
constexpr int kJapaneseLines = 3;
constexpr const char* kNoFileMessage = "no file";

// A space is no separator, so fields may contain spaces. Testing single bytes is enough: the
// second byte of a code page 932 character is 0x40 or above and cannot be mistaken for one of
// these.
bool IsSeparator(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

size_t SkipSeparators(const std::string& bytes, size_t pos) {
    while (pos < bytes.size() && IsSeparator(bytes[pos]))
        ++pos;
    return pos;
}

size_t FieldEnd(const std::string& bytes, size_t pos) {
    while (pos < bytes.size() && !IsSeparator(bytes[pos]))
        ++pos;
    return pos;
}

// Removes the brackets of the description, recording the italic runs.
void TakeItalicRuns(std::string& text, std::array<std::pair<int, int>, 10>& runs) {
    runs.fill({-1, -1});
    size_t used = 0;
    // Each pass removes at least one bracket, so the loop ends. "a(b)c(d)" becomes "abcd" with the
    // runs [1, 2) and [3, 4): positions count in the text without brackets.
    while (text.find_first_of("()") != std::string::npos) {
        const size_t open = text.find('(');
        if (open == std::string::npos) {
            text.erase(text.find(')'), 1);
            continue;
        }
        text.erase(open, 1);
        // An opening bracket past the tenth has no pair left: its run is
        // dropped, the brackets are removed all the same.
        std::pair<int, int>* run = used < runs.size() ? &runs[used++] : nullptr;
        if (run)
            run->first = static_cast<int>(open);
        // Either kind of bracket closes a run, so runs do not nest. Without a partner the end
        // stays -1, and DrawTexts then passes over the run with nothing in italics.
        const size_t close = text.find_first_of("()");
        if (close == std::string::npos)
            continue;
        if (run)
            run->second = static_cast<int>(close);
        text.erase(close, 1);
    }
}

bool JapaneseOptionOn() {
    return g_pDoc && g_pDoc->m_settings.m_bJap;
}

} // namespace

namespace guide_text {

// A run of separators counts as one, so a field left blank in the file does not stay empty: the
// next one moves into its place. Fields missing at the end come out empty. The description stops
// at its first separator, and what follows is ignored. False, with out untouched, means there was
// nothing but separators.
bool Parse(const std::string& bytes, GuideObjectText& out) {
    size_t pos = SkipSeparators(bytes, 0);
    if (pos >= bytes.size())
        return false;
    std::string* fields[] = {&out.first, &out.japanese, &out.title, &out.text};
    for (size_t k = 0; k < 4; ++k) {
        const size_t end = FieldEnd(bytes, pos);
        fields[k]->assign(bytes, pos, end - pos);
        pos = k < 3 ? SkipSeparators(bytes, end) : end;
    }
    TakeItalicRuns(out.text, out.italic);
    return true;
}

std::string ObjectTextPath(const std::string& dataFolder, const std::string& picturePath) {
    // Only the file name is parsed, so that digits in a folder's name cannot choose the text file.
    const size_t slash = picturePath.rfind('\\');
    std::string fileName = slash == std::string::npos ? picturePath : picturePath.substr(slash + 1);
    int number = 0;
    ParseDigits(fileName, &number);
    std::string digits;
    FormatDigits(&number, digits, 3);
    return dataFolder + "Script\\OBJTX" + digits + ".txt";
}

std::string PicturePath(const std::string& dataFolder, const std::string& name) {
    std::string path = dataFolder + "Bmp\\" + name;
    // Only a dot exactly four characters from the end counts as an extension: "a.bmp" stays, "a"
    // becomes "a.bmp" and "a.jpeg" becomes "a.jpeg.bmp".
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.size() < 4 || dot != path.size() - 4)
        path += ".bmp";
    return path;
}

} // namespace guide_text

CGuidePanel::CGuidePanel() : CPanelDlg(res::IDD_GUIDE) {
    m_aItalic.fill({-1, -1});
}

void CGuidePanel::CreateFonts() {
    m_fontText = MakeTextFont();
    m_fontItalic = MakeTextFont(0, true);
    m_fontTitle = MakeTextFontOfHeight(16, false, 700);
    m_fontJapanese = MakeTextFontOfHeight(14);
}

void CGuidePanel::ShowObject(const std::string& name) {
    BltParts(0, 0, kWidth, kCollapsedHeight, 0, 0);
    const std::string path = guide_text::PicturePath(GetDataPath(), name);
    // Must come before DrawJapanese and DrawTexts, which draw from the members it fills.
    LoadObjectText(path);
    if (m_bExpanded) {
        SetClientSizeOnly(kWidth, kExpandedHeight);
        BltParts(0, 0, kWidth, 252, 0, 0);
        // Drawn after the background, whose rows from 223 on it covers.
        BltParts(0, kExtensionY, kExtensionSrc.width, kExtensionSrc.height, kExtensionSrc.x,
                 kExtensionSrc.y);
        DrawJapanese();
    } else {
        SetClientSizeOnly(kWidth, kCollapsedHeight);
        BltParts(0, 0, kWidth, kCollapsedHeight, 0, 0);
    }
    if (JapaneseOptionOn() && !m_bExpanded)
        DrawToggleGlyph();
    CBitmap picture;
    // When the picture cannot be loaded, the background stays in its place and the texts are still
    // drawn.
    if (LoadBitmapFile(this, path, &picture))
        BltParts(kPictureAt.x, kPictureAt.y, kPictureSize.x, kPictureSize.y, 0, 0, &picture);
    DrawTexts();
}

void CGuidePanel::LoadObjectText(const std::string& picturePath) {
    std::string bytes;
    // An unreadable file is treated like an empty one: Parse fails and the message appears.
    // Parsing into a local object keeps a failure from leaving the members half changed.
    if (!LoadTextFile(guide_text::ObjectTextPath(GetDataPath(), picturePath), bytes))
        bytes.clear();
    GuideObjectText object;
    if (!guide_text::Parse(bytes, object)) {
        docio::ShowMessage(kNoFileMessage);
        return;
    }
    m_strFirst = std::move(object.first);
    m_strJapanese = std::move(object.japanese);
    m_strTitle = std::move(object.title);
    m_strText = std::move(object.text);
    m_aItalic = object.italic;
}

void CGuidePanel::DrawTexts() {
    std::erase_if(m_strTitle, [](char c) { return c == '(' || c == ')'; });
    m_dcBack.SetFont(m_fontTitle);
    m_dcBack.SetTextForeground(*wxBLACK);
    // The black copy one pixel to the right goes first, so that the coloured title lies over it
    // and it shows as a shadow.
    panel_text::DrawCp932(m_dcBack, m_strTitle, kTitleAt.x + 1, kTitleAt.y);
    m_dcBack.SetTextForeground(kTitleColour);
    panel_text::DrawCp932(m_dcBack, m_strTitle, kTitleAt.x, kTitleAt.y);

    const std::vector<int> lines = panel_text::WrapLines(m_strText, kLineBytes, kMaxLines);
    panel_text::ByteLayout layout;
    layout.x0 = kTextX;
    layout.y0 = kTextY;
    // Six lines at 12 pixels end at 148 + 72 = 220, above the strip at 223; at 13 they would reach
    // 226.
    layout.pitch = lines.size() >= 6 ? 12 : 13;
    // The walk over the runs: the current run is the first not yet passed.
    size_t current = 0;
    // Relies on being asked for rising positions, since current only moves forward. With the run
    // [1, 2), position 0 is normal, 1 italic, and 2 passes the run and is normal again.
    auto fontOf = [this, &current](size_t i) -> const wxFont& {
        if (current >= m_aItalic.size())
            return m_fontText;
        const auto [start, end] = m_aItalic[current];
        const int at = static_cast<int>(i);
        if (start < 0 || start > at)
            return m_fontText;
        if (end > at)
            return m_fontItalic;
        ++current;
        return m_fontText;
    };
    m_dcBack.SetTextForeground(*wxBLACK);
    panel_text::DrawWrapped(m_dcBack, m_strText, lines, layout, fontOf);
    RepaintNow();
}

void CGuidePanel::DrawJapanese() {
    m_dcBack.SetFont(m_fontJapanese);
    m_dcBack.SetTextForeground(*wxBLACK);
    const std::vector<std::string> lines = panel_text::JapaneseLines(m_strJapanese, kJapaneseLines);
    for (size_t k = 0; k < lines.size(); ++k)
        panel_text::DrawCp932(m_dcBack, lines[k], kJapaneseX,
                              kJapaneseY + kJapanesePitch * static_cast<int>(k));
}

void CGuidePanel::DrawToggleGlyph() {
    BltParts(kGlyphAt.x, kGlyphAt.y, kGlyphSize.x, kGlyphSize.y, kGlyphSrc.x, kGlyphSrc.y);
}

void CGuidePanel::SetJapaneseOption(bool on) {
    m_bExpanded = false;
    if (on) {
        DrawToggleGlyph();
    } else {
        SetClientSizeOnly(kWidth, kCollapsedHeight);
        // The strip covers y 223 to 241 and the glyph lies at 224 to 233, so restoring the strip
        // erases the glyph.
        BltParts(0, kStripSrc.y, kStripSrc.width, kStripSrc.height, kStripSrc.x, kStripSrc.y);
        DrawTexts();
    }
    RepaintNow();
}

// A press does nothing and takes no capture; the toggle acts on the release alone.
void CGuidePanel::OnLButtonDown(const wxPoint&) {}

void CGuidePanel::OnLButtonUp(const wxPoint& point) {
    if (JapaneseOptionOn() && panel_layout::HitRect(kGlyphClick, point))
        ToggleGuideExtension();
}

void CGuidePanel::ToggleGuideExtension() {
    if (!m_bExpanded) {
        SetClientSizeOnly(kWidth, kExpandedHeight);
        // Covers the strip together with the glyph, which is why the collapsing branch has to draw
        // both again, the strip first.
        BltParts(0, kExtensionY, kExtensionSrc.width, kExtensionSrc.height, kExtensionSrc.x,
                 kExtensionSrc.y);
        m_bExpanded = true;
        DrawTexts();
        DrawJapanese();
    } else {
        SetClientSizeOnly(kWidth, kCollapsedHeight);
        BltParts(0, kStripSrc.y, kStripSrc.width, kStripSrc.height, kStripSrc.x, kStripSrc.y);
        DrawToggleGlyph();
        DrawTexts();
        m_bExpanded = false;
    }
    RepaintNow();
}
