#include "core/script/ScriptText.h"

#include "core/script/ScriptWords.h"

namespace script {
namespace {

bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool IsAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Everything after the first occurrence of word (the whole text if absent).
std::string_view After(std::string_view text, std::string_view word) {
    const std::size_t at = Find(text, word);
    return at == std::string_view::npos ? text : text.substr(at + word.size());
}

} // namespace

std::size_t CharLength(std::string_view text, std::size_t pos) {
    if (pos >= text.size())
        return 0;
    return IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

std::size_t Find(std::string_view text, std::string_view word, std::size_t from) {
    if (from > text.size())
        return std::string_view::npos;
    for (std::size_t i = from; i + word.size() <= text.size();) {
        if (text.compare(i, word.size(), word) == 0)
            return i;
        i += CharLength(text, i);
    }
    return std::string_view::npos;
}

void TrimLeadingAsciiSpace(std::string& text) {
    std::size_t n = 0;
    while (n < text.size() && IsAsciiSpace(text[n]))
        ++n;
    text.erase(0, n);
}

void RemoveOneLeadingIdeoSpace(std::string& text) {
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
