// The profile panel: five pages cut from a heroine's profile sheet behind
// five tabs, the Japanese box of the page in the extension, the toggle glyph
// under the Translation option.
#include <memory>

#include "core/VoskDoc.h"
#include "panels/ProfilePanel.h"
#include "tests/gui/InfoPanelTest.h"

namespace {

using vlmtest::CameFrom;
using vlmtest::Click;
using vlmtest::PixelAt;

// A profile sheet pixel tells its heroine and place.
uint32_t ProfilePixel(int heroine, int x, int y) {
    return uint32_t(heroine) << 20 | uint32_t(x) << 10 | uint32_t(y);
}

const wxPoint kGlyphClick(15, 156);

class ProfilePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::pair<std::string, std::string>> entries{
            {"PART_PRF.BMP", vlmtest::PlaceSheet(348, 151)}};
        for (int h : {2, 11})
            entries.emplace_back(
                CProfilePanel::SheetPath(h).substr(4),
                vlmtest::MakeBmp24(696, 650, [h](int x, int y) { return ProfilePixel(h, x, y); }));
        m_data.WriteBmpArchive(entries);
        m_doc = std::make_unique<CVoskDoc>();
        m_doc->m_settings.m_bJap = true;
        ASSERT_TRUE(m_panel->Create(nullptr));
    }
    wxImage Back() { return m_panel->GetBackImage(); }
    // The page area shows heroine h's page k (checked at two corners).
    ::testing::AssertionResult ShowsPage(int h, int k) {
        const wxImage back = Back();
        if (PixelAt(back, 30, 40) == ProfilePixel(h, 30, 130 * k + 3) &&
            PixelAt(back, 347, 150) == ProfilePixel(h, 347, 130 * k + 113))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "page area holds 0x" << std::hex << PixelAt(back, 30, 40);
    }

    vlmtest::PanelDataFolder m_data;
    std::unique_ptr<CVoskDoc> m_doc;
    vlmtest::OwnedPanel<CProfilePanel> m_panel;
};

TEST_F(ProfilePanelTest, CreationDrawsTheBackgroundAndGlyphButNoPage) {
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(348, 167));
    const wxImage back = Back();
    EXPECT_TRUE(CameFrom(back, 200, 100, 200, 100));
    EXPECT_TRUE(CameFrom(back, 11, 152, 11, 95));
    EXPECT_TRUE(CameFrom(back, 20, 161, 20, 104));
}

TEST_F(ProfilePanelTest, LoadProfileShowsPageZeroWhateverWasShown) {
    m_panel->LoadProfile(2);
    Click(m_panel.panel, {200, 10}); // tab 3
    EXPECT_EQ(m_panel->GetPage(), 3);
    EXPECT_TRUE(ShowsPage(2, 3));
    m_panel->LoadProfile(11);
    EXPECT_EQ(m_panel->GetPage(), 0);
    EXPECT_TRUE(ShowsPage(11, 0));
    const wxImage back = Back();
    EXPECT_TRUE(CameFrom(back, 9, 4, 9, 4)); // tab row with tab 0 selected
    EXPECT_TRUE(CameFrom(back, 192, 4, 192, 4));
    EXPECT_TRUE(CameFrom(back, 11, 7, 4, 64));                        // label 0 selected
    EXPECT_TRUE(CameFrom(back, 71, 8, 60, 80));                       // label 1 unselected
    EXPECT_TRUE(CameFrom(back, 254 + 55, 8 + 14, 228 + 55, 80 + 14)); // label 4
    EXPECT_TRUE(CameFrom(back, 11, 152, 11, 95));                     // the glyph over the page
}

TEST_F(ProfilePanelTest, MissingSheetKeepsThePreviousHeroinesSheet) {
    m_panel->LoadProfile(2);
    Click(m_panel.panel, {200, 10}); // tab 3
    m_panel->LoadProfile(5);         // the archive has no sheet for heroine 5
    EXPECT_EQ(m_panel->GetPage(), 0);
    EXPECT_TRUE(ShowsPage(2, 0));
}

