// The text layout of the message panel that needs no window: italic spans
// taken out of an English line, the English line cut into rows, the column
// and row stepping of the reveal, and the Japanese row rule. The panel draws
// what these decide.
#pragma once

#include <array>
#include <string>
#include <utility>

namespace message_text {

constexpr int kRows = 5;         // English rows 0..4; row 4 only takes what rows 0..3 leave
constexpr int kWrapRows = 4;     // rows cut by the word wrap
constexpr int kRowColumns = 48;  // columns of an English row
constexpr int kSpanSlots = 10;   // italic spans of one line
constexpr int kJapaneseRow = 30; // characters of a Japanese row, without a hanging one
constexpr int kLastRow = kRows - 1;

using Spans = std::array<std::pair<int, int>, kSpanSlots>;
using RowLengths = std::array<int, kRows>;

// English character places and the continue glyph's place.
constexpr int EnglishX(int column) {
    return 115 + 6 * column;
}
constexpr int EnglishY(int row) {
    return 16 + 21 * row;
}
constexpr int GlyphY(int row) {
    return 14 + 21 * row;
}
// Japanese character places (bilingual layout).
constexpr int JapaneseX(int column) {
    return 32 + 12 * column;
}
constexpr int JapaneseY(int row) {
    return 116 + 21 * row;
}

// Takes every "(" and ")" out of the line. Each "(" opens a span in the next
// free slot (start = its position) that the first parenthesis of either kind
// left in the line then closes (end = that position; -1 when none is left).
// Spans beyond the tenth are taken out without making anything italic. All
// slots are set free (-1, -1) first.
void ExtractSpans(std::string& english, Spans& spans);

// Cuts the line into rows of at most 48 columns before the space that closes
// a row; a row's length counts that space. Only the last word may go to row
// 4; text that rows 0..3 cannot hold in any other way is kept in row 4, so
// the lengths always add up to the line's length.
RowLengths WrapRows(const std::string& english);

// The reveal's italic decision for byte `index`, consuming the spans as the
// reveal passes them: slot 0 is the current span.
bool TakeItalic(Spans& spans, int index);

// The column after drawing `byte` at `column`: one more, except that a space
// at the start of a row takes no column.
int NextColumn(int column, char byte);

// The row and column of the next English character after one was drawn,
// given the column NextColumn returned: the next row starts when the row's
// length is reached; row 4 is the last and takes all the rest.
void NextRowIfFull(const RowLengths& lengths, int& column, int& row);

// The Japanese column and row after drawing `character` (two bytes) at
// `column`; `next` is the following character (empty at the end). A
// full-width space at the start of a row takes no column; a row holds 30
// characters and a 31st that may not begin a line.
void NextJapanesePlace(const std::string& character, const std::string& next, int& column,
                       int& row);

} // namespace message_text
