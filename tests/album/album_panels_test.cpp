// The album viewer's panels: the CG-unlock record as the page reads it
// (parity rule, bit 30, values of any type, no record at all), the index of
// twelve buttons, a heroine's page with its thumbnails, a click showing the
// full picture, the back button, Escape, activation re-reading the record,
// a second New showing the index again, the first-run panel places, and the
// accelerators that reach the document.
#include <memory>
#include <optional>
#include <set>

#include <wx/frame.h>
#include <wx/menu.h>

#include "album/AlbumDoc.h"
#include "album/AlbumIndexPanel.h"
#include "album/AlbumPagePanel.h"
#include "album/AlbumProgram.h"
#include "core/CgRecord.h"
#include "core/DocTemplate.h"
#include "core/MainFrame.h"
#include "core/SaveDialogs.h"
#include "core/SaveFile.h"
#include "core/VoskView.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "res/AlbumTables.h"
#include "res/Menus.h"
#include "tests/gui/AlbumPageSheets.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/InfoPanelTest.h"

namespace {

using vlmtest::CameFrom;
using vlmtest::Click;
using vlmtest::InsideSlot;
using vlmtest::PagePixel;
using vlmtest::PixelAt;

// One solid colour per picture, all different, so that a single pixel of the screen tells which of
// them is showing.
constexpr uint32_t kLoadBack = 0x203040;
constexpr uint32_t kPicture0227 = 0x11AA33;
constexpr uint32_t kPicture0019 = 0x3311AA;

// Two decimal digits with a leading zero, 2 -> "02" and 27 -> "27", which holds for 0..99. The
// same form names the registry values of the record and the page and number inside a picture name.
std::string ValueName(int index) {
    return {char('0' + index / 10), char('0' + index % 10)};
}

// Records pictures with the game's own writer, as "LVCG" + page + number.
void Record(int page, int number) {
    const std::string name = "LVCG" + ValueName(page) + ValueName(number);
    // A failed assertion here returns from this helper only; the calling test is marked failed but
    // runs on.
    ASSERT_TRUE(UnlockAlbumPicture(name));
}

// Counts non-zero slots over all pages, so a test can also notice slots that were opened by
// mistake elsewhere.
int UnlockedCount(const CAlbumPagePanel& panel) {
    int count = 0;
    for (const auto& page : panel.m_bUnlocked)
        for (int slot : page)
            count += slot != 0;
    return count;
}

// Buttons are 100 x 22 pixels, so (50, 11) from the top left corner is the middle of one.
wxPoint ButtonOf(int heroine) {
    return CIndexPanel::ButtonPlace(heroine) + wxPoint(50, 11);
}
// A point inside the page's back button, whose top left corner is at (211, 422).
const wxPoint kBack(250, 430);

TEST(AlbumViewerTables, SlotTableExtendsTheGamesWithALastRow) {
    for (int page = 0; page < kAlbumPages; ++page) {
        // A set drops duplicates, so 30 entries mean that no picture number occurs twice in the
        // row.
        const std::set<int> numbers(std::begin(album::g_aSlotCg[page]),
                                    std::end(album::g_aSlotCg[page]));
        EXPECT_EQ(numbers.size(), 30u) << page;
        EXPECT_EQ(*numbers.rbegin(), 29);
        for (int slot = 0; slot < album::kGameSlots; ++slot)
            EXPECT_EQ(album::g_aSlotCg[page][slot], g_aCgOrder[page][slot]) << page << "/" << slot;
        for (int slot = 26; slot < 30; ++slot)
            EXPECT_EQ(album::g_aSlotCg[page][slot], slot);
    }
    // The last row lies at y 364 with a step of 68 on the panel and 64 in the thumbnail sheet.
    // Slot 27, for example, is drawn at (107, 364) from (64, 336).
    for (int slot = 26; slot < 30; ++slot) {
        EXPECT_EQ(g_aSlotPos[slot], wxPoint(39 + 68 * (slot - 26), 364));
        EXPECT_EQ(g_aSlotSrc[slot], wxPoint(64 * (slot - 26), 336));
    }
}

// The record as the page reads it, written through the registry layer.
class UnlockRecordTest : public ::testing::Test {
protected:
    // The panel is built here, after the fixture's members, so the test home already exists. As
    // m_home is declared first, it also outlives the panel.
    void SetUp() override { m_panel = std::make_unique<CAlbumPagePanel>(); }
    vlmtest::ScopedTestHome m_home;
    std::unique_ptr<CAlbumPagePanel> m_panel;
};

TEST_F(UnlockRecordTest, NoRecordAtAllOrOnlyPositionsLocksEverything) {
    // Opened by hand beforehand, so the zero count proves that reading clears old unlocks and does
    // not merely leave them alone.
    m_panel->m_bUnlocked[3][3] = 1;
    m_panel->ReadUnlocks();
    EXPECT_EQ(UnlockedCount(*m_panel), 0);
    // Now the key exists but holds a value that is not one of the record's words, a different case
    // from having no key.
    ASSERT_TRUE(platform::RegSetDword(cg::kRecordKey, "csx", 5));
    m_panel->ReadUnlocks();
    EXPECT_EQ(UnlockedCount(*m_panel), 0);
}

TEST_F(UnlockRecordTest, PicturesTheGameRecordsOpenTheirSlotsAndTheLastRow) {
    Record(0, 19);
    // Pictures 26 to 29 sit in the slots of the same number, unlike the shuffled ones before them.
    // With the two other pictures this makes the six counted below.
    for (int number = 26; number < 30; ++number)
        Record(3, number);
    Record(11, 12);
    m_panel->ReadUnlocks();
    EXPECT_EQ(UnlockedCount(*m_panel), 6);
    EXPECT_TRUE(m_panel->m_bUnlocked[0][4]); // CG 19 sits in slot 4 of page 0
    EXPECT_TRUE(m_panel->m_bUnlocked[11][11]);
    for (int slot = 26; slot < 30; ++slot)
        EXPECT_TRUE(m_panel->m_bUnlocked[3][slot]) << slot;
}

TEST_F(UnlockRecordTest, Bit30UnlocksNothing) {
    Record(5, 30);
    // The record must be valid with bit 30 set; otherwise the zero count below could come from a
    // rejected record instead of an ignored bit.
    EXPECT_TRUE(cg::IsValid(cg::ReadRecord().value()));
    EXPECT_NE(cg::ReadRecord().value()[5] & (1u << 30), 0u);
    m_panel->ReadUnlocks();
    EXPECT_EQ(UnlockedCount(*m_panel), 0);
}

TEST_F(UnlockRecordTest, EverySingleFlippedBitLocksTheWholeAlbum) {
    Record(0, 0);
    Record(2, 27);
    Record(7, 13);
    const cg::Record good = cg::ReadRecord().value();
    // A rejected record comes back as all zeros. This makes sure the undamaged one does not, or
    // the comparisons in the loop would prove nothing.
    ASSERT_NE(ReadUnlockRecord(), cg::Record{});
    for (int value = 0; value < cg::kWords; ++value) {
        for (int bit = 0; bit < 32; ++bit) {
            // The flip starts from the good word each time, so the damage does not add up from bit
            // to bit.
            ASSERT_TRUE(
                platform::RegSetDword(cg::kRecordKey, ValueName(value), good[value] ^ (1u << bit)));
            EXPECT_EQ(ReadUnlockRecord(), cg::Record{}) << "value " << value << " bit " << bit;
        }
        // Puts the word back before the next one is damaged, which keeps exactly one bit of the
        // whole record wrong at a time.
        ASSERT_TRUE(platform::RegSetDword(cg::kRecordKey, ValueName(value), good[value]));
    }
    EXPECT_EQ(ReadUnlockRecord(), good);
    // The same damage seen through the panel: one wrong bit in word 12 closes the pictures of all
    // three recorded pages.
    ASSERT_TRUE(platform::RegSetDword(cg::kRecordKey, "12", good[12] ^ 1u));
    m_panel->ReadUnlocks();
    EXPECT_EQ(UnlockedCount(*m_panel), 0);
}

TEST_F(UnlockRecordTest, ValuesOfAnyTypeReadAsUpToFourLittleEndianBytes) {
    Record(1, 0); // page word 0x80000001, column word the same
    const uint32_t word = cg::ReadRecord().value()[1];
    // Lowest byte first: 0x80000001 becomes 01 00 00 80.
    const std::vector<uint8_t> bytes{uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16),
                                     uint8_t(word >> 24)};
    ASSERT_TRUE(platform::RegSetBinary(cg::kRecordKey, "01", bytes));
    m_panel->ReadUnlocks();
    EXPECT_TRUE(m_panel->m_bUnlocked[1][0]) << "a 4-byte binary value is the word";
    std::vector<uint8_t> longer = bytes;
    // The first four bytes stay the same, so it is the length alone that makes the value read 0.
    // Word 12 still holds the old bits and no longer fits.
    longer.push_back(0);
    ASSERT_TRUE(platform::RegSetBinary(cg::kRecordKey, "01", longer));
    m_panel->ReadUnlocks();
    EXPECT_EQ(UnlockedCount(*m_panel), 0) << "a 5-byte value reads 0 and breaks the parity";
    // A string's data ends with its zero: "" reads 0, "abc" the word 0x00636261.
    ASSERT_TRUE(platform::RegSetString(cg::kRecordKey, "01", ""));
    ASSERT_TRUE(platform::RegSetDword(cg::kRecordKey, "12", 0));
    EXPECT_EQ(ReadUnlockRecord(), cg::Record{});
    // The data is 61 62 63 00, four bytes with the closing zero, which is why a three-letter
    // string fills a whole word.
    ASSERT_TRUE(platform::RegSetString(cg::kRecordKey, "01", "abc"));
    cg::Record expected{};
    expected[1] = 0x00636261u;
    // With a single page word set, the column word equals it. 0x00636261 has ten bits set, an even
    // number like the two of 0x80000001.
    expected[12] = expected[1];
    ASSERT_TRUE(cg::IsValid(expected));
    ASSERT_TRUE(platform::RegSetDword(cg::kRecordKey, "12", expected[12]));
    EXPECT_EQ(ReadUnlockRecord(), expected);
}

