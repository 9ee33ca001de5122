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
constexpr const char* kFixedPitchFamily = "monospace";

wxFont MakeFont(const std::string& family, int pixelHeight, const TextFontStyle& style) {
    wxFontInfo info(wxSize(0, pixelHeight));
    info.Family(wxFONTFAMILY_TELETYPE).Weight(style.weight).Italic(style.italic);
    if (!family.empty())
        info.FaceName(family);
    return wxFont(info);
}

// Leftmost and rightmost ink columns within one cell of the image (rows
// [top, bottom), all rows by default), or an empty range (first > last) when
// the cell has no ink.
std::pair<int, int> InkColumns(const wxImage& image, int x0, int width, int top = 0,
                               int bottom = -1) {
    if (bottom < 0)
        bottom = image.GetHeight();
    int first = width, last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < width; ++x) {
            const int darkness = 255 - std::min({image.GetRed(x0 + x, y), image.GetGreen(x0 + x, y),
                                                 image.GetBlue(x0 + x, y)});
            if (darkness >= kInkThreshold) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    return {first, last};
}

// The lowest row of the text's ink (see InkColumns), drawn at the top of a
// bitmap; -1 without ink.
int LowestInkRow(const wxFont& font, const wxString& text) {
    const int size = std::max(32, 3 * font.GetPixelSize().GetHeight());
    wxBitmap bitmap(size, size, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(font);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(text, size / 4, size / 4);
    }
    const wxImage image = bitmap.ConvertToImage();
    for (int y = image.GetHeight() - 1; y >= 0; --y)
        if (InkColumns(image, 0, image.GetWidth(), y, y + 1).first < image.GetWidth())
            return y;
    return -1;
}

// The largest font of the family up to the height asked for whose every
// printable one-byte character fits the cell.
wxFont FitToCell(const std::string& family, int pixelHeight, const TextFontStyle& style) {
    wxFont font;
    for (int h = std::max(pixelHeight, kMinPixelHeight); h >= kMinPixelHeight; --h) {
        font = MakeFont(family, h, style);
        if (MeasureWidestInk(font) <= kTextCellWidth)
            break;
    }
    return font;
}

} // namespace

bool DrawsStopAndCommaApart(const wxFont& font) {
    // Letters without descenders stand on the baseline.
    const int baseline = std::max(LowestInkRow(font, "n"), LowestInkRow(font, "x"));
    return baseline >= 0 && LowestInkRow(font, ".") <= baseline &&
           LowestInkRow(font, ",") > baseline;
}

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

    wxFont font = FitToCell(platform::ResolveFontFamily(face), pixelHeight, style);
    // Some faces (a Japanese gothic at 12 pixels) set the full stop as low
    // as a comma; the English text then takes the fixed-pitch family, and
    // the double-byte characters come from a Japanese family as Pango falls
    // back to one for them.
    if (!DrawsStopAndCommaApart(font)) {
        const wxFont fixed =
            FitToCell(platform::ResolveFontFamily(kFixedPitchFamily), pixelHeight, style);
        if (DrawsStopAndCommaApart(fixed))
            font = fixed;
    }
    // The underline spans the whole advance, so it is left out of the measure.
    font.SetUnderlined(style.underlined);
    (void)charSet;
    return cache[key] = font;
}
