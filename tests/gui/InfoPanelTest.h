// Helpers of the information panel tests: sheets whose every pixel tells
// where in the sheet it came from, so that a back-buffer pixel names the
// sheet rectangle copied there.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/gui/ChoicePanelTest.h"
#include "tests/support/Cp932Text.h"

namespace vlmtest {

// The colour of sheet pixel (x, y): x in the high 12 bits, y in the low 12.
inline uint32_t SheetPixel(int x, int y) {
    return (uint32_t(x) << 12) | uint32_t(y);
}

// A sheet of the given size coloured by SheetPixel.
inline std::string PlaceSheet(int width, int height) {
    return MakeBmp24(width, height, SheetPixel);
}

// A picture of one colour.
inline std::string SolidBmp(int width, int height, uint32_t colour) {
    return MakeBmp24(width, height, [colour](int, int) { return colour; });
}

// The back-buffer pixel at (x, y) came from sheet pixel (sx, sy).
inline ::testing::AssertionResult CameFrom(const wxImage& back, int x, int y, int sx, int sy) {
    const uint32_t got = PixelAt(back, x, y);
    if (got == SheetPixel(sx, sy))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << x << "," << y << ") holds sheet (" << (got >> 12) << "," << (got & 0xFFF)
           << "), expected (" << sx << "," << sy << ")";
}

// Writes the archive "<name>.ARC" of the panel data folder.
inline void WriteArchive(const PanelDataFolder& data, const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& entries) {
    ArchiveWriter writer;
    for (const auto& [entry, bytes] : entries)
        writer.Add(entry, bytes);
    writer.Write((data.Dir().Path() / (name + ".ARC")).string());
}

} // namespace vlmtest
