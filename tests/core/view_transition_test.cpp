// The main view's surfaces and transitions without a window: blends measured
// on an injected tick count, the title and ending steps' rectangles.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/EndingSequence.h"
#include "core/IdlePace.h"
#include "core/VoskDoc.h"
#include "core/VoskView.h"
#include "media/ArchiveWriter.h"
#include "media/DataFolder.h"
#include "platform/Profile.h"
#include "platform/TickCount.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/TestHome.h"

namespace {

// Drives the main view by hand: a tick source that returns the fixture's counter replaces the
// clock, so time passes only where a test adds to it. The tests start a transition or draw a step,
// advance the counter, call OnIdleStep and read pixels back from the screen, or from the target
// surface when only the picture being blended toward matters. A transition is over once its alpha
// passes 256, which for 1000 ms first happens at 1004 ms; many of the time steps below rest on
// that number. Each View test runs once per start tick given at the end.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;

// Builds a 24-bit picture from a function of position that returns 0xRRGGBB. With top-down
// coordinates for the caller and bottom-up rows in the bits, y = 0 goes to the last stored row,
// height - 1. Bytes go in as blue, green, red, and the stride, not 3 * width, separates the rows
// because DIB rows are padded.
CBitmap SolidPicture(int width, int height, const std::function<uint32_t(int, int)>& pixel) {
    DibHeader header;
    header.headerSize = 40;
    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bitCount = 24;
    const uint64_t stride = DibStride(width, 24);
    std::vector<uint8_t> bits(stride * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = pixel(x, y);
            uint8_t* p = &bits[(height - 1 - y) * stride + 3 * x];
            p[0] = c & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = (c >> 16) & 0xFF;
        }
    CBitmap bitmap;
    // ASSERT_TRUE cannot be used here, as it returns void and this function returns a bitmap.
    EXPECT_TRUE(bitmap.Attach(header, {}, std::move(bits)));
    return bitmap;
}

class View : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        // The counter takes its start value before the view exists, so the view sees no other
        // time. The data path and the archive are likewise in place before the view is made.
        now = GetParam();
        platform::SetTickSource([this] { return now; });
        saved = GetDataPath();
        SetDataPath(data.Path().string() + "/");
        ArchiveWriter bmp;
        bmp.Add("RED.BMP", vlmtest::MakeBmp(640, 480, 24, {}, [](int, int) { return kRed; }));
        // Larger than the 640x480 screen, whereas RED.BMP fits it exactly.
        bmp.Add("BLUE.BMP", vlmtest::MakeBmp(700, 500, 24, {}, [](int, int) { return kBlue; }));
        bmp.Write((data.Path() / "Bmp.arc").string());
        view = std::make_unique<CVoskView>();
    }
    void TearDown() override {
        // The view goes first, while its tick source and data path still stand. The tick source
        // captures this fixture, so it must be taken out before the fixture is destroyed.
        view.reset();
        platform::SetTickSource(nullptr);
        SetDataPath(saved);
    }
    std::string Picture(const char* name) const { return GetDataPath() + "Bmp\\" + name; }
    uint32_t ScreenAt(int x, int y) const { return view->GetScreen().GetPixel(x, y); }

    vlmtest::ScopedTestHome home;
    vlmtest::ScopedTempDir data;
    std::string saved;
    uint32_t now = 0;
    std::unique_ptr<CVoskView> view;
};

// Alpha is elapsed * 256 / duration, rounded down: 3 ms of 1000 gives 0.77, so 0, and 4 ms gives
// 1.02, so 1. Alpha stays at 256 through 1003 ms (256.77) and reaches 257 at 1004 ms (257.02). For
// the largest elapsed time the quotient would be 1099511627, so the expected 1000000 is a ceiling.
TEST(TransitionAlpha, TruncatedShareOf256) {
    struct Case {
        uint32_t elapsed, duration;
        int alpha;
    };
    for (const Case c :
         {Case{0, 1000, 0}, Case{3, 1000, 0}, Case{4, 1000, 1}, Case{500, 1000, 128},
          Case{999, 1000, 255}, Case{1000, 1000, 256}, Case{1003, 1000, 256}, Case{1004, 1000, 257},
          Case{0xFFFFFFFF, 1000, 1000000}, Case{750, 1500, 128}, Case{2000, 2000, 256}})
        EXPECT_EQ(TransitionAlpha(c.elapsed, c.duration), c.alpha)
            << c.elapsed << "/" << c.duration;
}