// The album viewer's document, frame, view and panels on a small data folder.
class AlbumViewerTest : public ::testing::Test {
protected:
    // The order matters: program, picture archive and profile name must be in place before
    // OpenNew, which creates the frame, the document and its panels from them. If an assertion
    // fails here, the test body is skipped but TearDown still runs.
    void SetUp() override {
        SetProgram(kAlbumProgram);
        // The sheet heights are the client height plus the button images below it: 130 + 12 * 22 =
        // 394 for the index and 469 + 48 = 517 for the page.
        std::vector<std::pair<std::string, std::string>> entries{
            {"PART_LSL.BMP", vlmtest::PlaceSheet(353, 394)},
            {"PART_LAL.BMP", vlmtest::PlaceSheet(324, 517)},
            {"LOADBACK.BMP", vlmtest::SolidBmp(640, 480, kLoadBack)},
            {"LVCG0227.BMP", vlmtest::SolidBmp(640, 480, kPicture0227)},
            {"LVCG0019.BMP", vlmtest::SolidBmp(640, 480, kPicture0019)}};
        vlmtest::AddPageSheets(entries);
        m_data.WriteBmpArchive(entries);
        platform::SetProfileAppName("VLM Album");
        m_template = std::make_unique<CSingleDocTemplate>();
        ASSERT_TRUE(m_template->OpenNew());
        m_frame = m_template->GetFrame();
        ASSERT_NE(m_frame, nullptr);
        m_frame->Show();
        m_doc = dynamic_cast<CAlbumDoc*>(m_template->GetDocument());
        ASSERT_NE(m_doc, nullptr);
        m_index = dynamic_cast<CAlbumIndexPanel*>(m_doc->m_pIndexPanel);
        m_page = dynamic_cast<CAlbumPagePanel*>(m_doc->m_pAlbumPanel);
        ASSERT_NE(m_index, nullptr);
        ASSERT_NE(m_page, nullptr);
        vlmtest::Pump(20);
    }
    // Closes the document, then the frame, then the template. It also has to cope with a SetUp
    // that stopped halfway, hence the checks for a missing template or frame.
    void TearDown() override {
        // The replacement dialog refers to local variables of the test that set it, so it must not
        // outlive that test.
        docio::SetFileDialog(nullptr);
        if (m_template) {
            m_template->CloseDocument();
            if (m_template->GetFrame())
                m_template->GetFrame()->Destroy();
            // Destroy only schedules a top-level window for deletion. Pumping events lets that
            // happen while the template still exists.
            vlmtest::Pump(10);
            m_template.reset();
        }
        // The program is global state; later tests in the same process expect the game's.
        SetProgram(kGameProgram);
    }
    uint32_t Screen() const { return g_pView->GetScreen().GetPixel(320, 240); }
    // Goes through a real click on the index, so it needs the index to be showing. A failed
    // assertion leaves this helper, not the test.
    void OpenPage(int heroine) {
        Click(m_index, ButtonOf(heroine));
        ASSERT_TRUE(m_page->IsShown());
    }
    // Sends the command number itself to the frame, not the reduced id a menu item carries, so the
    // menu bar takes no part.
    void Command(int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(command);
    }

