#include "platform/DataPath.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A small data folder: Bmp.ARC, Voice/Aya/, Script/ and two spellings of one name.
class DataPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_dir.Path() / "Voice/Aya");
        fs::create_directories(m_dir.Path() / "Script");
        vlmtest::WriteFileBytes(m_dir.Path() / "Bmp.ARC", "x");
        vlmtest::WriteFileBytes(m_dir.Path() / "Voice/Aya.arc", "x");
        vlmtest::WriteFileBytes(m_dir.Path() / "Script/outin.TXT", "x");
        vlmtest::WriteFileBytes(m_dir.Path() / "twin.txt", "x");
        vlmtest::WriteFileBytes(m_dir.Path() / "TWIN.TXT", "x");
        vlmtest::WriteFileBytes(m_dir.Path() / "Twin.txt", "x");
        vlmtest::WriteFileBytes(m_dir.Path() / "\xE3\x82\xBD.txt", "x"); // "ソ.txt" in UTF-8
    }
    std::string Root() const { return m_dir.Path().string(); }
    vlmtest::ScopedTempDir m_dir;
};

} // namespace

TEST_F(DataPathTest, ResolvesSeparatorsAndLetterCase) {
    const std::string r = Root();
    const std::pair<std::string, std::string> cases[] = {
        {r + "/Bmp.arc", r + "/Bmp.ARC"},
        {r + "\\BMP.ARC", r + "/Bmp.ARC"},
        {r + "\\\\Voice\\\\AYA.ARC", r + "/Voice/Aya.arc"},
        {r + "/voice\\aya\\", r + "/Voice/Aya/"}, // a folder keeps its final separator
        {r + "/SCRIPT\\Outin.txt", r + "/Script/outin.TXT"},
        {r + "/Script\\..\\bmp.arc", r + "/Script/../Bmp.ARC"},
        {r + "/Twin.txt", r + "/Twin.txt"},                 // the exact spelling wins
        {r + "/twIN.txt", r + "/TWIN.TXT"},                 // else the first in sorted order
        {r + "/\x83\x5C.TXT", r + "/\xE3\x82\xBD.txt"},     // a CP932 name finds its UTF-8 file
        {r + "/\xE3\x82\xBD.txt", r + "/\xE3\x82\xBD.txt"}, // UTF-8 passes as it is
        // Missing parts are kept as written, and nothing below them is looked for.
        {r + "/Bmp\\PART_COM.BMP", r + "/Bmp/PART_COM.BMP"},
        {r + "/NoSuch\\script", r + "/NoSuch/script"},
        {r + "\\Script\\\x83\x5C", r + "/Script/\x83\x5C"}, // ends in a 0x5C trail byte
        {r + "\\\x83\x5C\\x", r + "/\x83\x5C/x"},
        {"\\", "/"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ToFileSystemPath(in), out) << in;
}

TEST_F(DataPathTest, RelativePathsResolveFromTheCurrentFolder) {
    const fs::path saved = fs::current_path();
    fs::current_path(Root());
    EXPECT_EQ(ToFileSystemPath("voice\\aya.ARC"), "Voice/Aya.arc");
    EXPECT_TRUE(FileExistsNoCase("SCRIPT\\OUTIN.txt"));
    fs::current_path(saved);
}

TEST_F(DataPathTest, FileExistsNoCase) {
    EXPECT_TRUE(FileExistsNoCase(Root() + "\\SCRIPT\\OUTIN.TXT"));
    EXPECT_TRUE(FileExistsNoCase(Root() + "\\voice\\"));
    EXPECT_FALSE(FileExistsNoCase(Root() + "\\Sound.arc"));
    EXPECT_FALSE(FileExistsNoCase(Root() + "\\Bmp.ARC\\x"));
    EXPECT_FALSE(FileExistsNoCase(""));
}

TEST(DataPath, ProgramFolderHoldsTheRunningProgram) {
    const std::string folder = GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder.front(), '/');
    EXPECT_TRUE(fs::equivalent(folder + "platform_data_path_test", "/proc/self/exe"));
}
