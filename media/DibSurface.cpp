/*
 * Keeps a 24-bit pixel buffer that can be drawn into, mixed and copied out for painting. Create
 * builds a bitmap and passes it to AttachBitmap, which moves it into the base class and takes the
 * m_pBits pointer that the drawing methods write through. DrawBitmap and CopyFrom turn top-counted
 * rows into bottom-up addresses through Offset. Blend treats the pixels as one flat run of bytes,
 * given to the widest vector routine that g_blendPath and the processor allow, with a scalar loop
 * for the tail. The conversions clip first, then reorder blue and red while copying.
 */
#include "media/DibSurface.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <wx/rawbmp.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VLM_BLEND_X86 1
#else
#define VLM_BLEND_X86 0
#endif

namespace {

// The per-byte rule, also used for the bytes after the last whole vector:
// |d| × alpha is at most 255 × 256, so the product fits in 16 bits and its
// quotient in 8; working on the magnitude truncates toward zero for either sign.
void BlendScalar(uint8_t* out, const uint8_t* to, const uint8_t* from, size_t n, uint16_t a) {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t t = to[i];
        const uint8_t s = from[i];
        const uint8_t magnitude = static_cast<uint8_t>(std::max(t, s) - std::min(t, s));
        // With t = 200, s = 100 and a = 128 this gives 12800 >> 8 = 50, so the result is 150. With
        // t = 100 and s = 201 it also gives 50, result 151; shifting the negative product instead
        // would round to 150.
        const uint8_t q = static_cast<uint8_t>(static_cast<uint16_t>(magnitude * a) >> 8);
        out[i] = t >= s ? static_cast<uint8_t>(s + q) : static_cast<uint8_t>(s - q);
    }
}

#if VLM_BLEND_X86
// The same rule on 16 or 32 bytes at a time. The magnitude is widened into the
// high byte of 16-bit lanes (m × 256), so one high-half multiply by alpha gives
// (m × alpha) >> 8; the sign of the difference then picks add or subtract.
size_t BlendSse2(uint8_t* out, const uint8_t* to, const uint8_t* from, size_t n, uint16_t a) {
    const __m128i alpha = _mm_set1_epi16(static_cast<short>(a));
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i high = _mm_max_epu8(t, s);
        const __m128i m = _mm_sub_epi8(high, _mm_min_epu8(t, s));
        // The zero operand comes first so that m lands in the high byte of each lane; swapping the
        // operands would leave m unscaled and the high half of the product nearly always 0.
        const __m128i qLow = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, m), alpha);
        const __m128i qHigh = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, m), alpha);
        // Each lane holds at most 255, so the saturating pack loses nothing.
        const __m128i q = _mm_packus_epi16(qLow, qHigh);
        const __m128i up = _mm_cmpeq_epi8(high, t); // t >= s
        // Each byte adds q or subtracts it, the other term being masked to 0. As q never exceeds
        // the magnitude, the result stays between s and t and cannot wrap.
        const __m128i r =
            _mm_sub_epi8(_mm_add_epi8(s, _mm_and_si128(up, q)), _mm_andnot_si128(up, q));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), r);
    }
    return i;
}

// Compiled for AVX2 whatever the build's own target is, so it may run only after HaveAvx2 has said
// yes. Loads and stores are unaligned, so the buffers need no special alignment.
__attribute__((target("avx2"))) size_t BlendAvx2(uint8_t* out, const uint8_t* to,
                                                 const uint8_t* from, size_t n, uint16_t a) {
    const __m256i alpha = _mm256_set1_epi16(static_cast<short>(a));
    const __m256i zero = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        const __m256i high = _mm256_max_epu8(t, s);
        const __m256i m = _mm256_sub_epi8(high, _mm256_min_epu8(t, s));
        // Unpack and pack both work within 128-bit lanes, so bytes keep their places.
        const __m256i qLow = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, m), alpha);
        const __m256i qHigh = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, m), alpha);
        const __m256i q = _mm256_packus_epi16(qLow, qHigh);
        const __m256i up = _mm256_cmpeq_epi8(high, t);
        const __m256i r = _mm256_sub_epi8(_mm256_add_epi8(s, _mm256_and_si256(up, q)),
                                          _mm256_andnot_si256(up, q));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r);
    }
    return i;
}

