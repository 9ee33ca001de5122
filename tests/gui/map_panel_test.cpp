// The map panel: the cell rule (column letter, full-width row digits), the
// view copied from the city picture at the cell's corner, the default cell.
#include "panels/MapPanel.h"
#include "tests/gui/ChoicePanelTest.h"
#include "tests/support/Cp932Text.h"

namespace {

using vlmtest::PixelAt;

constexpr uint32_t kFrame = 0x306090;

// Each city pixel encodes its own place: x in the high 12 bits, y in the low.
uint32_t CityPixel(int x, int y) {
    return (uint32_t(x) << 12) | uint32_t(y);
}

using vlmtest::Cp932;

class MapPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data.WriteBmpArchive(
            {{"PART_MAP.BMP", vlmtest::MakeBmp24(216, 140, [](int, int) { return kFrame; })},
             {"VOSK_MAP.BMP", vlmtest::MakeBmp24(1248, 840, CityPixel)}});
        ASSERT_TRUE(m_panel->Create(nullptr));
    }
    // The city pixel shown at the view's top-left and bottom-right corners.
    std::pair<uint32_t, uint32_t> ViewCorners() {
        const wxImage back = m_panel->GetBackImage();
        return {PixelAt(back, 12, 10), PixelAt(back, 12 + 191, 10 + 119)};
    }

    vlmtest::PanelDataFolder m_data;
    vlmtest::OwnedPanel<CMapPanel> m_panel;
};

TEST(MapCellRule, LetterGivesColumnAndFullWidthDigitsGiveRow) {
    struct Case {
        const char* cell;
        int x, y;
    } cases[] = {
        {"Ｃ ３", 192, 180}, {"Ａ０", 0, 0},   {"Ｌ１２", 1056, 720},   {"Ｃ　３", 192, 180},
        {"ｃ ３", 0, 180},   {"C ３", 0, 180}, {"Ｍ ２", 0, 120},       {"Ｃ", 192, 0},
        {"３", 0, 180},      {"Ｃ 3", 192, 0}, {"Ｄ  ４ \t", 288, 240}, {"Ｋ ０", 960, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMapPanel::CellOrigin(Cp932(c.cell)), wxPoint(c.x, c.y)) << c.cell;
}

TEST(MapCellRule, HugeRowDoesNotOverflow) {
    const wxPoint origin = CMapPanel::CellOrigin(Cp932("Ａ９９９９９９９９９９９９"));
    EXPECT_GT(origin.y, 0);
}

TEST_F(MapPanelTest, CreationShowsTheDefaultCellInsideTheFrame) {
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(216, 140));
    const wxImage back = m_panel->GetBackImage();
    EXPECT_EQ(PixelAt(back, 0, 0), kFrame);
    EXPECT_EQ(PixelAt(back, 11, 10), kFrame);
    EXPECT_EQ(PixelAt(back, 12 + 192, 10 + 120), kFrame);
    EXPECT_EQ(ViewCorners(), std::make_pair(CityPixel(192, 180), CityPixel(192 + 191, 180 + 119)));
}

TEST_F(MapPanelTest, SetLocationMovesTheViewAndAnEmptyCellKeepsIt) {
    m_panel->SetLocation(Cp932("Ｌ１２"));
    EXPECT_EQ(ViewCorners(),
              std::make_pair(CityPixel(1056, 720), CityPixel(1056 + 191, 720 + 119)));
    m_panel->SetLocation("");
    EXPECT_EQ(ViewCorners().first, CityPixel(1056, 720));
    m_panel->SetLocation(Cp932("Ａ０"));
    EXPECT_EQ(ViewCorners().first, CityPixel(0, 0));
}

} // namespace
