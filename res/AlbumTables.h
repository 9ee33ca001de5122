// Content tables of the album and of the save files, shared by both programs
// and the demo-data builder.
#pragma once

namespace album {

constexpr int kPages = 12;       // one album page per heroine
constexpr int kGameSlots = 26;   // slots of a page in the game
constexpr int kViewerSlots = 30; // slots of a page in the album viewer
constexpr int kFlagWords = 20;   // album flags per heroine in a Japanese-edition save

// [page][slot] -> CG number; every row is a permutation of 0..25.
extern const int g_aCgOrder[kPages][kGameSlots];

// The album viewer's [page][slot] -> CG number over 30 slots; every row is a
// permutation of 0..29.
extern const int g_aSlotCg[kPages][kViewerSlots];

// [heroine][flag] -> word position of that flag within the heroine's 20 words
// of a Japanese-edition save; every row is a permutation of 0..19.
extern const int g_aFlagOrder[kPages][kFlagWords];

} // namespace album
