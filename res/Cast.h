// The cast of the game and the tables built on it. Texts are UTF-8 here; the
// engine works in code page 932 and converts them once where it needs them.
// Both programs and the demo-data builder read the cast from this one place.
#pragma once

#include <array>

namespace cast {

constexpr int kHeroineCount = 12;
constexpr int kCharacterCount = 15; // 12 heroines, two other characters, the player (14)
constexpr int kPlayer = 14;

struct Character {
    const char* familyJ;     // Japanese family name
    const char* givenJ;      // Japanese given name
    const char* initial;     // first character of the Japanese given name
    const char* latinGiven;  // the Japanese edition's Latin given name
    const char* englishName; // the English edition's name
    const char* katakana;    // the English edition's name in katakana
    const char* voiceFolder; // folder (and archive) of the character's voices, "" for none
    unsigned colour;         // the character's palette colour, 0xRRGGBB
};

extern const std::array<Character, kCharacterCount> kCharacters;

// One row of the character-name table, applied in row order. Rows 19 and 23
// (indices 18 and 22) have a key in full-width parentheses and its bare kanji.
struct NameRow {
    const char* key;
    const char* latinJ;   // the Japanese edition's name in Latin letters
    const char* english;  // the English edition's name
    const char* katakana; // the English edition's name in katakana
    const char* bare;     // the key without its parentheses, or nullptr
};

constexpr int kNameRowCount = 26;
extern const std::array<NameRow, kNameRowCount> kNameTable;

// The default player name; its Japanese words are also the placeholders that
// script texts use for the player's family and given name.
constexpr const char* kPlayerFamilyJ = "相沢";
constexpr const char* kPlayerGivenJ = "拓海";
constexpr const char* kPlayerFamilyLatin = "Aizawa";
constexpr const char* kPlayerGivenLatin = "Takumi";
constexpr const char* kFamilyPlaceholder = kPlayerFamilyJ;
constexpr const char* kGivenPlaceholder = kPlayerGivenJ;

} // namespace cast
