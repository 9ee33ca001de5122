// The bell panel: the card for a scene, paging through its lines with the
// arrows, OK and Enter, and the Japanese box behind the translation toggle.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/PanelSlots.h"
#include "core/VoskDoc.h"
#include "panels/BellPanel.h"
#include "platform/CodePage.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"
#include "tests/gui/SyntheticInput.h"

namespace {

using vlmtest::PixelAt;

// Each part of the test sheet has a flat colour of its own, so one pixel read from the panel tells
// which part, and which image of it, was drawn there.
constexpr uint32_t kBackground = 0x303030;
constexpr uint32_t kEnglishBox = 0xE0E0C0;
constexpr uint32_t kLower = 0x404060;
constexpr uint32_t kJapaneseBox = 0xC0E0E0;
constexpr uint32_t kOkNormal = 0x00C000;
constexpr uint32_t kOkPressed = 0x006000;
constexpr uint32_t kGlyph = 0xFF00FF;
constexpr uint32_t kTextColour = 0x343800;

// The index goes into the low byte in steps of 0x10, which keeps neighbours apart: Portrait(4) is
// 0xA00040, Portrait(5) 0xA00050.
uint32_t Portrait(int h) {
    return 0xA00000 | uint32_t(h) << 4;
}
uint32_t Plate(int h) {
    return 0x00A000 | uint32_t(h) << 4;
}
// The index is shifted into the green byte, since blue holds the base: DateLabel(16) is 0x0040A0.
uint32_t DateLabel(int d) {
    return 0x0000A0 | uint32_t(d) << 10;
}
// Arrow images 0..5: previous normal, pressed, disabled; next normal,
// pressed, disabled; 25 pixels wide, one pixel apart.
uint32_t Arrow(int i) {
    return 0x808000 | uint32_t(i) << 4;
}

// The left and top edges belong to the rectangle, left + w and top + h do not, so adjoining parts
// of the sheet do not overlap.
bool In(int x, int y, int left, int top, int w, int h) {
    return x >= left && x < left + w && y >= top && y < top + h;
}

// Paints the sheet by asking for the colour of each pixel. The order of the tests matters: each
// relies on the ones above it having returned for their own area.
std::string BellSheet() {
    return vlmtest::MakeBmp24(285, 746, [](int x, int y) -> uint32_t {
        if (y < 159) {
            if (In(x, y, 115, 39, 145, 22))
                return kEnglishBox;
            return In(x, y, 184, 123, 80, 22) ? kOkNormal : kBackground;
        }
        // The lower piece of the opened card, 88 rows high, with the Japanese box and a second OK
        // place.
        if (y < 247) {
            if (In(x, y, 115, 178, 145, 22))
                return kJapaneseBox;
            return In(x, y, 184, 211, 80, 22) ? kOkNormal : kLower;
        }
        // Twelve portraits, three to a row. The pixel (85, 330) gives 85 / 80 = 1 and 83 / 80 = 1,
        // so it belongs to portrait 1 + 3 * 1 = 4.
        if (y < 567)
            return x < 240 ? Portrait(x / 80 + 3 * ((y - 247) / 80)) : 0;
        // Labels run down two columns of 14, so index 16 is the third of the second column, at
        // (243, 587). This has to come before the plates, which start at the same row and would
        // return 0 for every x from 200 on.
        if (x >= 208 && x < 278 && y < 707)
            return DateLabel((y - 567) / 10 + 14 * ((x - 208) / 35));
        // Twelve plates, two to a row of 22 pixels: plate 4 starts at (0, 611).
        if (y < 699)
            return x < 200 ? Plate(x / 100 + 2 * ((y - 567) / 22)) : 0;
        // The remainder 25 of each 26-pixel step is the black gap between two arrows, so a copy
        // that is one pixel off picks up black at an edge. Arrow 3 covers x 130 to 154.
        if (y < 724)
            return x >= 52 && x < 208 && (x - 52) % 26 < 25 ? Arrow((x - 52) / 26) : 0;
        if (x < 80)
            return kOkNormal;
        if (x < 160)
            return kOkPressed;
        return x < 170 && y < 734 ? kGlyph : 0;
    });
}

// Arrow points are the top-left corner plus 12, the middle of a 25-pixel image.
const wxPoint kPrevious(195 + 12, 65 + 12);
const wxPoint kNext(222 + 12, 65 + 12);
const wxPoint kToggle(15, 100);
const wxPoint kOkCollapsed(184 + 40, 123 + 11);
// With the Japanese box open, OK lies 25 pixels lower, the same amount by which the window grows
// from 159 to 184.
const wxPoint kOkOpen(184 + 40, 148 + 11);
const wxRect kEnglishRect(115, 39, 145, 22);
const wxRect kJapaneseRect(115, 116, 145, 22);

std::string Cp932(const char* utf8) {
    return platform::Utf8ToCp932(utf8).value();
}

// Gives each test a fresh data folder, document and panel. Checks read the panel's back image and
// not the screen, while input goes in as synthetic mouse and key events.
class BellPanelTest : public ::testing::Test {
protected:
    // The archive with the sheet is written and the document exists before the panel is created.
    // The day set here selects date label 16 in the tests that look at it.
    void SetUp() override {
        m_data.WriteBmpArchive({{"PART_PBL.BMP", BellSheet()}});
        m_doc = std::make_unique<CVoskDoc>();
        m_doc->m_nDay = 16;
        m_panel = new CBellPanel;
        ASSERT_TRUE(m_panel->Create(nullptr));
        m_panel->CPanelDlg::Show(); // the window, not the scene's Show(int)
        vlmtest::Pump(20);
    }
    // Events still pending after Destroy are pumped while the document is alive; it is released
    // last.
    void TearDown() override {
        m_panel->Destroy();
        vlmtest::Pump(10);
        m_doc.reset();
    }

