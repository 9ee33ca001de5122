/*
 * Draws English choices byte by byte on a fixed grid and Japanese ones centred by measured width,
 * and cuts fields off the front of a text. DrawChoice works on a copy: TakeItalicSpan strips the
 * brackets and yields the span, the shortened length then fixes the left edge, and DrawSpanLine
 * paints from there. Texts stay in code page 932 until the moment they are drawn.
 */
#include "panels/ChoiceText.h"

#include "platform/CodePage.h"

namespace choice_text {

// An empty result has two meanings: a text that begins with the separator also gives an empty
// field, but then it loses that separator.
std::string TakeField(std::string& text, const std::string& separator) {
    const std::size_t at = platform::MbFind(text, separator);
    if (at == std::string::npos)
        return {};
    std::string field = text.substr(0, at);
    text.erase(0, at + separator.size());
    return field;
}

void DrawSpanLine(wxDC& dc, const std::string& text, int x, int y, int start, int end,
                  const wxFont& normal, const wxFont& italic, const wxColour& colour) {
    dc.SetTextForeground(colour);
    for (std::size_t i = 0; i < text.size(); ++i, x += kCharAdvance) {
        const int index = static_cast<int>(i);
        dc.SetFont(index >= start && index < end ? italic : normal);
        const wxString glyph = wxString::FromUTF8(platform::Cp932ToUtf8(text.substr(i, 1)));
        if (!glyph.empty())
            dc.DrawText(glyph, x, y);
    }
}

// With "a(b)c" the first bracket goes at 1, leaving "ab)c", and the second at 2, leaving "abc", so
// the span is [1, 2), just the b.
void TakeItalicSpan(std::string& text, int& start, int& end) {
    start = -1;
    end = -1;
    const std::size_t first = text.find_first_of("()");
    if (first == std::string::npos)
        return;
    text.erase(first, 1);
    const std::size_t second = text.find_first_of("()");
    if (second == std::string::npos)
        return;
    text.erase(second, 1);
    start = static_cast<int>(first);
    end = static_cast<int>(second);
}

void DrawChoice(wxDC& dc, const std::string& text, int centre, int y, bool pressed,
                const wxFont& normal, const wxFont& italic, const wxColour& pressedColour) {
    std::string shown = text;
    int start = -1;
    int end = -1;
    TakeItalicSpan(shown, start, end);
    const int offset = pressed ? 1 : 0;
    const int x = CentredStart(centre, static_cast<int>(shown.size())) + offset;
    DrawSpanLine(dc, shown, x, y + offset, start, end, normal, italic,
                 pressed ? pressedColour : *wxBLACK);
}

void DrawCentred(wxDC& dc, const std::string& text, const wxRect& rect, const wxFont& font,
                 const wxColour& colour) {
    if (text.empty())
        return;
    dc.SetFont(font);
    dc.SetTextForeground(colour);
    const wxString unicode = wxString::FromUTF8(platform::Cp932ToUtf8(text));
    // The font must be set before measuring; a text wider than the rectangle sticks out equally on
    // both sides.
    const int width = dc.GetTextExtent(unicode).GetWidth();
    dc.DrawText(unicode, rect.GetLeft() + (rect.GetWidth() - width) / 2, rect.GetTop());
}

} // namespace choice_text