// The same rule on 64 bytes at a time; the sign of the difference picks the
// subtraction through a mask instead of two masked halves.
__attribute__((target("avx512bw"))) size_t BlendAvx512(uint8_t* out, const uint8_t* to,
                                                       const uint8_t* from, size_t n, uint16_t a) {
    const __m512i alpha = _mm512_set1_epi16(static_cast<short>(a));
    const __m512i zero = _mm512_setzero_si512();
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m512i t = _mm512_loadu_si512(to + i);
        const __m512i s = _mm512_loadu_si512(from + i);
        const __m512i m = _mm512_sub_epi8(_mm512_max_epu8(t, s), _mm512_min_epu8(t, s));
        const __m512i qLow = _mm512_mulhi_epu16(_mm512_unpacklo_epi8(zero, m), alpha);
        const __m512i qHigh = _mm512_mulhi_epu16(_mm512_unpackhi_epi8(zero, m), alpha);
        const __m512i q = _mm512_packus_epi16(qLow, qHigh);
        const __mmask64 down = _mm512_cmplt_epu8_mask(t, s);
        // The sum may wrap in bytes where s is above t, but the mask replaces exactly those bytes
        // with s - q.
        const __m512i r = _mm512_mask_sub_epi8(_mm512_add_epi8(s, q), down, s, q);
        _mm512_storeu_si512(out + i, r);
    }
    return i;
}

bool HaveAvx512() {
    // The static keeps the answer of the first call, so the processor is asked once and later
    // blends only read a flag.
    static const bool have = __builtin_cpu_supports("avx512bw");
    return have;
}

bool HaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

// Turns blue-green-red pixels into red-green-blue ones, five pixels per step;
// returns how many pixels of the row it did (the caller does the rest). Each
// step reads and writes 16 bytes, one more than its five pixels, so it stops
// while at least six pixels remain and the extra byte is rewritten next.
__attribute__((target("ssse3"))) int SwapRedBlueSsse3(uint8_t* dst, const uint8_t* src, int width) {
    // Swaps bytes 0 and 2 of each of the five pixels; byte 15, the first of the sixth pixel, stays
    // in place.
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    int x = 0;
    // A row of 640 pixels stops at x = 635 and leaves five for the caller; a row of five or fewer
    // is left whole. Stepping on would touch a byte past the last pixel.
    for (; x + 6 <= width; x += 5) {
        const __m128i bgr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * x), _mm_shuffle_epi8(bgr, order));
    }
    return x;
}

int SwapRedBlueRow(uint8_t* dst, const uint8_t* src, int width) {
    static const bool have = __builtin_cpu_supports("ssse3");
    // A result of 0 is a normal answer: the caller's own loop starts at the returned pixel and
    // then does the whole row.
    return have ? SwapRedBlueSsse3(dst, src, width) : 0;
}
#else
int SwapRedBlueRow(uint8_t*, const uint8_t*, int) {
    return 0;
}
#endif

DibBlendPath g_blendPath = DibBlendPath::Best;

// Picks one vector routine, which returns how many leading bytes it did, and finishes the rest one
// by one: 100 bytes through AVX2 are 96 plus 4. The routines load both inputs before storing at
// the same offset, so out may be the same buffer as to or from.
void BlendBytes(uint8_t* out, const uint8_t* to, const uint8_t* from, size_t n, uint16_t a) {
    size_t done = 0;
#if VLM_BLEND_X86
    const bool wide = g_blendPath == DibBlendPath::Best || g_blendPath == DibBlendPath::Vector32;
    // Best falls from 64-byte to 32-byte to 16-byte vectors as the processor allows. Vector32
    // enters at the second test, and Vector16 reaches the third because wide is false.
    if (g_blendPath == DibBlendPath::Best && HaveAvx512())
        done = BlendAvx512(out, to, from, n, a);
    else if (wide && HaveAvx2())
        done = BlendAvx2(out, to, from, n, a);
    else if (g_blendPath != DibBlendPath::Scalar)
        done = BlendSse2(out, to, from, n, a);
#endif
    BlendScalar(out + done, to + done, from + done, n - done, a);
}

} // namespace

