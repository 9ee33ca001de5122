#include "panels/ChoiceText.h"

#include "platform/CodePage.h"

namespace choice_text {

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

void DrawCentred(wxDC& dc, const std::string& text, const wxRect& rect, const wxFont& font,
                 const wxColour& colour) {
    if (text.empty())
        return;
    dc.SetFont(font);
    dc.SetTextForeground(colour);
    const wxString unicode = wxString::FromUTF8(platform::Cp932ToUtf8(text));
    const int width = dc.GetTextExtent(unicode).GetWidth();
    dc.DrawText(unicode, rect.GetLeft() + (rect.GetWidth() - width) / 2, rect.GetTop());
}

} // namespace choice_text
