/*
 * Checks what the program asks of the machine: CD drives, free disk space, colour depth and screen
 * areas. The drive parser gets a made-up mount table and label folder, so its results do not
 * depend on the computer running the test. The other queries go through the shared object that
 * GetSystemInfo returns, which a test can swap for its own and must put back. The screen queries
 * need a running wxWidgets and are skipped without a display.
 */
#include "platform/System.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>
#include <filesystem>

using namespace platform;
namespace fs = std::filesystem;

TEST(System, CdromDrivesFromTheMountTable) {
    vlmtest::ScopedTempDir dir;
    const fs::path byLabel = dir.Path() / "by-label";
    fs::create_directories(byLabel);
    // Empty files stand in for the device nodes; the parser only has to match their paths with the
    // targets of the label links.
    vlmtest::WriteFileBytes(dir.Path() / "sr0", "");
    vlmtest::WriteFileBytes(dir.Path() / "sr1", "");
    fs::create_symlink("../sr0", byLabel / "Velmora\\x20Disc\\x2f1"); // "Velmora Disc/1"
    fs::create_symlink(dir.Path() / "sda1", byLabel / "Home");        // a dangling link

    const std::string sr0 = (dir.Path() / "sr0").string();
    const std::string sr1 = (dir.Path() / "sr1").string();
    // Only rows whose type column is iso9660 or udf count. The tmpfs row has iso9660 in its path
    // to catch a plain text search, the broken line has too few fields, and \040 is the table's
    // octal escape for a space.
    const std::string table = "/dev/sda1 / ext4 rw,relatime 0 0\n"
                              "proc /proc proc rw 0 0\n" +
                              sr0 + " /media/u/VELMORA_2 iso9660 ro 0 0\n" + sr1 +
                              " /media/u/My\\040Disc udf ro 0 0\n"
                              "/dev/sr9 /mnt/cd/ iso9660 ro 0 0\n"
                              "broken line\n"
                              "tmpfs /media/u/iso9660 tmpfs rw 0 0\n";
    const std::vector<CdromDrive> drives = ParseCdromDrives(table, byLabel.string());
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].root, "/media/u/VELMORA_2/");
    EXPECT_EQ(drives[0].label, "Velmora Disc/1"); // the file system's label, not the folder
    EXPECT_EQ(drives[1].root, "/media/u/My Disc/");
    EXPECT_EQ(drives[1].label, "My Disc"); // no link leads to sr1: the mount point's name
    // The mount point already ends with a slash: the root must not get a second one, and the label
    // is still the last folder name.
    EXPECT_EQ(drives[2].root, "/mnt/cd/");
    EXPECT_EQ(drives[2].label, "cd");

    EXPECT_TRUE(ParseCdromDrives("", byLabel.string()).empty());
    EXPECT_EQ(ParseCdromDrives(sr0 + " /m iso9660 ro 0 0\n", "/nonexistent")[0].label, "m");
}

TEST(System, FreeDiskBytes) {
    vlmtest::ScopedTempDir dir;
    const std::optional<uint64_t> free = GetSystemInfo().FreeDiskBytes(dir.Path().string());
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0u);
    // A path that does not exist gives no value, which callers can tell apart from a full disk
    // with 0 bytes.
    EXPECT_EQ(GetSystemInfo().FreeDiskBytes((dir.Path() / "missing").string()), std::nullopt);
    EXPECT_TRUE(GetSystemInfo().IsNtFamily());
}

TEST(System, TestsCanReplaceTheMachine) {
    // Only these three queries are replaced; the rest keep the behaviour of SystemInfo.
    struct SmallMachine : SystemInfo {
        int ColourDepth() const override { return 16; }
        wxSize ScreenSize() const override { return {800, 600}; }
        std::vector<CdromDrive> CdromDrives() const override { return {{"/cd/", "Velmora"}}; }
    };
    SystemInfo& real = GetSystemInfo();
    SmallMachine fake;
    SetSystemInfoForTests(&fake);
    EXPECT_EQ(&GetSystemInfo(), &fake);
    EXPECT_EQ(GetSystemInfo().ColourDepth(), 16);
    EXPECT_EQ(GetSystemInfo().ScreenSize(), wxSize(800, 600));
    EXPECT_EQ(GetSystemInfo().CdromDrives()[0].label, "Velmora");
    // Null brings the real object back. This has to happen before fake goes out of scope, since
    // GetSystemInfo returns its very address. The checks above are EXPECT, so a failed one cannot
    // skip this line.
    SetSystemInfoForTests(nullptr);
    EXPECT_EQ(&GetSystemInfo(), &real);
}

TEST(System, DisplayQueriesAnswerForTheScreen) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display (run under xvfb-run)";
    // The instance must be set before wxInitializer runs, which would otherwise start the library
    // without this GUI application.
    wxApp::SetInstance(new wxApp); // owned by wxWidgets from here on
    int argc = 1;
    char name[] = "system_test";
    char* argv[] = {name, nullptr};
    wxInitializer init(argc, argv);
    ASSERT_TRUE(init.IsOk());
    const SystemInfo& info = GetSystemInfo();
    EXPECT_GE(info.ColourDepth(), 15);
    const wxSize screen = info.ScreenSize();
    EXPECT_GT(screen.x, 0);
    EXPECT_GT(screen.y, 0);
    const wxRect work = info.WorkArea();
    // The work area may be smaller than the screen where the desktop keeps room for bars, but it
    // must lie inside it.
    EXPECT_TRUE(wxRect(screen).Contains(work))
        << work.x << "," << work.y << " " << work.width << "x" << work.height;
    EXPECT_GT(work.width, 0);
}
