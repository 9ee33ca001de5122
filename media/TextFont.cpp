/*
 * Finds a text font by trial. CreateTextFont builds the font at the wanted height, has
 * MeasureWidestInk draw the printable ASCII characters off screen and count their ink columns, and
 * goes one pixel lower until the widest fits the cell. The outcome is stored, so a repeated
 * request skips the drawing.
 */
#include "media/TextFont.h"

#include "platform/Fonts.h"

#include <algorithm>
#include <map>
#include <tuple>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

constexpr int kFirstPrintable = 0x21;
constexpr int kLastPrintable = 0x7E;
constexpr int kMinPixelHeight = 6;
constexpr int kInkThreshold = 96; // darkness (0..255) that counts as ink

wxFont MakeFont(const std::string& family, int pixelHeight, const TextFontStyle& style) {
    wxFontInfo info(wxSize(0, pixelHeight));
    info.Family(wxFONTFAMILY_TELETYPE).Weight(style.weight).Italic(style.italic);
    if (!family.empty())
        info.FaceName(family);
    return wxFont(info);
}

// Leftmost and rightmost ink columns within one cell of the image, or an
// empty range (first > last) when the cell has no ink.
std::pair<int, int> InkColumns(const wxImage& image, int x0, int width) {
    int first = width, last = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < width; ++x) {
            // The darkest of the three colour values decides, so coloured edge smoothing counts
            // too: a pixel of 255, 150, 255 has darkness 105 and is ink.
            const int darkness = 255 - std::min({image.GetRed(x0 + x, y), image.GetGreen(x0 + x, y),
                                                 image.GetBlue(x0 + x, y)});
            if (darkness >= kInkThreshold) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    return {first, last};
}

} // namespace

int MeasureWidestInk(const wxFont& font) {
    // Each character starts a third of the way into a cell three times the font's height (at least
    // 32), which leaves room for overhanging ink: height 12 gives a 36-pixel cell with its origin
    // at 12.
    const int cell = std::max(32, 3 * font.GetPixelSize().GetHeight());
    const int count = kLastPrintable - kFirstPrintable + 1;
    wxBitmap bitmap(cell * count, cell, 24);
    {
        // The inner block ends the memory DC, and so releases the bitmap, before the bitmap is
        // converted.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(font);
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        for (int i = 0; i < count; ++i)
            dc.DrawText(wxString(static_cast<char>(kFirstPrintable + i)), cell * i + cell / 3,
                        cell / 4);
    }
    const wxImage image = bitmap.ConvertToImage();
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        const auto [first, last] = InkColumns(image, cell * i, cell);
        // A cell without ink yields a negative count, which max discards.
        widest = std::max(widest, last - first + 1);
    }
    return widest;
}

wxFont CreateTextFont(const std::string& face, int charSet, int pixelHeight,
                      const TextFontStyle& style) {
    using Key = std::tuple<std::string, int, int, bool, bool>;
    static std::map<Key, wxFont> cache;
    const Key key{face, pixelHeight, style.weight, style.italic, style.underlined};
    const auto found = cache.find(key);
    if (found != cache.end())
        return found->second;

    const std::string family = platform::ResolveFontFamily(face);
    wxFont font;
    // A request below 6 starts at 6. If even 6 is too wide, the loop runs out and that font is
    // used anyway.
    for (int h = std::max(pixelHeight, kMinPixelHeight); h >= kMinPixelHeight; --h) {
        font = MakeFont(family, h, style);
        if (MeasureWidestInk(font) <= kTextCellWidth)
            break;
    }
    // The underline spans the whole advance, so it is left out of the measure.
    font.SetUnderlined(style.underlined);
    (void)charSet;
    return cache[key] = font;
}