void SetDibBlendPath(DibBlendPath path) {
    g_blendPath = path;
}

DibInfo MakeDib24Info(int width, int height) {
    // The braces zero the fields not set below, the colour entry included.
    DibInfo info{};
    info.header.headerSize = kDibHeaderBytes;
    info.header.width = width;
    info.header.height = height;
    info.header.planes = 1;
    info.header.bitCount = 24;
    info.header.compression = 0;
    // For 640 × 480 this is 1920 × 480 = 921600 bytes. A negative height counts as 0 here but
    // stays in the header, where Create refuses it.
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
    // The side limits are checked before the multiplication below, so an absurd header is turned
    // away before memory is requested for it.
    if (stride == 0 || h.height <= 0 || h.width > kDibMaxSide || h.height > kDibMaxSide)
        return false;
    // The pixels are built in a local bitmap, so a refusal up to the move leaves this surface as
    // it was.
    CBitmap section;
    // A new buffer is all zero bytes, which covers the image size of the header.
    if (!section.Attach(h, {}, std::vector<uint8_t>(stride * static_cast<uint64_t>(h.height))))
        return false;
    if (!AttachBitmap(std::move(section)))
        return false;
    // Blend takes its byte count from the target's copy of this header, so it has to describe the
    // buffer just attached.
    m_bmi = info;
    m_nImageSize = h.imageSize;
    m_bCreated = true;
    return true;
}

bool CDibSurface::AttachBitmap(CBitmap&& bitmap) {
    if (!bitmap.HasBitmap() || bitmap.GetBitCount() != 24)
        return false;
    // The move replaces the base's pixel storage, so m_pBits must be fetched again after it; a
    // pointer taken earlier would refer to the old pixels.
    CBitmap::operator=(std::move(bitmap));
    m_bCreated = true;
    m_pBits = MutableBits();
    return true;
}

void CDibSurface::Release() {
    m_pBits = nullptr;
    m_bCreated = false;
    // The call names the base class on purpose: a virtual call would reach the override below,
    // which calls Release again without end.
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
    // The target's header only proposes a length; the smallest of the three buffers limits it, so
    // surfaces of different sizes do not run past an end.
    n = std::min({n, GetBitsSize(), target.GetBitsSize(), source.GetBitsSize()});
    // Clamping comes before the narrowing cast, since a negative alpha would turn into a large
    // one. At 0 the result equals the source, at 256 the target; above 256 it could overshoot the
    // target.
    BlendBytes(m_pBits, target.m_pBits, source.m_pBits, n,
               static_cast<uint16_t>(std::clamp(alpha, 0, 256)));
    Changed();
}

void CDibSurface::Fill(uint32_t rgb) {
    if (!m_pBits)
        return;
    // Stored lowest byte first as blue, green, red: 0x112233 becomes 33, 22, 11 in hexadecimal.
    const uint8_t bgr[3] = {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                            static_cast<uint8_t>(rgb >> 16)};
    const size_t rowBytes = 3 * static_cast<size_t>(GetWidth());
    std::vector<uint8_t> row(rowBytes);
    for (size_t i = 0; i < rowBytes; ++i)
        row[i] = bgr[i % 3];
    // All rows are alike, so the bottom-up order does not matter here. Only the pixel bytes are
    // written; padding at the end of a row keeps its value.
    for (int y = 0; y < GetHeight(); ++y)
        std::memcpy(m_pBits + static_cast<size_t>(y) * GetStride(), row.data(), rowBytes);
    Changed();
}

// With 640 × 480 and a stride of 1920, (0, 0) is at 479 × 1920 = 919680 and (10, 479) at 30.
// Nothing is checked here, so callers must pass coordinates already clipped.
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
    // Moves both starts by the larger overhang and returns the amount to take off the length. A
    // source x of -5 with a destination x of 10 and width 100 becomes 0, 15 and 95.
    const auto clipStart = [&](int64_t& a, int64_t& b) {
        const int64_t cut = std::max<int64_t>({0, -a, -b});
        a += cut;
        b += cut;
        return cut;
    };
    w -= clipStart(sx, dx);
    h -= clipStart(sy, dy);
    // The starts are no longer negative, so only the far edges remain. A start beyond an edge
    // makes the length negative, which the next test catches.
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
    // Copying a surface onto itself is skipped because memcpy must not be given overlapping
    // ranges.
    if (!m_pBits || !other.m_pBits || this == &other)
        return;
    const int w = std::min(GetWidth(), other.GetWidth());
    const int h = std::min(GetHeight(), other.GetHeight());
    for (int y = 0; y < h; ++y)
        std::memcpy(m_pBits + Offset(0, y), other.m_pBits + other.Offset(0, y),
                    3 * static_cast<size_t>(w));
    Changed();
}