    // Declared first and therefore destroyed last, after the template that was opened on this
    // data.
    vlmtest::PanelDataFolder m_data;
    std::unique_ptr<CSingleDocTemplate> m_template;
    CMainFrame* m_frame = nullptr;
    CAlbumDoc* m_doc = nullptr;
    CAlbumIndexPanel* m_index = nullptr;
    CAlbumPagePanel* m_page = nullptr;
};

TEST_F(AlbumViewerTest, StartShowsTheBackgroundAndTheIndexOfTwelveButtons) {
    EXPECT_EQ(Screen(), kLoadBack);
    EXPECT_TRUE(m_index->IsShown());
    EXPECT_FALSE(m_page->IsShown());
    EXPECT_EQ(m_index->GetClientSize(), wxSize(353, 130));
    EXPECT_EQ(m_page->GetClientSize(), wxSize(324, 469));
    EXPECT_EQ(m_index->GetTitle(), "Contents");
    EXPECT_EQ(m_page->GetTitle(), "Photo Album");
    EXPECT_EQ(m_index->GetParent(), nullptr) << "created before there is a main window";
    EXPECT_EQ(m_index->GetChoice(), -1);
    const wxImage back = m_index->GetBackImage();
    for (int k = 0; k < 12; ++k) {
        const wxPoint at = CIndexPanel::ButtonPlace(k);
        // The sheet holds the normal button images in its left column, one per heroine from y 130
        // down. Checking the first and last pixel of each fixes both place and size, e.g. heroine
        // 2 from (0, 174) to (99, 195).
        EXPECT_TRUE(CameFrom(back, at.x, at.y, 0, 130 + 22 * k)) << k;
        EXPECT_TRUE(CameFrom(back, at.x + 99, at.y + 21, 99, 130 + 22 * k + 21)) << k;
    }
    EXPECT_TRUE(CameFrom(back, 10, 10, 10, 10));
    // A grid of columns 36, 140, 244 and rows 30, 54, 78, 102.
    EXPECT_TRUE(CameFrom(back, 36, 30, 0, 130 + 22 * 1));
    // The grid does not follow the heroine numbers: its first cell belongs to heroine 1 and its
    // last to heroine 9.
    EXPECT_TRUE(CameFrom(back, 244, 102, 0, 130 + 22 * 9));
    EXPECT_TRUE(CameFrom(back, 140, 102, 0, 130 + 22 * 11));
    EXPECT_TRUE(CameFrom(back, 36, 78, 0, 130 + 22 * 7));
    // The frame has its title and one menu, no bars.
    EXPECT_EQ(m_frame->GetTitle(), "VLM Album");
    EXPECT_EQ(m_frame->GetMainToolBar(), nullptr);
    EXPECT_EQ(m_frame->GetStatusBarWindow(), nullptr);
    EXPECT_FALSE(m_frame->IsWatchingLockKeys()) << "no status bar: nothing to poll while idle";
    ASSERT_NE(m_frame->GetMenuBar(), nullptr);
    ASSERT_EQ(m_frame->GetMenuBar()->GetMenuCount(), 1u);
    EXPECT_EQ(m_frame->GetMenuBar()->GetMenu(0)->GetMenuItemCount(), 1u);
}

