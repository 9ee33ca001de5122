// The command panel: the three buttons drawn with the first enabled or
// greyed, a click on each with its result, and the release rule that clears
// an unread result.
#include "panels/CommandPanel.h"
#include "tests/gui/ChoicePanelTest.h"

namespace {

using vlmtest::Click;
using vlmtest::PixelAt;
using vlmtest::PressRelease;
using vlmtest::SendMouse;

// Shared by the card and the gaps between buttons, so reading it at a button's place means that no
// image was drawn there.
constexpr uint32_t kBack = 0xE8E0C8;
// Image (column 0 normal, 1 pressed, 2 greyed) of button b in its own colour.
uint32_t ImageColour(int column, int button) {
    // The column picks the base colour and the button adds steps of 0x10: the pressed image of
    // button 2 is 0x008020.
    static const uint32_t bases[3] = {0x800000, 0x008000, 0x000080};
    return bases[column] + uint32_t(button) * 0x10;
}

// Below the 44-row background come three rows of 32 pixels with images 96 wide. Only button 0 has
// a greyed image; that column is black for the others, so drawing it for them would show.
std::string CommandSheet() {
    return vlmtest::MakeBmp24(340, 140, [](int x, int y) -> uint32_t {
        if (y < 44)
            return kBack;
        const int button = (y - 44) / 32;
        if (x >= 288 || (x >= 192 && button != 0))
            return 0;
        return ImageColour(x / 96, button);
    });
}

// Buttons start at x 14, 122 and 230 and measure 96 by 32 from y 6, so the middles are 48 right
// and 16 down.
const wxPoint kMiddle[3] = {{62, 22}, {170, 22}, {278, 22}};

class CommandPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data.WriteBmpArchive({{"PART_COM.BMP", CommandSheet()}});
        ASSERT_TRUE(m_panel->Create(nullptr));
    }
    uint32_t ButtonColour(int b) { return PixelAt(m_panel->GetBackImage(), kMiddle[b].x, 22); }

    // Members are destroyed in reverse order, so m_panel goes before the data folder.
    vlmtest::PanelDataFolder m_data;
    vlmtest::OwnedPanel<CCommandPanel> m_panel;
};

// Creating the panel draws no buttons; SetButtons does. The corner pixels and the ones just
// outside them then fix position and size: button 0 runs from (14, 6) to (109, 37).
TEST_F(CommandPanelTest, CreationShowsOnlyTheBackgroundUntilSetButtons) {
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(340, 44));
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(ButtonColour(b), kBack);
    EXPECT_FALSE(m_panel->HasResult());
    m_panel->SetButtons(true);
    const wxImage back = m_panel->GetBackImage();
    for (int b = 0; b < 3; ++b) {
        const wxPoint at(14 + 108 * b, 6);
        EXPECT_EQ(PixelAt(back, at.x, at.y), ImageColour(0, b)) << b;
        EXPECT_EQ(PixelAt(back, at.x + 95, at.y + 31), ImageColour(0, b)) << b;
        EXPECT_EQ(PixelAt(back, at.x - 1, at.y), kBack) << b;
        EXPECT_EQ(PixelAt(back, at.x + 96, at.y + 32), kBack) << b;
    }
}

TEST_F(CommandPanelTest, EachButtonGivesItsResult) {
    m_panel->SetButtons(true);
    m_panel->Show();
    vlmtest::Pump(10);
    for (int b = 0; b < 3; ++b) {
        // Clears the result of the round before, so HasResult below can only be true because of
        // this click.
        m_panel->SetButtons(true);
        EXPECT_FALSE(m_panel->HasResult());
        SendMouse(m_panel.panel, wxEVT_LEFT_DOWN, kMiddle[b]);
        EXPECT_EQ(ButtonColour(b), ImageColour(1, b)) << b;
        SendMouse(m_panel.panel, wxEVT_LEFT_UP, kMiddle[b]);
        EXPECT_EQ(ButtonColour(b), ImageColour(0, b)) << b;
        ASSERT_TRUE(m_panel->HasResult());
        EXPECT_EQ(m_panel->GetResult(), b);
    }
}

// A greyed button takes no press: its image stays, the pressed number remains 0 and the release
// gives no result. Using another button must not redraw it as enabled either.
TEST_F(CommandPanelTest, GreyedFirstButtonDrawsNothingAndGivesNoResult) {
    m_panel->SetButtons(false);
    EXPECT_EQ(ButtonColour(0), ImageColour(2, 0));
    SendMouse(m_panel.panel, wxEVT_LEFT_DOWN, kMiddle[0]);
    EXPECT_EQ(ButtonColour(0), ImageColour(2, 0));
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
    SendMouse(m_panel.panel, wxEVT_LEFT_UP, kMiddle[0]);
    EXPECT_FALSE(m_panel->HasResult());
    EXPECT_EQ(ButtonColour(0), ImageColour(2, 0));
    Click(m_panel.panel, kMiddle[2]);
    EXPECT_EQ(m_panel->GetResult(), 2);
    EXPECT_EQ(ButtonColour(0), ImageColour(2, 0));
    // Enabled again by the next SetButtons.
    m_panel->SetButtons(true);
    EXPECT_FALSE(m_panel->HasResult());
    Click(m_panel.panel, kMiddle[0]);
    EXPECT_EQ(m_panel->GetResult(), 0);
}

// A release first drops the old result and sets a new one only when it lands on the button that
// was pressed. A caller therefore has to read the result before the next click.
TEST_F(CommandPanelTest, EveryReleaseClearsTheResultBeforeSettingIt) {
    m_panel->SetButtons(true);
    // Pressed and released outside: no result, buttons redrawn normally.
    PressRelease(m_panel.panel, kMiddle[1], {170, 40});
    EXPECT_FALSE(m_panel->HasResult());
    EXPECT_EQ(ButtonColour(1), ImageColour(0, 1));
    // An unread result is cleared by a click on the background...
    Click(m_panel.panel, kMiddle[1]);
    ASSERT_EQ(m_panel->GetResult(), 1);
    Click(m_panel.panel, {5, 5});
    EXPECT_FALSE(m_panel->HasResult());
    EXPECT_EQ(m_panel->GetResult(), -1);
    // ... and by a press on a button released outside it.
    Click(m_panel.panel, kMiddle[2]);
    // Pressing button 0 and letting go over button 1 counts for neither, and the 2 from the click
    // before is gone.
    PressRelease(m_panel.panel, kMiddle[0], kMiddle[1]);
    EXPECT_FALSE(m_panel->HasResult());
    // Right and bottom edges are outside.
    Click(m_panel.panel, {110, 20});
    // The point is level with button 1, which covers x 122 to 217, but y 38 is one past its last
    // row.
    Click(m_panel.panel, {150, 38});
    EXPECT_FALSE(m_panel->HasResult());
    Click(m_panel.panel, {14, 6});
    EXPECT_EQ(m_panel->GetResult(), 0);
}

// Unlike the arrows of the bell panel, these buttons ignore the double-click event: no pressed
// image appears, and the release that follows finds nothing to complete.
TEST_F(CommandPanelTest, SecondPressOfADoubleClickIsNoPress) {
    m_panel->SetButtons(true);
    SendMouse(m_panel.panel, wxEVT_LEFT_DCLICK, kMiddle[1]);
    EXPECT_EQ(ButtonColour(1), ImageColour(0, 1));
    SendMouse(m_panel.panel, wxEVT_LEFT_UP, kMiddle[1]);
    EXPECT_FALSE(m_panel->HasResult());
}

} // namespace
