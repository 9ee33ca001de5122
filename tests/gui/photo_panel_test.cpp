// The photo panel: three photos of a heroine behind three tabs, tab 1 shown
// after creation, tabs chosen by a press and release on the same tab.
#include "panels/PhotoPanel.h"
#include "tests/gui/InfoPanelTest.h"

namespace {

using vlmtest::CameFrom;
using vlmtest::PixelAt;

uint32_t PhotoColour(int heroine, int tab) {
    return 0x800000u | uint32_t(heroine) << 8 | uint32_t(tab);
}

class PhotoPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::pair<std::string, std::string>> entries{
            {"PART_PCT.BMP", vlmtest::PlaceSheet(218, 359)}};
        for (int h : {0, 3})
            for (int tab = 0; tab < 3; ++tab)
                entries.emplace_back(CPhotoPanel::PhotoPath(h, tab).substr(4),
                                     vlmtest::SolidBmp(200, 320, PhotoColour(h, tab)));
        m_data.WriteBmpArchive(entries);
        ASSERT_TRUE(m_panel->Create(nullptr));
    }
    wxImage Back() { return m_panel->GetBackImage(); }
    // The photo colour at both corners of the photo area, or 0 when they differ.
    uint32_t Photo() {
        const wxImage back = Back();
        const uint32_t c = PixelAt(back, 9, 30);
        return PixelAt(back, 9 + 199, 30 + 319) == c ? c : 0;
    }

    vlmtest::PanelDataFolder m_data;
    vlmtest::OwnedPanel<CPhotoPanel> m_panel;
};

TEST_F(PhotoPanelTest, PhotoFilesAreNamedByHeroineAndTab) {
    EXPECT_EQ(CPhotoPanel::PhotoPath(0, 1), "Bmp\\PCT_0001.BMP");
    EXPECT_EQ(CPhotoPanel::PhotoPath(11, 2), "Bmp\\PCT_1102.BMP");
}

TEST_F(PhotoPanelTest, CreationShowsHeroineZerosSecondPhotoWithTabOneSelected) {
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(218, 359));
    EXPECT_EQ(m_panel->GetTab(), 1);
    EXPECT_EQ(Photo(), PhotoColour(0, 1));
    const wxImage back = Back();
    EXPECT_TRUE(CameFrom(back, 0, 0, 0, 0));                          // background
    EXPECT_TRUE(CameFrom(back, 4, 4, 65, 4));                         // tab 0 unselected
    EXPECT_TRUE(CameFrom(back, 65 + 60, 4 + 20, 4 + 60, 4 + 20));     // tab 1 selected
    EXPECT_TRUE(CameFrom(back, 126, 4, 126, 4));                      // tab 2 as the row has it
    EXPECT_TRUE(CameFrom(back, 7, 8, 9, 45));                         // labels: 0 unselected
    EXPECT_TRUE(CameFrom(back, 68, 7, 65, 30));                       // 1 selected, a pixel higher
    EXPECT_TRUE(CameFrom(back, 128 + 55, 8 + 14, 120 + 55, 45 + 14)); // 2 unselected
    EXPECT_TRUE(CameFrom(back, 8, 30, 8, 30));                        // left of the photo
}

TEST_F(PhotoPanelTest, LoadPhotosKeepsTheTabAndAMissingPhotoKeepsThePrevious) {
    m_panel->LoadPhotos(3);
    EXPECT_EQ(m_panel->GetTab(), 1);
    EXPECT_EQ(Photo(), PhotoColour(3, 1));
    m_panel->LoadPhotos(5); // the archive has no photos of heroine 5
    EXPECT_EQ(Photo(), PhotoColour(3, 1));
}

TEST_F(PhotoPanelTest, TabsTurnOnReleaseOverThePressedTabOnly) {
    vlmtest::Click(m_panel.panel, {140, 10});
    EXPECT_EQ(m_panel->GetTab(), 2);
    EXPECT_EQ(Photo(), PhotoColour(0, 2));
    const wxImage back = Back();
    EXPECT_TRUE(CameFrom(back, 4, 4, 65, 4));
    EXPECT_TRUE(CameFrom(back, 65, 4, 65, 4));  // tab 1 back to unselected
    EXPECT_TRUE(CameFrom(back, 126, 4, 4, 4));  // tab 2 selected
    EXPECT_TRUE(CameFrom(back, 68, 8, 65, 45)); // its label unselected
    EXPECT_TRUE(CameFrom(back, 128, 7, 120, 30));

    // The shown tab is no button; a release off the pressed tab does nothing,
    // and neither does a press elsewhere released over that tab.
    vlmtest::Click(m_panel.panel, {130, 10});
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
    vlmtest::PressRelease(m_panel.panel, {10, 10}, {100, 100});
    EXPECT_EQ(m_panel->GetTab(), 2);
    vlmtest::PressRelease(m_panel.panel, {100, 100}, {10, 10});
    EXPECT_EQ(m_panel->GetTab(), 2);
    vlmtest::Click(m_panel.panel, {64, 24}); // tab 0's last pixel
    EXPECT_EQ(m_panel->GetTab(), 0);
    EXPECT_EQ(Photo(), PhotoColour(0, 0));
    EXPECT_TRUE(CameFrom(Back(), 4, 4, 4, 4));
}

TEST_F(PhotoPanelTest, SecondPressOfADoubleClickIsNoPress) {
    // The second press may land on the neighbouring tab that the first click
    // did not choose; it does not turn that tab either.
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_DCLICK, {140, 10});
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_UP, {140, 10});
    EXPECT_EQ(m_panel->GetTab(), 1);
    EXPECT_EQ(Photo(), PhotoColour(0, 1));
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
}

} // namespace
