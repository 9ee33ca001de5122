// Text layout and drawing shared by the guide and diary panels: English text
// wrapped at spaces and drawn one byte per 6-pixel cell, Japanese text cut
// into lines of 17 double-byte characters.
#pragma once

#include <functional>
#include <string>
#include <vector>

class wxDC;
class wxFont;

namespace panel_text {

// Line lengths (in bytes) of an English text laid out at most `limit` bytes a
// line, at most `maxLines` lines. A line ends before the word that would pass
// the limit and keeps the space in front of it. A single word longer than the
// limit is cut at the limit.
std::vector<int> WrapLines(const std::string& text, int limit, int maxLines);

// Where and how DrawWrapped draws.
struct ByteLayout {
    int x0 = 0;     // x of column 0
    int y0 = 0;     // y of line 0
    int pitch = 14; // line pitch
    // True: past the last line's length the column keeps growing on that
    // line (the rest of the text runs on to the right). False: drawing ends.
    bool runOnLastLine = false;
};

// Draws the text one byte at a time at x0 + 6 * column, y0 + pitch * line,
// moving to the next line when the column reaches the line's length. A space
// drawn in column 0 takes no column. fontOf(i) gives the font of byte i.
void DrawWrapped(wxDC& dc, const std::string& text, const std::vector<int>& lines,
                 const ByteLayout& layout, const std::function<const wxFont&(size_t)>& fontOf);

// The lines of a Japanese text: each the next 34 bytes, or 36 when the
// character at bytes 34..35 may not begin a line; a shorter remainder whole.
// At most maxLines lines.
std::vector<std::string> JapaneseLines(const std::string& text, int maxLines);

// Draws code page 932 text at (x, y) in the dc's current font and colour.
void DrawCp932(wxDC& dc, const std::string& text, int x, int y);

} // namespace panel_text
