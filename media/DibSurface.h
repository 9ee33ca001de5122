// A bitmap whose pixel bytes the program reaches directly: the main view's
// 640 × 480 screen and the two pictures of a cross-fade. Pixels are 24-bit
// blue, green, red, rows bottom-up, each row a multiple of 4 bytes. Pictures
// are copied in with DrawBitmap, the cross-fade mixes two surfaces with Blend,
// and the result is painted through ConvertToWxBitmap.
#pragma once

#include <cstdint>
#include <vector>

#include "media/Bitmap.h"

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

// The information a surface is created from: the information header followed
// by the first colour-table entry (unused at 24 bits).
struct DibInfo {
    DibHeader header;
    DibColour firstColour;
};

// The information of a 24-bit surface of the given size, with its image size.
DibInfo MakeDib24Info(int width, int height);

// Which code Blend runs: the widest vectors the processor has (the default,
// 64 bytes with AVX-512BW), at most 32-byte vectors, 16-byte vectors only, or
// the plain per-byte loop. All give the same bytes; the choice exists so that
// tests can check each of them.
enum class DibBlendPath { Best, Vector16, Scalar, Vector32 };
void SetDibBlendPath(DibBlendPath path);

// The base is protected: a surface is never handed to code that takes a
// CBitmap (a loader, an assignment), which could replace the pixels behind
// m_pBits. Pictures come in through AttachBitmap; the base's read access is
// public here.
class CDibSurface : protected CBitmap {
public:
    using CBitmap::GetBitCount;
    using CBitmap::GetBits;
    using CBitmap::GetBitsSize;
    using CBitmap::GetColours;
    using CBitmap::GetHeader;
    using CBitmap::GetHeight;
    using CBitmap::GetPixel;
    using CBitmap::GetStride;
    using CBitmap::GetWidth;
    using CBitmap::GetWxBitmap;
    using CBitmap::HasBitmap;
    using CBitmap::ReadRowBgr;

    CDibSurface() = default;
    ~CDibSurface() override;

    // Creates the pixel buffer that the header describes (24 bits per pixel,
    // one plane, no compression), all black, and keeps a copy of the
    // information. The header alone decides the size; width and height are
    // not used. A header that gives no buffer leaves the surface empty.
    bool Create(int width, int height, const DibInfo& info);
    // Takes over a bitmap's pixels as this surface's section.
    bool AttachBitmap(CBitmap&& bitmap);
    // A surface takes pixels only through Create and AttachBitmap.
    bool Attach(const DibHeader&, std::vector<DibColour>, std::vector<uint8_t>) = delete;
    // Drops the pixels; the surface is empty afterwards.
    void Release();
    // The same as Release, so that deleting through the base keeps the pixel
    // pointer valid.
    void DeleteObject() override;

    // this[i] = source[i] + (target[i] - source[i]) × alpha / 256, the quotient
    // truncated toward zero, over 3 × width × height bytes of the target's
    // header. Alpha is held to 0..256; nothing is written past the end of any
    // of the three buffers.
    void Blend(const CDibSurface& target, const CDibSurface& source, int alpha);

    // Sets every pixel to one colour (0xRRGGBB).
    void Fill(uint32_t rgb);
    // Copies the rectangle (srcX, srcY, width, height) of a picture, y counted
    // from the top, to (dstX, dstY) of this surface, clipped to both.
    void DrawBitmap(const CBitmap& picture, int srcX, int srcY, int width, int height, int dstX,
                    int dstY);
    // Copies another surface's pixels over this one's width and height; does
    // nothing when either has no pixels.
    void CopyFrom(const CDibSurface& other);

    // A part of the surface (clipped to it) for painting; an invalid bitmap
    // when the surface is empty or the part is. Needs the GUI.
    wxBitmap ConvertToWxBitmap(const wxRect& part) const;
    wxBitmap ConvertToWxBitmap() const;
    // The same into a bitmap kept by the caller, which is (re)made only when
    // its size differs from the part's: the view paints every frame of a
    // cross-fade this way without allocating. False when the part is empty.
    bool CopyToWxBitmap(const wxRect& part, wxBitmap& bitmap) const;
    // The same part as an RGB image; works without the GUI.
    wxImage ConvertToImage(const wxRect& part) const;
    using CBitmap::ConvertToImage;

    // Writable pixel bytes; the cached wxBitmap of the base is dropped, since
    // the caller is about to change them.
    uint8_t* GetPixelBytes() {
        Changed();
        return m_pBits;
    }
    const uint8_t* GetPixelBytes() const { return m_pBits; }
    uint32_t GetImageSize() const { return m_nImageSize; }
    bool IsCreated() const { return m_bCreated; }
    const DibInfo& GetInfo() const { return m_bmi; }

private:
    // Marks the cached wxBitmap of the base stale after a change of pixels.
    void Changed() { PixelsChanged(); }
    wxRect Clip(const wxRect& part) const;
    // Byte offset of pixel (x, y), y counted from the top.
    size_t Offset(int x, int y) const;

    DibInfo m_bmi{};
    uint32_t m_nImageSize = 0;
    uint8_t* m_pBits = nullptr;
    bool m_bCreated = false;
};
