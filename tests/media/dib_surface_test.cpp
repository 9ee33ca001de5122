/*
 * Checks a 24-bit surface whose rows are stored bottom-up: creating and releasing it, taking over
 * a parsed bitmap, filling, copying, clipped drawing, blending and conversion to wxImage. Tests
 * often write raw bytes through GetPixelBytes and read back through GetPixel, which counts rows
 * from the top, so a mix-up of the two orders shows. Blending is compared first with results
 * worked by hand, then with signed division over the full range of byte pairs. The blend path is
 * set outside the surfaces and must be put back to Best after use.
 */
#include "media/DibSurface.h"
#include "tests/support/BmpBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// 640 * 480 * 3. A row of 1920 bytes is already a multiple of 4, so there are no filler bytes and
// this is also the full buffer size.
constexpr size_t kBytes = 921600;

// A failed ASSERT leaves just this helper, not the test that called it, and the macro needs a
// function returning void. That is why the surface is passed in rather than returned.
void CreateScreen(CDibSurface& s) {
    ASSERT_TRUE(s.Create(kWidth, kHeight, MakeDib24Info(kWidth, kHeight)));
}

// A small surface whose bytes are given in storage order.
void CreateWithBytes(CDibSurface& s, int width, int height, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(s.Create(width, height, MakeDib24Info(width, height)));
    ASSERT_LE(bytes.size(), s.GetBitsSize());
    std::memcpy(s.GetPixelBytes(), bytes.data(), bytes.size());
}

// A surface is not usable as a plain bitmap object: a loader filling it
// through CBitmap& (by assignment) would leave its pixel pointer on the
// buffer the assignment freed.
static_assert(!std::is_convertible_v<CDibSurface*, CBitmap*>);
static_assert(!std::is_convertible_v<CDibSurface&, CBitmap&>);

TEST(DibSurface, APictureTakenOverKeepsThePixelPointerValid) {
    CDibSurface s;
    CreateScreen(s);
    const std::string picture = vlmtest::MakeBmp(
        4, 2, 24, {}, [](int x, int) { return x == 0 ? 0x102030u : 0x405060u; }, 1);
    CBitmap loaded;
    ASSERT_TRUE(
        ParseBitmapFile(reinterpret_cast<const uint8_t*>(picture.data()), picture.size(), loaded));
    // Taking over a bitmap replaces the surface's buffer, so its pixel pointer has to be set anew;
    // the old 640 x 480 buffer is no longer the one in use.
    ASSERT_TRUE(s.AttachBitmap(std::move(loaded)));
    EXPECT_FALSE(loaded.HasBitmap());
    EXPECT_EQ(s.GetPixelBytes(), s.GetBits()) << "the surface points at its own pixels";
    EXPECT_EQ(s.GetPixel(0, 1), 0x102030u);
    // Filled after the takeover to show that drawing reaches the new pixels. The same colour later
    // proves that the refused picture changed nothing.
    s.Fill(0x010203);
    EXPECT_EQ(s.GetPixel(3, 0), 0x010203u);

    // A picture a surface cannot hold is refused and the surface kept.
    const std::string indexed = vlmtest::MakeBmp(
        2, 2, 8, {0x00FF00}, [](int, int) { return 0u; }, 1);
    CBitmap eightBits;
    ASSERT_TRUE(ParseBitmapFile(reinterpret_cast<const uint8_t*>(indexed.data()), indexed.size(),
                                eightBits));
    EXPECT_FALSE(s.AttachBitmap(std::move(eightBits)));
    EXPECT_EQ(s.GetBitCount(), 24);
    EXPECT_EQ(s.GetPixelBytes(), s.GetBits());
    EXPECT_EQ(s.GetPixel(0, 0), 0x010203u);
}

