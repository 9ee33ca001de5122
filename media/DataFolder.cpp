#include "media/DataFolder.h"

#include <clocale>
#include <vector>

#include <unistd.h>

std::string g_strDataPath;
bool g_bJapaneseFont = false;

namespace {

constexpr int kShiftJisCharSet = 128;
constexpr int kAnsiCharSet = 0;

// The full file name of the running program, empty when it cannot be read.
std::string ProgramFileName() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

void InitDataPath() {
    const std::string program = ProgramFileName();
    const size_t slash = program.find_last_of("/\\");
    g_strDataPath = slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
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
