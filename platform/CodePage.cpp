#include "platform/CodePage.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

bool IsTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// One conversion direction of iconv, reset before every use.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    void Reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

    // Converts as much of `in` as possible, appending to `out`; advances `in` past what was
    // converted. Returns 0 when all of `in` was converted, else the errno that stopped it.
    int Convert(std::string_view& in, std::string& out) {
        char buffer[256];
        while (!in.empty()) {
            char* src = const_cast<char*>(in.data());
            std::size_t srcLeft = in.size();
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            in.remove_prefix(in.size() - srcLeft);
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
                return errno;
        }
        return 0;
    }

private:
    iconv_t m_cd;
};

Converter& FromCp932() {
    thread_local Converter converter("UTF-8", "CP932");
    converter.Reset();
    return converter;
}

Converter& ToCp932() {
    thread_local Converter converter("CP932", "UTF-8");
    converter.Reset();
    return converter;
}

unsigned CharValue(std::string_view text, std::size_t pos, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (length == 2)
        return (static_cast<unsigned>(byte(pos)) << 8) | byte(pos + 1);
    const unsigned char b = byte(pos);
    return (b >= 'A' && b <= 'Z') ? b + ('a' - 'A') : b;
}

// Walks the characters of `hay` from `start` (a character boundary) and returns the first
// boundary >= from where `needle` matches whole characters, or npos.
std::size_t FindFromBoundary(std::string_view hay, std::string_view needle, std::size_t start,
                             std::size_t from) {
    for (std::size_t pos = start; pos <= hay.size(); pos += MbCharLength(hay, pos)) {
        if (pos >= from && hay.size() - pos >= needle.size() &&
            hay.compare(pos, needle.size(), needle) == 0) {
            // The match must end on a boundary too: never on half of a double byte.
            const std::size_t end = pos + needle.size();
            std::size_t p = pos;
            while (p < end)
                p += MbCharLength(hay, p);
            if (p == end)
                return pos;
        }
        if (pos == hay.size())
            break;
    }
    return std::string_view::npos;
}

} // namespace

bool IsCp932LeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::size_t MbCharLength(std::string_view text, std::size_t pos) {
    if (pos >= text.size())
        return 0;
    if (pos + 1 < text.size() && IsCp932LeadByte(static_cast<unsigned char>(text[pos])) &&
        IsTrailByte(static_cast<unsigned char>(text[pos + 1])))
        return 2;
    return 1;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    std::string out;
    out.reserve(cp932.size() * 3 / 2);
    Converter& converter = FromCp932();
    if (!converter.Valid()) {
        // Without the converter only ASCII is certain.
        for (const char c : cp932)
            out += (static_cast<unsigned char>(c) < 0x80) ? std::string_view(&c, 1) : kReplacement;
        return out;
    }
    while (!cp932.empty()) {
        if (converter.Convert(cp932, out) == 0)
            break;
        // An invalid or unmapped character: replace it whole and go on after it.
        out += kReplacement;
        cp932.remove_prefix(MbCharLength(cp932, 0));
        converter.Reset();
    }
    return out;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    Converter& converter = ToCp932();
    if (!converter.Valid())
        return std::nullopt;
    std::string out;
    out.reserve(utf8.size());
    if (converter.Convert(utf8, out) != 0)
        return std::nullopt;
    return out;
}

std::size_t MbFind(std::string_view hay, std::string_view needle, std::size_t from) {
    return FindFromBoundary(hay, needle, 0, from);
}

bool MbContains(std::string_view hay, std::string_view needle) {
    return MbFind(hay, needle) != std::string_view::npos;
}

std::size_t MbReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty())
        return 0;
    std::string out;
    std::size_t count = 0;
    std::size_t copied = 0; // text[0, copied) is in `out`
    // A match ends on a character boundary, so the next search can start right there.
    for (std::size_t pos = FindFromBoundary(text, from, 0, 0); pos != std::string_view::npos;
         pos = FindFromBoundary(text, from, pos + from.size(), 0)) {
        out.append(text, copied, pos - copied);
        out.append(to);
        copied = pos + from.size();
        ++count;
    }
    if (count > 0) {
        out.append(text, copied, std::string::npos);
        text = std::move(out);
    }
    return count;
}

int MbCompareNoCase(std::string_view a, std::string_view b) {
    std::size_t pa = 0;
    std::size_t pb = 0;
    while (pa < a.size() && pb < b.size()) {
        const std::size_t la = MbCharLength(a, pa);
        const std::size_t lb = MbCharLength(b, pb);
        const unsigned ca = CharValue(a, pa, la);
        const unsigned cb = CharValue(b, pb, lb);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        pa += la;
        pb += lb;
    }
    if (pa < a.size())
        return 1;
    if (pb < b.size())
        return -1;
    return 0;
}

} // namespace platform
