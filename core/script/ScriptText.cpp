/*
 * Passes the character-aware searches on to the platform layer and builds the value rules of
 * section lines and table rows on top of them. Both value functions cut the text after their
 * marker word, then trim ASCII space, then deal with the full-width space.
 */
#include "core/script/ScriptText.h"

#include "core/script/ScriptWords.h"
#include "platform/CodePage.h"

namespace script {
namespace {

bool IsAsciiSpace(char c) {
    // The range covers TAB, LF, VT, FF and CR.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Everything after the first occurrence of word (the whole text if absent).
std::string_view After(std::string_view text, std::string_view word) {
    const std::size_t at = Find(text, word);
    return at == std::string_view::npos ? text : text.substr(at + word.size());
}

} // namespace

std::size_t CharLength(std::string_view text, std::size_t pos) {
    return platform::MbCharLength(text, pos);
}

std::size_t Find(std::string_view text, std::string_view word, std::size_t from) {
    return platform::MbFind(text, word, from);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    platform::MbReplaceAll(text, from, to);
}

void TrimLeadingAsciiSpace(std::string& text) {
    std::size_t n = 0;
    while (n < text.size() && IsAsciiSpace(text[n]))
        ++n;
    text.erase(0, n);
}

void RemoveOneLeadingIdeoSpace(std::string& text) {
    // A byte comparison suffices, as offset 0 is always a character boundary.
    if (StartsWith(text, kIdeoSpace))
        text.erase(0, kIdeoSpace.size());
}

std::string AbsoluteValue(std::string_view line) {
    std::string value(After(line, kAbsolute));
    TrimLeadingAsciiSpace(value);
    const std::size_t space = Find(value, kIdeoSpace);
    if (space != std::string::npos)
        value.erase(0, space + kIdeoSpace.size());
    return value;
}

std::string TableRowValue(std::string_view line) {
    std::string value(After(line, kTableRow));
    TrimLeadingAsciiSpace(value);
    RemoveOneLeadingIdeoSpace(value);
    return value;
}

} // namespace script