TEST_F(AlbumViewerTest, ChoosingAHeroineOpensHerPageWithHerUnlockedThumbnails) {
    Record(2, 27);
    Record(2, 19); // slot 6 of page 2
    Record(3, 0);  // another heroine's
    vlmtest::SendMouse(m_index, wxEVT_LEFT_DOWN, ButtonOf(2));
    const wxPoint at = CIndexPanel::ButtonPlace(2);
    // The pressed images form the second column of the sheet, at x 100.
    EXPECT_TRUE(CameFrom(m_index->GetBackImage(), at.x, at.y, 100, 130 + 44));
    vlmtest::SendMouse(m_index, wxEVT_LEFT_UP, ButtonOf(2));
    EXPECT_TRUE(CameFrom(m_index->GetBackImage(), at.x, at.y, 0, 130 + 44));
    EXPECT_EQ(m_index->GetChoice(), 2);
    EXPECT_FALSE(m_index->IsShown());
    ASSERT_TRUE(m_page->IsShown());
    EXPECT_EQ(m_page->GetPage(), 2);
    const wxImage back = m_page->GetBackImage();
    EXPECT_EQ(PixelAt(back, 107, 364), PagePixel(2, 64, 336)); // slot 27
    // The far corner of a 64 x 48 thumbnail: 64 + 63 = 127 and 336 + 47 = 383 in the sheet.
    EXPECT_EQ(PixelAt(back, 107 + 63, 364 + 47), PagePixel(2, 127, 383));
    // With four slots to a row, slot 6 is row 1, column 2: 39 + 2 * 68 = 175 across the panel, and
    // (128, 48) in the sheet.
    EXPECT_EQ(PixelAt(back, 175, 64), PagePixel(2, 128, 48)); // slot 6
    EXPECT_TRUE(CameFrom(back, 39, 14, 39, 14));              // slot 0 locked here
    EXPECT_TRUE(CameFrom(back, 39, 364, 39, 364));            // slot 26 locked
    EXPECT_TRUE(CameFrom(back, 211, 422, 211, 422));          // the back button of the page
}

