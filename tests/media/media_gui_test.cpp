// Media functions that need the display: fonts, painting bitmaps and surfaces,
// loading for a real window, window placement. Run under a virtual display.
#include "media/ArchiveWriter.h"
#include "media/DibSurface.h"
#include "media/Loaders.h"
#include "media/TextFont.h"
#include "media/TextUtil.h"
#include "platform/Fonts.h"
#include "platform/System.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

namespace {

// Starts wxWidgets once before the first test and shuts it down after the last, so the tests here
// can create fonts, bitmaps and frames without any setup of their own.
class WxEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // The name is a writable array because argv holds pointers to non-const char, and both are
        // static so that they outlive this call.
        static char name[] = "media_gui_test";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp); // a GUI application, so that GTK is set up
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "needs a display (run under xvfb-run)";
    }
    // Also deletes the wxApp handed to SetInstance, so nothing else may delete it.
    void TearDown() override { wxEntryCleanup(); }
};

// The initialiser runs before main, which registers the environment in time for the test run.
// GoogleTest takes ownership of the object, so it is not deleted here.
const testing::Environment* const g_wx = testing::AddGlobalTestEnvironment(new WxEnvironment);

// A frame that goes when the test ends.
struct Frame {
    explicit Frame(const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(200, 100))
        : window(new wxFrame(nullptr, wxID_ANY, "test", pos, size)) {}
    // Top-level windows are closed with Destroy and not with delete. wx may put off the actual
    // deletion, but the pointer must not be used after this.
    ~Frame() { window->Destroy(); }
    wxFrame* window;
};

// Replaces the system's work area with a fixed rectangle for as long as the object lives. Only one
// may exist at a time, since the destructor passes null and does not bring back an earlier
// replacement.
class FakeWorkArea : public platform::SystemInfo {
public:
    explicit FakeWorkArea(const wxRect& area) : m_area(area) {
        platform::SetSystemInfoForTests(this);
    }
    ~FakeWorkArea() override { platform::SetSystemInfoForTests(nullptr); }
    wxRect WorkArea() const override { return m_area; }

private:
    wxRect m_area;
};

// A text font as a panel asks for it.
struct FontCase {
    const char* face;
    int charSet;
    int height;
    TextFontStyle style;
};

TEST(TextFonts, EveryFaceFitsTheSixPixelCell) {
    const FontCase cases[] = {
        {"Courie", 0, 14, {}},
        {"MS Gothic", 128, 12, {}},
        {"MS Gothic", 128, 14, {}},
        {"Courie", 0, 14, {700, false, false}},
        {"Courie", 0, 14, {400, true, false}},
        {"MS Gothic", 128, 12, {400, false, true}},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.face << " " << c.height << " weight " << c.style.weight
                                        << " italic " << c.style.italic);
        const wxFont font = CreateTextFont(c.face, c.charSet, c.height, c.style);
        ASSERT_TRUE(font.IsOk());
        EXPECT_LE(font.GetPixelSize().GetHeight(), c.height);
        EXPECT_GE(font.GetPixelSize().GetHeight(), 6);
        EXPECT_EQ(font.GetUnderlined(), c.style.underlined);
        wxFont plain = font;
        plain.SetUnderlined(false);
        EXPECT_LE(MeasureWidestInk(plain), kTextCellWidth);
        EXPECT_GE(MeasureWidestInk(plain), 3); // the measure sees real glyphs
    }
}

// The lowest row that a character darkens clearly (by 95 of 255 or more) when drawn at the top
// of a white bitmap; -1 when it darkens none.
int LowestDarkRow(const wxFont& font, const char* text) {
    wxBitmap bitmap(48, 48, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(font);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(text, 8, 8);
    }
    const wxImage image = bitmap.ConvertToImage();
    int lowest = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) <= 160)
                lowest = y;
    return lowest;
}

