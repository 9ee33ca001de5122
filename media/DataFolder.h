// The data folder and the text-font choice: two pieces of process-wide state
// that nearly every part of both programs reads. Both are set during start-up
// on the user-interface thread and only read afterwards.
#pragma once

#include <string>

// The absolute data folder (code page 932), ending with a separator once set;
// empty until InitDataPath runs. Paths below it are built by appending the
// engine's folder and file names ("Bmp\PART_COM.BMP").
extern std::string g_strDataPath;
// True when a font family of the Shift-JIS character set is installed.
extern bool g_bJapaneseFont;

// Sets the data folder to the folder of the running program, separator kept;
// empty when the program's own file name cannot be had.
void InitDataPath();
std::string GetDataPath();
// Replaces the data folder; the caller passes a folder ending with a separator.
void SetDataPath(const std::string& path);

// Sets the C library's locale to the user's default, then records whether a
// Shift-JIS font family is installed.
void SetJapaneseFont(bool installed);
bool IsJapaneseFont();
// "MS Gothic" with a Japanese font, "Courie" without.
std::string GetTextFontFace();
// 128 (Shift-JIS) with a Japanese font, 0 (ANSI) without.
int GetTextCharSet();
// Text font height in pixels: 12 with a Japanese font, 14 without.
int GetTextFontHeight();