    // Only appends lines. Nothing is drawn until Show(int), and lines already in the panel stay in
    // front of the new ones.
    void Fill(const std::vector<std::string>& english, const std::vector<std::string>& japanese) {
        for (const auto& line : english)
            m_panel->AddEnglishLine(line);
        for (const auto& line : japanese)
            m_panel->AddJapaneseLine(line);
    }
    // A scene of three pages with both languages.
    void ThreePages() {
        // English and Japanese lines are paired by position, so page 2 shows "Second page!" and
        // the second entry of m_jap.
        Fill({"First page.", "Second page!", "The third one"}, m_jap);
        ASSERT_TRUE(m_panel->Show(4));
    }

    uint32_t At(const wxPoint& p) { return PixelAt(m_panel->GetBackImage(), p.x, p.y); }
    wxImage Box(const wxRect& rect) { return m_panel->GetBackImage().GetSubImage(rect); }
    // The sizes are compared first, because memcmp reads the byte count of the first image from
    // both; wxImage stores three bytes per pixel.
    static bool Same(const wxImage& a, const wxImage& b) {
        return a.GetSize() == b.GetSize() &&
               std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) == 0;
    }
    // Pixels of a box that are not its background colour, and the leftmost
    // column holding one (-1 for none).
    static int Ink(const wxImage& box, uint32_t background, int* leftmost = nullptr) {
        int count = 0;
        int left = -1;
        for (int x = 0; x < box.GetWidth(); ++x)
            for (int y = 0; y < box.GetHeight(); ++y)
                if (PixelAt(box, x, y) != background) {
                    ++count;
                    // Columns are the outer loop, so the first inked pixel found is also the
                    // leftmost one and later hits leave it alone.
                    if (left < 0)
                        left = x;
                }
        if (leftmost)
            *leftmost = left;
        return count;
    }
    static bool HasColour(const wxImage& box, uint32_t colour) {
        for (int x = 0; x < box.GetWidth(); ++x)
            for (int y = 0; y < box.GetHeight(); ++y)
                if (PixelAt(box, x, y) == colour)
                    return true;
        return false;
    }
    int ClientHeight() const { return m_panel->GetClientSize().GetHeight(); }

    vlmtest::PanelDataFolder m_data;
    std::unique_ptr<CVoskDoc> m_doc;
    CBellPanel* m_panel = nullptr;
    const std::vector<std::string> m_jap{Cp932("一頁目"), Cp932("二頁目です"), Cp932("三")};
};

