// Reference images of panel text: the glyphs a panel should show, drawn with
// the game's text font at the places its layout gives them on a solid
// background, to compare with the panel's back buffer pixel for pixel. A
// glyph one pixel off, in another colour or in the other font shows as a
// difference.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "media/DataFolder.h"
#include "media/TextFont.h"
#include "tests/gui/PanelFixture.h"

namespace vlmtest {

// A font of the game's recipe: the text font's face at a pixel height (0:
// the text font's own height), weight and slant.
inline wxFont GameFont(int height = 0, int weight = 400, bool italic = false) {
    TextFontStyle style;
    style.weight = weight;
    style.italic = italic;
    return CreateTextFont(GetTextFontFace(), GetTextCharSet(),
                          height > 0 ? height : GetTextFontHeight(), style);
}

// The panels' text font, upright or italic.
inline wxFont GameTextFont(bool italic = false) {
    return GameFont(0, 400, italic);
}

// One text drawn at one place (UTF-8: a character, or a whole line): in the
// text font (italic where asked) unless a font is given, and in the
// reference's colour unless a colour is given.
struct RefGlyph {
    std::string utf8;
    wxPoint at;
    bool italic = false;
    wxFont font = wxNullFont;
    wxColour colour = wxNullColour;
};

// Single-byte text drawn one byte per 6-pixel cell from the origin, the bytes
// [spanStart, spanEnd) italic.
inline std::vector<RefGlyph> CellLine(const std::string& text, const wxPoint& origin,
                                      int spanStart = -1, int spanEnd = -1) {
    std::vector<RefGlyph> glyphs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int index = static_cast<int>(i);
        glyphs.push_back({text.substr(i, 1), origin + wxPoint(6 * index, 0),
                          index >= spanStart && index < spanEnd});
    }
    return glyphs;
}

// A line whose origin is horizontally centred in rect (halves truncated),
// at the rectangle's top.
inline RefGlyph CentredIn(const std::string& utf8, const wxRect& rect) {
    wxBitmap scratch(1, 1, 24);
    wxMemoryDC dc(scratch);
    dc.SetFont(GameTextFont());
    const int width = dc.GetTextExtent(wxString::FromUTF8(utf8)).GetWidth();
    return {utf8, {rect.GetLeft() + (rect.GetWidth() - width) / 2, rect.GetTop()}};
}

inline void Append(std::vector<RefGlyph>& to, const std::vector<RefGlyph>& glyphs) {
    to.insert(to.end(), glyphs.begin(), glyphs.end());
}

// An image of the size filled with the background, the glyphs drawn on it
// in the colour with a transparent text background.
inline wxImage RenderReference(const wxSize& size, uint32_t background,
                               const std::vector<RefGlyph>& glyphs, const wxColour& colour) {
    wxBitmap bitmap(size.GetWidth(), size.GetHeight(), 24);
    {
        wxMemoryDC dc(bitmap);
        const wxColour fill((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF);
        dc.SetBackground(wxBrush(fill));
        dc.Clear();
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        const wxFont upright = GameTextFont(false);
        const wxFont italic = GameTextFont(true);
        for (const RefGlyph& glyph : glyphs) {
            dc.SetFont(glyph.font.IsOk() ? glyph.font : glyph.italic ? italic : upright);
            dc.SetTextForeground(glyph.colour.IsOk() ? glyph.colour : colour);
            dc.DrawText(wxString::FromUTF8(glyph.utf8), glyph.at);
        }
    }
    return bitmap.ConvertToImage();
}

// Empty when the images agree on every pixel of rect; otherwise where they
// first differ (row by row) and the two colours.
inline std::string FirstDifference(const wxImage& actual, const wxImage& expected,
                                   const wxRect& rect) {
    for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
        for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x)
            if (PixelAt(actual, x, y) != PixelAt(expected, x, y)) {
                std::ostringstream out;
                out << "(" << x << ", " << y << ") is " << std::hex << PixelAt(actual, x, y)
                    << ", expected " << PixelAt(expected, x, y);
                return out.str();
            }
    return {};
}

// The rect of the image shows exactly the glyphs in the colour on the
// background, and nothing else; the glyphs do ink the rect.
inline ::testing::AssertionResult ShowsText(const wxImage& image, const wxRect& rect,
                                            uint32_t background,
                                            const std::vector<RefGlyph>& glyphs,
                                            const wxColour& colour) {
    const wxImage reference = RenderReference(image.GetSize(), background, glyphs, colour);
    int ink = 0;
    for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
        for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x)
            ink += PixelAt(reference, x, y) != background ? 1 : 0;
    if (!glyphs.empty() && ink == 0)
        return ::testing::AssertionFailure() << "the reference text draws nothing in the rectangle";
    const std::string difference = FirstDifference(image, reference, rect);
    if (!difference.empty())
        return ::testing::AssertionFailure() << difference;
    return ::testing::AssertionSuccess();
}

} // namespace vlmtest
