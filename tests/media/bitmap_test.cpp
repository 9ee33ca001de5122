/*
 * Checks how BMP files are read into a CBitmap, both from a byte range that is copied and from a
 * vector whose buffer is taken over, along with the header and stride arithmetic beneath. The
 * files are built in memory by MakeBmp, and refusal cases then overwrite single fields at fixed
 * byte offsets with Put16 and Put32. Parsed pixels are compared with the function that produced
 * them, or with the copied parse of the same bytes. A refused file must leave its target as it
 * was, so some tests parse twice into one bitmap and depend on that order.
 */
#include "media/Bitmap.h"
#include "tests/support/BmpBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using vlmtest::MakeBmp;
using vlmtest::Put16;
using vlmtest::Put32;

bool Parse(const std::string& bytes, CBitmap& bitmap) {
    return ParseBitmapFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), bitmap);
}

// A 24-bit picture whose pixel colour encodes its position.
uint32_t PositionColour(int x, int y) {
    // Red grows with x and blue with y, so a wrong row or column changes the colour: (4, 2) gives
    // 0x142032.
    return 0x102030u + (static_cast<uint32_t>(x) << 16) + y;
}

// One 24-bit pixel takes 3 bytes, padded to a row of 4, so the file has 54 + 4 = 58 bytes plus the
// trailing ones.
std::string OnePixel24(size_t trailing) {
    return MakeBmp(
        1, 1, 24, {}, [](int, int) { return 0xABCDEFu; }, trailing);
}

TEST(BitmapFile, EveryAcceptedDepthReadsBackItsPixels) {
    // Odd widths make every depth's rows carry filler bytes; the pattern puts
    // different values in neighbouring pixels so that nibble and bit order,
    // row order and row padding all show.
    const std::vector<uint32_t> mono = {0x000000, 0xFFFFFF};
    std::vector<uint32_t> sixteen, many;
    for (uint32_t i = 0; i < 16; ++i)
        sixteen.push_back(0x010101u * (i * 16));
    // The grey entries of the 16-colour table cannot show exchanged channels; these can, since red
    // and blue differ in each entry. Entry 1 is 0x01FE5B.
    for (uint32_t i = 0; i < 256; ++i)
        many.push_back((i << 16) | ((255 - i) << 8) | (i ^ 0x5A));
    struct Case {
        int bits;
        const std::vector<uint32_t>* palette;
        int width;
        int height;
    };
    const std::vector<uint32_t> none;
    const Case cases[] = {
        {1, &mono, 11, 3}, {4, &sixteen, 5, 3}, {8, &many, 7, 4}, {24, &none, 5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // At 24 bits this is the colour itself, otherwise an index into the palette. With 16
        // colours, (4, 2) gives 12 + 10 = 22, wrapped to index 6.
        const auto value = [&](int x, int y) -> uint32_t {
            if (c.bits == 24)
                return PositionColour(x, y);
            return static_cast<uint32_t>(x * 3 + y * 5) % static_cast<uint32_t>(c.palette->size());
        };
        CBitmap bitmap;
        ASSERT_TRUE(Parse(MakeBmp(c.width, c.height, c.bits, *c.palette, value), bitmap));
        EXPECT_EQ(bitmap.GetWidth(), c.width);
        EXPECT_EQ(bitmap.GetHeight(), c.height);
        EXPECT_EQ(bitmap.GetStride() % 4, 0u);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint32_t expected = c.bits == 24 ? value(x, y) : (*c.palette)[value(x, y)];
                ASSERT_EQ(bitmap.GetPixel(x, y), expected) << x << "," << y;
            }
        const wxImage image = bitmap.ConvertToImage();
        ASSERT_TRUE(image.IsOk());
        // The top right pixel shows flipped rows and mirrored columns as well as exchanged
        // channels. For the 24-bit case it is 0x142030, with red in the high byte.
        const uint32_t corner = bitmap.GetPixel(c.width - 1, 0);
        EXPECT_EQ(image.GetRed(c.width - 1, 0), corner >> 16);
        EXPECT_EQ(image.GetGreen(c.width - 1, 0), (corner >> 8) & 0xFF);
        EXPECT_EQ(image.GetBlue(c.width - 1, 0), corner & 0xFF);
    }
}