TEST(TextFonts, FullStopAndCommaDrawApartAtEverySizeThePanelsUse) {
    // The faces and heights the panels and dialogs ask for, with and without
    // a Japanese font: the text font, its italic twin, the user-name
    // dialog's larger and smaller fonts, the 14-pixel Japanese lines and the
    // guide's bold title.
    const FontCase cases[] = {
        {"MS Gothic", 128, 12, {}},
        {"MS Gothic", 128, 12, {400, true, false}},
        {"MS Gothic", 128, 10, {}},
        {"MS Gothic", 128, 14, {}},
        {"MS Gothic", 128, 16, {700, false, false}},
        {"Courie", 0, 14, {}},
        {"Courie", 0, 14, {400, true, false}},
        {"Courie", 0, 12, {}},
        {"Courie", 0, 16, {}},
        {"Courie", 0, 16, {700, false, false}},
    };
    for (const FontCase& c : cases) {
        const wxFont font = CreateTextFont(c.face, c.charSet, c.height, c.style);
        SCOPED_TRACE(testing::Message()
                     << c.face << " " << c.height << " italic " << c.style.italic << " weight "
                     << c.style.weight << ": " << font.GetFaceName().utf8_string() << " "
                     << font.GetPixelSize().GetHeight() << " px");
        // "x" and "n" stand on the baseline; a full stop may not go below
        // it, a comma must.
        const int baseline = std::max(LowestDarkRow(font, "x"), LowestDarkRow(font, "n"));
        ASSERT_GE(baseline, 0);
        EXPECT_LE(LowestDarkRow(font, "."), baseline);
        EXPECT_GT(LowestDarkRow(font, ","), baseline);
    }
}

TEST(TextFonts, FacesResolveToInstalledFamilies) {
    ASSERT_TRUE(platform::IsShiftJisFontInstalled()); // fonts-ipafont-gothic is a dependency
    const std::string gothic = platform::ResolveFontFamily("MS Gothic");
    EXPECT_NE(gothic.find("Gothic"), std::string::npos) << gothic;
    EXPECT_NE(platform::ResolveFontFamily("Courie"), "");
    // Comparing the two answers avoids naming a family, which depends on the fonts installed.
    EXPECT_EQ(platform::ResolveFontFamily("Courie"), platform::ResolveFontFamily("monospace"));
    // A big font inks wider than a cell, so the measure can tell.
    EXPECT_GT(MeasureWidestInk(wxFont(wxFontInfo(wxSize(0, 40)).Family(wxFONTFAMILY_TELETYPE))),
              kTextCellWidth);
}

TEST(Painting, BitmapAndSurfaceReachWxBitmapsWithTheirPixels) {
    // Colours are written 0xRRGGBB and the palette index is (x + y) % 3: pixel (1, 1) has index 2,
    // pure red, and (1, 0) has index 1, whose blue is 0xC0. Swapped red and blue would fail both
    // checks.
    const std::string file = vlmtest::MakeBmp(
        3, 2, 8, {0x102030, 0xA0B0C0, 0xFF0000}, [](int x, int y) { return (x + y) % 3u; }, 2);
    CBitmap picture;
    ASSERT_TRUE(
        ParseBitmapFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), picture));
    const wxImage fromPicture = picture.GetWxBitmap().ConvertToImage();
    ASSERT_EQ(fromPicture.GetWidth(), 3);
    EXPECT_EQ(fromPicture.GetRed(1, 1), 0xFF);  // index 2
    EXPECT_EQ(fromPicture.GetBlue(1, 0), 0xC0); // index 1

    CDibSurface surface;
    ASSERT_TRUE(surface.Create(4, 3, MakeDib24Info(4, 3)));
    surface.Fill(0x00FF00);
    // The last two arguments are the target, so the picture's corner lands on surface (1, 1). The
    // part taken next starts at x = 1, which makes surface (1, 1) its pixel (0, 1) and surface (2,
    // 2) its pixel (1, 2).
    surface.DrawBitmap(picture, 0, 0, 3, 2, 1, 1);
    const wxImage part = surface.ConvertToWxBitmap(wxRect(1, 0, 3, 3)).ConvertToImage();
    ASSERT_EQ(part.GetWidth(), 3);
    ASSERT_EQ(part.GetHeight(), 3);
    EXPECT_EQ(part.GetGreen(0, 0), 0xFF); // untouched background
    EXPECT_EQ(part.GetRed(0, 1), 0x10);   // picture (0, 0), index 0
    EXPECT_EQ(part.GetRed(1, 2), 0xFF);   // picture (1, 1), index 2

    // A kept bitmap is refilled in place and shows the new pixels.
    wxBitmap kept;
    ASSERT_TRUE(surface.CopyToWxBitmap(wxRect(0, 0, 4, 3), kept));
    surface.Fill(0x0000FF);
    ASSERT_TRUE(surface.CopyToWxBitmap(wxRect(0, 0, 4, 3), kept));
    EXPECT_EQ(kept.ConvertToImage().GetBlue(3, 2), 0xFF);
    // The rectangle starts at (10, 10), wholly outside the 4 by 3 surface, so there is nothing to
    // copy.
    EXPECT_FALSE(surface.CopyToWxBitmap(wxRect(10, 10, 4, 4), kept));

    // A wide surface goes through the five-pixel steps: every pixel must match.
    CDibSurface wide;
    // 23 is four steps of five with three pixels left over, so both the steps and the remainder
    // are checked.
    ASSERT_TRUE(wide.Create(23, 2, MakeDib24Info(23, 2)));
    // As 29 is odd, the byte values repeat only after 256 bytes, more than these two short rows
    // hold, so a pixel taken from the wrong place shows up.
    for (size_t i = 0; i < wide.GetBitsSize(); ++i)
        wide.GetPixelBytes()[i] = static_cast<uint8_t>(i * 29 + 3);
    const wxImage all = wide.ConvertToWxBitmap().ConvertToImage();
    ASSERT_EQ(all.GetWidth(), 23);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 23; ++x) {
            const uint32_t rgb = wide.GetPixel(x, y);
            ASSERT_EQ(all.GetRed(x, y), rgb >> 16) << x << "," << y;
            ASSERT_EQ(all.GetGreen(x, y), (rgb >> 8) & 0xFF) << x << "," << y;
            ASSERT_EQ(all.GetBlue(x, y), rgb & 0xFF) << x << "," << y;
        }
    // A surface that was never created gives an invalid bitmap.
    EXPECT_FALSE(CDibSurface().ConvertToWxBitmap().IsOk());
}

