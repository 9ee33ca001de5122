// The album panel: seen slots drawn from the heroine's page sheet, the
// pressed-thumbnail mask, a click that shows the full picture in the main
// view and records it in the CG-unlock record, and the close request.
#include <memory>
#include <set>

#include <wx/frame.h>

#include "core/CgRecord.h"
#include "core/VoskDoc.h"
#include "core/VoskView.h"
#include "panels/AlbumPanel.h"
#include "tests/gui/AlbumPageSheets.h"
#include "tests/gui/InfoPanelTest.h"

namespace {

using vlmtest::CameFrom;
using vlmtest::Click;
using vlmtest::InsideSlot;
using vlmtest::PagePixel;
using vlmtest::PixelAt;

constexpr uint32_t kPicture0019 = 0x11AA33;
constexpr uint32_t kPicture1112 = 0x3311AA;
constexpr uint32_t kPicture0000 = 0x777777;

const wxPoint kClose(250, 380);

// A set drops duplicates, so 26 distinct integers with lowest 0 and highest 25 can only be the
// complete range 0 to 25. A repeated picture number on a page would shrink the set and fail the
// size check.
TEST(AlbumTables, EveryPageIsAPermutationAndPicturesAreNamedPageFirst) {
    for (int page = 0; page < kAlbumPages; ++page) {
        const std::set<int> numbers(std::begin(g_aCgOrder[page]), std::end(g_aCgOrder[page]));
        EXPECT_EQ(numbers.size(), 26u) << page;
        EXPECT_EQ(*numbers.begin(), 0);
        EXPECT_EQ(*numbers.rbegin(), 25);
    }
    // The click tests rely on these two entries: slot 4 of page 0 opens picture 19, and slot 11 of
    // page 11 opens picture 12.
    EXPECT_EQ(g_aCgOrder[0][4], 19);
    EXPECT_EQ(g_aCgOrder[11][11], 12);
    EXPECT_EQ(AlbumPicturePath("/d/", 3, 7), "/d/Bmp\\LVCG0307.BMP");
    EXPECT_EQ(AlbumPicturePath("/d/", 11, 12), "/d/Bmp\\LVCG1112.BMP");
    EXPECT_EQ(AlbumPageSheetPath(5), "Bmp\\ALB_AL05.BMP");
    // Rows of four, the fourth of two; the sheet cells follow the same grid.
    EXPECT_EQ(g_aSlotPos[13], wxPoint(107, 164));
    // The fourth row ends at slot 13, so slot 14 starts the fifth row at the left edge. Window
    // positions step by 68 and 50 from (39, 14): slot 25 is column 3 of row 6, giving 39 + 204 =
    // 243 and 14 + 300 = 314. Sheet cells step by 64 and 48 from (0, 0), so slot 29 in row 7 is at
    // (192, 336).
    EXPECT_EQ(g_aSlotPos[14], wxPoint(39, 214));
    EXPECT_EQ(g_aSlotSrc[14], wxPoint(0, 192));
    EXPECT_EQ(g_aSlotPos[25], wxPoint(243, 314));
    EXPECT_EQ(g_aSlotSrc[29], wxPoint(192, 336));
}

class AlbumPanelTest : public ::testing::Test {
protected:
    // The parts sheet encodes each pixel's own position, while the three full pictures are solid
    // colours, so one pixel is enough to tell which picture the view shows.
    void SetUp() override {
        std::vector<std::pair<std::string, std::string>> entries{
            {"PART_ALB.BMP", vlmtest::PlaceSheet(324, 467)},
            {"LVCG0019.BMP", vlmtest::SolidBmp(640, 480, kPicture0019)},
            {"LVCG1112.BMP", vlmtest::SolidBmp(640, 480, kPicture1112)},
            {"LVCG0000.BMP", vlmtest::SolidBmp(640, 480, kPicture0000)}};
        vlmtest::AddPageSheets(entries);
        m_data.WriteBmpArchive(entries);
        m_doc = std::make_unique<CVoskDoc>();
        m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(660, 520));
        m_view = new CVoskView;
        ASSERT_TRUE(m_view->Create(m_frame));
        m_panel = new CAlbumPanel;
        ASSERT_TRUE(m_panel->Create(m_frame));
    }
    // The panel goes before the frame that is its parent, since a destroyed parent takes its
    // children along and m_panel would then dangle. The view gets no Destroy of its own because it
    // goes with the frame. Pump lets the deferred deletion run while the document and the data
    // folder still exist.
    void TearDown() override {
        m_panel->Destroy();
        m_frame->Destroy();
        vlmtest::Pump(10);
    }
    wxImage Back() { return m_panel->GetBackImage(); }
    uint32_t Screen() const { return m_view->GetScreen().GetPixel(320, 240); }

    vlmtest::PanelDataFolder m_data;
    std::unique_ptr<CVoskDoc> m_doc;
    wxFrame* m_frame = nullptr;
    CVoskView* m_view = nullptr;
    CAlbumPanel* m_panel = nullptr;
};

