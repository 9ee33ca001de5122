// Opening files with the desktop and registering the save-file type.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Shell.h"
#include "tests/support/TestHome.h"

namespace fs = std::filesystem;

namespace {

// Only the program path varies between calls, so a test that registers twice knows which field
// made the difference.
platform::DocumentType SaveType(const std::string& program) {
    platform::DocumentType type;
    type.extension = ".vld";
    type.typeId = "VLM.Doc";
    type.typeName = "Velmora Doc";
    type.mimeType = "application/x-vlm-doc";
    type.appName = "Velmora";
    type.desktopId = "velmora-vosk.desktop";
    type.program = program;
    return type;
}

// Replaces the launcher and the MIME refresh with recorders, so no desktop program starts and
// tests can count the calls. Each test gets fresh lists and folders.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetShellLauncherForTests([this](const std::string& path) {
            launched.push_back(path);
            // Read at the moment of the launch, so a test can make launches fail halfway through.
            return launchWorks;
        });
        platform::SetMimeRefreshForTests(
            [this](const std::string& folder) { refreshed.push_back(folder); });
    }
    void TearDown() override {
        // Both hooks capture this fixture, so they must be taken out before it is destroyed.
        platform::SetShellLauncherForTests(nullptr);
        platform::SetMimeRefreshForTests(nullptr);
    }

    vlmtest::ScopedTestHome home;
    vlmtest::ScopedTempDir dir;
    std::vector<std::string> launched;
    std::vector<std::string> refreshed;
    bool launchWorks = true;
};

TEST_F(Shell, OpenResultsLikeTheSystem) {
    fs::create_directories(dir.Path() / "HTML");
    vlmtest::WriteFileBytes(dir.Path() / "HTML" / "index.html", "<html/>");
    const std::string data = dir.Path().string() + "/";

    // Backslashes and letter case of engine paths are resolved.
    EXPECT_EQ(platform::OpenWithShell(data + "HTML\\INDEX.HTML"), platform::kShellOpened);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (dir.Path() / "HTML" / "index.html").string());

    // The result depends on which part is missing: here the folder exists and only the file does
    // not, while NOPE below is a missing folder.
    EXPECT_EQ(platform::OpenWithShell(data + "HTML\\GLOSSARY.HTML"), platform::kShellFileNotFound);
    EXPECT_EQ(platform::OpenWithShell(data + "NOPE\\INDEX.HTML"), platform::kShellPathNotFound);
    EXPECT_EQ(platform::OpenWithShell(""), platform::kShellFileNotFound);
    launchWorks = false;
    EXPECT_EQ(platform::OpenWithShell(data + "HTML\\INDEX.HTML"), platform::kShellNoAssociation);
    // Only the first call and the refused launch got as far as the launcher; the failed lookups
    // ended before it.
    EXPECT_EQ(launched.size(), 2u);
}

TEST_F(Shell, UnreadableFileIsAccessDenied) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    const fs::path file = dir.Path() / "locked.html";
    vlmtest::WriteFileBytes(file, "x");
    ::chmod(file.c_str(), 0);
    EXPECT_EQ(platform::OpenWithShell(file.string()), platform::kShellAccessDenied);
    // Access is checked before the launch, so the desktop never sees the file.
    EXPECT_TRUE(launched.empty());
}

