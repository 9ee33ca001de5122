#include "media/DibSurface.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <wx/rawbmp.h>

DibInfo MakeDib24Info(int width, int height) {
    DibInfo info{};
    info.header.headerSize = kDibHeaderBytes;
    info.header.width = width;
    info.header.height = height;
    info.header.planes = 1;
    info.header.bitCount = 24;
    info.header.compression = 0;
    info.header.imageSize = static_cast<uint32_t>(DibStride(width, 24) * std::max(height, 0));
    return info;
}

CDibSurface::~CDibSurface() {
    if (m_bCreated)
        Release();
}

bool CDibSurface::Create(int /*width*/, int /*height*/, const DibInfo& info) {
    const DibHeader& h = info.header;
    if (h.bitCount != 24 || h.planes != 1 || h.compression != 0)
        return false;
    const uint64_t stride = DibStride(h.width, h.bitCount);
    if (stride == 0 || h.height <= 0 || h.width > kDibMaxSide || h.height > kDibMaxSide)
        return false;
    CBitmap section;
    // A new buffer is all zero bytes, which covers the image size of the header.
    if (!section.Attach(h, {}, std::vector<uint8_t>(stride * static_cast<uint64_t>(h.height))))
        return false;
    if (!AttachBitmap(std::move(section)))
        return false;
    m_bmi = info;
    m_nImageSize = h.imageSize;
    m_bCreated = true;
    return true;
}

bool CDibSurface::AttachBitmap(CBitmap&& bitmap) {
    if (!bitmap.HasBitmap() || bitmap.GetBitCount() != 24)
        return false;
    CBitmap::operator=(std::move(bitmap));
    m_bCreated = true;
    m_pBits = MutableBits();
    return true;
}

void CDibSurface::Release() {
    m_pBits = nullptr;
    m_bCreated = false;
    CBitmap::DeleteObject();
}

void CDibSurface::DeleteObject() {
    Release();
}

void CDibSurface::Blend(const CDibSurface& target, const CDibSurface& source, int alpha) {
    const DibHeader& h = target.m_bmi.header;
    size_t n =
        3 * static_cast<size_t>(std::max(h.width, 0)) * static_cast<size_t>(std::max(h.height, 0));
    if (!m_pBits || !target.m_pBits || !source.m_pBits)
        return;
    n = std::min({n, GetBitsSize(), target.GetBitsSize(), source.GetBitsSize()});
    const uint16_t a = static_cast<uint16_t>(std::clamp(alpha, 0, 256));
    const uint8_t* to = target.m_pBits;
    const uint8_t* from = source.m_pBits;
    uint8_t* out = m_pBits;
    // |d| × alpha is at most 255 × 256, so the product and its quotient fit in
    // 16 bits; working on the magnitude truncates toward zero for either sign.
    for (size_t i = 0; i < n; ++i) {
        const uint8_t t = to[i];
        const uint8_t s = from[i];
        const uint8_t magnitude =
            t >= s ? static_cast<uint8_t>(t - s) : static_cast<uint8_t>(s - t);
        const uint16_t product = static_cast<uint16_t>(magnitude * a);
        const uint8_t q = static_cast<uint8_t>(product >> 8);
        out[i] = t >= s ? static_cast<uint8_t>(s + q) : static_cast<uint8_t>(s - q);
    }
    Changed();
}

void CDibSurface::Fill(uint32_t rgb) {
    if (!m_pBits)
        return;
    const uint8_t bgr[3] = {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                            static_cast<uint8_t>(rgb >> 16)};
    const size_t rowBytes = 3 * static_cast<size_t>(GetWidth());
    std::vector<uint8_t> row(rowBytes);
    for (size_t i = 0; i < rowBytes; ++i)
        row[i] = bgr[i % 3];
    for (int y = 0; y < GetHeight(); ++y)
        std::memcpy(m_pBits + static_cast<size_t>(y) * GetStride(), row.data(), rowBytes);
    Changed();
}

size_t CDibSurface::Offset(int x, int y) const {
    return static_cast<size_t>(GetHeight() - 1 - y) * GetStride() + 3 * static_cast<size_t>(x);
}

void CDibSurface::DrawBitmap(const CBitmap& picture, int srcX, int srcY, int width, int height,
                             int dstX, int dstY) {
    if (!m_pBits || !picture.HasBitmap())
        return;
    // Clip against the source picture, then against this surface, moving both
    // corners together.
    int64_t sx = srcX, sy = srcY, dx = dstX, dy = dstY, w = width, h = height;
    const auto clipStart = [&](int64_t& a, int64_t& b) {
        const int64_t cut = std::max<int64_t>({0, -a, -b});
        a += cut;
        b += cut;
        return cut;
    };
    w -= clipStart(sx, dx);
    h -= clipStart(sy, dy);
    w = std::min({w, picture.GetWidth() - sx, GetWidth() - dx});
    h = std::min({h, picture.GetHeight() - sy, GetHeight() - dy});
    if (w <= 0 || h <= 0)
        return;
    for (int64_t row = 0; row < h; ++row) {
        picture.ReadRowBgr(static_cast<int>(sx), static_cast<int>(sy + row), static_cast<int>(w),
                           m_pBits + Offset(static_cast<int>(dx), static_cast<int>(dy + row)));
    }
    Changed();
}

void CDibSurface::CopyFrom(const CDibSurface& other) {
    if (!m_pBits || !other.m_pBits || this == &other)
        return;
    const int w = std::min(GetWidth(), other.GetWidth());
    const int h = std::min(GetHeight(), other.GetHeight());
    for (int y = 0; y < h; ++y)
        std::memcpy(m_pBits + Offset(0, y), other.m_pBits + other.Offset(0, y),
                    3 * static_cast<size_t>(w));
    Changed();
}

wxRect CDibSurface::Clip(const wxRect& part) const {
    if (!m_pBits)
        return wxRect();
    return part.Intersect(wxRect(0, 0, GetWidth(), GetHeight()));
}

wxImage CDibSurface::ConvertToImage(const wxRect& part) const {
    const wxRect r = Clip(part);
    if (r.IsEmpty())
        return wxImage();
    wxImage image(r.width, r.height, false);
    uint8_t* out = image.GetData();
    for (int y = 0; y < r.height; ++y) {
        const uint8_t* src = m_pBits + Offset(r.x, r.y + y);
        for (int x = 0; x < r.width; ++x, src += 3, out += 3) {
            out[0] = src[2];
            out[1] = src[1];
            out[2] = src[0];
        }
    }
    return image;
}

wxBitmap CDibSurface::ConvertToWxBitmap(const wxRect& part) const {
    const wxRect r = Clip(part);
    if (r.IsEmpty())
        return wxBitmap();
    wxBitmap bitmap(r.width, r.height, 24);
    wxNativePixelData data(bitmap);
    if (!data)
        return wxBitmap(ConvertToImage(part), 24);
    wxNativePixelData::Iterator rowStart(data);
    for (int y = 0; y < r.height; ++y) {
        wxNativePixelData::Iterator p = rowStart;
        const uint8_t* src = m_pBits + Offset(r.x, r.y + y);
        for (int x = 0; x < r.width; ++x, ++p, src += 3) {
            p.Red() = src[2];
            p.Green() = src[1];
            p.Blue() = src[0];
        }
        rowStart.OffsetY(data, 1);
    }
    return bitmap;
}

wxBitmap CDibSurface::ConvertToWxBitmap() const {
    return ConvertToWxBitmap(wxRect(0, 0, GetWidth(), GetHeight()));
}
