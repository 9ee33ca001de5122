// The leave panel: its three buttons and their blocks, the weekend rule that
// greys the right button, and the press and release rules.
#include <memory>
#include <vector>

#include <wx/frame.h>

#include "core/VoskDoc.h"
#include "panels/LeavePanel.h"
#include "tests/gui/CardPanelTest.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"
#include "tests/gui/SyntheticInput.h"

namespace {

using vlmtest::PixelAt;

constexpr uint32_t kBackground = 0x303030;

// Colour of the sheet's button image in row 0..2 (left, middle, right) and
// column 0..2 (normal, pressed, greyed).
uint32_t Tile(int row, int column) {
    return (uint32_t(0x40 * (row + 1)) << 16) | (uint32_t(0x40 * (column + 1)) << 8) | 0x80;
}

std::string LeaveSheet() {
    return vlmtest::MakeBmp24(280, 241, [](int x, int y) -> uint32_t {
        if (y < 145)
            return kBackground;
        return x < 231 ? Tile((y - 145) / 32, x / 77) : 0;
    });
}

const wxPoint kLeft(15 + 38, 106 + 16);
const wxPoint kMiddle(102 + 38, 106 + 16);
const wxPoint kRight(189 + 38, 106 + 16);

class LeavePanelTest : public vlmtest::CardPanelTest<CLeavePanel> {
protected:
    void SetUp() override { OpenCard({{"PART_TIU.BMP", LeaveSheet()}}); }
    void Book(int heroine, int day) { m_doc->m_dayFlags[heroine][day] |= 0x08; }
};

TEST_F(LeavePanelTest, OpenDrawsTheCardWithItsThreeButtons) {
    m_panel->Open();
    EXPECT_EQ(At({5, 5}), kBackground);
    EXPECT_EQ(At(kLeft), Tile(0, 0));
    EXPECT_EQ(At(kMiddle), Tile(1, 0));
    EXPECT_EQ(At(kRight), Tile(2, 0));
    // Button edges: the 77 x 32 image covers exactly its place.
    EXPECT_EQ(At({15, 106}), Tile(0, 0));
    EXPECT_EQ(At({91, 137}), Tile(0, 0));
    EXPECT_EQ(At({92, 137}), kBackground);
    EXPECT_FALSE(m_panel->HasResult());
    EXPECT_EQ(m_panel->GetResult(), -1);
}

TEST_F(LeavePanelTest, EachButtonGivesItsBlock) {
    const struct {
        wxPoint point;
        int row;
        int result;
    } cases[] = {{kLeft, 0, 2}, {kMiddle, 1, 0}, {kRight, 2, 1}};
    for (const auto& c : cases) {
        m_panel->Open();
        vlmtest::SendMouse(m_panel, {wxEVT_LEFT_DOWN}, c.point);
        EXPECT_EQ(At(c.point), Tile(c.row, 1)) << "pressed image of row " << c.row;
        EXPECT_FALSE(m_panel->HasResult());
        vlmtest::SendMouse(m_panel, {wxEVT_LEFT_UP}, c.point);
        EXPECT_EQ(At(c.point), Tile(c.row, 0));
        EXPECT_TRUE(m_panel->HasResult());
        EXPECT_EQ(m_panel->GetResult(), c.result);
        EXPECT_FALSE(m_panel->HasCapture());
    }
    // The next Open clears the result.
    m_panel->Open();
    EXPECT_EQ(m_panel->GetResult(), -1);
}

TEST_F(LeavePanelTest, EachButtonCoversExactlyItsPlace) {
    m_panel->Open();
    const struct {
        int left;
        int row;
        int result;
    } buttons[] = {{15, 0, 2}, {102, 1, 0}, {189, 2, 1}};
    for (const auto& b : buttons) {
        const int right = b.left + 76; // last column of the 77 x 32 image
        EXPECT_EQ(At({b.left, 106}), Tile(b.row, 0)) << b.left;
        EXPECT_EQ(At({right, 137}), Tile(b.row, 0)) << b.left;
        EXPECT_EQ(At({b.left - 1, 106}), kBackground) << b.left;
        EXPECT_EQ(At({right + 1, 137}), kBackground) << b.left;
        EXPECT_EQ(At({b.left, 105}), kBackground) << b.left;
        EXPECT_EQ(At({right, 138}), kBackground) << b.left;
        // Its hit rectangle is the image: the pixels just outside miss.
        vlmtest::Click(m_panel, {b.left - 1, 120});
        vlmtest::Click(m_panel, {right + 1, 120});
        vlmtest::Click(m_panel, {b.left + 30, 105});
        vlmtest::Click(m_panel, {b.left + 30, 138});
        EXPECT_EQ(m_panel->GetResult(), -1) << b.left;
        vlmtest::Click(m_panel, {right, 137});
        EXPECT_EQ(m_panel->GetResult(), b.result) << b.left;
        m_panel->Open();
        vlmtest::Click(m_panel, {b.left, 106});
        EXPECT_EQ(m_panel->GetResult(), b.result) << b.left;
        m_panel->Open();
    }
}

TEST_F(LeavePanelTest, ReleaseElsewhereGivesNothing) {
    m_panel->Open();
    vlmtest::Drag(m_panel, kLeft, kMiddle);
    EXPECT_EQ(m_panel->GetResult(), -1);
    EXPECT_EQ(At(kLeft), Tile(0, 0));
    // A press outside every button and a release over one does nothing.
    vlmtest::Drag(m_panel, {5, 5}, kMiddle);
    EXPECT_EQ(m_panel->GetResult(), -1);
    // The bottom and right edges are outside the button.
    vlmtest::Click(m_panel, {92, 120});
    vlmtest::Click(m_panel, {50, 138});
    EXPECT_EQ(m_panel->GetResult(), -1);
    // The second press of a double click is not a press.
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP}, kMiddle);
    EXPECT_EQ(m_panel->GetResult(), -1);
}

