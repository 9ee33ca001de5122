// The announce card: the named picture, the label by kind, today's date and
// the OK button.
#include <memory>

#include "core/VoskDoc.h"
#include "panels/AnnouncePanel.h"
#include "tests/gui/CardPanelTest.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"
#include "tests/gui/SyntheticInput.h"

namespace {

using vlmtest::PixelAt;

constexpr uint32_t kBackground = 0x303030;
constexpr uint32_t kStrip = 0x505050;
constexpr uint32_t kOkNormal = 0x00C000;
constexpr uint32_t kOkPressed = 0x006000;
constexpr uint32_t kPicture = 0xC08040;
constexpr uint32_t kOtherPicture = 0x4080C0;

// Gives each day a colour of its own by placing the day in bits 4 and up: day 9 is 0xA00090 and
// day 27 is 0xA001B0. A pixel therefore tells which day's label was copied.
uint32_t DateLabel(int d) {
    return 0xA00000 | uint32_t(d) << 4;
}
// The kind goes into bits 12 and up, so kind 3 is 0x0030A0 and kind 7 is 0x0070A0. No kind colour
// equals a date colour, as the red byte is zero here.
uint32_t KindLabel(int k) {
    return 0x0000A0 | uint32_t(k) << 12;
}

std::string AnnounceSheet() {
    return vlmtest::MakeBmp24(280, 553, [](int x, int y) -> uint32_t {
        if (y < 135)
            return x >= 12 && x < 268 && y >= 79 && y < 101 ? kStrip : kBackground;
        // Date labels stand in two columns of 14, each label 140 x 22. Day 13 starts at (0, 421)
        // and day 14 at (140, 135); the 14 rows end at y 442.
        if (y < 443)
            return DateLabel((y - 135) / 22 + 14 * (x / 140));
        // Kind labels stand in two columns of four, each 116 x 22, so kind 4 is at (116, 443).
        if (y < 531)
            return x < 232 ? KindLabel((y - 443) / 22 + 4 * (x / 116)) : 0;
        return x < 80 ? kOkNormal : (x < 160 ? kOkPressed : 0);
    });
}

// The size equals the picture's place on the card, x 12 to 267 and y 9 to 72.
std::string Solid(uint32_t colour) {
    return vlmtest::MakeBmp24(256, 64, [colour](int, int) { return colour; });
}

// Where the date (20..159), the left label (152..267) and the middle label
// (82..197) stand on the strip at y 79..100.
const wxPoint kDateOnly(40, 90);
// Inside both the date and the left label, so it shows which of the two is drawn on top.
const wxPoint kOverlap(155, 90);
const wxPoint kLabelRight(220, 90);
const wxPoint kMiddleLabel(120, 90);
const wxPoint kOk(140, 116);

class AnnouncePanelTest : public vlmtest::CardPanelTest<CAnnouncePanel> {
protected:
    void SetUp() override {
        OpenCard({{"PART_ANC.BMP", AnnounceSheet()},
                  {"ANC_TEST.BMP", Solid(kPicture)},
                  {"ANC_OTHR.bmp", Solid(kOtherPicture)}});
    }
};

// Only an extension of exactly three characters is kept, whatever it says: "A.B.TXT" stays as it
// is, while two or four characters after the dot get ".bmp" added. The case of the name is
// preserved, and an empty name gives just the extension.
TEST(AnnouncePicturePath, GetsBmpUnlessItHasAThreeCharacterExtension) {
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"ANC_AFTR.BMP", "Bmp\\ANC_AFTR.BMP"},
        {"anc_aftr.bmp", "Bmp\\anc_aftr.bmp"},
        {"ANC_AFTR", "Bmp\\ANC_AFTR.bmp"},
        {"ANC.BM", "Bmp\\ANC.BM.bmp"},
        {"ANC.BMPX", "Bmp\\ANC.BMPX.bmp"},
        {"A.B.TXT", "Bmp\\A.B.TXT"},
        {"", "Bmp\\.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAnnouncePanel::PicturePath(c.name), c.path) << c.name;
}

TEST_F(AnnouncePanelTest, CreationDrawsTheBackground) {
    EXPECT_EQ(At({5, 5}), kBackground);
    EXPECT_EQ(At({12, 79}), kStrip);
    EXPECT_FALSE(m_panel->IsDone());
}

TEST_F(AnnouncePanelTest, PictureIsCopiedToItsPlace) {
    m_panel->Show("ANC_TEST.BMP", 0);
    EXPECT_EQ(At({12, 9}), kPicture);
    EXPECT_EQ(At({267, 72}), kPicture);
    // The four points around this line test the picture's edges: 12 and 267 are its first and last
    // columns, 11 and 268 are outside, and y 73 is the first row below.
    EXPECT_EQ(At({11, 9}), kBackground);
    EXPECT_EQ(At({268, 72}), kBackground);
    EXPECT_EQ(At({12, 73}), kBackground);
    // A name without an extension finds the picture with ".bmp".
    m_panel->Show("ANC_OTHR", 0);
    EXPECT_EQ(At({100, 40}), kOtherPicture);
}

TEST_F(AnnouncePanelTest, LabelAndDateFollowTheKind) {
    m_doc->m_nDay = 9;
    const uint32_t today = DateLabel(9);
    const struct {
        int kind;
        uint32_t date; // at kDateOnly
        uint32_t overlap;
        uint32_t right;  // at kLabelRight
        uint32_t middle; // at kMiddleLabel
    } cases[] = {
        {0, today, today, KindLabel(0), today},
        {3, today, today, KindLabel(3), today},
        {4, kStrip, KindLabel(4), kStrip, KindLabel(4)},
        {7, kStrip, KindLabel(7), kStrip, KindLabel(7)},
        {8, today, today, kStrip, today},
        {-1, today, today, kStrip, today},
    };
    for (const auto& c : cases) {
        // A label of another kind first: each Show erases the strip.
        m_panel->Show("ANC_TEST.BMP", c.kind == 4 ? 0 : 4);
        m_panel->Show("ANC_TEST.BMP", c.kind);
        EXPECT_EQ(At(kDateOnly), c.date) << "kind " << c.kind;
        EXPECT_EQ(At(kOverlap), c.overlap) << "kind " << c.kind;
        EXPECT_EQ(At(kLabelRight), c.right) << "kind " << c.kind;
        EXPECT_EQ(At(kMiddleLabel), c.middle) << "kind " << c.kind;
        EXPECT_EQ(At(kOk), kOkNormal);
    }
}

TEST_F(AnnouncePanelTest, LabelsCoverExactlyTheirPlaces) {
    for (const int kind : {0, 3}) {
        m_panel->Show("ANC_TEST.BMP", kind);
        // 116 x 22 at (152, 79); its first columns lie under the date.
        EXPECT_EQ(At({160, 79}), KindLabel(kind)) << kind;
        EXPECT_EQ(At({267, 100}), KindLabel(kind)) << kind;
        EXPECT_EQ(At({268, 100}), kBackground) << kind;
        // Column 19 is the last one to the left of the date, so neither date nor label may touch
        // it.
        EXPECT_EQ(At({19, 90}), kStrip) << kind;
    }
    for (const int kind : {4, 7}) {
        m_panel->Show("ANC_TEST.BMP", kind);
        // 116 x 22 at (82, 79).
        EXPECT_EQ(At({82, 79}), KindLabel(kind)) << kind;
        EXPECT_EQ(At({197, 100}), KindLabel(kind)) << kind;
        EXPECT_EQ(At({81, 79}), kStrip) << kind;
        EXPECT_EQ(At({198, 100}), kStrip) << kind;
    }
}

TEST_F(AnnouncePanelTest, DateLabelComesFromItsColumn) {
    // Days 13 and 14 lie on either side of the step from the first sheet column to the second, and
    // 0 and 27 are the ends of the range. The two points read the label's first and last pixels.
    for (const int day : {0, 13, 14, 27}) {
        m_doc->m_nDay = day;
        m_panel->Show("ANC_TEST.BMP", 1);
        EXPECT_EQ(At({20, 79}), DateLabel(day)) << day;
        EXPECT_EQ(At({159, 100}), DateLabel(day)) << day;
    }
    // A day outside the calendar shows the nearest day's label.
    m_doc->m_nDay = 40;
    m_panel->Show("ANC_TEST.BMP", 1);
    EXPECT_EQ(At(kDateOnly), DateLabel(27));
    m_doc->m_nDay = -2;
    m_panel->Show("ANC_TEST.BMP", 1);
    EXPECT_EQ(At(kDateOnly), DateLabel(0));
}

TEST_F(AnnouncePanelTest, OkEndsTheCardOnlyWhenReleasedOverIt) {
    m_panel->Show("ANC_TEST.BMP", 0);
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_DOWN}, kOk);
    EXPECT_EQ(At(kOk), kOkPressed);
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_UP}, {5, 5});
    EXPECT_FALSE(m_panel->IsDone());
    EXPECT_EQ(At(kOk), kOkNormal);
    // Three attempts that must fail: a press outside released on the button, and clicks at x 179
    // and y 127, which the clickable area no longer includes. The double-click event after them
    // does not count as a press either.
    vlmtest::Drag(m_panel, {5, 5}, kOk);
    vlmtest::Click(m_panel, {179, 110});
    vlmtest::Click(m_panel, {140, 127});
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP}, kOk);
    EXPECT_FALSE(m_panel->IsDone());
    // The top left corner is inside the clickable area, unlike the right and bottom points tried
    // above.
    vlmtest::Click(m_panel, {100, 106});
    EXPECT_TRUE(m_panel->IsDone());
    // Hiding keeps the finished state, so a caller can still read it afterwards. The next Show is
    // what clears it.
    m_panel->Hide();
    EXPECT_TRUE(m_panel->IsDone());
    m_panel->Show("ANC_TEST.BMP", 0);
    EXPECT_FALSE(m_panel->IsDone());
}

} // namespace
