// Placement arithmetic of the main frame.
#include "core/MainFrame.h"

#include <gtest/gtest.h>

using namespace frame_layout;

namespace {

const wxRect kWork(0, 0, 1280, 1024);

TEST(FrameLayoutTest, FirstRunAsksForCentredDefaultSize) {
    // Nothing saved, or only one side saved: 800 x 600 from half the work area
    // minus 320 and 300, halves truncated.
    for (const SavedPlacement saved :
         {SavedPlacement{}, SavedPlacement{5, 6, 700, 0}, SavedPlacement{5, 6, 0, 500}}) {
        EXPECT_EQ(RequestedPlacement(saved, kWork), wxRect(320, 212, 800, 600));
    }
    EXPECT_EQ(RequestedPlacement({}, wxRect(0, 0, 1025, 767)), wxRect(192, 83, 800, 600));
    // Measured from the screen's origin, not from the work area's corner.
    EXPECT_EQ(RequestedPlacement({}, wxRect(100, 40, 1280, 1024)), wxRect(320, 212, 800, 600));
}

TEST(FrameLayoutTest, SavedPlacementIsUsedAsIs) {
    EXPECT_EQ(RequestedPlacement({-30, 2000, 650, 560}, kWork), wxRect(-30, 2000, 650, 560));
}

TEST(FrameLayoutTest, LimitSizeHoldsBothSidesAndKeepsCorner) {
    const wxSize minSize(300, 300);
    const wxSize maxSize(646, 560);
    EXPECT_EQ(LimitSize({10, 20, 800, 600}, minSize, maxSize), wxRect(10, 20, 646, 560));
    EXPECT_EQ(LimitSize({10, 20, 100, 50}, minSize, maxSize), wxRect(10, 20, 300, 300));
    EXPECT_EQ(LimitSize({10, 20, 500, 400}, minSize, maxSize), wxRect(10, 20, 500, 400));
    EXPECT_EQ(LimitSize({10, 20, 900, 900}, wxSize(0, 0), wxSize(0, 0)), wxRect(10, 20, 900, 900));
}

TEST(FrameLayoutTest, KeepRectOnWorkArea) {
    struct Case {
        wxRect rect;
        wxRect expected;
    } const cases[] = {
        {{100, 100, 640, 560}, {100, 100, 640, 560}},   // inside: unchanged
        {{1000, 700, 640, 560}, {640, 464, 640, 560}},  // off right and bottom
        {{-200, -50, 640, 560}, {0, 0, 640, 560}},      // off left and top
        {{3000, 3000, 640, 560}, {640, 464, 640, 560}}, // wholly off screen
        {{-10, 100, 1400, 560}, {0, 100, 1280, 560}},   // wider: takes the edges
        {{100, -5, 640, 2000}, {100, 0, 640, 1024}},    // taller: takes the edges
        {{1279, 1023, 1, 1}, {1279, 1023, 1, 1}},       // last pixel is inside
        {{1280, 1024, 1, 1}, {1279, 1023, 1, 1}},       // one past it is not
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepRectOnWorkArea(c.rect, kWork), c.expected) << c.rect.x << "," << c.rect.y;
    // A work area that does not start at the origin (a panel on the left).
    EXPECT_EQ(KeepRectOnWorkArea({0, 0, 640, 560}, wxRect(64, 30, 1216, 994)),
              wxRect(64, 30, 640, 560));
}

TEST(FrameLayoutTest, SizeLimits) {
    EXPECT_EQ(MaximumFrameSize(wxSize(646, 530), 0), wxSize(646, 530));
    EXPECT_EQ(MaximumFrameSize(wxSize(646, 530), 49), wxSize(646, 579));
    // The minimum is square: the menu bar plus three caption buttons.
    EXPECT_EQ(MinimumFrameSize(280, 18), wxSize(334, 334));
}

} // namespace
