// A device-independent bitmap held in memory: the information header of the
// bitmap file it came from, its colour table and its pixel rows (bottom-up, each
// row padded to a multiple of 4 bytes), in the file's own pixel format (1, 4, 8
// or 24 bits per pixel). The loaders fill it; the main view draws it into its
// surfaces and the panels paint it through a wxBitmap made from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/bitmap.h>
#include <wx/image.h>

// The 40-byte information header of a bitmap file, field by field.
struct DibHeader {
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0; // positive: rows stored bottom-up
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xPixelsPerMetre = 0;
    int32_t yPixelsPerMetre = 0;
    uint32_t coloursUsed = 0;
    uint32_t coloursImportant = 0;
};

constexpr size_t kDibHeaderBytes = 40;

// One colour-table entry as stored in the file: blue, green, red, unused.
struct DibColour {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;
};

// Reads and writes the header as its 40 little-endian bytes.
DibHeader ReadDibHeader(const uint8_t* bytes);
void WriteDibHeader(const DibHeader& header, uint8_t* bytes);

// Largest width and height accepted from a file: far beyond the 640 x 480
// screen and the largest parts sheet (1,248 pixels), and small enough that
// the largest picture (48 MiB of 24-bit pixels) and its 24-bit conversion
// stay cheap. A crafted header cannot ask for more.
constexpr int32_t kDibMaxSide = 4096;
// Bytes of the largest 24-bit conversion of a picture (ConvertToImage).
constexpr uint64_t kDibMaxImageBytes = uint64_t{3} * kDibMaxSide * kDibMaxSide;

// Bytes of the file header and the information header, which tell what the
// rest of a bitmap file may hold.
constexpr size_t kBitmapHeadBytes = 54;
// Bytes a bitmap file may hold after its pixel rows (they are not used).
constexpr uint64_t kBitmapTrailingBytes = 65536;

// The longest bitmap file accepted with these first kBitmapHeadBytes bytes:
// both headers, a full colour table, the pixel rows and kBitmapTrailingBytes;
// 0 when the headers already refuse the file (see ParseBitmapFile).
uint64_t MaxBitmapFileBytes(const uint8_t* head);

// Bytes of one pixel row: bits × width rounded up to whole bytes, then to a
// multiple of 4. Computed in 64 bits; 0 for a width that is not positive.
uint64_t DibStride(int64_t width, int bitCount);

class CBitmap {
public:
    CBitmap() = default;
    virtual ~CBitmap() = default;
    CBitmap(CBitmap&& other) noexcept;
    CBitmap& operator=(CBitmap&& other) noexcept;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Takes over a picture. The pixel buffer must hold stride × height bytes
    // and the colour table at most 2^bits entries (none for 24 bits); returns
    // false, changing nothing, when they do not fit the header.
    bool Attach(const DibHeader& header, std::vector<DibColour> colours, std::vector<uint8_t> bits);
    // Forgets the picture; the object is empty afterwards.
    virtual void DeleteObject();

    bool HasBitmap() const { return m_hasBitmap; }
    int GetWidth() const { return m_header.width; }
    int GetHeight() const { return m_header.height; }
    int GetBitCount() const { return m_header.bitCount; }
    uint32_t GetStride() const { return m_stride; }
    const DibHeader& GetHeader() const { return m_header; }
    const std::vector<DibColour>& GetColours() const { return m_colours; }
    const uint8_t* GetBits() const { return m_bits.data(); }
    size_t GetBitsSize() const { return m_bits.size(); }

    // The colour 0xRRGGBB of the pixel at (x, y), y counted from the top row;
    // 0 outside the picture or for an index past the colour table.
    uint32_t GetPixel(int x, int y) const;

    // Writes count pixels of the row y (counted from the top) from column x as
    // blue, green, red bytes. The range must lie inside the picture.
    void ReadRowBgr(int x, int y, int count, uint8_t* bgr) const;

    // The picture as an RGB image; an empty image when there is no picture.
    wxImage ConvertToImage() const;
    // The picture for painting. Made at first use and kept until the picture
    // changes; needs the GUI to be initialised.
    const wxBitmap& GetWxBitmap() const;

protected:
    // Writable pixel bytes for a derived class; drops the cached wxBitmap.
    uint8_t* MutableBits();
    // Tells that pixels were changed through MutableBits.
    void PixelsChanged() const;

private:
    DibHeader m_header;
    std::vector<DibColour> m_colours;
    std::vector<uint8_t> m_bits;
    uint32_t m_stride = 0;
    bool m_hasBitmap = false;
    mutable wxBitmap m_wxBitmap;
    mutable bool m_wxBitmapValid = false;
};

// Reads a bitmap file held in memory into the bitmap object. Accepted are files
// of more than 58 bytes with the signature "BM", a 40-byte information header,
// one plane, 1, 4, 8 or 24 bits per pixel, no compression, a positive width and
// height up to kDibMaxSide, a colour table (for up to 8 bits) that lies inside
// the data, height rows of pixel data from the pixel-data offset that lie
// wholly inside the data, and no more bytes than MaxBitmapFileBytes. On success the object holds
// the picture (an earlier one is replaced); on refusal it keeps what it held.
bool ParseBitmapFile(const uint8_t* data, size_t size, CBitmap& bitmap);
// The same for a file whose bytes are no longer needed: the pixels stay in the
// file's buffer, which the bitmap takes over when the file is accepted. The
// file is left empty when accepted and unchanged when refused.
bool ParseBitmapFile(std::vector<uint8_t>&& file, CBitmap& bitmap);