// The 58-byte file holds its whole row and is still refused, while the kDibMaxSide cases further
// down pass with no trailing bytes. What is pinned here is therefore a least file length of 59,
// not a general need for a byte after the pixels.
TEST(BitmapFile, OnePixelNeedsOneByteMoreThanItsPixels) {
    CBitmap bitmap;
    EXPECT_FALSE(Parse(OnePixel24(0), bitmap)); // 58 bytes
    ASSERT_EQ(OnePixel24(1).size(), 59u);
    ASSERT_TRUE(Parse(OnePixel24(1), bitmap));
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0xABCDEFu);
}

TEST(BitmapFile, RefusesWhatIsNotAPlainUncompressedPicture) {
    const std::string good = MakeBmp(4, 4, 8, std::vector<uint32_t>(4, 0x808080),
                                     [](int x, int) { return static_cast<uint32_t>(x); });
    struct Patch {
        const char* what;
        size_t at;
        int size; // 2 or 4
        uint32_t value;
    };
    // Each entry spoils one field of the good file. Offsets count from the start of the file,
    // where the DIB header begins at 14, so its width is at 18 and its compression at 30. In the
    // last entry the file has 54 + 16 + 16 = 86 bytes, and 16 pixel bytes from offset 71 would end
    // at 87.
    const Patch patches[] = {
        {"signature", 0, 2, 0x4142},
        {"header size 12", 14, 4, 12},
        {"header size 108", 14, 4, 108},
        {"two planes", 26, 2, 2},
        {"16 bits", 28, 2, 16},
        {"32 bits", 28, 2, 32},
        {"2 bits", 28, 2, 2},
        {"run-length compressed", 30, 4, 1},
        {"bit fields", 30, 4, 3},
        {"top-down rows", 22, 4, static_cast<uint32_t>(-4)},
        {"zero width", 18, 4, 0},
        {"zero height", 22, 4, 0},
        {"negative width", 18, 4, 0x80000000u},
        {"huge width", 18, 4, 0x7FFFFFFFu},
        {"pixel offset past the end", 10, 4, 0xFFFFFFF0u},
        {"pixels reach one byte past the end", 10, 4, 54 + 16 + 1},
    };
    CBitmap bitmap;
    // The unpatched file has to parse, or the refusals below would prove nothing about the patched
    // field.
    ASSERT_TRUE(Parse(good, bitmap));
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.what);
        std::string bad = good;
        if (p.size == 2)
            Put16(bad, p.at, static_cast<uint16_t>(p.value));
        else
            Put32(bad, p.at, p.value);
        // A fresh target for each patch, so that HasBitmap also reveals a picture stored before
        // the refusal.
        CBitmap target;
        EXPECT_FALSE(Parse(bad, target));
        EXPECT_FALSE(target.HasBitmap());
    }
}

TEST(BitmapFile, SidesAndLengthAreBoundedByTheHeaders) {
    // A side of kDibMaxSide pixels is accepted, one more is not; a file may
    // hold kBitmapTrailingBytes after its pixels and a full colour table's
    // room before them, not more.
    struct Case {
        int width;
        int height;
        size_t trailing;
        bool accepted;
    };
    // The 32 x 2 picture has 8 bytes of pixels and a table of two entries, also 8 bytes. A full
    // table would take 4 * 256, so the unused room is 4 * 256 - 8, and one byte more than that
    // passes the limit.
    const Case cases[] = {
        {kDibMaxSide, 1, 0, true},
        {kDibMaxSide + 1, 1, 0, false},
        {1, kDibMaxSide, 0, true},
        {1, kDibMaxSide + 1, 0, false},
        {32, 2, kBitmapTrailingBytes + 4 * 256 - 8, true},
        {32, 2, kBitmapTrailingBytes + 4 * 256 - 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " + " << c.trailing);
        const std::string bytes = MakeBmp(
            c.width, c.height, 1, {0x000000, 0xFFFFFF}, [](int x, int) { return x & 1u; },
            c.trailing);
        CBitmap bitmap;
        EXPECT_EQ(Parse(bytes, bitmap), c.accepted);
        // Only a pointer is passed, so the buffer must already hold the headers. A limit of 0
        // counts as a refusal, and the result has to agree with what the parser decided.
        const uint64_t limit = MaxBitmapFileBytes(reinterpret_cast<const uint8_t*>(bytes.data()));
        EXPECT_EQ(limit != 0 && bytes.size() <= limit, c.accepted);
    }
}

