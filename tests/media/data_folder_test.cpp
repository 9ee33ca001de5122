/*
 * Checks the program-wide settings for the data folder and the text font. InitDataPath derives the
 * folder from the running program, and SetDataPath replaces it. SetJapaneseFont switches face,
 * character set and height together and also takes over the locale from the environment. These
 * settings outlive a single test, so the font tests put the flag back at their end.
 */
#include "media/DataFolder.h"
#include "platform/DataPath.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(DataFolder, InitSetsTheProgramsOwnFolder) {
    InitDataPath();
    const std::string data = GetDataPath();
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.back(), '/');
    // On Linux this link names the running executable, which gives the expected folder
    // independently of the code under test.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(data, program.parent_path().string() + "/");
    // Game paths use backslashes; the conversion must turn them into the separators of the file
    // system.
    EXPECT_EQ(platform::ToFileSystemPath(GetDataPath() + "Bmp\\PART_COM.BMP"),
              (program.parent_path() / "Bmp" / "PART_COM.BMP").string());

    SetDataPath("/media/cdrom/Velmora/");
    EXPECT_EQ(GetDataPath(), "/media/cdrom/Velmora/");
    EXPECT_EQ(g_strDataPath, "/media/cdrom/Velmora/");
}

TEST(TextFontSettings, FaceCharSetAndHeightSwitchTogether) {
    struct Case {
        int argument;
        bool japanese;
        const char* face;
        int charSet;
        int height;
    } const cases[] = {
        {0, false, "Courie", 0, 14},
        {1, true, "MS Gothic", 128, 12},
        {0, false, "Courie", 0, 14},
        {-3, true, "MS Gothic", 128, 12}, // any non-zero value counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        SetJapaneseFont(c.argument);
        EXPECT_EQ(IsJapaneseFont(), c.japanese);
        EXPECT_EQ(GetTextFontFace(), c.face);
        EXPECT_EQ(GetTextCharSet(), c.charSet);
        EXPECT_EQ(GetTextFontHeight(), c.height);
    }
    SetJapaneseFont(false);
}

TEST(TextFontSettings, SettingTheFlagTakesTheUsersLocale) {
    const char* saved = std::getenv("LC_ALL");
    // Copied into a string, since the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::string old = saved ? saved : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    // Starts from a different locale, so that C.UTF-8 below can only come from the SetJapaneseFont
    // call.
    std::setlocale(LC_ALL, "C");
    SetJapaneseFont(true);
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C.UTF-8");
    std::setlocale(LC_ALL, "C");
    if (saved)
        setenv("LC_ALL", old.c_str(), 1);
    else
        unsetenv("LC_ALL");
    SetJapaneseFont(false);
}

} // namespace
