/*
 * Exercises CFile on real files in a temporary directory: opening and its failure causes, path
 * lookup, reading, seeking and sharing. Open reports failure by returning 0 and filling the
 * exception object it is given, whereas Seek throws. Sharing is tested with several handles on one
 * file, so the order in which they open and close matters.
 */
#include "media/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "tests/support/TestHome.h"

namespace {

class FileTest : public testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (m_dir.Path() / name).string(); }
    // googletest builds a new fixture for each test, so each one works in its own directory.
    vlmtest::ScopedTempDir m_dir;
};

TEST_F(FileTest, OpenFailuresGiveTheirCause) {
    std::filesystem::create_directory(m_dir.Path() / "Folder");
    vlmtest::WriteFileBytes(m_dir.Path() / "plain", "x");
    // A FIFO named like an archive is refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo(PathOf("Bmp.arc").c_str(), 0600), 0);
    struct Case {
        std::string path;
        int cause;
    };
    // "plain" is a regular file, so a path below it fails as a bad path, not as a missing file.
    // The FIFO and the device exist but are no regular files, and both give badSeek.
    const Case cases[] = {
        {PathOf("missing.bin"), CFileException::fileNotFound},
        {PathOf("Folder"), CFileException::accessDenied},
        {PathOf("plain") + "/below", CFileException::badPath},
        {PathOf("Bmp.arc"), CFileException::badSeek},
        {"/dev/null", CFileException::badSeek},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CFile file;
        CFileException error;
        EXPECT_EQ(file.Open(c.path, CFile::modeRead, &error), 0);
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_EQ(error.m_strFileName, c.path);
        EXPECT_FALSE(file.IsOpen());
    }
}

TEST_F(FileTest, EnginePathsWithBackslashesAndOtherCaseAreFound) {
    std::filesystem::create_directory(m_dir.Path() / "Data");
    vlmtest::WriteFileBytes(m_dir.Path() / "Data" / "Bmp.ARC", "archive");
    CFile file;
    // Both the separators and the case differ from the names on disk, which a plain open on a
    // case-sensitive file system would not find.
    ASSERT_NE(file.Open(m_dir.Path().string() + "\\DATA\\bmp.arc", CFile::modeRead), 0);
    char buffer[16];
    // The buffer has no terminator, so the count from Read sets the string's length. Read has
    // finished before the constructor looks at the buffer.
    EXPECT_EQ(std::string(buffer, file.Read(buffer, sizeof buffer)), "archive");
}

TEST_F(FileTest, ReadSeekWriteAndLength) {
    const std::string path = PathOf("f.bin");
    {
        // The inner scope ends the writing handle before the file is opened again for reading.
        CFile file;
        ASSERT_NE(file.Open(path, CFile::modeCreate | CFile::modeWrite), 0);
        file.Write("0123456789", 10);
    }
    CFile file;
    ASSERT_NE(file.Open(path, CFile::modeRead), 0);
    EXPECT_EQ(file.GetLength(), 10u);
    char buffer[16];
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    // The position runs 4, then 6, then 10 at the end of the file; 3 back from there is 7. Seek
    // with one argument counts from the start.
    EXPECT_EQ(file.Seek(2, CFile::current), 6);
    EXPECT_EQ(std::string(buffer, file.Read(buffer, sizeof buffer)), "6789"); // short at the end
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(file.Seek(-3, CFile::end), 7);
    EXPECT_EQ(file.Seek(1), 1);
    EXPECT_EQ(std::string(buffer, file.Read(buffer, 2)), "12");
    try {
        file.Seek(-1);
        // Reached only if Seek did not throw.
        FAIL() << "seek before the start";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badSeek);
    }
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTest, SharingModes) {
    const std::string path = PathOf("shared.bin");
    vlmtest::WriteFileBytes(path, "x");
    struct Case {
        unsigned first;
        unsigned second;
        bool secondOpens;
    };
    constexpr unsigned r = CFile::modeRead;
    // An exclusive handle and a deny-write handle shut each other out in either order, while
    // shareDenyNone neither blocks an exclusive handle nor is blocked by a deny-write one.
    const Case cases[] = {
        {r | CFile::shareDenyWrite, r | CFile::shareDenyWrite, true},
        {r | CFile::shareDenyWrite, r | CFile::shareExclusive, false},
        {r | CFile::shareExclusive, r | CFile::shareDenyWrite, false},
        {r | CFile::shareDenyNone, r | CFile::shareExclusive, true},
        {r | CFile::shareDenyWrite, r | CFile::shareDenyNone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first << " then " << c.second);
        CFile first;
        ASSERT_NE(first.Open(path, c.first), 0);
        CFile second;
        CFileException error;
        EXPECT_EQ(second.Open(path, c.second, &error) != 0, c.secondOpens);
        // A successful Open leaves the cause at none.
        EXPECT_EQ(error.m_cause,
                  c.secondOpens ? CFileException::none : CFileException::sharingViolation);
        first.Close();
        // Also called where the second Open failed, so Close has to accept a file that is not
        // open.
        second.Close();
        CFile third; // the lock goes with the handle
        EXPECT_NE(third.Open(path, c.second), 0);
    }
}

} // namespace
