// The date card: portrait, name plate, day strip or special picture, and its
// OK button.
#include <memory>

#include "core/VoskDoc.h"
#include "panels/DatePanel.h"
#include "tests/gui/CardPanelTest.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"
#include "tests/gui/SyntheticInput.h"

namespace {

using vlmtest::PixelAt;

// The backdrop is a flat grey that no other test colour repeats, so reading it back means nothing
// was drawn at that pixel.
constexpr uint32_t kBackground = 0x303030;
constexpr uint32_t kOkNormal = 0x00C000;
constexpr uint32_t kOkPressed = 0x006000;
constexpr uint32_t kSpecial = 0xF0A0F0;

// Each portrait, plate and strip of the sheet is one solid colour that names
// it, so checks at both corners of a place see any offset of its source.
uint32_t Portrait(int h) {
    // The index sits in the blue byte: heroine 11 gives 0xA000B0.
    return 0xA00000 | uint32_t(h) << 4;
}
uint32_t Plate(int h) {
    return 0x00A000 | uint32_t(h) << 4;
}
uint32_t Strip(int k) {
    return 0x0000A0 | uint32_t(k) << 12;
}

// The sheet stacks the card's 147-row backdrop, 12 portraits of 80 x 80 in three columns, 12
// plates of 100 x 22 in two, the pressed OK and five 118 x 16 strips. Portrait 11 is column 2 of
// row 3, so it starts at (160, 387).
std::string DateSheet() {
    return vlmtest::MakeBmp24(285, 723, [](int x, int y) -> uint32_t {
        if (y < 147)
            return x >= 184 && x < 264 && y >= 112 && y < 134 ? kOkNormal : kBackground;
        if (y < 467)
            return x < 240 ? Portrait(x / 80 + 3 * ((y - 147) / 80)) : 0;
        if (y < 599)
            return x < 200 ? Plate(x / 100 + 2 * ((y - 467) / 22)) : 0;
        if (y >= 621 && y < 643)
            return x >= 80 && x < 160 ? kOkPressed : 0;
        if (y >= 643)
            return x < 118 ? Strip((y - 643) / 16) : 0;
        // Unused areas are black rather than the backdrop's grey, so a copy from the wrong place
        // can't pass for an empty one.
        return 0;
    });
}

// Each point is a picture's top left corner on the card plus half its size, except the special
// picture's, which lies just inside its corner.
const wxPoint kPortraitCentre(14 + 40, 14 + 40);
const wxPoint kPlateCentre(13 + 50, 112 + 11);
const wxPoint kStripCentre(106 + 59, 71 + 8);
const wxPoint kSpecialCorner(104 + 2, 13 + 2);
const wxPoint kOk(184 + 40, 112 + 11);

class DatePanelTest : public vlmtest::CardPanelTest<CDatePanel> {
protected:
    void SetUp() override {
        OpenCard(
            {{"PART_DTE.BMP", DateSheet()},
             {"DTE_SPCL.BMP", vlmtest::MakeBmp24(166, 80, [](int, int) { return kSpecial; })}});
    }
};

TEST_F(DatePanelTest, CardShowsTheHeroineAndTheDayStrip) {
    // Heroine 2 ends the first row of portraits but starts the second row of plates, so mixing up
    // the two column counts shows; 11 is the last of both.
    for (const int h : {0, 2, 11}) {
        for (int kind = 0; kind <= 4; ++kind) {
            m_panel->ShowDate(h, kind);
            EXPECT_EQ(At(kPortraitCentre), Portrait(h)) << h;
            EXPECT_EQ(At({14, 14}), Portrait(h));
            EXPECT_EQ(At({93, 93}), Portrait(h));
            // The portrait covers 14 to 93 both ways, so 94 is the first pixel past it.
            EXPECT_EQ(At({94, 94}), kBackground);
            EXPECT_EQ(At(kPlateCentre), Plate(h)) << h;
            EXPECT_EQ(At({13, 112}), Plate(h)) << h;
            EXPECT_EQ(At({112, 133}), Plate(h)) << h;
            EXPECT_EQ(At({113, 133}), kBackground);
            EXPECT_EQ(At(kStripCentre), Strip(kind)) << kind;
            EXPECT_EQ(At({106, 71}), Strip(kind));
            EXPECT_EQ(At({223, 86}), Strip(kind));
            EXPECT_EQ(At({224, 86}), kBackground);
            EXPECT_EQ(At(kOk), kOkNormal);
        }
    }
}

TEST_F(DatePanelTest, EndingKindShowsTheSpecialPictureInPlaceOfTheStrip) {
    m_panel->ShowDate(5, 4);
    // The 166 x 80 picture at (104, 13) covers the whole strip, so the strip drawn by the call
    // before must not show through.
    m_panel->ShowDate(5, 5);
    EXPECT_EQ(At(kSpecialCorner), kSpecial);
    EXPECT_EQ(At({269, 92}), kSpecial);
    EXPECT_EQ(At({270, 92}), kBackground);
    EXPECT_EQ(At(kStripCentre), kSpecial);
    EXPECT_EQ(At(kPortraitCentre), Portrait(5));
    // Back to a strip: the special picture is gone.
    m_panel->ShowDate(5, 1);
    // This point is at y 15, well above the strip's top at 71, so drawing the new strip alone
    // would not clear it.
    EXPECT_EQ(At(kSpecialCorner), kBackground);
    EXPECT_EQ(At(kStripCentre), Strip(1));
}

TEST_F(DatePanelTest, HeroineOutsideTheSheetDrawsNoPortraitOrPlate) {
    // Twelve is the first index past the end: its portrait cell would start at row 467, where the
    // plates begin, and show plate colours if it were copied.
    for (const int h : {12, -1, 1000}) {
        m_panel->ShowDate(h, 0);
        EXPECT_EQ(At(kPortraitCentre), kBackground) << h;
        EXPECT_EQ(At(kPlateCentre), kBackground) << h;
        EXPECT_EQ(At(kStripCentre), Strip(0));
    }
    // A negative kind leaves the strip's place empty even though the heroine is valid.
    m_panel->ShowDate(0, -3);
    EXPECT_EQ(At(kStripCentre), kBackground);
}

TEST_F(DatePanelTest, OkEndsTheCardOnlyWhenReleasedOverIt) {
    // The OK image is 80 x 22 at (184, 112), normal and pressed alike.
    const auto expectOkImage = [&](uint32_t colour, const char* what) {
        for (const vlmtest::EdgeProbe& probe : vlmtest::EdgeProbes({184, 112}, {264, 134}))
            EXPECT_EQ(At(probe.point), probe.inside ? colour : kBackground)
                << what << " at " << probe.point.x << "," << probe.point.y;
    };
    m_panel->ShowDate(1, 0);
    EXPECT_FALSE(m_panel->IsDone());
    expectOkImage(kOkNormal, "normal");
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_DOWN}, kOk);
    expectOkImage(kOkPressed, "pressed");
    // Letting go away from the button cancels the press: the normal image returns and the card
    // stays up.
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_UP}, {10, 10});
    EXPECT_FALSE(m_panel->IsDone());
    expectOkImage(kOkNormal, "released");
    // The hit area is one pixel short of the image on the right and bottom.
    for (const vlmtest::EdgeProbe& probe : vlmtest::EdgeProbes({184, 112}, {263, 133})) {
        // A probe that hits leaves the card done, so it is shown afresh to clear that before the
        // next one.
        m_panel->ShowDate(1, 0);
        vlmtest::Click(m_panel, probe.point);
        EXPECT_EQ(m_panel->IsDone(), probe.inside) << probe.point.x << "," << probe.point.y;
        expectOkImage(kOkNormal, "after the click");
        EXPECT_FALSE(m_panel->HasCapture());
    }
    m_panel->ShowDate(1, 0);
    // The second press of a double click arrives as its own event in place of a plain press, and
    // the release after it must not end the card. The ordinary click that follows still has to
    // work.
    vlmtest::SendMouse(m_panel, {wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP}, kOk);
    EXPECT_FALSE(m_panel->IsDone());
    vlmtest::Click(m_panel, kOk);
    EXPECT_TRUE(m_panel->IsDone());
    m_panel->ShowDate(1, 0);
    EXPECT_FALSE(m_panel->IsDone());
}

} // namespace