TEST_F(LeavePanelTest, GreyedRightButtonCannotBePressed) {
    m_doc->m_nDay = 7;
    Book(3, 13);
    m_panel->Open();
    EXPECT_TRUE(m_panel->IsThirdDisabled());
    EXPECT_EQ(At(kRight), Tile(2, 2));
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_DOWN}, kRight);
    EXPECT_EQ(At(kRight), Tile(2, 2));
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_UP}, kRight);
    EXPECT_FALSE(m_panel->HasResult());
    // The other two still work, and the greyed image stays after a release.
    vlmtest::Click(m_panel, kMiddle);
    EXPECT_EQ(m_panel->GetResult(), 0);
    EXPECT_EQ(At(kRight), Tile(2, 2));
    vlmtest::Click(m_panel, kLeft);
    EXPECT_EQ(m_panel->GetResult(), 2);
}

TEST_F(LeavePanelTest, WeekendRuleIsEvaluatedOncePerOpen) {
    m_doc->m_nDay = 14;
    m_panel->Open();
    EXPECT_FALSE(m_panel->IsThirdDisabled());
    Book(0, 20);
    EXPECT_TRUE(m_panel->IsDayBooked(20));
    EXPECT_FALSE(m_panel->IsThirdDisabled());
    EXPECT_EQ(At(kRight), Tile(2, 0));
    m_panel->Open();
    EXPECT_TRUE(m_panel->IsThirdDisabled());
    EXPECT_EQ(At(kRight), Tile(2, 2));
}

TEST_F(LeavePanelTest, OpenCentresTheCardOverTheMainWindow) {
    auto* main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(200, 100), wxSize(646, 560));
    main->Show();
    vlmtest::Pump(30);
    auto* panel = new CLeavePanel;
    ASSERT_TRUE(panel->Create(main));
    EXPECT_EQ(panel->GetClientSize(), wxSize(280, 145));
    panel->Open();
    const wxRect m = main->GetRect();
    const wxRect p = panel->GetRect();
    EXPECT_NEAR(p.x + p.width / 2, m.x + m.width / 2, 1);
    EXPECT_NEAR(p.y + p.height / 2, m.y + m.height / 2, 1);
    panel->Destroy();
    main->Destroy();
    vlmtest::Pump(10);
}

// The weekend rule on a document alone: today, the booked days (by any
// heroine), the ending choice, and whether the right button is greyed.
TEST(LeaveWeekendRule, Table) {
    vlmtest::PanelDataFolder data;
    const struct {
        int today;
        std::vector<int> booked;
        int ending;
        bool greyed;
    } cases[] = {
        {0, {}, -1, false},
        {0, {5}, -1, false},
        {3, {6}, -1, false},
        {4, {5, 6}, -1, true},
        {5, {6}, -1, true},
        {5, {5, 6}, -1, true},
        {5, {5}, -1, false},
        {6, {13}, -1, true},
        {12, {12}, -1, false},
        {12, {13}, -1, true},
        {13, {20}, -1, true},
        {19, {19}, -1, false},
        {19, {20}, -1, true},
        {20, {26}, -1, true},
        {26, {26}, -1, true},
        {26, {27}, -1, false},
        {27, {5, 6, 13, 20, 26, 27}, -1, false},
        {27, {}, 4, true},
        {27, {}, 0, true},
        // An ending heroine outside 0..11 is no choice.
        {27, {}, 12, false},
        {27, {}, -7, false},
    };
    for (const auto& c : cases) {
        CVoskDoc doc;
        doc.m_nDay = c.today;
        doc.m_nEndingHeroine = c.ending;
        int heroine = 0;
        for (const int day : c.booked)
            doc.m_dayFlags[(heroine++ * 5) % kHeroines][day] |= 0x08;
        EXPECT_EQ(CLeavePanel::IsRightButtonGreyed(doc), c.greyed)
            << "day " << c.today << ", ending " << c.ending;
    }
}

TEST(LeaveWeekendRule, OnlyTheOutTogetherFlagBooksADay) {
    vlmtest::PanelDataFolder data;
    CVoskDoc doc;
    doc.m_nDay = 8;
    doc.m_dayFlags[11][13] = 0x01 | 0x02 | 0x04 | 0x40 | 0x80;
    EXPECT_FALSE(CLeavePanel::IsRightButtonGreyed(doc));
    doc.m_dayFlags[11][13] |= 0x08;
    EXPECT_TRUE(CLeavePanel::IsRightButtonGreyed(doc));
}

} // namespace
