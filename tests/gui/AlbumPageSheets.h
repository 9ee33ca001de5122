// Album page sheets of the album tests: each pixel names its heroine's page
// and its place on the sheet, so a back-buffer pixel names the slot copied.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <wx/gdicmn.h>

#include "panels/AlbumPanel.h"
#include "tests/gui/PanelFixture.h"

namespace vlmtest {

// The colour of pixel (x, y) of the heroine's page sheet.
inline uint32_t PagePixel(int heroine, int x, int y) {
    return uint32_t(heroine) << 20 | uint32_t(x) << 10 | uint32_t(y);
}

// Adds every page sheet, coloured by PagePixel, to the archive entries.
inline void AddPageSheets(std::vector<std::pair<std::string, std::string>>& entries) {
    for (int h = 0; h < kAlbumPages; ++h)
        entries.emplace_back(AlbumPageSheetPath(h).substr(4),
                             MakeBmp24(256, 384, [h](int x, int y) { return PagePixel(h, x, y); }));
}

// A point inside the picture of a slot.
inline wxPoint InsideSlot(int slot) {
    return g_aSlotPos[slot] + wxPoint(10, 10);
}

} // namespace vlmtest