// The end is 257 * duration / 256 rounded up, the first time that gives alpha 257: 1000 ms gives
// 1003.9, so 1004. The last case needs more than 32 bits for the product, though its result
// 0x80800000 fits.
TEST(TransitionEndElapsed, FirstElapsedTimeAbove256) {
    struct Case {
        uint32_t duration, end;
    };
    for (const Case c :
         {Case{1000, 1004}, Case{1500, 1506}, Case{2000, 2008}, Case{1, 2}, Case{256, 257},
          Case{255, 256}, Case{0, 0}, Case{0x80000000, 0x80800000}}) {
        EXPECT_EQ(TransitionEndElapsed(c.duration), c.end) << c.duration;
        EXPECT_GT(TransitionAlpha(c.end, c.duration), 256) << c.duration;
        // An end of 0 has no earlier time to test; subtracting 1 would wrap to the largest tick
        // value.
        if (c.end > 0)
            EXPECT_LE(TransitionAlpha(c.end - 1, c.duration), 256) << c.duration;
    }
}

// The game loop as the application runs it at the title: each pass starts when
// the last one asked (plus the given lateness of the wake-up), and the view's
// step tells the pace what it needs.
TEST_P(View, TransitionsArePacedAtTheDisplayRateAndEndAtTheirDuration) {
    const uint32_t start = now;
    for (const uint32_t duration : {1000u, 1500u, 2000u, 40u}) {
        for (const uint32_t late : {0u, 1u, 5u}) {
            // Every run goes back to the same tick. From the later start tick the three long fades
            // cross the counter's wrap to zero, while the 40 ms fade ends before it.
            now = start;
            view->FadeToWhite(duration);
            std::vector<uint32_t> passes; // elapsed time of each pass
            // The limit of 1000 passes keeps a transition that never finishes from hanging the
            // test; the ASSERT_FALSE after the loop then reports it.
            while (view->IsBusy() && passes.size() < 1000) {
                passes.push_back(now - start);
                idle::BeginPass();
                view->OnIdleStep(0);
                idle::AllTold(); // as the title does
                // EndPass gives the wait until the next pass, and the lateness is added on top, as
                // if the system woke the loop too late.
                now += idle::EndPass(now) + late;
            }
            const std::string what =
                std::to_string(duration) + " ms, woken " + std::to_string(late) + " ms late";
            ASSERT_FALSE(view->IsBusy()) << what;
            const uint32_t end = TransitionEndElapsed(duration);
            EXPECT_GE(passes.back(), end) << what << ": not over before its time";
            EXPECT_LE(passes.back(), end + late) << what << ": over at its time";
            // Every pass but the last one comes a frame after the one before.
            for (size_t i = 1; i + 1 < passes.size(); ++i)
                EXPECT_GE(passes[i] - passes[i - 1], 16u) << what << ", pass " << i;
            // With at least 16 ms between passes, and only the last gap allowed to be shorter, the
            // count is bounded. The 40 ms fade ends at 41 ms, so at most 41 / 16 + 2 = 4 passes
            // fit, for instance at 0, 16, 32 and 41.
            EXPECT_LE(passes.size(), end / 16 + 2) << what;
        }
    }
}

TEST_P(View, SurfacesStartBlackAndPicturesFillTheScreen) {
    EXPECT_EQ(g_pView, view.get());
    EXPECT_EQ(view->GetScreen().GetWidth(), 640);
    EXPECT_EQ(view->GetScreen().GetHeight(), 480);
    EXPECT_EQ(ScreenAt(0, 0), 0u);
    view->ShowPicture(Picture("BLUE.BMP"));
    EXPECT_EQ(ScreenAt(639, 479), kBlue);
    view->ClearToWhite();
    EXPECT_EQ(ScreenAt(320, 240), 0xFFFFFFu);
    // An empty path does nothing; a missing picture shows black.
    view->ShowPicture("");
    EXPECT_EQ(ScreenAt(320, 240), 0xFFFFFFu);
    view->ShowPicture(Picture("NONE.BMP"));
    EXPECT_EQ(ScreenAt(320, 240), 0u);
    EXPECT_FALSE(view->IsBusy());
}

TEST_P(View, CrossFadeEndsOnThePassWhereAlphaPasses256) {
    view->ShowPicture(Picture("RED.BMP"));
    view->CrossFadeTo(Picture("BLUE.BMP"), 1000);
    ASSERT_TRUE(view->IsBusy());
    now += 500;
    view->OnIdleStep(0);
    EXPECT_EQ(ScreenAt(10, 10), 0x80007Fu); // 255 - 127.5 and 127.5, truncated toward zero
    // Elapsed time is now 1003 ms, where alpha is exactly 256: the picture is fully blue, yet the
    // transition still counts as running until the next millisecond.
    now += 503;
    view->OnIdleStep(0);
    EXPECT_TRUE(view->IsBusy());
    EXPECT_EQ(ScreenAt(10, 10), kBlue);
    now += 1;
    view->OnIdleStep(0);
    EXPECT_FALSE(view->IsBusy());
    EXPECT_EQ(ScreenAt(10, 10), kBlue);
}