TEST_F(AlbumViewerTest, IndexPressReleasedOutsideChoosesNothing) {
    // Press and release must both land on the button. Each half is tried alone, first the press
    // and then the release.
    vlmtest::PressRelease(m_index, ButtonOf(4), {5, 5});
    EXPECT_EQ(m_index->GetChoice(), -1);
    EXPECT_TRUE(m_index->IsShown());
    EXPECT_FALSE(m_page->IsShown());
    vlmtest::PressRelease(m_index, {5, 5}, ButtonOf(4));
    EXPECT_EQ(m_index->GetChoice(), -1);
    // Enter and Escape do nothing on the index.
    for (int key : {WXK_ESCAPE, WXK_RETURN}) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.SetEventObject(m_index);
        m_index->ProcessWindowEvent(event);
        EXPECT_TRUE(m_index->IsShown()) << key;
    }
}

TEST_F(AlbumViewerTest, ClickShowsTheFullPictureAndRecordsNothing) {
    Record(2, 27);
    OpenPage(2);
    const cg::Record before = cg::ReadRecord().value();
    vlmtest::SendMouse(m_page, wxEVT_LEFT_DOWN, InsideSlot(27));
    // The pressed number is the slot plus one, which leaves 0 to mean that nothing is pressed.
    EXPECT_EQ(m_page->GetPressedNumber(), 28);
    // A pressed thumbnail is drawn combined by bitwise AND with the mask at (192, 469) of the
    // parts sheet; the release below must bring the plain pixels back.
    EXPECT_EQ(PixelAt(m_page->GetBackImage(), 107, 364),
              PagePixel(2, 64, 336) & vlmtest::SheetPixel(192, 469));
    vlmtest::SendMouse(m_page, wxEVT_LEFT_UP, InsideSlot(27));
    EXPECT_EQ(Screen(), kPicture0227);
    EXPECT_EQ(PixelAt(m_page->GetBackImage(), 107, 364), PagePixel(2, 64, 336));
    EXPECT_EQ(cg::ReadRecord().value(), before);
    // A locked slot does not react.
    vlmtest::SendMouse(m_page, wxEVT_LEFT_DOWN, InsideSlot(0));
    EXPECT_EQ(m_page->GetPressedNumber(), 0);
    vlmtest::SendMouse(m_page, wxEVT_LEFT_UP, InsideSlot(0));
    EXPECT_EQ(Screen(), kPicture0227);
    // A click on the view does nothing.
    vlmtest::SendMouse(g_pView, wxEVT_LEFT_DOWN, {100, 100});
    vlmtest::SendMouse(g_pView, wxEVT_LEFT_UP, {100, 100});
    EXPECT_TRUE(m_page->IsShown());
    EXPECT_EQ(Screen(), kPicture0227);
}