// Heroine 4 selects portrait and plate 4, while the label follows the document's day. On the first
// of three pages the previous arrow is disabled (2) and the next arrow normal (3).
TEST_F(BellPanelTest, ShowDrawsTheFirstPageOfTheCard) {
    ThreePages();
    EXPECT_EQ(At({14 + 40, 15 + 40}), Portrait(4));
    // Both corners of each place: any offset of the source shows.
    EXPECT_EQ(At({14, 15}), Portrait(4));
    // Last pixel of the 80 by 80 portrait: 14 + 79 and 15 + 79.
    EXPECT_EQ(At({93, 94}), Portrait(4));
    EXPECT_EQ(At({13 + 50, 123 + 11}), Plate(4));
    EXPECT_EQ(At({13, 123}), Plate(4));
    EXPECT_EQ(At({112, 144}), Plate(4));
    EXPECT_EQ(At({181, 29}), DateLabel(16));
    EXPECT_EQ(At({215, 38}), DateLabel(16));
    EXPECT_EQ(At(kPrevious), Arrow(2));
    EXPECT_EQ(At({195, 65}), Arrow(2));
    EXPECT_EQ(At({219, 89}), Arrow(2));
    EXPECT_EQ(At(kNext), Arrow(3));
    EXPECT_EQ(At({222, 65}), Arrow(3));
    EXPECT_EQ(At({246, 89}), Arrow(3));
    EXPECT_EQ(At(kOkCollapsed), kOkNormal);
    EXPECT_EQ(At({18, 102}), kBackground) << "no toggle glyph with the translation off";
    const wxImage english = Box(kEnglishRect);
    EXPECT_GT(Ink(english, kEnglishBox), 20);
    EXPECT_TRUE(HasColour(english, kTextColour));
    EXPECT_EQ(ClientHeight(), 159);
    EXPECT_FALSE(m_panel->IsDone());
    EXPECT_FALSE(m_panel->IsExpanded());
}

// Pins the text origin to a few pixels, and shows that the English line moves one pixel right when
// opening the box redraws it.
TEST_F(BellPanelTest, TextStartsAtItsPlaceInEachBox) {
    m_doc->m_settings.m_bJap = true;
    ThreePages();
    // The top-left corner of the ink, in back-buffer coordinates.
    const auto inkCorner = [this](const wxRect& rect, uint32_t background) {
        const wxImage box = Box(rect);
        wxPoint corner(-1, -1);
        for (int y = 0; y < box.GetHeight() && corner.y < 0; ++y)
            for (int x = 0; x < box.GetWidth(); ++x)
                if (PixelAt(box, x, y) != background) {
                    corner.y = rect.y + y;
                    break;
                }
        // Ink sets x to -1 for a box without text, which becomes 114 after adding rect.x and fails
        // the lower bounds below.
        Ink(box, background, &corner.x);
        corner.x += rect.x;
        return corner;
    };
    // A glyph's ink starts at most a pixel or two right of and below its
    // origin; the first line is drawn at (116, 43).
    wxPoint english = inkCorner(kEnglishRect, kEnglishBox);
    EXPECT_GE(english.x, 116);
    EXPECT_LE(english.x, 118);
    EXPECT_GE(english.y, 43);
    EXPECT_LE(english.y, 46);
    vlmtest::Click(m_panel, kToggle);
    ASSERT_TRUE(m_panel->IsExpanded());
    english = inkCorner(kEnglishRect, kEnglishBox);
    EXPECT_GE(english.x, 117);
    EXPECT_LE(english.x, 119);
    const wxPoint japanese = inkCorner(kJapaneseRect, kJapaneseBox);
    EXPECT_GE(japanese.x, 117);
    EXPECT_LE(japanese.x, 120);
    EXPECT_GE(japanese.y, 118);
    EXPECT_LE(japanese.y, 122);
}

// Japanese lines alone make no scene: Show returns false and leaves the image as it was, yet the
// heroine number is stored.
TEST_F(BellPanelTest, ShowWithoutEnglishLinesDoesNothing) {
    Fill({}, m_jap);
    const wxImage before = m_panel->GetBackImage();
    EXPECT_FALSE(m_panel->Show(7));
    EXPECT_EQ(m_panel->GetHeroine(), 7);
    EXPECT_TRUE(Same(before, m_panel->GetBackImage()));
}