TEST(DibSurface, NewSurfaceIsEmptyAndCreatedOneIsBlack) {
    CDibSurface s;
    EXPECT_FALSE(s.IsCreated());
    EXPECT_EQ(s.GetPixelBytes(), nullptr);
    EXPECT_EQ(s.GetInfo().header.width, 0);
    CreateScreen(s);
    // Black is the state right after Create; nothing has been drawn yet.
    EXPECT_TRUE(s.IsCreated());
    EXPECT_EQ(s.GetImageSize(), kBytes);
    EXPECT_EQ(s.GetStride(), 1920u);
    ASSERT_EQ(s.GetBitsSize(), kBytes);
    const uint8_t* p = s.GetPixelBytes();
    EXPECT_TRUE(std::all_of(p, p + kBytes, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(s.GetInfo().header.bitCount, 24);
}

TEST(DibSurface, CreateRefusesHeadersThatGiveNoSection) {
    struct Case {
        const char* what;
        DibInfo info;
    };
    std::vector<Case> cases;
    // Starts from a valid 8 x 8 header and lets the caller spoil it, so the refusal can be traced
    // to that change.
    const auto make = [&](const char* what, auto change) {
        DibInfo info = MakeDib24Info(8, 8);
        change(info.header);
        cases.push_back({what, info});
    };
    make("8 bits", [](DibHeader& h) { h.bitCount = 8; });
    make("zero width", [](DibHeader& h) { h.width = 0; });
    make("negative height", [](DibHeader& h) { h.height = -8; });
    // At 24 bits this size comes to just under 3 * 2^62 bytes, more than a signed 64-bit number
    // holds, so the check must not rely on a plain product.
    make("huge", [](DibHeader& h) { h.width = h.height = 0x7FFFFFFF; });
    make("compressed", [](DibHeader& h) { h.compression = 1; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDibSurface s;
        EXPECT_FALSE(s.Create(8, 8, c.info));
        EXPECT_FALSE(s.IsCreated());
        EXPECT_EQ(s.GetPixelBytes(), nullptr);
    }
}

TEST(DibSurface, CreateTakesTheSizeFromTheHeaderOnly) {
    CDibSurface s;
    // The two size arguments deliberately contradict the header; the header's 3 x 2 must win.
    ASSERT_TRUE(s.Create(640, 480, MakeDib24Info(3, 2)));
    EXPECT_EQ(s.GetWidth(), 3);
    EXPECT_EQ(s.GetHeight(), 2);
    EXPECT_EQ(s.GetBitsSize(), 24u); // two rows of 9 bytes padded to 12
}

TEST(DibSurface, BlendTruncatesTowardZeroInBothDirections) {
    // target, source, alpha, result: worked by hand from s + trunc((t - s) * a / 256).
    struct Case {
        uint8_t target, source;
        int alpha;
        uint8_t result;
    } const cases[] = {
        {255, 0, 128, 127},                      // 255 * 128 / 256 = 127.5 -> 127
        {0, 255, 128, 128},                      // -127.5 -> -127, 255 - 127
        {255, 0, 1, 0},                          // 0.996 -> 0
        {0, 255, 1, 255},                        // -0.996 -> 0
        {200, 100, 64, 125},                     // 25
        {100, 200, 64, 175},                     // -25
        {10, 3, 100, 5},                         // 7 * 100 / 256 = 2.73 -> 2
        {3, 10, 100, 8},                         // -2.73 -> -2
        {90, 90, 200, 90},   {255, 0, 255, 254}, // 254.00 -> 254
        {0, 255, 255, 1},    {17, 240, 0, 240},  {17, 240, 256, 17},
    };
    for (const Case& c : cases) {
        // The casts to int are needed because a uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message() << int(c.target) << " " << int(c.source) << " " << c.alpha);
        CDibSurface target, source, out;
        CreateWithBytes(target, 1, 1, {c.target, c.target, c.target});
        CreateWithBytes(source, 1, 1, {c.source, c.source, c.source});
        // One pixel takes 3 bytes, but its row takes 4. The fourth is preset to 0xEE so that a
        // write beyond the pixel is noticed.
        CreateWithBytes(out, 1, 1, {0xEE, 0xEE, 0xEE, 0xEE});
        out.Blend(target, source, c.alpha);
        const uint8_t* p = out.GetPixelBytes();
        EXPECT_EQ(p[0], c.result);
        EXPECT_EQ(p[2], c.result);
        EXPECT_EQ(p[3], 0xEE); // the row's filler byte lies outside 3 * width * height
    }
}

TEST(DibSurface, BlendMatchesSignedDivisionForEveryBytePair) {
    // 65,536 pixels of (target, source) pairs; the reference uses the
    // language's signed division, which truncates toward zero.
    CDibSurface target, source, out;
    // A row of 256 pixels is 768 bytes, a multiple of 4, so rows follow each other without filler
    // and the flat index below is valid.
    for (CDibSurface* s : {&target, &source, &out})
        ASSERT_TRUE(s->Create(256, 256, MakeDib24Info(256, 256)));
    for (int t = 0; t < 256; ++t)
        for (int s = 0; s < 256; ++s) {
            // Stored row t and column s hold the pair (t, s), so the picture covers all 65,536
            // combinations of two bytes once.
            const size_t i = 3 * (static_cast<size_t>(t) * 256 + s);
            std::memset(target.GetPixelBytes() + i, t, 3);
            std::memset(source.GetPixelBytes() + i, s, 3);
        }
    // Each path must meet the same reference, which also makes the paths agree with one another.
    for (DibBlendPath path :
         {DibBlendPath::Best, DibBlendPath::Vector32, DibBlendPath::Vector16, DibBlendPath::Scalar})
        for (int alpha : {0, 1, 2, 77, 128, 129, 255, 256}) {
            SetDibBlendPath(path);
            // Wipes the previous result, since bytes left over from another path could otherwise
            // pass for output of this one.
            std::memset(out.GetPixelBytes(), 0xEE, out.GetBitsSize());
            out.Blend(target, source, alpha);
            // Put back before the comparisons, because a failed ASSERT_EQ returns from the test at
            // once and would leave the forced path set for later tests.
            SetDibBlendPath(DibBlendPath::Best);
            for (int t = 0; t < 256; ++t)
                for (int s = 0; s < 256; ++s) {
                    // The + 1 picks the middle byte of the pixel; its neighbours were given the
                    // same values.
                    const size_t i = 3 * (static_cast<size_t>(t) * 256 + s) + 1;
                    // The product is formed before the division. For t = 0, s = 255 and alpha = 1,
                    // -255 / 256 is 0 and the result is 255; an arithmetic right shift would round
                    // down to -1 and give 254.
                    const int expected = s + (t - s) * alpha / 256;
                    ASSERT_EQ(out.GetPixelBytes()[i], expected)
                        << t << " " << s << " " << alpha << " path " << static_cast<int>(path);
                }
        }
}

TEST(DibSurface, BlendAtTheEndsCopiesAndHoldsAlphaInRange) {
    CDibSurface target, source, out;
    CreateScreen(target);
    CreateScreen(source);
    CreateScreen(out);
    // The two patterns differ by 6 * i + 5, which is odd and so not a multiple of 256. Target and
    // source therefore differ in every byte, and a copy of the wrong one cannot pass.
    for (size_t i = 0; i < kBytes; ++i) {
        target.GetPixelBytes()[i] = static_cast<uint8_t>(i * 7);
        source.GetPixelBytes()[i] = static_cast<uint8_t>(i * 13 + 5);
    }
    const auto equals = [&](const CDibSurface& a) {
        return std::memcmp(out.GetPixelBytes(), a.GetPixelBytes(), kBytes) == 0;
    };
    // Alpha is the weight of the target: 0 gives the source unchanged and 256 the target. Values
    // outside are held to the nearer end, so -40 acts as 0 and 100000 as 256.
    out.Blend(target, source, 0);
    EXPECT_TRUE(equals(source));
    out.Blend(target, source, 256);
    EXPECT_TRUE(equals(target));
    out.Blend(target, source, -40);
    EXPECT_TRUE(equals(source));
    out.Blend(target, source, 100000);
    EXPECT_TRUE(equals(target));
    // Blending into one of its own inputs is allowed.
    source.Blend(target, source, 256);
    EXPECT_TRUE(std::memcmp(source.GetPixelBytes(), target.GetPixelBytes(), kBytes) == 0);
}

TEST(DibSurface, BlendWithAnEmptyOrSmallerSurfaceStaysInsideEveryBuffer) {
    CDibSurface empty, small, screen, out;
    CreateScreen(screen);
    CreateScreen(out);
    std::memset(out.GetPixelBytes(), 0x55, kBytes);
    // With one input empty there is nothing to mix, and the output must keep its 0x55 bytes,
    // whichever input it is.
    out.Blend(empty, screen, 128);
    out.Blend(screen, empty, 128);
    EXPECT_EQ(out.GetPixelBytes()[0], 0x55);
    EXPECT_EQ(out.GetPixelBytes()[kBytes - 1], 0x55);
    // A 640 x 480 target with a 2 x 2 source: only the source's bytes are mixed.
    CreateWithBytes(small, 2, 2, std::vector<uint8_t>(16, 200));
    out.Blend(screen, small, 0);
    // The 2 x 2 source has two rows of 6 pixel bytes and 2 filler bytes, 16 in total. Blend goes
    // through the buffers as flat bytes rather than by picture rows, so byte 15, a filler byte in
    // the source, is still mixed and byte 16 is not.
    EXPECT_EQ(out.GetPixelBytes()[15], 200);
    EXPECT_EQ(out.GetPixelBytes()[16], 0x55);
}

TEST(DibSurface, DrawBitmapCopiesTheTopLeftAndClips) {
    // 3 x 2 picture: colour = 0x10 * (x + 1) red, 0x10 * (y + 1) green.
    const std::string file = vlmtest::MakeBmp(
        3, 2, 24, {},
        [](int x, int y) {
            return (static_cast<uint32_t>(0x10 * (x + 1)) << 16) | (0x10u * (y + 1) << 8) | 0x01;
        },
        2);
    CBitmap picture;
    ASSERT_TRUE(
        ParseBitmapFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), picture));
    CDibSurface s;
    ASSERT_TRUE(s.Create(4, 4, MakeDib24Info(4, 4)));
    s.Fill(0xFFFFFF);
    // Asks for far more than the 3 x 2 picture has; the copy must stop at its edges and leave the
    // rest of the surface white.
    s.DrawBitmap(picture, 0, 0, 640, 480, 0, 0);
    EXPECT_EQ(s.GetPixel(0, 0), 0x101001u);
    EXPECT_EQ(s.GetPixel(2, 1), 0x302001u);
    EXPECT_EQ(s.GetPixel(3, 0), 0xFFFFFFu);
    EXPECT_EQ(s.GetPixel(0, 2), 0xFFFFFFu);
    // Stored bottom-up: the top row is the last one in memory.
    EXPECT_EQ(s.GetPixelBytes()[3 * s.GetStride() + 2], 0x10);

    s.Fill(0);
    // The arguments are the source corner, the size and the target corner. Of the 2 x 2 block,
    // target column 4 and row -1 fall away, which leaves picture pixel (1, 1) at surface pixel (3,
    // 0).
    s.DrawBitmap(picture, 1, 0, 2, 2, 3, -1); // right column of the surface, top row cut off
    EXPECT_EQ(s.GetPixel(3, 0), 0x202001u);
    EXPECT_EQ(s.GetPixel(2, 0), 0u);
    EXPECT_EQ(s.GetPixel(3, 1), 0u);
    // Clipping on the source side must shift the target by the same amount: picture pixel (0, 0)
    // is one step into the block, so it lands at (1, 3) and not at (0, 2).
    s.DrawBitmap(picture, -1, -1, 2, 2, 0, 2); // source corner before the picture
    EXPECT_EQ(s.GetPixel(1, 3), 0x101001u);
    EXPECT_EQ(s.GetPixel(0, 2), 0u);
    const std::vector<uint8_t> before(s.GetBits(), s.GetBits() + s.GetBitsSize());
    s.DrawBitmap(picture, 0, 0, 3, 2, 100, 100); // wholly outside: nothing
    EXPECT_TRUE(std::equal(before.begin(), before.end(), s.GetBits()));
}

TEST(DibSurface, FillCopyAndImageKeepRowOrder) {
    CDibSurface a, b;
    ASSERT_TRUE(a.Create(5, 3, MakeDib24Info(5, 3)));
    ASSERT_TRUE(b.Create(2, 2, MakeDib24Info(2, 2)));
    a.Fill(0x123456);
    EXPECT_EQ(a.GetPixelBytes()[0], 0x56); // blue first
    EXPECT_EQ(a.GetPixelBytes()[2], 0x12);
    // Five pixels take 15 bytes of a 16-byte row, so byte 15 is filler.
    EXPECT_EQ(a.GetPixelBytes()[15], 0x00); // row filler untouched
    b.Fill(0xABCDEF);
    // With two rows stored bottom-up, the second stored row is the top one.
    b.GetPixelBytes()[b.GetStride()] = 0x01; // blue of the top-left pixel
    // The copy lines up the top-left corners. Since the surfaces differ in height and stride,
    // copying the buffer in one piece would put the small picture at the bottom instead.
    a.CopyFrom(b);
    EXPECT_EQ(a.GetPixel(0, 0), 0xABCD01u);
    EXPECT_EQ(a.GetPixel(1, 1), 0xABCDEFu);
    EXPECT_EQ(a.GetPixel(2, 0), 0x123456u);
    EXPECT_EQ(a.GetPixel(0, 2), 0x123456u);

    const wxImage part = a.ConvertToImage(wxRect(0, 0, 2, 1));
    ASSERT_TRUE(part.IsOk());
    EXPECT_EQ(part.GetWidth(), 2);
    EXPECT_EQ(part.GetHeight(), 1);
    EXPECT_EQ(part.GetBlue(0, 0), 0x01);
    EXPECT_EQ(part.GetRed(0, 0), 0xAB);
    EXPECT_FALSE(a.ConvertToImage(wxRect(10, 10, 2, 2)).IsOk());
    // The part is cut to the surface: from column 4 of 5, a single column remains.
    EXPECT_EQ(a.ConvertToImage(wxRect(4, 2, 9, 9)).GetWidth(), 1);
}

TEST(DibSurface, ImagePartsMatchEveryPixelAtAnyWidth) {
    // Widths around the five-pixel steps of the row conversion, parts starting
    // off the left edge, so that every pixel lands in its own place.
    for (int width : {1, 5, 6, 7, 11, 16, 17, 640}) {
        CDibSurface s;
        ASSERT_TRUE(s.Create(width, 3, MakeDib24Info(width, 3)));
        // The pattern runs over the filler bytes too, so reading filler as a pixel gives a wrong
        // colour instead of a harmless zero.
        for (size_t i = 0; i < s.GetBitsSize(); ++i)
            s.GetPixelBytes()[i] = static_cast<uint8_t>(i * 31 + 7);
        // The second part starts one pixel in but keeps the full width, so it reaches past the
        // right edge and must lose one column.
        for (const wxRect& part : {wxRect(0, 0, width, 3), wxRect(1, 1, width, 2)}) {
            SCOPED_TRACE(testing::Message() << "width " << width << " part x " << part.x);
            const wxImage image = s.ConvertToImage(part);
            // Happens at width 1, where the shifted part lies wholly outside and no valid image
            // can result.
            if (part.x >= width) {
                EXPECT_FALSE(image.IsOk());
                continue;
            }
            ASSERT_EQ(image.GetWidth(), width - part.x);
            for (int y = 0; y < image.GetHeight(); ++y)
                for (int x = 0; x < image.GetWidth(); ++x) {
                    const uint32_t rgb = s.GetPixel(part.x + x, part.y + y);
                    ASSERT_EQ(image.GetRed(x, y), rgb >> 16) << x << "," << y;
                    ASSERT_EQ(image.GetGreen(x, y), (rgb >> 8) & 0xFF) << x << "," << y;
                    ASSERT_EQ(image.GetBlue(x, y), rgb & 0xFF) << x << "," << y;
                }
        }
    }
}

TEST(DibSurface, ReleaseAndDeleteLeaveAnEmptySurface) {
    CDibSurface s;
    CreateScreen(s);
    // Release and DeleteObject must both drop the pixels and the pointer to them; the Create in
    // between shows that a released surface can be used again.
    s.Release();
    EXPECT_FALSE(s.IsCreated());
    EXPECT_EQ(s.GetPixelBytes(), nullptr);
    EXPECT_FALSE(s.HasBitmap());
    CreateScreen(s);
    s.DeleteObject();
    EXPECT_EQ(s.GetPixelBytes(), nullptr);
    EXPECT_FALSE(s.IsCreated());
    s.Fill(0xFFFFFF); // no pixels: nothing happens
    CDibSurface other;
    CreateScreen(other);
    // Both inputs are empty here, so the blend must leave the black output as it is.
    other.Blend(s, s, 128);
    EXPECT_EQ(other.GetPixelBytes()[0], 0);
}

} // namespace
