/*
 * Checks the archive writer from three sides: which entry names it accepts, which bytes it lays
 * out in memory, and what it leaves on disk. Names are tried both through the static check and
 * through Add, so the two have to agree. The layout test decodes the built bytes by hand, while
 * the write test reads the finished archive back through CArchiveFile. The disk tests each work in
 * their own temporary folder and also look at what else is left there.
 */
#include "media/ArchiveWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "media/ArchiveFile.h"
#include "tests/support/TestHome.h"

namespace {

// Puts a little-endian number together from its highest byte down, so 03 00 00 00 gives 3. The
// cast to unsigned char keeps a byte of 0x80 or more from being sign-extended into the higher
// bits.
uint32_t U32At(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

TEST(ArchiveWriter, EntryNames) {
    struct Case {
        std::string name;
        bool ok;
    };
    const Case cases[] = {
        {"PART_COM.BMP", true},
        {"ABCDEFGHIJKLMNO.BMP", true}, // 19 bytes
        {"ABCDEFGHIJKLMNOP.BMP", false},
        {"", false},
        {".", false},
        {"..", false},
        {"..A", true},
        {"a/b", false},
        {"/x", false},
        {"a\\b", false},
        {"\\", false},
        {std::string("a\0b", 3), false},
        {"\x95\x5C.TXT", true},    // a double-byte character whose trail byte is 0x5C
        {"\x95\x5C\\.TXT", false}, // ... followed by a real backslash
        {"\x95", true},
        {"\x81/x", false}, // '/' is no trail byte: a lead byte before it stands alone
        {std::string("\x81\0", 2), false}, // nor is NUL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string problem = ArchiveWriter::CheckEntryName(c.name);
        EXPECT_EQ(problem.empty(), c.ok) << problem;
        // A new writer for each case, so that no entry added earlier can influence the outcome.
        ArchiveWriter writer;
        if (c.ok) {
            EXPECT_NO_THROW(writer.Add(c.name, "x"));
        } else {
            EXPECT_THROW(writer.Add(c.name, "x"), ArchiveWriteError);
        }
    }
    EXPECT_NE(ArchiveWriter::CheckEntryName("ABCDEFGHIJKLMNOP.BMP").find("at most 19"),
              std::string::npos);
}

TEST(ArchiveWriter, LaysOutCountDirectoryAndStreams) {
    ArchiveWriter writer;
    writer.Add("A.TXT", std::string(100, 'a'));
    writer.Add("EMPTY", "");
    writer.Add("C.BIN", "xyz");
    const std::string bytes = writer.Build();
    ASSERT_GE(bytes.size(), 4u + 3 * 32u);
    EXPECT_EQ(U32At(bytes, 0), 3u);
    // Streams start right behind the directory: 4 count bytes and three 32-byte records put the
    // first at 100.
    uint32_t expectedOffset = 4 + 3 * 32;
    const std::pair<std::string, uint32_t> entries[] = {{"A.TXT", 100}, {"EMPTY", 0}, {"C.BIN", 3}};
    for (size_t i = 0; i < 3; ++i) {
        const size_t at = 4 + 32 * i;
        std::string name;
        // The name field is stored with its bits inverted, padding included: a NUL filler byte
        // lies in the file as 0xFF. All 20 bytes are compared, so wrong padding fails too.
        for (size_t k = 0; k < 20; ++k)
            name.push_back(static_cast<char>(~static_cast<unsigned char>(bytes[at + k])));
        EXPECT_EQ(name, entries[i].first + std::string(20 - entries[i].first.size(), '\0'));
        EXPECT_EQ(U32At(bytes, at + 20), entries[i].second);
        EXPECT_EQ(U32At(bytes, at + 28), expectedOffset);
        // The packed size at +24, not the plain size at +20, moves the offset on.
        expectedOffset += U32At(bytes, at + 24);
    }
    EXPECT_EQ(U32At(bytes, 4 + 32 + 24), 0u); // the empty entry packs to nothing
    // After the last entry the sum must meet the end of the archive, so no stray bytes may follow.
    EXPECT_EQ(expectedOffset, bytes.size());
}

TEST(ArchiveWriter, WriteReplacesTheTargetAndLeavesNoTemporaryFile) {
    vlmtest::ScopedTempDir dir;
    const std::string path = (dir.Path() / "Bmp.ARC").string();
    vlmtest::WriteFileBytes(path, "old contents");
    ArchiveWriter writer;
    writer.Add("A.BMP", "new");
    writer.Write(path);
    EXPECT_EQ(vlmtest::ReadFileBytes(path), writer.Build());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);

    CArchiveFile file;
    // No folder named Bmp exists here, so the open succeeds by finding A.BMP inside Bmp.ARC.
    ASSERT_EQ(file.Open((dir.Path() / "Bmp" / "A.BMP").string(), CFile::modeRead), 1);
    char buffer[8];
    EXPECT_EQ(std::string(buffer, file.Read(buffer, sizeof buffer)), "new");
}

TEST(ArchiveWriter, FailedWriteThrowsAndLeavesNothing) {
    vlmtest::ScopedTempDir dir;
    ArchiveWriter writer;
    writer.Add("A.BMP", "x");
    const std::string path = (dir.Path() / "missing" / "Bmp.ARC").string();
    // Caught by hand rather than with EXPECT_THROW, because the message must also name the path.
    try {
        writer.Write(path);
        FAIL() << "no error";
    } catch (const ArchiveWriteError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

} // namespace