TEST_F(BellPanelTest, HeroineOutsideTheSheetShowsNoPortrait) {
    Fill({"Who is it?"}, {});
    // The sheet holds portraits and plates 0 to 11, so these are the nearest numbers past either
    // end. The bare card must show through in both places, while the date label is still drawn.
    // Show leaves the lines in place, so the second round needs no new Fill.
    for (const int h : {12, -1}) {
        ASSERT_TRUE(m_panel->Show(h));
        EXPECT_EQ(At({14 + 40, 15 + 40}), kBackground) << h;
        EXPECT_EQ(At({13 + 50, 123 + 11}), kBackground) << h;
        EXPECT_EQ(At({181, 29}), DateLabel(16));
    }
}

// Walks to the last page and back, checking that each arrow's image and its response to a press
// agree at both ends.
TEST_F(BellPanelTest, ArrowsPageThroughTheScene) {
    ThreePages();
    const wxImage page1 = Box(kEnglishRect);
    vlmtest::Click(m_panel, kNext);
    const wxImage page2 = Box(kEnglishRect);
    EXPECT_FALSE(Same(page1, page2));
    EXPECT_EQ(At(kPrevious), Arrow(0));
    EXPECT_EQ(At(kNext), Arrow(3));
    vlmtest::Click(m_panel, kNext);
    EXPECT_EQ(At(kNext), Arrow(5));
    EXPECT_EQ(At(kPrevious), Arrow(0));
    EXPECT_FALSE(Same(page2, Box(kEnglishRect)));
    // The next arrow is disabled on the last page.
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_DOWN}, kNext);
    // Pressed number 0 means that no button took the press.
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
    EXPECT_EQ(At(kNext), Arrow(5));
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_UP}, kNext);
    // Back to page 2, with its pressed image while held.
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_DOWN}, kPrevious);
    EXPECT_EQ(At(kPrevious), Arrow(1));
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_UP}, kPrevious);
    // Both images of page 2 come from paging, so they match exactly. Page 1 does not have this
    // property, because Show and paging draw at different places.
    EXPECT_TRUE(Same(page2, Box(kEnglishRect)));
    EXPECT_EQ(At(kNext), Arrow(3));
    // Back to page 1: the line is drawn one pixel right of where Show put it.
    vlmtest::Click(m_panel, kPrevious);
    EXPECT_EQ(At(kPrevious), Arrow(2));
    int shownAt = 0;
    int pagedAt = 0;
    Ink(page1, kEnglishBox, &shownAt);
    Ink(Box(kEnglishRect), kEnglishBox, &pagedAt);
    EXPECT_EQ(pagedAt, shownAt + 1);
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_DOWN}, kPrevious);
    EXPECT_EQ(m_panel->GetPressedNumber(), 0) << "previous is disabled on the first page";
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_UP}, kPrevious);
    // A press that was refused must not leave the mouse captured once the button is up.
    EXPECT_FALSE(m_panel->HasCapture());
}

// The loops follow the arrow images instead of a fixed count, so they also prove that the arrows
// change state exactly at the two ends.
TEST_F(BellPanelTest, ALongScenePagesToBothEnds) {
    std::vector<std::string> english;
    std::vector<std::string> japanese;
    for (int i = 0; i < 120; ++i) {
        english.push_back("Line " + std::to_string(i));
        japanese.push_back(m_jap[size_t(i) % 3]);
    }
    Fill(english, japanese);
    ASSERT_TRUE(m_panel->Show(0));
    int pages = 1;
    // The limit of 200 keeps a never-disabled arrow from looping forever. Counting starts at 1 for
    // the page Show drew, so 119 clicks give 120 pages.
    while (At(kNext) == Arrow(3) && pages < 200) {
        vlmtest::Click(m_panel, kNext);
        ++pages;
    }
    EXPECT_EQ(pages, 120);
    EXPECT_EQ(m_panel->GetEnglishLines().CurrentLine(), "Line 119");
    int back = 0;
    while (At(kPrevious) == Arrow(0) && back < 200) {
        vlmtest::Click(m_panel, kPrevious);
        ++back;
    }
    EXPECT_EQ(back, 119);
    EXPECT_EQ(m_panel->GetEnglishLines().CurrentLine(), "Line 0");
}