TEST_F(AlbumViewerTest, BackButtonReleasedOverItselfReturnsToTheIndex) {
    OpenPage(5);
    vlmtest::SendMouse(m_page, wxEVT_LEFT_DOWN, kBack);
    EXPECT_EQ(m_page->GetPressedNumber(), CAlbumPagePanel::kBackButton);
    // The back button's images lie under the page area of the sheet, normal at x 0 and pressed at
    // x 96. A release outside must restore the normal one too.
    EXPECT_TRUE(CameFrom(m_page->GetBackImage(), 211, 422, 96, 469));
    vlmtest::SendMouse(m_page, wxEVT_LEFT_UP, {5, 5});
    EXPECT_TRUE(CameFrom(m_page->GetBackImage(), 211, 422, 0, 469));
    EXPECT_TRUE(m_page->IsShown()) << "released outside: the page stays";
    Click(m_page, kBack);
    EXPECT_FALSE(m_page->IsShown());
    EXPECT_TRUE(m_index->IsShown());
    // The choice is cleared on return, and the page opened next must not start with the close
    // request of the previous one.
    EXPECT_EQ(m_index->GetChoice(), -1);
    OpenPage(7);
    EXPECT_EQ(m_page->GetPage(), 7);
    EXPECT_FALSE(m_page->IsCloseRequested());
}

TEST_F(AlbumViewerTest, EscapeHidesThePageAndLeavesTheIndexHidden) {
    OpenPage(1);
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(m_page);
    m_page->ProcessWindowEvent(escape);
    EXPECT_FALSE(m_page->IsShown());
    // Unlike the back button, Escape does not bring the index back.
    EXPECT_FALSE(m_index->IsShown());
}

TEST_F(AlbumViewerTest, ActivationReadsTheRecordAgain) {
    OpenPage(0);
    EXPECT_TRUE(CameFrom(m_page->GetBackImage(), 39, 64, 39, 64));
    Record(0, 19); // the game records slot 4 of page 0 meanwhile
    // Still the locked background: writing the record alone does not redraw the page, an
    // activation has to come first.
    EXPECT_TRUE(CameFrom(m_page->GetBackImage(), 39, 64, 39, 64));
    wxActivateEvent pageActive(wxEVT_ACTIVATE, true);
    pageActive.SetEventObject(m_page);
    m_page->ProcessWindowEvent(pageActive);
    EXPECT_EQ(PixelAt(m_page->GetBackImage(), 39, 64), PagePixel(0, 0, 48));
    Record(0, 29);
    wxActivateEvent inactive(wxEVT_ACTIVATE, false);
    // Losing activation must not read the record, so slot 29 at 39 + 3 * 68 = 243 stays locked
    // until the frame becomes active.
    m_frame->ProcessWindowEvent(inactive);
    EXPECT_TRUE(CameFrom(m_page->GetBackImage(), 243, 364, 243, 364));
    wxActivateEvent frameActive(wxEVT_ACTIVATE, true);
    m_frame->ProcessWindowEvent(frameActive);
    EXPECT_EQ(PixelAt(m_page->GetBackImage(), 243, 364), PagePixel(0, 192, 336));
    // A damaged record locks the page at the next activation.
    ASSERT_TRUE(platform::RegSetDword(cg::kRecordKey, "12", 0));
    // Slots 4 and 29 were both open, and both must close, since the damage counts against the
    // whole record and not one page.
    m_frame->ProcessWindowEvent(frameActive);
    EXPECT_TRUE(CameFrom(m_page->GetBackImage(), 39, 64, 39, 64));
    EXPECT_TRUE(CameFrom(m_page->GetBackImage(), 243, 364, 243, 364));
}

