// Text fonts of the panels and dialogs. The game asks for a face ("MS Gothic"
// or "Courie"), a character set and a height in pixels; CreateTextFont turns
// these into an installed font whose one-byte characters fit the game's
// 6-pixel character cells, so that text drawn one byte at a time at 6-pixel
// steps never overlaps.
#pragma once

#include <string>

#include <wx/font.h>

// Width in pixels of the cell of a one-byte character.
constexpr int kTextCellWidth = 6;

struct TextFontStyle {
    int weight = 400; // 100..900, 400 normal, 700 bold
    bool italic = false;
    bool underlined = false;
};

// A font of the installed family that stands for the face (fontconfig, see
// platform/Fonts.h), at the largest pixel height up to the one asked for at
// which no printable one-byte character inks more than kTextCellWidth columns.
// A family that sets the full stop like a comma at that height gives way to
// the fixed-pitch family (DrawsStopAndCommaApart).
// The character set only chooses the encoding the text is drawn from; the
// game converts Shift-JIS text before drawing, so it does not change the font.
// Results are kept per request. Needs the GUI.
wxFont CreateTextFont(const std::string& face, int charSet, int pixelHeight,
                      const TextFontStyle& style = {});

// True when the font sets the full stop on the baseline and lets the comma
// reach below it, so that the two read apart. Needs the GUI.
bool DrawsStopAndCommaApart(const wxFont& font);

// Columns of ink (pixels clearly darker than the background) that the widest
// printable one-byte character of the font covers. Needs the GUI.
int MeasureWidestInk(const wxFont& font);