// The arrow image and the paging depend on different things: the next arrow looks enabled because
// a second English line exists, but with an empty Japanese list a click leaves the English cursor
// where it is.
TEST_F(BellPanelTest, WithoutJapaneseLinesNeitherArrowWorks) {
    Fill({"One.", "Two."}, {});
    ASSERT_TRUE(m_panel->Show(1));
    EXPECT_EQ(At(kNext), Arrow(3)); // drawn by the English cursor
    vlmtest::Click(m_panel, kNext);
    EXPECT_EQ(m_panel->GetEnglishLines().CurrentLine(), "One.");
    vlmtest::Click(m_panel, kPrevious);
    EXPECT_EQ(m_panel->GetEnglishLines().CurrentLine(), "One.");
}

// With a single line both arrows are disabled and OK is the way out. Letting go away from OK
// cancels the press and keeps the line; a full click ends the scene and empties both lists.
TEST_F(BellPanelTest, OneLineSceneEndsWithOk) {
    Fill({"Only this."}, {Cp932("これだけ")});
    ASSERT_TRUE(m_panel->Show(2));
    EXPECT_EQ(At(kPrevious), Arrow(2));
    EXPECT_EQ(At(kNext), Arrow(5));
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_DOWN}, kOkCollapsed);
    EXPECT_EQ(At(kOkCollapsed), kOkPressed);
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_UP}, {5, 5});
    EXPECT_FALSE(m_panel->IsDone());
    EXPECT_EQ(At(kOkCollapsed), kOkNormal);
    EXPECT_EQ(m_panel->GetEnglishLines().GetCount(), 1u);
    vlmtest::Click(m_panel, kOkCollapsed);
    EXPECT_TRUE(m_panel->IsDone());
    EXPECT_TRUE(m_panel->GetEnglishLines().IsEmpty());
    EXPECT_TRUE(m_panel->GetJapaneseLines().IsEmpty());
}

// Escape must neither end the scene nor hide the window. Enter has the same effect as OK, even on
// the first of three pages.
TEST_F(BellPanelTest, EnterEndsTheSceneAndEscapeDoesNothing) {
    ThreePages();
    vlmtest::SendKey(m_panel, WXK_ESCAPE);
    EXPECT_FALSE(m_panel->IsDone());
    EXPECT_TRUE(m_panel->IsShown());
    vlmtest::SendKey(m_panel, WXK_RETURN);
    EXPECT_TRUE(m_panel->IsDone());
    EXPECT_TRUE(m_panel->GetEnglishLines().IsEmpty());
}

// wxWidgets reports the second press of a double click as its own event type. The panel has to
// treat it as a press, or fast clicking on the arrow would lose every other page.
TEST_F(BellPanelTest, DoubleClickOnNextPagesTwice) {
    ThreePages();
    vlmtest::DoubleClick(m_panel, kNext);
    EXPECT_EQ(m_panel->GetEnglishLines().CurrentLine(), "The third one");
    EXPECT_EQ(At(kNext), Arrow(5));
}

// An empty line leaves the box untouched. The exact match proves it: clearing would remove the
// text, and redrawing "Before." by paging would shift it one pixel right.
TEST_F(BellPanelTest, EmptyEnglishPageKeepsThePreviousLine) {
    Fill({"Before.", "", "After."}, m_jap);
    ASSERT_TRUE(m_panel->Show(3));
    const wxImage first = Box(kEnglishRect);
    vlmtest::Click(m_panel, kNext);
    EXPECT_TRUE(Same(first, Box(kEnglishRect)));
    vlmtest::Click(m_panel, kNext);
    EXPECT_FALSE(Same(first, Box(kEnglishRect)));
}

TEST_F(BellPanelTest, ToggleNeedsTheTranslationSetting) {
    ThreePages();
    vlmtest::Click(m_panel, kToggle);
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(ClientHeight(), 159);

    m_doc->m_settings.m_bJap = true;
    // Turning the option on draws the glyph at once but does not open the box; that takes a click
    // on the toggle.
    m_panel->SetJapaneseOption(true);
    EXPECT_EQ(At({18, 102}), kGlyph);
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(ClientHeight(), 159);
    // Show draws the glyph while the setting is on.
    m_panel->Reset();
    // Reset has emptied both lists, so this is again a scene of three pages and not six.
    ThreePages();
    EXPECT_EQ(At({13, 97}), kGlyph);
    EXPECT_EQ(At({22, 106}), kGlyph);
}

