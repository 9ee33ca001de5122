// Text helpers on code page 932 (Shift-JIS) strings: half-width conversion,
// digit formatting and parsing, the characters that must not begin a line,
// keeping a panel inside the work area, and the character-name tables that
// turn the name keys of the script texts into the names shown to the player.
// A character is one byte, or two when the first is a lead byte.
#pragma once

#include <string>

class wxWindow;

// destination = source with one-byte characters kept, double-byte characters
// that have a one-byte form (full-width ASCII, the ideographic space,
// full-width katakana and their punctuation) replaced by it, voiced katakana
// by the plain half-width letter, and every other double-byte character
// dropped. False when either is missing.
bool ToHalfWidth(const std::string* source, std::string* destination);

// destination = the value's decimal digits, at most 8 and at most width,
// zero-padded on the left to width. The value is divided by 10 for each digit
// written, so it ends 0 when all digits fitted and holds the cut-off high part
// otherwise; a value of 0 or less writes only zeros. Always true.
bool FormatDigits(int* value, std::string& destination, int width);

// Replaces text by its full-width digits "０".."９" as plain digits, taking the
// bytes two at a time from the start (a one-byte character shifts the pairing;
// a last single byte is dropped). False, changing nothing, for an empty text.
bool FullWidthDigitsToAscii(std::string& text);

// FullWidthDigitsToAscii, then *value = the number the remaining digits give
// (0 if none), which is also returned. Numbers past INT_MAX give INT_MAX.
int ParseFullWidthNumber(std::string& text, int* value);

// For a non-empty text: *value = the number its plain digits give in order,
// everything else skipped (0 if none; INT_MAX at most), and text is emptied.
// An empty text changes nothing.
void ParseDigits(std::string& text, int* value);

// Deletes every character that is neither a plain nor a full-width digit; a
// byte of 0x80 or more is taken with the byte after it as one unit.
void KeepDigits(std::string& text);

// Deletes token from the start of text as long as text starts with it (as a
// whole character sequence). An empty token changes nothing.
void RemoveLeading(std::string& text, const std::string& token);

// True when the last two bytes of text (all of it when shorter) are one of
// the characters that must not begin a line (、。！？, small kana, ・, the
// ideographic space, 々, ～).
bool IsLineStartProhibited(const std::string& text);

// Moves the window, keeping its size, so that it lies inside the desktop's
// work area as far as it fits (a window too wide or tall ends aligned left or
// top), and has it repainted. Needs the GUI.
void KeepWindowOnScreen(wxWindow* window);

// Replaces, row by row of the name table, every name key in an English text
// line by the Japanese edition's Latin name (originalNames) or the English
// edition's name.
void ReplaceNamesLatin(bool originalNames, std::string& text);

// With originalNames, replaces only the two parenthesised keys by their bare
// kanji; otherwise replaces every key by the English edition's katakana name.
void ReplaceNamesJapanese(bool originalNames, std::string& text);
