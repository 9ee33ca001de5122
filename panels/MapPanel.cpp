#include "panels/MapPanel.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "media/DataFolder.h"
#include "media/Loaders.h"
#include "media/TextUtil.h"

namespace {

constexpr const char* kCityPicture = "Bmp\\VOSK_MAP.BMP";
// The cell shown when the panel is created: "Ｃ ３".
constexpr const char* kDefaultCell = "\x82\x62 \x82\x52";
// Steps of the columns and rows in the city picture.
constexpr int kColumnStep = 96;
constexpr int kRowStep = 60;
constexpr int kColumns = 12; // "Ａ".."Ｌ"

bool IsSingleByteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string TrimSingleByteSpace(std::string text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSingleByteSpace(text[begin]))
        ++begin;
    while (end > begin && IsSingleByteSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// 0..11 for the full-width capitals "Ａ".."Ｌ" (0x82 0x60..0x82 0x6B), else 0.
int ColumnOf(std::string_view letter) {
    if (letter.size() != 2 || static_cast<unsigned char>(letter[0]) != 0x82)
        return 0;
    const int index = static_cast<unsigned char>(letter[1]) - 0x60;
    return index >= 0 && index < kColumns ? index : 0;
}

} // namespace

CMapPanel::CMapPanel() : CPanelDlg(res::IDD_MAP) {}

void CMapPanel::LoadSheets() {
    CPanelDlg::LoadSheets();
    LoadBitmapFile(this, GetDataPath() + kCityPicture, &m_bmpMap);
}

void CMapPanel::InitMembers() {
    SetLocation(kDefaultCell);
}

wxPoint CMapPanel::CellOrigin(const std::string& cell) {
    const std::string_view letter = std::string_view(cell).substr(0, 2);
    std::string rest = cell.size() > 2 ? TrimSingleByteSpace(cell.substr(2)) : cell;
    int row = 0;
    ParseFullWidthNumber(rest, &row);
    // A script may write any number of digits; keep the product in range.
    row = std::min(row, std::numeric_limits<int>::max() / kRowStep);
    return {ColumnOf(letter) * kColumnStep, row * kRowStep};
}

void CMapPanel::SetLocation(const std::string& cell) {
    if (cell.empty())
        return;
    const wxPoint origin = CellOrigin(cell);
    BltParts(kViewX, kViewY, kViewWidth, kViewHeight, origin.x, origin.y, &m_bmpMap);
    RepaintNow();
}
