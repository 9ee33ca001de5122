// Text tests of the script engine on code page 932 lines: substring searches
// that only match where a character begins (never on a trail byte), and the
// trimming rules that the section and condition parsers share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace script {

// Bytes of the character at pos: 2 for a lead byte with a trail byte after
// it, else 1 (0 at or past the end).
std::size_t CharLength(std::string_view text, std::size_t pos);

// Byte offset of the first occurrence of word in text that starts on a
// character boundary at or after from (which must itself be a boundary);
// npos when there is none. An empty word is found at from.
std::size_t Find(std::string_view text, std::string_view word, std::size_t from = 0);
inline bool Contains(std::string_view text, std::string_view word) {
    return Find(text, word) != std::string_view::npos;
}
inline bool StartsWith(std::string_view text, std::string_view word) {
    return text.substr(0, word.size()) == word;
}

// Replaces every whole-character occurrence of from by to, left to right,
// without rescanning replaced text. An empty from replaces nothing.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

// Removes leading ASCII white space (space, TAB, LF, VT, FF, CR).
void TrimLeadingAsciiSpace(std::string& text);
// Removes one leading full-width space, if the text begins with one.
void RemoveOneLeadingIdeoSpace(std::string& text);

// The value of an unconditional section line: the text after its "□ＡＢＳ",
// without leading ASCII white space and, if a full-width space remains in it,
// without everything up to and including the first one.
std::string AbsoluteValue(std::string_view line);
// The value of a table row: the text after "□ＴＢＬ", without leading ASCII
// white space and one leading full-width space.
std::string TableRowValue(std::string_view line);

} // namespace script