TEST(Loading, BitmapFileNeedsAWindowWithItsNativeWindow) {
    vlmtest::ScopedTestHome home;
    vlmtest::ScopedTempDir data;
    ArchiveWriter writer;
    writer.Add("PART_COM.BMP", vlmtest::MakeBmp(
                                   2, 2, 24, {}, [](int, int) { return 0x445566u; }, 2));
    writer.Write((data.Path() / "Bmp.ARC").string());
    const std::string path = data.Path().string() + "/Bmp\\PART_COM.BMP";

    Frame frame;
    CBitmap bitmap;
    ASSERT_TRUE(LoadBitmapFile(frame.window, path, &bitmap));
    EXPECT_EQ(bitmap.GetPixel(1, 1), 0x445566u);
    CBitmap picture;
    EXPECT_TRUE(LoadPictureFile(frame.window, path, &picture));

    // A default-constructed frame has no native window until Create is called. The pointer is not
    // null, so this tests a different refusal from that of a null window.
    wxFrame* notCreated = new wxFrame;
    CBitmap none;
    EXPECT_FALSE(LoadBitmapFile(notCreated, path, &none));
    EXPECT_FALSE(none.HasBitmap());
    delete notCreated;
}

TEST(Placement, WindowsAreMovedIntoTheWorkArea) {
    // A window past the right or bottom edge moves back by the excess: 550 + 300 is 50 over 800,
    // so x becomes 500. For one larger than the area the left or top edge wins: 300 - 500 would be
    // -200, so x becomes 0.
    struct Case {
        const char* what;
        wxRect area;
        wxRect window;
        wxPoint expected;
    } const cases[] = {
        {"inside stays", {0, 0, 800, 600}, {100, 100, 300, 200}, {100, 100}},
        {"50 off the right", {0, 0, 800, 600}, {550, 100, 300, 200}, {500, 100}},
        {"off the bottom", {0, 0, 800, 600}, {10, 500, 300, 200}, {10, 400}},
        {"left of a side panel", {64, 0, 736, 600}, {20, 30, 300, 200}, {64, 30}},
        {"wider than the area", {0, 0, 800, 600}, {300, 10, 1000, 200}, {0, 10}},
        {"taller than the area", {0, 24, 800, 576}, {10, 300, 300, 700}, {10, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the frame and so destroyed after it, which keeps the fake area in force
        // for the frame's whole life.
        FakeWorkArea area(c.area);
        Frame frame(c.window.GetPosition(), c.window.GetSize());
        frame.window->SetSize(c.window);
        KeepWindowOnScreen(frame.window);
        EXPECT_EQ(frame.window->GetPosition(), c.expected);
        // The window is only moved, and keeps its size even when it is larger than the area.
        EXPECT_EQ(frame.window->GetSize(), c.window.GetSize());
    }
}

} // namespace