// An empty surface gives an empty rectangle, so callers need only test IsEmpty; any other result
// holds coordinates that Offset can take.
wxRect CDibSurface::Clip(const wxRect& part) const {
    if (!m_pBits)
        return wxRect();
    return part.Intersect(wxRect(0, 0, GetWidth(), GetHeight()));
}

wxImage CDibSurface::ConvertToImage(const wxRect& part) const {
    const wxRect r = Clip(part);
    if (r.IsEmpty())
        return wxImage();
    // The false skips clearing the image, as the loops below write every byte of it.
    wxImage image(r.width, r.height, false);
    uint8_t* out = image.GetData();
    for (int y = 0; y < r.height; ++y) {
        // The source address is worked out anew for each row, as rows run bottom-up. The wxImage
        // side is top-down without padding, so out simply runs on.
        const uint8_t* src = m_pBits + Offset(r.x, r.y + y);
        const int done = SwapRedBlueRow(out, src, r.width);
        src += 3 * done;
        out += 3 * done;
        for (int x = done; x < r.width; ++x, src += 3, out += 3) {
            out[0] = src[2];
            out[1] = src[1];
            out[2] = src[0];
        }
    }
    return image;
}

bool CDibSurface::CopyToWxBitmap(const wxRect& part, wxBitmap& bitmap) const {
    const wxRect r = Clip(part);
    if (r.IsEmpty())
        return false;
    if (!bitmap.IsOk() || bitmap.GetWidth() != r.width || bitmap.GetHeight() != r.height ||
        bitmap.GetDepth() != 24)
        bitmap = wxBitmap(r.width, r.height, 24);
    wxNativePixelData data(bitmap);
    // Without direct access to the native pixels the part goes through a wxImage instead, which is
    // slower and makes a new bitmap.
    if (!data) {
        bitmap = wxBitmap(ConvertToImage(part), 24);
        return bitmap.IsOk();
    }
    // Rows are written through plain pointers; the channel order and pixel
    // size are those of the platform's native format.
    constexpr int kR = wxNativePixelFormat::RED;
    constexpr int kG = wxNativePixelFormat::GREEN;
    constexpr int kB = wxNativePixelFormat::BLUE;
    constexpr int kSize = wxNativePixelFormat::SizePixel;
    // The shuffle writes three-byte red, green, blue pixels, so it may be used only where the
    // native layout is exactly that; elsewhere the loop below does the whole row.
    constexpr bool kPackedRgb = kSize == 3 && kR == 0 && kG == 1 && kB == 2;
    wxNativePixelData::Iterator rowStart(data);
    for (int y = 0; y < r.height; ++y) {
        uint8_t* dst = rowStart.m_ptr;
        const uint8_t* src = m_pBits + Offset(r.x, r.y + y);
        int x = 0;
        if constexpr (kPackedRgb) {
            x = SwapRedBlueRow(dst, src, r.width);
            dst += 3 * x;
            src += 3 * x;
        }
        for (; x < r.width; ++x, dst += kSize, src += 3) {
            dst[kR] = src[2];
            dst[kG] = src[1];
            dst[kB] = src[0];
        }
        // OffsetY applies the platform's own row step, which may include padding or run backwards.
        rowStart.OffsetY(data, 1);
    }
    return true;
}

wxBitmap CDibSurface::ConvertToWxBitmap(const wxRect& part) const {
    wxBitmap bitmap;
    return CopyToWxBitmap(part, bitmap) ? bitmap : wxBitmap();
}

wxBitmap CDibSurface::ConvertToWxBitmap() const {
    return ConvertToWxBitmap(wxRect(0, 0, GetWidth(), GetHeight()));
}