TEST_F(ProfilePanelTest, TabsMoveTheSelectedShapeAndLabel) {
    m_panel->LoadProfile(2);
    Click(m_panel.panel, {300, 20}); // tab 4
    EXPECT_TRUE(ShowsPage(2, 4));
    const wxImage back = Back();
    EXPECT_TRUE(CameFrom(back, 9, 4, 70, 4));
    EXPECT_TRUE(CameFrom(back, 253, 4, 9, 4));
    EXPECT_TRUE(CameFrom(back, 254, 7, 228, 64));
    EXPECT_TRUE(CameFrom(back, 11, 8, 4, 80));

    // The shown tab is no button; a release off the pressed tab changes nothing.
    Click(m_panel.panel, {300, 20});
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
    vlmtest::PressRelease(m_panel.panel, {10, 10}, {10, 100});
    EXPECT_EQ(m_panel->GetPage(), 4);
    EXPECT_TRUE(ShowsPage(2, 4));
}

TEST_F(ProfilePanelTest, APressedTabIsHeldByItsNumberZeroToFour) {
    m_panel->LoadProfile(2);
    Click(m_panel.panel, {200, 10}); // tab 3
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_DOWN, {20, 10});
    EXPECT_EQ(m_panel->GetPressedRect(), wxRect(5, 4, 60, 24));
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_UP, {20, 10});
    EXPECT_EQ(m_panel->GetPage(), 0);
    EXPECT_TRUE(ShowsPage(2, 0));
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_DOWN, {300, 20});
    EXPECT_EQ(m_panel->GetPressedRect(), wxRect(249, 4, 60, 24));
    EXPECT_EQ(m_panel->GetPressedNumber(), 4);
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_UP, {300, 20});
    EXPECT_EQ(m_panel->GetPage(), 4);
    EXPECT_TRUE(m_panel->GetPressedRect().IsEmpty());
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
}

TEST_F(ProfilePanelTest, ExtensionShowsThePagesJapaneseBox) {
    m_panel->LoadProfile(11);
    Click(m_panel.panel, kGlyphClick);
    EXPECT_TRUE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(348, 244));
    EXPECT_EQ(PixelAt(Back(), 0, 152), ProfilePixel(11, 348, 0));
    Click(m_panel.panel, {200, 10}); // page 3: its box at (348, 276)
    EXPECT_EQ(PixelAt(Back(), 0, 152), ProfilePixel(11, 348, 276));
    EXPECT_EQ(PixelAt(Back(), 347, 243), ProfilePixel(11, 695, 276 + 91));

    // A press on a tab released on the glyph area closes the extension and
    // leaves the page.
    vlmtest::PressRelease(m_panel.panel, {100, 10}, kGlyphClick);
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetPage(), 3);
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(348, 167));
    EXPECT_TRUE(CameFrom(Back(), 11, 152, 11, 95));
    EXPECT_TRUE(ShowsPage(11, 3));
}

TEST_F(ProfilePanelTest, TranslationOffClosesTheExtensionAndRemovesTheGlyph) {
    m_panel->LoadProfile(2);
    Click(m_panel.panel, kGlyphClick);
    ASSERT_TRUE(m_panel->IsExpanded());
    m_doc->m_settings.m_bJap = false;
    m_panel->SetJapaneseOption(false);
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(348, 167));
    EXPECT_EQ(PixelAt(Back(), 11, 152), ProfilePixel(2, 11, 115)); // the page, no glyph
    // With the option off the glyph area is no toggle.
    Click(m_panel.panel, kGlyphClick);
    EXPECT_FALSE(m_panel->IsExpanded());
    // Switched on again: the glyph, the extension still closed.
    m_doc->m_settings.m_bJap = true;
    m_panel->SetJapaneseOption(true);
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_TRUE(CameFrom(Back(), 11, 152, 11, 95));
}

} // namespace
