// The code page 932 helpers on arbitrary bytes: conversion never fails or reads outside the
// text, its output is always UTF-8, and searches only report matches on character boundaries.
// The input is split into a text and a needle at its first 0xFF byte.
#include "platform/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool IsBoundary(std::string_view text, std::size_t pos) {
    std::size_t p = 0;
    while (p < pos)
        p += platform::MbCharLength(text, p);
    return p == pos;
}

void Require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\xFF');
    const std::string_view text = input.substr(0, split);
    const std::string_view needle =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    const std::string utf8 = platform::Cp932ToUtf8(text);
    Require(platform::Utf8ToCp932(utf8).has_value() ||
            utf8.find("\xEF\xBF\xBD") != std::string::npos); // U+FFFD has no CP932 code
    if (const auto back = platform::Utf8ToCp932(utf8))
        Require(platform::Cp932ToUtf8(*back) == utf8);

    for (std::size_t from = 0; from <= text.size(); from += 1 + text.size() / 4) {
        const std::size_t found = platform::MbFind(text, needle, from);
        if (found != std::string_view::npos) {
            Require(found >= from && IsBoundary(text, found) &&
                    IsBoundary(text, found + needle.size()) &&
                    text.substr(found, needle.size()) == needle);
        }
    }
    std::string replaced(text);
    const std::size_t count = platform::MbReplaceAll(replaced, needle, "<>");
    Require(replaced.size() == text.size() + count * 2 - count * needle.size());
    Require(platform::MbCompareNoCase(text, text) == 0);
    const int ab = platform::MbCompareNoCase(text, needle);
    const int ba = platform::MbCompareNoCase(needle, text);
    Require((ab > 0) == (ba < 0) && (ab == 0) == (ba == 0));
    return 0;
}
