// The parts of the document template that need no window: file checks, the
// open failure, and the recent-file list in the profile.
#include <string>

#include <gtest/gtest.h>

#include "core/DocTemplate.h"
#include "platform/Profile.h"
#include "tests/support/TestHome.h"

namespace {

// Written by the message hook and read by the checks. At namespace scope, a lambda without
// captures can reach it.
std::string g_message;

TEST(DocTemplate, UnreadableFileShowsTheFailureAndCreatesNothing) {
    vlmtest::ScopedTestHome home;
    CSingleDocTemplate::SetMessageForTests([](const std::string& text) { g_message = text; });
    CSingleDocTemplate docTemplate;
    EXPECT_FALSE(docTemplate.OpenDocumentFile((home.Root() / "missing.vld").string()));
    EXPECT_EQ(g_message, CSingleDocTemplate::kOpenFailedMessage);
    EXPECT_EQ(docTemplate.GetDocument(), nullptr);
    // Without this, the text left by the missing file would let the next message check pass even
    // if no message came.
    g_message.clear();
    // A folder exists on disk but cannot be read as a document, so it has to fail just as a
    // missing file does.
    EXPECT_FALSE(docTemplate.OpenDocumentFile(home.Root().string()));
    EXPECT_EQ(g_message, CSingleDocTemplate::kOpenFailedMessage);
    // The hook is static and outlives docTemplate, so it is taken out before later tests run.
    CSingleDocTemplate::SetMessageForTests(nullptr);
}

TEST(DocTemplate, FileCheck) {
    vlmtest::ScopedTempDir dir;
    vlmtest::WriteFileBytes(dir.Path() / "empty.vld", "");
    // The table below asks for "save.vld", so on a case-sensitive file system this row passes only
    // if the lookup ignores letter case.
    vlmtest::WriteFileBytes(dir.Path() / "Save.VLD", "x");
    const std::string base = dir.Path().string() + "/";
    struct Case {
        std::string path;
        bool readable, empty;
    };
    // A path that is not a readable file, such as the folder itself or an empty string, also
    // counts as empty.
    for (const Case& c :
         {Case{base + "empty.vld", true, true}, Case{base + "save.vld", true, false},
          Case{base + "none.vld", false, true}, Case{base, false, true}, Case{"", false, true}}) {
        const FileCheck check = CheckDocumentFile(c.path);
        EXPECT_EQ(check.readable, c.readable) << c.path;
        EXPECT_EQ(check.empty, c.empty) << c.path;
    }
}

TEST(DocTemplate, FullPathIsAbsolute) {
    EXPECT_EQ(FullPath("/a/b/../c.vld"), "/a/c.vld");
    EXPECT_EQ(FullPath("x.vld").front(), '/');
}

TEST(RecentFiles, FourNewestFirstWithoutDuplicates) {
    vlmtest::ScopedTestHome home;
    platform::SetRegistryKey("Kestrin");
    platform::SetProfileAppName("Velmora");
    CRecentFileList list(4);
    // After "/e" the list is e, d, c, b, because the fifth entry pushed out "/a". The second "/c"
    // moves to the front instead of being added twice, giving c, e, d, b.
    for (const char* file : {"/a", "/b", "/c", "/d", "/e", "/c"})
        list.Add(file);
    EXPECT_EQ(list.GetFiles(), (std::vector<std::string>{"/c", "/e", "/d", "/b"}));
    list.WriteList();
    EXPECT_EQ(platform::GetProfileString("Recent File List", "File1", ""), "/c");
    EXPECT_EQ(platform::GetProfileString("Recent File List", "File4", ""), "/b");
    CRecentFileList again(4);
    again.ReadList();
    EXPECT_EQ(again.GetFiles(), list.GetFiles());
}

} // namespace