// The English line is brought up by paging before the box opens. It therefore already stands at
// the place where opening redraws it, and the images can be compared exactly; a line placed by
// Show would move by a pixel.
TEST_F(BellPanelTest, JapaneseBoxOpensOnTheCurrentPageAndPagesAlong) {
    m_doc->m_settings.m_bJap = true;
    ThreePages();
    vlmtest::Click(m_panel, kNext);
    const wxImage english2 = Box(kEnglishRect);
    vlmtest::Click(m_panel, kToggle);
    ASSERT_TRUE(m_panel->IsExpanded());
    EXPECT_EQ(ClientHeight(), 184);
    // This point lies left of the toggle, where the lower piece has replaced the card's own
    // background.
    EXPECT_EQ(At({5, 100}), kLower);
    // The plate moves down 25 pixels with OK, from y 123 to 148.
    EXPECT_EQ(At({13 + 50, 148 + 11}), Plate(4));
    EXPECT_EQ(At({13, 148}), Plate(4));
    EXPECT_EQ(At({112, 169}), Plate(4));
    EXPECT_EQ(At(kOkOpen), kOkNormal);
    EXPECT_EQ(At({14 + 40, 15 + 40}), Portrait(4));
    EXPECT_EQ(At(kNext), Arrow(3));
    const wxImage japanese2 = Box(kJapaneseRect);
    EXPECT_GT(Ink(japanese2, kJapaneseBox), 20);
    EXPECT_TRUE(Same(english2, Box(kEnglishRect)));

    // Paging updates both boxes.
    vlmtest::Click(m_panel, kNext);
    EXPECT_FALSE(Same(japanese2, Box(kJapaneseRect)));
    EXPECT_FALSE(Same(english2, Box(kEnglishRect)));
    vlmtest::Click(m_panel, kPrevious);
    EXPECT_TRUE(Same(japanese2, Box(kJapaneseRect)));
    EXPECT_TRUE(Same(english2, Box(kEnglishRect)));

    // Closing keeps the English line and brings back the glyph and plate.
    vlmtest::Click(m_panel, kToggle);
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(ClientHeight(), 159);
    EXPECT_EQ(At({18, 102}), kGlyph);
    EXPECT_EQ(At({13 + 50, 123 + 11}), Plate(4));
    EXPECT_TRUE(Same(english2, Box(kEnglishRect)));
}

// OK must respond at its lowered place. The scene after it also shows that Show clears the done
// state and the open box left by the previous one.
TEST_F(BellPanelTest, OkMovesWithTheOpenBox) {
    m_doc->m_settings.m_bJap = true;
    ThreePages();
    vlmtest::Click(m_panel, kToggle);
    ASSERT_TRUE(m_panel->IsExpanded());
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_DOWN}, kOkOpen);
    EXPECT_EQ(At(kOkOpen), kOkPressed);
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_UP}, kOkOpen);
    EXPECT_TRUE(m_panel->IsDone());
    // The next scene starts collapsed.
    Fill({"Next night."}, {});
    ASSERT_TRUE(m_panel->Show(4));
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(ClientHeight(), 159);
    EXPECT_FALSE(m_panel->IsDone());
}

// Each rectangle is tried just past its right edge, just past its bottom edge and on an inner
// corner pixel. Current line, open state and done state tell whether a click counted.
TEST_F(BellPanelTest, HitRectanglesExcludeTheirRightAndBottomEdges) {
    m_doc->m_settings.m_bJap = true;
    ThreePages();
    // Next arrow (222, 65)-(247, 90): its last pixel pages, the edges do not.
    vlmtest::Click(m_panel, {247, 77});
    vlmtest::Click(m_panel, {234, 90});
    EXPECT_EQ(m_panel->GetEnglishLines().CurrentLine(), "First page.");
    vlmtest::Click(m_panel, {246, 89});
    EXPECT_EQ(m_panel->GetEnglishLines().CurrentLine(), "Second page!");
    // Previous arrow (195, 65)-(220, 90).
    vlmtest::Click(m_panel, {220, 77});
    vlmtest::Click(m_panel, {207, 90});
    EXPECT_EQ(m_panel->GetEnglishLines().CurrentLine(), "Second page!");
    vlmtest::Click(m_panel, {195, 65});
    EXPECT_EQ(m_panel->GetEnglishLines().CurrentLine(), "First page.");
    // Toggle (13, 97)-(25, 110).
    vlmtest::Click(m_panel, {25, 100});
    vlmtest::Click(m_panel, {15, 110});
    EXPECT_FALSE(m_panel->IsExpanded());
    // The toggle's hit area of 12 by 13 pixels is larger than its 10 by 10 glyph, so this point
    // works although it lies outside the drawn mark.
    vlmtest::Click(m_panel, {24, 109});
    EXPECT_TRUE(m_panel->IsExpanded());
    // OK at its open place (184, 148)-(264, 170).
    vlmtest::Click(m_panel, {264, 159});
    vlmtest::Click(m_panel, {224, 170});
    EXPECT_FALSE(m_panel->IsDone());
    vlmtest::Click(m_panel, {263, 169});
    EXPECT_TRUE(m_panel->IsDone());
}

