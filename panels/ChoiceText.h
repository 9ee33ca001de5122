// Text drawing shared by the answer and topic panels: an English choice drawn
// one byte at a time on a 6-pixel grid with one italic span, and a Japanese
// choice centred in its rectangle.
#pragma once

#include <string>

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>

namespace choice_text {

// Advance of one English character.
inline constexpr int kCharAdvance = 6;

// Left edge of a line of `length` characters centred on `centre`.
inline int CentredStart(int centre, int length) {
    return centre - 3 * length;
}

// Draws text (its span parentheses already removed) from (x, y), character i
// in the italic font when start <= i < end.
void DrawSpanLine(wxDC& dc, const std::string& text, int x, int y, int start, int end,
                  const wxFont& normal, const wxFont& italic, const wxColour& colour);

// The one-span rule: removes the first "(" or ")" of the text and the next
// one after it; the characters between them [start, end) form the span.
// start and end are -1 when there is no complete pair (a lone first
// parenthesis is still removed).
void TakeItalicSpan(std::string& text, int& start, int& end);

// Draws an English choice with its one span (see TakeItalicSpan) centred on
// `centre` from top y: in black, or pressed one pixel right and down in
// pressedColour.
void DrawChoice(wxDC& dc, const std::string& text, int centre, int y, bool pressed,
                const wxFont& normal, const wxFont& italic, const wxColour& pressedColour);

// Draws a code page 932 text horizontally centred in rect, from its top.
void DrawCentred(wxDC& dc, const std::string& text, const wxRect& rect, const wxFont& font,
                 const wxColour& colour);

// Cuts the next field ended by the code page 932 separator off the front of
// the text; empty, with the text left as it is, when no separator is left.
std::string TakeField(std::string& text, const std::string& separator);

// Japanese text colour of the panels.
inline const wxColour kNavy(0, 0, 128);

} // namespace choice_text