TEST(BitmapFile, RefusesAColourTableThatRunsPastTheEnd) {
    // Colours used 0 means all 256 entries, but the file ends after 20 of them;
    // the pixels themselves (at offset 54) lie inside the file.
    std::string bytes = MakeBmp(4, 4, 8, std::vector<uint32_t>(20, 0x808080),
                                [](int x, int) { return static_cast<uint32_t>(x); });
    CBitmap bitmap;
    ASSERT_TRUE(Parse(bytes, bitmap));
    // Offset 46 is the count of colours used. With 0 there, the table would have to reach byte 54
    // + 1024 = 1078.
    Put32(bytes, 46, 0);
    // The assignment empties the bitmap before the call, so nothing is left from the parse above.
    EXPECT_FALSE(Parse(bytes, bitmap = CBitmap()));
    // Exactly enough bytes for the full table. The pixel offset is not moved and now points into
    // the table's range, which is accepted.
    bytes.resize(54 + 4 * 256, '\0');
    EXPECT_TRUE(Parse(bytes, bitmap));
}

TEST(BitmapFile, IgnoresFileSizeAndReservedWords) {
    std::string bytes = OnePixel24(4);
    // Offset 2 holds the file size, and the write at 6 covers both 16-bit reserved words.
    Put32(bytes, 2, 0xDEADBEEF);
    Put32(bytes, 6, 0x12345678);
    CBitmap bitmap;
    EXPECT_TRUE(Parse(bytes, bitmap));
}

TEST(BitmapFile, RefusedFileKeepsTheOldPictureAndAGoodOneReplacesIt) {
    CBitmap bitmap;
    ASSERT_TRUE(Parse(MakeBmp(2, 2, 24, {}, [](int, int) { return 0x112233u; }), bitmap));
    std::string compressed = MakeBmp(3, 3, 24, {}, [](int, int) { return 0x445566u; });
    // The compression field alone makes this otherwise good file a refused one; its size and
    // colour differ from the first picture, so a partial overwrite would show.
    Put32(compressed, 30, 1);
    EXPECT_FALSE(Parse(compressed, bitmap));
    EXPECT_EQ(bitmap.GetWidth(), 2);
    EXPECT_EQ(bitmap.GetPixel(1, 1), 0x112233u);
    ASSERT_TRUE(Parse(MakeBmp(3, 1, 24, {}, [](int, int) { return 0x445566u; }), bitmap));
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetPixel(2, 0), 0x445566u);
}

TEST(BitmapFile, IndexPastAShortColourTableReadsBlack) {
    // Two colours declared, but the 8-bit pixels use index 1 and 200.
    const std::string bytes =
        MakeBmp(2, 1, 8, {0x00FF00, 0x0000FF}, [](int x, int) { return x == 0 ? 1u : 200u; });
    CBitmap bitmap;
    ASSERT_TRUE(Parse(bytes, bitmap));
    EXPECT_EQ(bitmap.GetColours().size(), 2u);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0x0000FFu);
    EXPECT_EQ(bitmap.GetPixel(1, 0), 0u);
    // The row is padded to 4 bytes, so a byte for x = 2 exists in the buffer; the check has to go
    // by the width, not by the stride.
    EXPECT_EQ(bitmap.GetPixel(2, 0), 0u); // outside the picture
}

TEST(BitmapFile, HeaderRoundTripsThroughItsBytes) {
    DibHeader h;
    h.headerSize = 40;
    h.width = -3;
    h.height = 0x01020304;
    h.planes = 0xA1B2;
    h.bitCount = 24;
    h.compression = 0xC3D4E5F6;
    h.imageSize = 7;
    h.xPixelsPerMetre = -8;
    h.yPixelsPerMetre = 9;
    h.coloursUsed = 10;
    h.coloursImportant = 0xFFFFFFFF;
    uint8_t bytes[kDibHeaderBytes];
    WriteDibHeader(h, bytes);
    // The fields are little-endian: -3 is 0xFFFFFFFD and starts with 0xFD, and 0x01020304 starts
    // with 0x04. A round trip alone would not notice a byte order wrong in both directions.
    EXPECT_EQ(bytes[4], 0xFD);
    EXPECT_EQ(bytes[8], 0x04);
    const DibHeader back = ReadDibHeader(bytes);
    EXPECT_EQ(back.width, -3);
    EXPECT_EQ(back.height, 0x01020304);
    EXPECT_EQ(back.planes, 0xA1B2);
    EXPECT_EQ(back.compression, 0xC3D4E5F6u);
    EXPECT_EQ(back.xPixelsPerMetre, -8);
    EXPECT_EQ(back.coloursImportant, 0xFFFFFFFFu);
}