// Created before the frame is the main window, the panels have no main window
// to take their first-run place from: the profile gets the fixed default.
TEST_F(AlbumViewerTest, FirstRunPlacesAreTheDefaultWithoutAMainWindow) {
    for (const char* section : {"Index", "Album"}) {
        // The fallback -1 differs from the expected 100, so a value that was never written cannot
        // pass.
        EXPECT_EQ(platform::GetProfileInt(section, "csx", -1), 100) << section;
        EXPECT_EQ(platform::GetProfileInt(section, "csy", -1), 100) << section;
    }
    // Shown, the index stands centred in the work area all the same.
    const wxRect work = platform::GetSystemInfo().WorkArea();
    const wxRect index = m_index->GetRect();
    // Halving odd widths and heights rounds down, hence the tolerance of one pixel.
    EXPECT_LE(std::abs(index.x + index.width / 2 - (work.x + work.width / 2)), 1);
    EXPECT_LE(std::abs(index.y + index.height / 2 - (work.y + work.height / 2)), 1);
}

TEST_F(AlbumViewerTest, NewAgainHidesThePageAndShowsTheIndexAgain) {
    // Ctrl+N reaches the template's New (the application's handler).
    ASSERT_TRUE(m_template->OpenNew()); // at the index: nothing changes
    EXPECT_TRUE(m_index->IsShown());
    EXPECT_EQ(m_doc->m_pIndexPanel, m_index);
    OpenPage(3);
    // Puts up a picture other than the background, so that a second New drawing the background
    // again would show.
    g_pView->ShowPicture(GetDataPath() + "Bmp\\LVCG0019.BMP");
    ASSERT_TRUE(m_template->OpenNew());
    EXPECT_FALSE(m_page->IsShown());
    EXPECT_TRUE(m_index->IsShown()) << "the index comes back: no panel would be left to use";
    EXPECT_EQ(m_doc->m_pIndexPanel, m_index);
    EXPECT_EQ(m_doc->m_pAlbumPanel, m_page);
    EXPECT_EQ(Screen(), kPicture0019) << "only the first New shows the background";
}

TEST_F(AlbumViewerTest, OpenDoesNothingAndSaveWritesTheEmptyFirstDay) {
    vlmtest::ScopedTempDir folder;
    const std::string path = (folder.Path() / "album.vld").string();
    int dialogs = 0;
    std::string proposed;
    // Stands in for the file dialog: it counts its calls, keeps the proposed name and answers with
    // the test's path.
    docio::SetFileDialog([&](const docio::FileDialogRequest& request) {
        ++dialogs;
        proposed = request.fileName;
        return std::optional<std::string>(path);
    });
    Command(res::ID_FILE_OPEN);
    EXPECT_EQ(dialogs, 0);
    Command(res::ID_FILE_SAVE);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(proposed, save::ProposedFileName(0));
    EXPECT_EQ(platform::GetProfileString("file", "last", ""), path);
    EXPECT_EQ(platform::GetProfileRoot(), "Software\\Kestrin\\VLM Album");
    save::SaveState state;
    // A day other than the expected 0, so the check below shows that reading the file really
    // replaced it.
    state.day = 9;
    ASSERT_TRUE(save::ReadSaveFile(path, save::FileKind::Vld, state));
    EXPECT_EQ(state.day, 0);
    // Comparing the written forms covers the whole saved content at once, not just the day.
    EXPECT_EQ(save::WriteVld(state), save::WriteVld(save::SaveState{}));
    // The game loads it as its first day.
    m_template->CloseDocument();
    SetProgram(kGameProgram);
    CVoskDoc game;
    // Again a value the load has to overwrite.
    game.m_nDay = 5;
    EXPECT_TRUE(game.LoadGame(path));
    EXPECT_EQ(game.m_nDay, 0);
    EXPECT_EQ(game.m_nMode, kModePlay);
}

} // namespace
