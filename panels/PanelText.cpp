#include "panels/PanelText.h"

#include <algorithm>

#include <wx/dc.h>

#include "media/TextFont.h"
#include "media/TextUtil.h"
#include "platform/CodePage.h"

namespace panel_text {

namespace {

constexpr size_t kJapaneseLineBytes = 34;

// Where the line that starts at s ends before the word that starts at
// `word`: at that word, or, when the word itself starts the line (a word too
// long for a line), at the limit.
size_t EndBeforeWord(size_t s, size_t word, size_t limit) {
    return word > s ? word : s + limit;
}

// Where the line that starts at s ends when no space follows the search
// position: all the rest when it fits, else before the last word.
size_t LastLineEnd(const std::string& text, size_t s, size_t word, size_t limit) {
    if (text.size() - s <= limit)
        return text.size();
    return EndBeforeWord(s, word, limit);
}

} // namespace

std::vector<int> WrapLines(const std::string& text, int limit, int maxLines) {
    std::vector<int> lines;
    if (limit <= 0)
        return lines;
    const size_t n = static_cast<size_t>(limit);
    size_t s = 0;      // start of the current line
    size_t search = 0; // where the search for the next space starts
    size_t word = 0;   // start of the word the search is in
    while (s < text.size() && static_cast<int>(lines.size()) < maxLines) {
        const size_t q = text.find(' ', search);
        if (q == std::string::npos) {
            const size_t end = LastLineEnd(text, s, word, n);
            lines.push_back(static_cast<int>(end - s));
            s = end;
            search = end;
            word = end;
            continue;
        }
        if (q - s <= n) {
            search = q + 1;
            word = q + 1;
            continue;
        }
        // The word does not fit: the line ends before it and the next line
        // starts with it; the search goes on one byte into that word.
        const size_t end = EndBeforeWord(s, word, n);
        lines.push_back(static_cast<int>(end - s));
        s = end;
        word = end;
        search = end + 1 <= text.size() ? end + 1 : end;
    }
    return lines;
}

void DrawWrapped(wxDC& dc, const std::string& text, const std::vector<int>& lines,
                 const ByteLayout& layout, const std::function<const wxFont&(size_t)>& fontOf) {
    if (lines.empty())
        return;
    size_t line = 0;
    int column = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        dc.SetFont(fontOf(i));
        dc.DrawText(wxString::FromUTF8(platform::Cp932ToUtf8(std::string(1, text[i]))),
                    layout.x0 + kTextCellWidth * column,
                    layout.y0 + layout.pitch * static_cast<int>(line));
        const bool leadingSpace = text[i] == ' ' && column == 0;
        column = leadingSpace ? 0 : column + 1;
        if (column != lines[line])
            continue;
        if (line + 1 < lines.size()) {
            ++line;
            column = 0;
        } else if (!layout.runOnLastLine) {
            return;
        }
    }
}

std::vector<std::string> JapaneseLines(const std::string& text, int maxLines) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size() && static_cast<int>(lines.size()) < maxLines) {
        size_t take = kJapaneseLineBytes;
        if (pos + take + 2 <= text.size() &&
            IsLineStartProhibited(text.substr(pos + kJapaneseLineBytes, 2)))
            take += 2;
        take = std::min(take, text.size() - pos);
        lines.push_back(text.substr(pos, take));
        pos += take;
    }
    return lines;
}

void DrawCp932(wxDC& dc, const std::string& text, int x, int y) {
    if (!text.empty())
        dc.DrawText(wxString::FromUTF8(platform::Cp932ToUtf8(text)), x, y);
}

} // namespace panel_text
