/*
 * Keeps a table of which heroine is open on which day, draws the twelve buttons for one day and
 * records the button clicked. LoadSheets parses the table, and InitMembers uses that result to
 * decide whether day 0 can be drawn at once. SetDay stores the day it has drawn in m_nDayShown;
 * HitButton and DrawButton look the cell up again under that day, so picture and click rule agree.
 * Buttons are numbered from 1 to leave 0 for a miss, while table rows and m_nResult count from 0.
 */
#include "panels/IndexPanel.h"

#include <string>

#include "media/DataFolder.h"
#include "media/Loaders.h"

namespace {

constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 22;
// Sheet columns of a heroine's images; her row is at y 130 + 22 * heroine.
constexpr int kOpenX = 0;
constexpr int kOpenPressedX = 100;
constexpr int kClosedX = 200;
constexpr int kClosedPressedX = 300;
constexpr int kCellDays = 28;

// Button corners by heroine index: a grid of columns 36, 140, 244 and rows
// 30, 54, 78, 102.
constexpr int kPlaces[12][2] = {{140, 30}, {36, 30}, {140, 54}, {244, 30},  {140, 78}, {244, 54},
                                {36, 54},  {36, 78}, {244, 78}, {244, 102}, {36, 102}, {140, 102}};

// Rows are one button high, so heroine 11 has her images at 130 + 22 * 11 = 372.
int ImageY(int heroine) {
    return 130 + kButtonHeight * heroine;
}

bool IsBreakByte(char c) {
    return c == '\n' || c == '\r' || c == '\f';
}

// Advances to the next line break (or the end), then past the break and any
// tabs that follow it.
void SkipToNextLine(std::string_view text, std::size_t& p) {
    while (p < text.size() && !IsBreakByte(text[p]))
        ++p;
    // A whole run of breaks is taken at once, so "\r\n" counts as a single break and empty lines
    // are passed over.
    while (p < text.size() && (IsBreakByte(text[p]) || text[p] == '\t'))
        ++p;
}

int8_t CellValue(char first, char second) {
    if (first == '\x81' && second == '\x9B') // ○
        return kOutinOpen;
    if (first == '\x81' && second == '\x9C') // ●
        return kOutinClosed;
    return kOutinAbsent;
}

} // namespace

bool ParseOutinTable(std::string_view text, OutinTable& table) {
    for (auto& row : table)
        row.fill(kOutinAbsent);
    std::size_t p = 0;
    SkipToNextLine(text, p);
    for (auto& row : table) {
        for (int day = 0; day < kCellDays; ++day) {
            // A cell needs two bytes, so a lone last byte also ends the reading. Breaks are not
            // looked for inside a row: a row must hold all 28 cells, or the bytes of its break are
            // taken as cells.
            if (p + 1 >= text.size())
                return false;
            row[day] = CellValue(text[p], text[p + 1]);
            p += 2;
        }
        // The last row needs no break after it, as the skip simply stops at the end of the text.
        SkipToNextLine(text, p);
    }
    return true;
}

CIndexPanel::CIndexPanel() : CIndexPanel(*res::FindPanelTemplate(res::IDD_INDEX)) {}

CIndexPanel::CIndexPanel(const res::PanelTemplate& row) : CPanelDlg(row) {
    for (auto& cells : m_outin)
        cells.fill(kOutinAbsent);
}

CIndexPanel::~CIndexPanel() = default;

bool CIndexPanel::Create(wxWindow* owner) {
    if (!CPanelDlg::Create(owner))
        return false;
    return true;
}

wxPoint CIndexPanel::ButtonPlace(int heroine) {
    return {kPlaces[heroine][0], kPlaces[heroine][1]};
}

void CIndexPanel::LoadSheets() {
    CPanelDlg::LoadSheets();
    std::string text;
    LoadTextFile(GetDataPath() + "Script\\Outin.txt", text);
    m_bTableComplete = ParseOutinTable(text, m_outin);
}

void CIndexPanel::InitMembers() {
    // A table that ended early leaves the first drawing to the driver's
    // first SetDay.
    if (!m_bTableComplete)
        return;
    SetDay(0);
    m_nResult = -1;
}

int8_t CIndexPanel::CellOf(int heroine, int day) const {
    // A day outside 0..27 reads as absent, so SetDay then shows no button as open or closed.
    if (heroine < 0 || heroine >= 12 || day < 0 || day >= kCellDays)
        return kOutinAbsent;
    return m_outin[heroine][day];
}

bool CIndexPanel::IsOpen(int heroine, int day) const {
    return CellOf(heroine, day) == kOutinOpen;
}

void CIndexPanel::SetDay(int day) {
    for (int heroine = 0; heroine < 12; ++heroine) {
        const wxPoint at = ButtonPlace(heroine);
        switch (CellOf(heroine, day)) {
        case kOutinOpen:
            BltParts(at.x, at.y, kButtonWidth, kButtonHeight, kOpenX, ImageY(heroine));
            break;
        case kOutinClosed:
            BltParts(at.x, at.y, kButtonWidth, kButtonHeight, kClosedX, ImageY(heroine));
            break;
        default:
            // An absent button copies the sheet area at its own panel position, which overwrites
            // an open or closed image left from another day.
            BltParts(at.x, at.y, kButtonWidth, kButtonHeight, at.x, at.y);
            break;
        }
    }
    m_nDayShown = day;
    m_nResult = -1;
}

int CIndexPanel::HitButton(const wxPoint& point, wxRect& rect) {
    for (int heroine = 0; heroine < 12; ++heroine) {
        const wxRect button(ButtonPlace(heroine), wxSize(kButtonWidth, kButtonHeight));
        if (!panel_layout::HitRect(button, point))
            continue;
        if (CellOf(heroine, m_nDayShown) == kOutinAbsent)
            return 0;
        rect = button;
        return heroine + 1;
    }
    return 0;
}

void CIndexPanel::DrawButton(int number, bool pressed) {
    const int heroine = number - 1;
    const bool open = CellOf(heroine, m_nDayShown) == kOutinOpen;
    const int sourceX =
        pressed ? (open ? kOpenPressedX : kClosedPressedX) : (open ? kOpenX : kClosedX);
    const wxPoint at = ButtonPlace(heroine);
    BltParts(at.x, at.y, kButtonWidth, kButtonHeight, sourceX, ImageY(heroine));
}

void CIndexPanel::OnButtonReleased(int number) {
    m_nResult = number - 1;
}