TEST_F(AlbumPanelTest, PageWithoutSeenSlotsIsTheBackgroundAndOnlyCloseReacts) {
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(324, 419));
    m_panel->SetPage(3);
    const wxImage back = Back();
    // The background is copied without an offset, so an unseen slot at (x, y) holds sheet pixel
    // (x, y).
    for (int slot : {0, 13, 25})
        EXPECT_TRUE(CameFrom(back, g_aSlotPos[slot].x, g_aSlotPos[slot].y, g_aSlotPos[slot].x,
                             g_aSlotPos[slot].y))
            << slot;
    const uint32_t before = Screen();
    // An unseen slot does not even register as pressed: the number stays 0, and the release
    // changes neither the view nor the record.
    vlmtest::SendMouse(m_panel, wxEVT_LEFT_DOWN, InsideSlot(0));
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
    vlmtest::SendMouse(m_panel, wxEVT_LEFT_UP, InsideSlot(0));
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(cg::ReadRecord().value(), cg::Record{});
    Click(m_panel, kClose);
    EXPECT_TRUE(m_panel->IsCloseRequested());
}

TEST_F(AlbumPanelTest, SeenSlotsShowTheirCellsOfTheHeroinesPageSheet) {
    m_doc->m_cgSeen[4][4] = 1;
    // Values other than 1 count as seen too. The flag is indexed by page first and slot second.
    m_doc->m_cgSeen[4][25] = 7;
    m_doc->m_cgSeen[5][5] = 1; // another heroine's
    m_panel->SetPage(4);
    EXPECT_EQ(m_panel->GetPage(), 4);
    const wxImage back = Back();
    // Slot 4 opens the second row, so its cell at sheet (0, 48) lands at window (39, 64). The next
    // check reads the last pixel of the 64 x 48 cell. Slot 25 has its cell at (192, 288), whose
    // last pixel is (255, 335).
    EXPECT_EQ(PixelAt(back, 39, 64), PagePixel(4, 0, 48));
    EXPECT_EQ(PixelAt(back, 39 + 63, 64 + 47), PagePixel(4, 63, 95));
    EXPECT_EQ(PixelAt(back, 243 + 63, 314 + 47), PagePixel(4, 255, 335));
    EXPECT_TRUE(CameFrom(back, 107, 64, 107, 64)); // slot 5 unseen here
    // One column to the right of slot 4's cell, the background must be untouched.
    EXPECT_TRUE(CameFrom(back, 39 + 64, 64, 39 + 64, 64));
}

TEST_F(AlbumPanelTest, PressDarkensWithTheMaskAndReleaseOutsideDoesNothing) {
    m_doc->m_cgSeen[0][4] = 1;
    m_panel->SetPage(0);
    const uint32_t before = Screen();
    vlmtest::SendMouse(m_panel, wxEVT_LEFT_DOWN, InsideSlot(4));
    // The pressed number is the slot index plus one, which leaves 0 free to mean that nothing is
    // pressed.
    EXPECT_EQ(m_panel->GetPressedNumber(), 5);
    const wxImage pressed = Back();
    // The mask lies at (192, 419) on the parts sheet and is combined with the thumbnail by a
    // bitwise AND. For the offset (17, 30), page pixel (17, 78) is ANDed with parts pixel (209,
    // 449).
    for (const wxPoint& p : {wxPoint(0, 0), wxPoint(63, 47), wxPoint(17, 30)})
        EXPECT_EQ(PixelAt(pressed, 39 + p.x, 64 + p.y),
                  PagePixel(0, p.x, 48 + p.y) & vlmtest::SheetPixel(192 + p.x, 419 + p.y));
    // The release falls outside the slot, so the thumbnail returns without the mask and the
    // picture is neither shown nor recorded.
    vlmtest::SendMouse(m_panel, wxEVT_LEFT_UP, {5, 5});
    EXPECT_EQ(PixelAt(Back(), 39, 64), PagePixel(0, 0, 48));
    EXPECT_EQ(PixelAt(Back(), 39 + 17, 64 + 30), PagePixel(0, 17, 48 + 30));
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(cg::ReadRecord().value(), cg::Record{});
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
}

TEST_F(AlbumPanelTest, ClickShowsThePictureAndRecordsItOnce) {
    m_doc->m_cgSeen[0][4] = 1;
    m_doc->m_cgSeen[11][11] = 1;
    m_panel->SetPage(0);
    Click(m_panel, InsideSlot(4));
    EXPECT_EQ(Screen(), kPicture0019);
    cg::Record record = cg::ReadRecord().value();
    EXPECT_TRUE(cg::IsValid(record));
    // The bit is the picture number 19 and not the slot number 4. The top bit is masked off, so
    // the comparison covers the lower 31 bits only.
    EXPECT_EQ(record[0] & 0x7FFFFFFFu, 1u << 19);
    // The same picture again: shown again, the record unchanged.
    m_view->ClearToWhite();
    // The view was cleared beforehand, so the colour found afterwards can only come from this
    // second click.
    Click(m_panel, InsideSlot(4));
    EXPECT_EQ(Screen(), kPicture0019);
    EXPECT_EQ(cg::ReadRecord().value(), record);

    m_panel->SetPage(11);
    Click(m_panel, InsideSlot(11));
    EXPECT_EQ(Screen(), kPicture1112);
    record = cg::ReadRecord().value();
    EXPECT_TRUE(cg::IsValid(record));
    // Each page has its own word in the record: picture 12 of page 11 sets bit 12 of word 11, and
    // word 0 keeps its earlier bit.
    EXPECT_EQ(record[11] & 0x7FFFFFFFu, 1u << 12);
    EXPECT_EQ(record[0] & 0x7FFFFFFFu, 1u << 19);
    EXPECT_FALSE(m_panel->IsCloseRequested());
}