// A release acts only for the button that took the press. Here neither the arrow nor the toggle
// fires, and the arrow returns to its normal image.
TEST_F(BellPanelTest, ReleaseOverTheToggleAfterAnArrowPressDoesNotToggle) {
    m_doc->m_settings.m_bJap = true;
    ThreePages();
    vlmtest::Drag(m_panel, kNext, kToggle);
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetEnglishLines().CurrentLine(), "First page.");
    EXPECT_EQ(At(kNext), Arrow(3));
}

// Switching the option off while the box is open has to restore the collapsed card without losing
// the page: the second English line and the enabled previous arrow stay, the glyph goes, and the
// toggle stops responding.
TEST_F(BellPanelTest, TurningTheSettingOffClosesTheBox) {
    m_doc->m_settings.m_bJap = true;
    ThreePages();
    vlmtest::Click(m_panel, kNext);
    const wxImage english2 = Box(kEnglishRect);
    vlmtest::Click(m_panel, kToggle);
    ASSERT_TRUE(m_panel->IsExpanded());
    m_doc->m_settings.m_bJap = false;
    m_panel->SetJapaneseOption(false);
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(ClientHeight(), 159);
    EXPECT_EQ(At({18, 102}), kBackground);
    EXPECT_EQ(At({13 + 50, 123 + 11}), Plate(4));
    EXPECT_EQ(At(kPrevious), Arrow(0));
    EXPECT_TRUE(Same(english2, Box(kEnglishRect)));
    vlmtest::Click(m_panel, kToggle);
    EXPECT_FALSE(m_panel->IsExpanded());
}

TEST_F(BellPanelTest, ResetEmptiesTheScene) {
    ThreePages();
    // Enter sets the done state, so Reset has both a flag and the lines added afterwards to clear.
    vlmtest::SendKey(m_panel, WXK_RETURN);
    Fill({"Left over."}, {"x"});
    m_panel->Reset();
    EXPECT_FALSE(m_panel->IsDone());
    EXPECT_TRUE(m_panel->GetEnglishLines().IsEmpty());
    EXPECT_TRUE(m_panel->GetJapaneseLines().IsEmpty());
    EXPECT_FALSE(m_panel->Show(0));
}

// Checks the slot table's entry for this panel and that ResetPanels reaches the panel through the
// document's pointer.
TEST_F(BellPanelTest, DocumentResetsThePanelThroughItsSlot) {
    const auto slots = PanelSlots();
    const auto slot = std::find_if(slots.begin(), slots.end(), [](const PanelSlot& s) {
        return std::string(s.name) == "m_pBellPanel";
    });
    // The iterator is dereferenced below, so a missing entry has to stop the test here.
    ASSERT_NE(slot, slots.end());
    EXPECT_EQ(slot->templateId, res::IDD_BELL);
    ThreePages();
    vlmtest::SendKey(m_panel, WXK_RETURN);
    Fill({"Left over."}, {});
    m_doc->m_pBellPanel = m_panel;
    EXPECT_EQ(slot->get(*m_doc), m_panel);
    m_doc->ResetPanels();
    // The pointer is taken back before TearDown destroys the panel, which happens while the
    // document still exists.
    m_doc->m_pBellPanel = nullptr;
    EXPECT_FALSE(m_panel->IsDone());
    EXPECT_TRUE(m_panel->GetEnglishLines().IsEmpty());
}

} // namespace