TEST_P(View, TransitionWhoseTimePassedInAModalLoopEndsAtOnce) {
    view->FadeToBlack();
    now += 60000;
    view->OnIdleStep(0);
    EXPECT_FALSE(view->IsBusy());
}

TEST_P(View, NewCrossFadeStartsFromThePartialBlend) {
    view->ShowPicture(Picture("RED.BMP"));
    view->FadeToWhite(1000);
    now += 500;
    view->OnIdleStep(0);
    const uint32_t partial = ScreenAt(5, 5);
    view->CrossFadeTo(Picture("BLUE.BMP"), 2000);
    // The blend on the screen becomes the new origin, so the picture does not jump when one
    // transition replaces another.
    EXPECT_EQ(view->GetOrigin().GetPixel(5, 5), partial);
    EXPECT_EQ(view->GetTransition()->m_dwDuration, 2000u);
    EXPECT_EQ(view->GetTransition()->m_dwStart, now);
}

TEST_P(View, ShownPictureIsOverwrittenByTheNextStepOfARunningTransition) {
    view->FadeToWhite(1000);
    view->ShowPicture(Picture("RED.BMP"));
    EXPECT_EQ(ScreenAt(1, 1), kRed);
    now += 250;
    view->OnIdleStep(0);
    EXPECT_EQ(ScreenAt(1, 1), 0x3F3F3Fu); // black origin toward white at 64/256
    // Also within a frame of the last blend.
    view->ShowPicture(Picture("RED.BMP"));
    now += 4;
    view->OnIdleStep(0);
    EXPECT_EQ(ScreenAt(1, 1), 0x404040u); // at 65/256
    view->ClearToWhite();
    // At 255 ms alpha is still 65, as at 254 ms. The step must draw all the same, since the screen
    // was cleared in between; skipping an unchanged alpha would leave it white.
    now += 1;
    view->OnIdleStep(0);
    EXPECT_EQ(ScreenAt(1, 1), 0x404040u);
}

TEST_P(View, StoppingKeepsTheBlendReachedSoFar) {
    view->ShowPicture(Picture("RED.BMP"));
    view->CrossFadeTo(Picture("BLUE.BMP"), 1000);
    now += 250;
    // No idle step ran since the start, so the stop itself has to blend up to the current tick. At
    // 250 ms alpha is 64 and 255 * 64 / 256 = 63.75 is cut to 63: red falls to 192 (0xC0) and blue
    // rises to 63 (0x3F).
    view->StopTransition();
    EXPECT_FALSE(view->IsBusy());
    EXPECT_EQ(ScreenAt(0, 0), 0xC0003Fu);
}

TEST_P(View, TitleStepsCopyTheirRectangles) {
    // A sheet whose colour says where a pixel came from.
    const CBitmap sheet = SolidPicture(470, 1645, [](int x, int y) {
        // Eight logo frames of 130 rows fill 0..1039, eight captions of 65 rows fill 1040..1559,
        // and the blank strip takes the last 85 rows.
        if (y < 1040)
            return 0x100000u * (y / 130 + 1); // logo frame k: red (k + 1) * 16
        if (y < 1560)
            return 0x000010u * ((y - 1040) / 65 + 1); // caption k: blue k * 16
        return x < 420 ? kGreen : 0u;                 // the blank strip
    });
    view->ShowPicture(Picture("RED.BMP"));
    view->DrawTitleStep(5, sheet); // logo frame 2 and the blank strip
    const CDibSurface& to = view->GetTarget();
    // The pixels probe the corners and the first column outside: the logo covers 470x130 from (92,
    // 96), the strip 420x85 from (117, 248).
    EXPECT_EQ(to.GetPixel(92, 96), 0x300000u);
    EXPECT_EQ(to.GetPixel(561, 225), 0x300000u);
    EXPECT_EQ(to.GetPixel(562, 96), kRed);
    EXPECT_EQ(to.GetPixel(117, 248), kGreen);
    EXPECT_EQ(to.GetPixel(536, 332), kGreen);
    EXPECT_EQ(to.GetPixel(537, 332), kRed);
    EXPECT_EQ(view->GetTransition()->m_dwDuration, 1000u);

    now += 1004;
    view->OnIdleStep(0);
    view->DrawTitleStep(16, sheet); // caption 8 over the blank strip
    EXPECT_EQ(view->GetTarget().GetPixel(117, 248), 0x000080u);
    EXPECT_EQ(view->GetTarget().GetPixel(516, 312), 0x000080u);
    // The caption is 400x65, smaller than the strip, so the strip still shows to its right.
    EXPECT_EQ(view->GetTarget().GetPixel(517, 312), kGreen);
    EXPECT_EQ(view->GetTarget().GetPixel(92, 96), 0x300000u);

    // Step 0 brings the title picture's own areas back.
    const CBitmap title = SolidPicture(640, 480, [](int, int) { return 0x123456u; });
    view->DrawTitleStep(0, title);
    EXPECT_EQ(view->GetTarget().GetPixel(92, 96), 0x123456u);
    EXPECT_EQ(view->GetTarget().GetPixel(536, 332), 0x123456u);
    // This point lies outside both areas, so it shows that step 0 does not copy the whole title
    // picture.
    EXPECT_EQ(view->GetTarget().GetPixel(20, 20), kRed);
}

