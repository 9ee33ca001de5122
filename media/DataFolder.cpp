/*
 * Holds the data folder and the Japanese-font flag as plain globals without locking. The face,
 * character set and height getters each derive their answer from that one flag at every call, so
 * they switch together when SetJapaneseFont changes it.
 */
#include "media/DataFolder.h"

#include "platform/DataPath.h"

#include <clocale>

std::string g_strDataPath;
bool g_bJapaneseFont = false;

namespace {

constexpr int kShiftJisCharSet = 128;
constexpr int kAnsiCharSet = 0;

} // namespace

void InitDataPath() {
    g_strDataPath = platform::GetProgramFolder();
}

std::string GetDataPath() {
    return g_strDataPath;
}

void SetDataPath(const std::string& path) {
    g_strDataPath = path;
}

void SetJapaneseFont(bool installed) {
    std::setlocale(LC_ALL, "");
    g_bJapaneseFont = installed;
}

bool IsJapaneseFont() {
    return g_bJapaneseFont;
}

std::string GetTextFontFace() {
    return g_bJapaneseFont ? "MS Gothic" : "Courie";
}

int GetTextCharSet() {
    return g_bJapaneseFont ? kShiftJisCharSet : kAnsiCharSet;
}

int GetTextFontHeight() {
    return g_bJapaneseFont ? 12 : 14;
}
