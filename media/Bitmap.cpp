/*
 * Turns the bytes of an uncompressed bitmap file into a picture in memory and hands its pixels out
 * as colours, RGB images or a cached wxBitmap. Both ParseBitmapFile overloads let ReadBitmapLayout
 * check the file and locate its parts, then pass header, colour table and pixel rows to
 * CBitmap::Attach, which checks the sizes again before storing them. Pixels keep their stored
 * depth and bottom-up order; the readers flip y and use ExpandRow to get three bytes per pixel. A
 * change of pixels must go through PixelsChanged, or GetWxBitmap would keep returning the old
 * image.
 */
#include "media/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kMaxColourTableBytes = 4 * 256;
static_assert(kBitmapHeadBytes == kFileHeaderBytes + kDibHeaderBytes);
constexpr size_t kMinFileBytes = 58;    // a file must hold more than this
constexpr uint16_t kSignature = 0x4D42; // "BM"

uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened to uint32_t before its shift, since a byte of 0x80 or more shifted left by
// 24 does not fit a signed int. Working on single bytes makes the result independent of the host's
// byte order and of the pointer's alignment.
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool IsSupportedBitCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 24;
}

// A positive height rules out top-down bitmaps, whose height is negative; the row lookups below
// rely on bottom-up storage. With at most 24 bits per pixel, the side limit keeps stride × height
// within 12288 × 4096 = 50331648 bytes.
bool IsSupportedSize(const DibHeader& header) {
    return header.width > 0 && header.height > 0 && header.width <= kDibMaxSide &&
           header.height <= kDibMaxSide;
}

// The signature and information header of a bitmap file that is accepted.
bool IsAcceptedHead(const uint8_t* head, DibHeader& header) {
    // The caller must supply 54 readable bytes. The header argument stays untouched when the
    // signature differs.
    if (Get16(head) != kSignature)
        return false;
    header = ReadDibHeader(head + kFileHeaderBytes);
    return header.headerSize == kDibHeaderBytes && header.planes == 1 &&
           IsSupportedBitCount(header.bitCount) && header.compression == 0 &&
           IsSupportedSize(header);
}

// Entries of the colour table that a picture of this header uses.
size_t ColourCount(const DibHeader& header) {
    if (header.bitCount > 8)
        return 0;
    const uint32_t full = 1u << header.bitCount;
    // A count of 0 means a full table, and a count above the maximum is cut to it: at 4 bits, 0
    // and 300 both give 16, while 10 gives 10.
    return (header.coloursUsed == 0 || header.coloursUsed > full) ? full : header.coloursUsed;
}

