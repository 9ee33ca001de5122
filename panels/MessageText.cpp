/*
 * Decides where each character of a dialogue line goes and which are italic, without drawing
 * anything. ExtractSpans must run before WrapRows, because removing parentheses shifts the
 * positions that rows are cut at. During the reveal TakeItalic, NextColumn and NextRowIfFull are
 * applied to each character in turn, while NextJapanesePlace alone steps the Japanese text.
 */
#include "panels/MessageText.h"

#include <algorithm>

#include "core/script/ScriptWords.h"
#include "media/TextUtil.h"

namespace message_text {

namespace {

constexpr std::pair<int, int> kFreeSpan{-1, -1};

bool IsFree(const std::pair<int, int>& span) {
    return span.first == -1;
}

} // namespace

void ExtractSpans(std::string& english, Spans& spans) {
    spans.fill(kFreeSpan);
    int used = 0;
    while (english.find_first_of("()") != std::string::npos) {
        const std::size_t open = english.find('(');
        // No "(" is left, so this ")" closes nothing and is removed without using a slot.
        if (open == std::string::npos) {
            english.erase(english.find(')'), 1);
            continue;
        }
        english.erase(open, 1);
        const std::size_t close = english.find_first_of("()");
        if (close != std::string::npos)
            english.erase(close, 1);
        if (used == kSpanSlots)
            continue; // beyond the tenth span: taken out, nothing italic
        // The end is exclusive and counts in the stripped text: "a (b) c" becomes "a b c" with the
        // span (2, 3). An unclosed span gets end -1, which TakeItalic discards without italics.
        spans[used].first = static_cast<int>(open);
        spans[used].second = close == std::string::npos ? -1 : static_cast<int>(close);
        ++used;
    }
}

RowLengths WrapRows(const std::string& english) {
    RowLengths rows{};
    const int n = static_cast<int>(english.size());
    int row = 0;
    int scan = 0;
    while (row < kWrapRows) {
        // Row 3 can be left out of the sum, since cutting it ends the loop.
        const int start = rows[0] + rows[1] + rows[2];
        const std::size_t found = english.find(' ', static_cast<std::size_t>(scan));
        if (found == std::string::npos) {
            const int rest = n - start;
            if (rest <= kRowColumns) {
                rows[row] = rest;
            } else {
                // The last word does not fit and moves down a row. The row is at most 3 here, so
                // the index stays within the array.
                rows[row] = scan - start;
                rows[row + 1] = rest - rows[row];
            }
            return rows;
        }
        const int space = static_cast<int>(found);
        // Here scan is one past the last space that fits. With spaces at 40 and 50 in a 60-byte
        // line, row 0 gets 41 bytes and row 1 the other 19. A space exactly 48 past the start
        // still fits, giving a row length of 49.
        if (space - start <= kRowColumns) {
            scan = space + 1;
        } else {
            rows[row] = scan - start;
            ++row;
            ++scan; // the same space is found again and tested against the new row
        }
    }
    // More than four rows of words: the rest stays in the last row.
    rows[kLastRow] = n - (rows[0] + rows[1] + rows[2] + rows[3]);
    return rows;
}

bool TakeItalic(Spans& spans, int index) {
    std::pair<int, int>& current = spans[0];
    if (IsFree(current) || current.first > index)
        return false;
    if (current.second > index)
        return true;
    // The span is spent, so the next used one moves into slot 0; the byte at the end position
    // itself is upright.
    current = kFreeSpan;
    const auto next = std::find_if(spans.begin() + 1, spans.end(),
                                   [](const std::pair<int, int>& s) { return !IsFree(s); });
    if (next != spans.end()) {
        current = *next;
        *next = kFreeSpan;
    }
    return false;
}

int NextColumn(int column, char byte) {
    ++column;
    if (column == 1 && byte == ' ')
        column = 0;
    return column;
}

void NextRowIfFull(const RowLengths& lengths, int& column, int& row) {
    if (row >= kLastRow)
        return;
    if (column >= lengths[static_cast<std::size_t>(row)]) {
        ++row;
        column = 0;
    }
}

void NextJapanesePlace(const std::string& character, const std::string& next, int& column,
                       int& row) {
    ++column;
    if (column == 1 && character == script::kIdeoSpace) {
        column = 0;
    } else if (column == kJapaneseRow) {
        // After the 30th character the column stays at 30 if the next one may not begin a line;
        // that one hangs there, and drawing it makes the column 31, which starts the new row.
        if (next.empty() || !IsLineStartProhibited(next)) {
            ++row;
            column = 0;
        }
    } else if (column > kJapaneseRow) {
        ++row;
        column = 0;
    }
}

} // namespace message_text