TEST_F(Shell, RegistrationWritesThePackageAndTheEntryOnceAndRefreshesOnChange) {
    const auto type = SaveType("/opt/game/Vosk");
    ASSERT_TRUE(platform::RegisterDocumentType(type));
    // The dot of the type id VLM.Doc becomes a dash in the package's file name.
    const fs::path package = home.DataHome() / "mime" / "packages" / "VLM-Doc.xml";
    const fs::path entry = home.DataHome() / "applications" / "velmora-vosk.desktop";
    const std::string xml = vlmtest::ReadFileBytes(package);
    EXPECT_NE(xml.find("<mime-type type=\"application/x-vlm-doc\">"), std::string::npos);
    EXPECT_NE(xml.find("<glob pattern=\"*.vld\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<comment>Velmora Doc</comment>"), std::string::npos);
    const std::string desktop = vlmtest::ReadFileBytes(entry);
    // The program is quoted, but %f stays outside the quotes, because the desktop entry format
    // does not allow field codes inside a quoted argument.
    EXPECT_NE(desktop.find("Exec=\"/opt/game/Vosk\" %f\n"), std::string::npos);
    EXPECT_NE(desktop.find("MimeType=application/x-vlm-doc;\n"), std::string::npos);
    ASSERT_EQ(refreshed.size(), 1u);
    EXPECT_EQ(refreshed[0], (home.DataHome() / "mime").string());

    // Every start registers again; unchanged files are left alone.
    ASSERT_TRUE(platform::RegisterDocumentType(type));
    EXPECT_EQ(refreshed.size(), 1u);
    // A moved program updates the entry only.
    ASSERT_TRUE(platform::RegisterDocumentType(SaveType("/home/u/new place/Vosk")));
    EXPECT_NE(vlmtest::ReadFileBytes(entry).find("Exec=\"/home/u/new place/Vosk\" %f"),
              std::string::npos);
    // The package does not contain the program path, so its text is the same as before and no
    // refresh is due.
    EXPECT_EQ(refreshed.size(), 1u);
    // No temporary files are left behind.
    for (const auto& file : fs::directory_iterator(entry.parent_path()))
        EXPECT_EQ(file.path().extension(), ".desktop") << file.path();
}

TEST(ShellQuoting, ExecArgumentsAreQuotedAndEscaped) {
    struct Case {
        const char* argument;
        const char* quoted;
    };
    for (const Case c :
         {Case{"/usr/bin/Vosk", R"("/usr/bin/Vosk")"}, Case{"/a b/Vosk", R"("/a b/Vosk")"},
          Case{"/a\"b/$x`y", R"("/a\\"b/\\$x\\`y")"}, Case{"/a\\b", R"("/a\\\\b")"},
          Case{"/100%/Vosk", R"("/100%%/Vosk")"}})
        EXPECT_EQ(platform::QuoteExecArgument(c.argument), c.quoted) << c.argument;
}

TEST(ShellText, MarkupCharactersInNamesAreEscaped) {
    auto type = SaveType("/x/Vosk");
    type.typeName = "Saves <A&B>";
    const std::string xml = platform::MimePackageText(type);
    // Each character is escaped once. Escaping & after < would spoil the result, turning &lt; into
    // &amp;lt;.
    EXPECT_NE(xml.find("<comment>Saves &lt;A&amp;B&gt;</comment>"), std::string::npos);
}

TEST_F(Shell, NoDataFolderNoRegistration) {
    // Both variables have to go: without XDG_DATA_HOME the data folder is normally derived from
    // HOME.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_FALSE(platform::RegisterDocumentType(SaveType("/x/Vosk")));
    EXPECT_FALSE(
        platform::InstallLauncher({"VLM Album", "velmora-vlmalbum.desktop", "/x/VLMAlbum"}));
}

TEST_F(Shell, MenuEntryStartsTheProgramAndIsRewrittenOnlyWhenItChanges) {
    const platform::LauncherEntry entry{"VLM Album", "velmora-vlmalbum.desktop",
                                        "/home/u/my games/VLMAlbum"};
    ASSERT_TRUE(platform::InstallLauncher(entry));
    const fs::path file = home.DataHome() / "applications" / "velmora-vlmalbum.desktop";
    // The whole text is compared. Unlike the document entry, this one has no %f, since a menu
    // start passes no file.
    EXPECT_EQ(vlmtest::ReadFileBytes(file), "[Desktop Entry]\nType=Application\nName=VLM Album\n"
                                            "Exec=\"/home/u/my games/VLMAlbum\"\n"
                                            "Terminal=false\nCategories=Game;\n");
    const auto written = fs::last_write_time(file);
    ASSERT_TRUE(platform::InstallLauncher(entry));
    // An unchanged time shows that the second call compared the contents and did not write.
    EXPECT_EQ(fs::last_write_time(file), written);
    EXPECT_FALSE(fs::exists(home.DataHome() / "mime"));
    platform::LauncherEntry moved = entry;
    // The desktop file name stays the same, so the new path replaces the old entry and does not
    // add a second one.
    moved.program = "/opt/vlm/VLMAlbum";
    ASSERT_TRUE(platform::InstallLauncher(moved));
    EXPECT_NE(vlmtest::ReadFileBytes(file).find("Exec=\"/opt/vlm/VLMAlbum\"\n"), std::string::npos);
}

} // namespace