TEST_P(View, EndingStepsDrawPicturesAndCaptions) {
    CVoskDoc doc;
    // Without an ending object nothing starts.
    view->DrawEndingStep(1);
    EXPECT_FALSE(view->IsBusy());

    doc.m_pEnding = std::make_unique<CEndingSequence>(-1);
    doc.m_pEnding->m_bmpEndA = SolidPicture(900, 818, [](int x, int y) {
        // Pictures are 450x409 and numbered down the columns: A picture 2 is below 1, and 3 starts
        // the right column.
        return 0x010000u * (1 + (x / 450) * 2 + y / 409); // A pictures 1..4
    });
    doc.m_pEnding->m_bmpEndB = SolidPicture(900, 1227, [](int x, int y) {
        if (x < 450 || y < 818)
            return 0x000100u * (1 + (x / 450) * 3 + y / 409); // B pictures 1..5
        // Subtracting 800 instead of 818 keeps the first caption row at 18, since 0 in the table
        // below means unchanged.
        return 0x000001u * static_cast<uint32_t>(y - 800);    // captions by row
    });
    view->ShowPicture(Picture("RED.BMP"));
    struct Case {
        int step;
        uint32_t picture; // at (0, 0); 0 = unchanged
        uint32_t caption; // at (44, 410); 0 = unchanged
    };
    // A step that changes only one part must leave the other as an earlier step drew it, so the
    // last expected colours are carried along. Step 18 changes neither and still starts a
    // transition.
    uint32_t lastPicture = kRed, lastCaption = kRed;
    for (const Case c : {Case{1, 0x010000, 0}, Case{2, 0, 818 - 800}, Case{3, 0x020000, 1098 - 800},
                         Case{5, 0x000100, 1098 - 800}, Case{6, 0, 874 - 800},
                         Case{9, 0x000300, 1098 - 800}, Case{11, 0x030000, 1098 - 800},
                         Case{16, 0, 1070 - 800}, Case{17, 0x000500, 1098 - 800}, Case{18, 0, 0}}) {
        view->DrawEndingStep(c.step);
        EXPECT_TRUE(view->IsBusy()) << c.step;
        if (c.picture)
            lastPicture = c.picture;
        if (c.caption)
            lastCaption = c.caption;
        EXPECT_EQ(view->GetTarget().GetPixel(0, 0), lastPicture) << c.step;
        EXPECT_EQ(view->GetTarget().GetPixel(449, 408), lastPicture) << c.step;
        EXPECT_EQ(view->GetTarget().GetPixel(44, 410), lastCaption) << c.step;
        EXPECT_EQ(view->GetTarget().GetPixel(450, 0), kRed) << c.step;
        EXPECT_EQ(view->GetTarget().GetPixel(440, 410), kRed) << c.step;
        now += 1004;
        view->OnIdleStep(0);
    }
}

TEST_P(View, TitleClickForgetsALastSaveThatIsGone) {
    CVoskDoc doc;
    doc.OnNewDocument();
    const std::string gone = (data.Path() / "gone.vld").string();
    platform::WriteProfileString("file", "last", gone);
    view->OnTitleClick();
    EXPECT_EQ(platform::GetProfileString("file", "last", "unset"), "");

    // A save that exists is loaded at once; one that cannot be read leaves
    // the title running and "last" as it was.
    const std::string junk = (data.Path() / "junk.vld").string();
    // The file has to exist: a missing one would take the path tested above and clear the entry.
    vlmtest::WriteFileBytes(junk, "not a save");
    platform::WriteProfileString("file", "last", junk);
    view->OnTitleClick();
    EXPECT_EQ(platform::GetProfileString("file", "last", ""), junk);
    EXPECT_EQ(doc.m_nMode, kModeTitle);
}

// The second start tick wraps to zero after 701 ms, in the middle of a 1000 ms blend, so elapsed
// time must come from unsigned subtraction and not from comparing ticks.
INSTANTIATE_TEST_SUITE_P(Clock, View, ::testing::Values(100000u, 0xFFFFFFFFu - 700u));

} // namespace