// The palette index of pixel x of a row of 1, 4 or 8 bits.
unsigned PaletteIndex(const uint8_t* row, int bits, int x) {
    switch (bits) {
    case 8:
        return row[x];
    case 4:
        // The left pixel of each pair sits in the high four bits: x = 5 takes the low half of byte
        // 2.
        return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default:
        // The leftmost pixel is the highest bit: x = 10 takes byte 1 shifted right by 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

// Writes count pixels of one stored row as three bytes each, blue first when
// Bgr is true, red first otherwise.
template <bool Bgr>
void ExpandRow(const uint8_t* row, int bits, const std::vector<DibColour>& colours, int x,
               int count, uint8_t* out) {
    if (bits == 24) {
        const uint8_t* src = row + 3 * static_cast<size_t>(x);
        // Stored 24-bit pixels are already blue, green, red, so this order needs only a copy.
        if (Bgr) {
            std::memcpy(out, src, 3 * static_cast<size_t>(count));
            return;
        }
        for (int i = 0; i < count; ++i, src += 3, out += 3) {
            out[0] = src[2];
            out[1] = src[1];
            out[2] = src[0];
        }
        return;
    }
    for (int i = 0; i < count; ++i, out += 3) {
        const unsigned index = PaletteIndex(row, bits, x + i);
        // The table may hold fewer than 2^bits colours, so an index past its end becomes black
        // instead of reading outside the vector.
        const DibColour c = index < colours.size() ? colours[index] : DibColour{};
        out[0] = Bgr ? c.blue : c.red;
        out[1] = c.green;
        out[2] = Bgr ? c.red : c.blue;
    }
}

} // namespace

DibHeader ReadDibHeader(const uint8_t* b) {
    DibHeader h;
    h.headerSize = Get32(b);
    h.width = static_cast<int32_t>(Get32(b + 4));
    h.height = static_cast<int32_t>(Get32(b + 8));
    h.planes = Get16(b + 12);
    h.bitCount = Get16(b + 14);
    h.compression = Get32(b + 16);
    h.imageSize = Get32(b + 20);
    h.xPixelsPerMetre = static_cast<int32_t>(Get32(b + 24));
    h.yPixelsPerMetre = static_cast<int32_t>(Get32(b + 28));
    h.coloursUsed = Get32(b + 32);
    h.coloursImportant = Get32(b + 36);
    return h;
}

void WriteDibHeader(const DibHeader& h, uint8_t* b) {
    Put32(b, h.headerSize);
    Put32(b + 4, static_cast<uint32_t>(h.width));
    Put32(b + 8, static_cast<uint32_t>(h.height));
    Put16(b + 12, h.planes);
    Put16(b + 14, h.bitCount);
    Put32(b + 16, h.compression);
    Put32(b + 20, h.imageSize);
    Put32(b + 24, static_cast<uint32_t>(h.xPixelsPerMetre));
    Put32(b + 28, static_cast<uint32_t>(h.yPixelsPerMetre));
    Put32(b + 32, h.coloursUsed);
    Put32(b + 36, h.coloursImportant);
}

uint64_t DibStride(int64_t width, int bitCount) {
    if (width <= 0 || bitCount <= 0)
        return 0;
    // Ten pixels at 24 bits need (240 + 7) / 8 = 30 bytes, padded to 32; nine pixels at 1 bit need
    // 2 bytes, padded to 4.
    const uint64_t rowBytes =
        (static_cast<uint64_t>(bitCount) * static_cast<uint64_t>(width) + 7) / 8;
    return (rowBytes + 3) & ~uint64_t{3};
}

CBitmap::CBitmap(CBitmap&& other) noexcept {
    *this = std::move(other);
}

CBitmap& CBitmap::operator=(CBitmap&& other) noexcept {
    if (this != &other) {
        m_header = other.m_header;
        m_colours = std::move(other.m_colours);
        m_bits = std::move(other.m_bits);
        m_stride = other.m_stride;
        m_hasBitmap = other.m_hasBitmap;
        m_wxBitmap = other.m_wxBitmap;
        m_wxBitmapValid = other.m_wxBitmapValid;
        // Moving the vectors leaves the source's header, stride and flag set, so it is reset to
        // stop it claiming a picture it no longer holds. The call is virtual, which lets a derived
        // class drop its own state as well.
        other.DeleteObject();
    }
    return *this;
}

uint64_t MaxBitmapFileBytes(const uint8_t* head) {
    DibHeader header;
    if (!IsAcceptedHead(head, header))
        return 0;
    // The table counts as a full 1024 bytes whatever the depth. A 640 × 480 picture at 8 bits may
    // take 54 + 1024 + 307200 + 65536 = 373814 bytes.
    return kBitmapHeadBytes + kMaxColourTableBytes +
           DibStride(header.width, header.bitCount) * static_cast<uint64_t>(header.height) +
           kBitmapTrailingBytes;
}

bool CBitmap::Attach(const DibHeader& header, std::vector<DibColour> colours,
                     std::vector<uint8_t> bits) {
    // All checks come before the first assignment, so a refused call leaves the current picture
    // whole.
    if (!IsSupportedSize(header) || !IsSupportedBitCount(header.bitCount))
        return false;
    const uint64_t stride = DibStride(header.width, header.bitCount);
    // The size must match exactly because the row lookups compute offsets into m_bits without
    // checking them against its size.
    if (bits.size() != stride * static_cast<uint64_t>(header.height))
        return false;
    if (colours.size() > (header.bitCount <= 8 ? (size_t{1} << header.bitCount) : 0))
        return false;
    m_header = header;
    m_colours = std::move(colours);
    m_bits = std::move(bits);
    m_stride = static_cast<uint32_t>(stride);
    m_hasBitmap = true;
    PixelsChanged();
    return true;
}

void CBitmap::DeleteObject() {
    m_header = DibHeader{};
    m_colours.clear();
    m_bits.clear();
    m_stride = 0;
    m_hasBitmap = false;
    PixelsChanged();
}

uint32_t CBitmap::GetPixel(int x, int y) const {
    if (!m_hasBitmap || x < 0 || y < 0 || x >= m_header.width || y >= m_header.height)
        return 0;
    uint8_t rgb[3];
    // Row 0 of the caller is the last stored row: with a height of 480, y = 0 reads stored row
    // 479.
    const uint8_t* row = m_bits.data() + static_cast<size_t>(m_header.height - 1 - y) * m_stride;
    ExpandRow<false>(row, m_header.bitCount, m_colours, x, 1, rgb);
    return (static_cast<uint32_t>(rgb[0]) << 16) | (static_cast<uint32_t>(rgb[1]) << 8) | rgb[2];
}

void CBitmap::ReadRowBgr(int x, int y, int count, uint8_t* bgr) const {
    const uint8_t* row = m_bits.data() + static_cast<size_t>(m_header.height - 1 - y) * m_stride;
    ExpandRow<true>(row, m_header.bitCount, m_colours, x, count, bgr);
}

wxImage CBitmap::ConvertToImage() const {
    const uint64_t imageBytes = uint64_t{3} * static_cast<uint64_t>(m_header.width) *
                                static_cast<uint64_t>(m_header.height);
    if (!m_hasBitmap || imageBytes > kDibMaxImageBytes)
        return wxImage();
    // The false skips clearing the image, since the loop writes every byte. wxImage keeps its rows
    // top-down and unpadded, so the output advances by 3 × width, not by the stride.
    wxImage image(m_header.width, m_header.height, false);
    uint8_t* out = image.GetData();
    const size_t rowBytes = 3 * static_cast<size_t>(m_header.width);
    for (int y = 0; y < m_header.height; ++y) {
        const uint8_t* row =
            m_bits.data() + static_cast<size_t>(m_header.height - 1 - y) * m_stride;
        ExpandRow<false>(row, m_header.bitCount, m_colours, 0, m_header.width, out + y * rowBytes);
    }
    return image;
}

const wxBitmap& CBitmap::GetWxBitmap() const {
    // The separate flag lets an empty result count as cached too, so an object without a picture
    // does not rebuild it on each call.
    if (!m_wxBitmapValid) {
        m_wxBitmap = m_hasBitmap ? wxBitmap(ConvertToImage(), 24) : wxBitmap();
        m_wxBitmapValid = true;
    }
    return m_wxBitmap;
}

uint8_t* CBitmap::MutableBits() {
    // The cache is dropped before the caller writes. If GetWxBitmap runs before the last write
    // through this pointer, PixelsChanged must be called again.
    PixelsChanged();
    return m_bits.data();
}

void CBitmap::PixelsChanged() const {
    m_wxBitmapValid = false;
    m_wxBitmap = wxBitmap();
}

namespace {

// Where a bitmap file's parts lie, once the file has been accepted.
struct BitmapFileLayout {
    DibHeader header;
    std::vector<DibColour> colours;
    size_t pixelOffset = 0;
    size_t pixelBytes = 0;
};

// Checks a bitmap file held in memory (see ParseBitmapFile) and reads its
// header and colour table; false when it is refused.
bool ReadBitmapLayout(const uint8_t* data, size_t size, BitmapFileLayout& layout) {
    DibHeader header;
    // The order matters: the size test ensures that the 54 head bytes exist before IsAcceptedHead
    // and MaxBitmapFileBytes read them.
    if (data == nullptr || size <= kMinFileBytes || !IsAcceptedHead(data, header) ||
        size > MaxBitmapFileBytes(data))
        return false;
    const uint32_t pixelOffset = Get32(data + 10);

    const size_t colourOffset = kFileHeaderBytes + kDibHeaderBytes;
    const size_t colourCount = ColourCount(header);
    if (colourOffset + 4 * colourCount > size)
        return false;
    const uint64_t pixelBytes = DibStride(header.width, header.bitCount) * header.height;
    // The sum is formed in 64 bits, so an offset near 4 GiB cannot wrap round and pass the test.
    if (static_cast<uint64_t>(pixelOffset) + pixelBytes > size)
        return false;

    // The layout is filled only once every check has passed, and its pixelBytes is exactly the
    // size that Attach will demand.
    layout.header = header;
    layout.colours.resize(colourCount);
    for (size_t i = 0; i < colourCount; ++i) {
        const uint8_t* c = data + colourOffset + 4 * i;
        layout.colours[i] = DibColour{c[0], c[1], c[2], c[3]};
    }
    layout.pixelOffset = pixelOffset;
    layout.pixelBytes = static_cast<size_t>(pixelBytes);
    return true;
}

} // namespace

bool ParseBitmapFile(const uint8_t* data, size_t size, CBitmap& bitmap) {
    BitmapFileLayout layout;
    if (!ReadBitmapLayout(data, size, layout))
        return false;
    const uint8_t* pixels = data + layout.pixelOffset;
    std::vector<uint8_t> bits(pixels, pixels + layout.pixelBytes);
    return bitmap.Attach(layout.header, std::move(layout.colours), std::move(bits));
}

bool ParseBitmapFile(std::vector<uint8_t>&& file, CBitmap& bitmap) {
    BitmapFileLayout layout;
    if (!ReadBitmapLayout(file.data(), file.size(), layout))
        return false;
    // The pixel rows move to the front of the file's own buffer, which then
    // becomes the picture's: no second copy of the pixels is made.
    std::vector<uint8_t> bits = std::move(file);
    file.clear();
    // Source and target may overlap, hence memmove. The colour table was copied into the layout
    // earlier, so overwriting the front of the buffer loses nothing that is still needed.
    std::memmove(bits.data(), bits.data() + layout.pixelOffset, layout.pixelBytes);
    bits.resize(layout.pixelBytes);
    return bitmap.Attach(layout.header, std::move(layout.colours), std::move(bits));
}
