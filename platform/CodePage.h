// Code page 932 (Shift-JIS) text. The engine keeps text as CP932 bytes in
// std::string; it is converted to Unicode only where it is drawn or shown.
// The byte-level helpers here never split a double-byte character: a match
// only starts on a character boundary, never at a trail byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// True for the first byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
bool IsCp932LeadByte(unsigned char b);

// Bytes a character at `pos` occupies: 2 when a lead byte is followed by a
// valid trail byte, else 1 (0 when pos is at or past the end).
std::size_t MbCharLength(std::string_view text, std::size_t pos);

// UTF-8 of the text; bytes that do not form a character become U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);
// CP932 of the text; nullopt when the input is not UTF-8 or holds a
// character code page 932 cannot represent.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// First position >= from where `needle` starts on a character boundary, or
// std::string_view::npos. A match also ends on a boundary. An empty needle
// matches at the first boundary at or after `from`.
std::size_t MbFind(std::string_view hay, std::string_view needle, std::size_t from = 0);
bool MbContains(std::string_view hay, std::string_view needle);
// Replaces every whole-character occurrence of `from` with `to`, left to right
// without rescanning replaced text; returns the count. An empty `from`
// replaces nothing.
std::size_t MbReplaceAll(std::string& text, std::string_view from, std::string_view to);

// Compares like _mbsicmp: ASCII letters fold to one case, double-byte
// characters compare as they are. <0, 0 or >0.
int MbCompareNoCase(std::string_view a, std::string_view b);

} // namespace platform