TEST_F(AlbumPanelTest, LostCaptureRestoresThePressedSlotAndCloseButton) {
    m_doc->m_cgSeen[0][4] = 1;
    m_panel->SetPage(0);
    // Sends the capture-lost event straight to the panel's handler, so the test needs no real
    // mouse capture.
    const auto loseCapture = [this] {
        wxMouseCaptureLostEvent lost(m_panel->GetId());
        lost.SetEventObject(m_panel);
        m_panel->ProcessWindowEvent(lost);
    };
    const uint32_t before = Screen();
    vlmtest::SendMouse(m_panel, wxEVT_LEFT_DOWN, InsideSlot(4));
    ASSERT_EQ(m_panel->GetPressedNumber(), 5);
    loseCapture();
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
    EXPECT_EQ(PixelAt(Back(), 39 + 17, 64 + 30), PagePixel(0, 17, 48 + 30));
    // The release is over the slot that was pressed, which would normally open the picture. It
    // does nothing here because losing the capture has already cancelled the press.
    vlmtest::SendMouse(m_panel, wxEVT_LEFT_UP, InsideSlot(4));
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(cg::ReadRecord(), cg::Record{});

    vlmtest::SendMouse(m_panel, wxEVT_LEFT_DOWN, kClose);
    ASSERT_EQ(m_panel->GetPressedNumber(), 27);
    loseCapture();
    // The normal close button comes from sheet (0, 419) and the pressed one from (96, 419), so
    // this shows that the button was drawn up again.
    EXPECT_TRUE(CameFrom(Back(), 211, 372, 0, 419));
    vlmtest::SendMouse(m_panel, wxEVT_LEFT_UP, kClose);
    EXPECT_FALSE(m_panel->IsCloseRequested());
}

TEST_F(AlbumPanelTest, ReleaseAfterPressingNothingDrawsNothing) {
    m_panel->SetPage(1);
    // The pressed image put in place by hand stays: a release with nothing
    // pressed does not redraw the close button.
    m_panel->BltParts(211, 372, 96, 32, 96, 419);
    vlmtest::SendMouse(m_panel, wxEVT_LEFT_DOWN, {5, 5});
    vlmtest::SendMouse(m_panel, wxEVT_LEFT_UP, kClose);
    // Had the release redrawn the button, this pixel would come from (0, 419) instead.
    EXPECT_TRUE(CameFrom(Back(), 211, 372, 96, 419));
    EXPECT_FALSE(m_panel->IsCloseRequested());
}

TEST_F(AlbumPanelTest, CloseButtonRequestsOnlyWhenReleasedInsideUntilTheNextPage) {
    m_panel->SetPage(2);
    vlmtest::SendMouse(m_panel, wxEVT_LEFT_DOWN, kClose);
    // The 26 slots take the numbers 1 to 26, and the close button follows as 27.
    EXPECT_EQ(m_panel->GetPressedNumber(), 27);
    EXPECT_TRUE(CameFrom(Back(), 211, 372, 96, 419));
    // The last pixel of the 96 x 32 button, which checks its full size.
    EXPECT_TRUE(CameFrom(Back(), 211 + 95, 372 + 31, 96 + 95, 419 + 31));
    vlmtest::SendMouse(m_panel, wxEVT_LEFT_UP, {200, 300});
    EXPECT_FALSE(m_panel->IsCloseRequested());
    EXPECT_TRUE(CameFrom(Back(), 211, 372, 0, 419));

    m_panel->ScriptShow(SW_SHOW);
    // The top left pixel of the button already belongs to the clickable area.
    Click(m_panel, {211, 372});
    EXPECT_TRUE(m_panel->IsCloseRequested());
    EXPECT_TRUE(m_panel->IsShown()); // the driver hides it
    EXPECT_TRUE(CameFrom(Back(), 211, 372, 0, 419));
    // Escape hides without a close request; the menu shows it again.
    m_panel->SetPage(2);
    // The SetPage before this call has cleared the earlier close request, so the check below
    // concerns Escape alone.
    m_panel->OnCancel();
    EXPECT_FALSE(m_panel->IsShown());
    EXPECT_FALSE(m_panel->IsCloseRequested());
    m_panel->MenuShow(SW_SHOW);
    EXPECT_TRUE(m_panel->IsShown());
    m_panel->ScriptShow(SW_HIDE);
}

} // namespace