TEST(BitmapFile, StrideRoundsBitsUpToWholeWords) {
    struct Case {
        int64_t width;
        int bits;
        uint64_t stride;
    } const cases[] = {{1, 1, 4},
                       {32, 1, 4},
                       {33, 1, 8},
                       {1, 4, 4},
                       {9, 4, 8},
                       {5, 8, 8},
                       {1, 24, 4},
                       {640, 24, 1920},
                       {0, 24, 0},
                       {-5, 24, 0},
                       {0x7FFFFFFF, 24, 6442450944ull}};
    // For example 33 pixels of 1 bit need two 32-bit words, so 8 bytes. Zero and negative widths
    // give 0, and the largest width shows that the result must not be cut to 32 bits.
    for (const Case& c : cases)
        EXPECT_EQ(DibStride(c.width, c.bits), c.stride) << c.width << "x" << c.bits;
}

} // namespace

namespace {

std::vector<uint8_t> BytesOf(const std::string& file) {
    return std::vector<uint8_t>(file.begin(), file.end());
}

// The file with filler bytes put before its pixel rows, the offset moved on.
std::string WithFillerBeforePixels(std::string file, size_t filler) {
    // Two of the four offset bytes are enough for the small files built here. The casts to uint8_t
    // keep bytes from 0x80 up from being sign-extended.
    const auto offset = static_cast<uint32_t>(static_cast<uint8_t>(file[10]) |
                                              (static_cast<uint8_t>(file[11]) << 8));
    file.insert(offset, filler, '\x77');
    Put32(file, 10, offset + static_cast<uint32_t>(filler));
    return file;
}

} // namespace

TEST(BitmapFile, AFileGivenUpBecomesThePictureWithoutASecondCopy) {
    const std::vector<uint32_t> mono = {0x000000, 0xFFFFFF};
    std::vector<uint32_t> many;
    for (uint32_t i = 0; i < 256; ++i)
        many.push_back((i << 16) | ((255 - i) << 8) | (i ^ 0x5A));
    const auto pattern = [](uint32_t colours) {
        // The inner lambda captures by value because the parameter is gone once the outer one
        // returns.
        return [colours](int x, int y) { return static_cast<uint32_t>(x * 7 + y * 3) % colours; };
    };
    // Pixel data right after the colour table, and further on behind filler.
    const std::string files[] = {
        MakeBmp(11, 3, 1, mono, pattern(2)), MakeBmp(7, 4, 8, many, pattern(256)),
        MakeBmp(5, 3, 24, {}, PositionColour),
        WithFillerBeforePixels(MakeBmp(5, 3, 24, {}, PositionColour, 3), 9)};
    for (size_t i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(i);
        CBitmap copied;
        ASSERT_TRUE(Parse(files[i], copied));
        std::vector<uint8_t> file = BytesOf(files[i]);
        // Taken before the move, to be compared with the address of the pixels afterwards.
        const uint8_t* const buffer = file.data();
        CBitmap moved;
        ASSERT_TRUE(ParseBitmapFile(std::move(file), moved));
        EXPECT_TRUE(file.empty());
        // Equality with the start of the buffer means that the rows were moved to its front, over
        // the headers.
        EXPECT_EQ(moved.GetBits(), buffer); // the file's buffer holds the pixels
        // The sizes must agree before memcmp reads that many bytes from both.
        ASSERT_EQ(moved.GetBitsSize(), copied.GetBitsSize());
        EXPECT_EQ(std::memcmp(moved.GetBits(), copied.GetBits(), copied.GetBitsSize()), 0);
        EXPECT_EQ(moved.GetColours().size(), copied.GetColours().size());
        for (int y = 0; y < copied.GetHeight(); ++y)
            for (int x = 0; x < copied.GetWidth(); ++x)
                ASSERT_EQ(moved.GetPixel(x, y), copied.GetPixel(x, y)) << x << "," << y;
    }
}

TEST(BitmapFile, ARefusedFileGivenUpStaysWithItsOwnerAndTheOldPictureStays) {
    CBitmap bitmap;
    ASSERT_TRUE(ParseBitmapFile(BytesOf(OnePixel24(1)), bitmap));
    std::string compressed = MakeBmp(3, 3, 24, {}, [](int, int) { return 0x445566u; });
    Put32(compressed, 30, 1);
    std::vector<uint8_t> file = BytesOf(compressed);
    // std::move is only a cast, so the vector keeps its bytes unless the parser takes them. It may
    // do so only after its last check.
    EXPECT_FALSE(ParseBitmapFile(std::move(file), bitmap));
    EXPECT_EQ(file, BytesOf(compressed));
    EXPECT_EQ(bitmap.GetWidth(), 1);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0xABCDEFu);
}
