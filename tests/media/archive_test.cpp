/*
 * Checks CArchiveFile, which takes a path such as Bmp\A.BMP, opens Bmp.ARC, looks A.BMP up in its
 * directory and unpacks the entry for reading. Open returns 1 when the entry is found, -1 when the
 * archive opens but lacks the entry, and 0 when no archive could be opened. An object holds one
 * archive and one entry at a time, and a further Open replaces both. Well-formed archives come
 * from ArchiveWriter, damaged or hand-packed ones from BuildRawArchive, and the fixture puts them
 * in a temporary folder of its own for each test.
 */
#include "media/ArchiveFile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "media/ArchiveWriter.h"
#include "tests/support/RawArchive.h"
#include "tests/support/TestHome.h"

namespace {

using vlmtest::Bytes;
using vlmtest::RawEntry;

constexpr unsigned kLoaderFlags = CFile::modeRead | CFile::shareDenyWrite;

std::string ReadAll(CArchiveFile& file) {
    // Asks for 16 bytes more than the entry has, so a Read that ran past the end would show in the
    // result. Without an entry the length is 0 and the string comes back empty.
    std::string out(file.GetEntryLength() + 16, '\0');
    const uint32_t n = file.Read(out.data(), static_cast<uint32_t>(out.size()));
    out.resize(n);
    return out;
}

std::string Pattern(size_t size) {
    std::string s(size, '\0');
    // The i / 7 term keeps the bytes from repeating every 256: byte 0 is 0, but byte 256 is (7936
    // + 36) & 0xFF = 36. Data read from a wrong offset is therefore noticed.
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 31 + i / 7) & 0xFF);
    return s;
}

class ArchiveTest : public testing::Test {
protected:
    // The data folder: the temporary folder with a trailing separator.
    std::string Data() const { return m_dir.Path().string() + "/"; }

    // Entries are stored in the order given, which decides the match when two names are equal.
    void WriteArchive(const std::string& fileName,
                      const std::vector<std::pair<std::string, std::string>>& entries) {
        ArchiveWriter writer;
        for (const auto& [name, bytes] : entries)
            writer.Add(name, bytes);
        writer.Write(Data() + fileName);
    }

    // Writes the bytes just as they are, which is how broken archives get to disk.
    void WriteRaw(const std::string& fileName, const std::string& bytes) {
        vlmtest::WriteFileBytes(m_dir.Path() / fileName, bytes);
    }

    vlmtest::ScopedTempDir m_dir;
};

// The last folder of the path names the archive, and what follows it is the entry. Either kind of
// separator ends a folder, also when repeated. Without a folder name, as after a lone leading
// separator or a bare drive prefix, the result is false, but the entry name is still set. A path
// that ends in a separator succeeds with an empty entry name.
TEST(ArchiveEntryPath, NamesTheArchiveOfTheLastFolder) {
    struct Case {
        const char* path;
        bool ok;
        const char* archive;
        const char* entry;
    };
    const Case cases[] = {
        {"C:\\game\\Bmp\\PART_COM.BMP", true, "C:\\game\\Bmp.ARC", "PART_COM.BMP"},
        {"/d/Bmp\\\\PART_COM.BMP", true, "/d/Bmp.ARC", "PART_COM.BMP"},
        {"/d/Bmp//PART_COM.BMP", true, "/d/Bmp.ARC", "PART_COM.BMP"},
        {"/d/Voice\\Ai\\V0001.ogg", true, "/d/Voice\\Ai.ARC", "V0001.ogg"},
        {"Script\\Outin.txt", true, "Script.ARC", "Outin.txt"},
        {"Bmp\\", true, "Bmp.ARC", ""},
        {"PART_COM.BMP", false, "", "PART_COM.BMP"},
        {"\\PART_COM.BMP", false, "", "PART_COM.BMP"},
        {"C:PART_COM.BMP", false, "", "PART_COM.BMP"},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The archive name is compared only on success, so what it holds after a failure is left
        // open.
        std::string archive = "unchanged";
        std::string entry;
        EXPECT_EQ(CArchiveFile::SplitEntryPath(c.path, archive, entry), c.ok);
        if (c.ok) {
            EXPECT_EQ(archive, c.archive);
        }
        EXPECT_EQ(entry, c.entry);
    }
}

TEST_F(ArchiveTest, PathsBelowTheDataFolderOpenTheFoldersArchive) {
    WriteArchive("Bmp.ARC", {{"PART_COM.BMP", "picture"}});
    std::filesystem::create_directories(m_dir.Path() / "Voice");
    WriteArchive("Voice/Ai.ARC", {{"V0001.ogg", "voice"}});
    // The folder part follows Data() with either separator. Asking for BMP must find Bmp.ARC even
    // on a file system that tells upper from lower case, so the name cannot simply be passed on to
    // it.
    const std::pair<std::string, std::string> cases[] = {
        {"Bmp\\PART_COM.BMP", "picture"},
        {"Bmp\\\\PART_COM.BMP", "picture"},
        {"Bmp/PART_COM.BMP", "picture"},
        {"BMP\\part_com.bmp", "picture"}, // archive and entry found without regard to case
        {"Voice\\Ai\\V0001.ogg", "voice"},
    };
    for (const auto& [path, content] : cases) {
        SCOPED_TRACE(path);
        CArchiveFile file;
        CFileException error;
        ASSERT_EQ(file.Open(Data() + path, kLoaderFlags, &error), 1);
        EXPECT_EQ(error.m_cause, CFileException::none);
        EXPECT_EQ(file.GetEntryLength(), content.size());
        EXPECT_EQ(ReadAll(file), content);
    }
}

TEST_F(ArchiveTest, NoArchiveToOpenReturnsZero) {
    WriteArchive("Bmp.ARC", {{"PART_COM.BMP", "picture"}});
    struct Case {
        std::string path;
        int cause;
    };
    // The cause tells the failures apart: a path without a folder names no archive, a folder
    // without an archive is a missing file, and an archive used as a folder is a bad path.
    const Case cases[] = {
        {"PART_COM.BMP", CFileException::badPath},
        {Data() + "Nope\\PART_COM.BMP", CFileException::fileNotFound},
        {Data() + "Bmp.ARC\\Sub\\PART_COM.BMP", CFileException::badPath}, // below a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CArchiveFile file;
        CFileException error;
        EXPECT_EQ(file.Open(c.path, kLoaderFlags, &error), 0);
        EXPECT_EQ(error.m_cause, c.cause);
        // After a failed Open the object can still be asked: it reports length 0, and Read gives 0
        // bytes.
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.GetEntryLength(), 0u);
        char buffer[4];
        EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    }
}

TEST_F(ArchiveTest, EntriesAreFoundByNameWithoutRegardToCaseFirstMatchWins) {
    // Nineteen bytes is the longest name that leaves room for its NUL in the 20-byte name field.
    const std::string name19 = "ABCDEFGHIJKLMNO.BMP";
    ASSERT_EQ(name19.size(), 19u);
    WriteArchive("Bmp.ARC", {{"part_com.bmp", "lower"},
                             {"DUP.TXT", "first"},
                             {"dup.txt", "second"},
                             {name19, "nineteen"},
                             {"EMPTY.TXT", ""}});
    struct Case {
        std::string name;
        int result;
        std::string content;
    };
    // An empty entry still gives 1, so a length of 0 does not mean that the entry is missing.
    // DUP.TX and DUP.TXTX show that the whole name has to match, not just its beginning.
    const Case cases[] = {
        {"PART_COM.BMP", 1, "lower"}, {"Dup.Txt", 1, "first"},
        {name19, 1, "nineteen"},      {"EMPTY.TXT", 1, ""},
        {"MISSING.TXT", -1, ""},      {"DUP.TX", -1, ""},
        {"DUP.TXTX", -1, ""},         {"abcdefghijklmno.bmp", 1, "nineteen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArchiveFile file;
        ASSERT_EQ(file.Open(Data() + "Bmp\\" + c.name, kLoaderFlags), c.result);
        EXPECT_EQ(file.GetEntryLength(), c.content.size());
        EXPECT_EQ(ReadAll(file), c.content);
        char buffer[4];
        EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    }
    // The 19-byte name's terminating NUL is stored complemented, as 0xFF.
    const std::string raw = vlmtest::ReadFileBytes(m_dir.Path() / "Bmp.ARC");
    // The count takes 4 bytes and each record 32, so the fourth record, and with it the name,
    // starts at 4 + 32 * 3 = 100. The last letter is then at 118 and the NUL at 119.
    EXPECT_EQ(static_cast<unsigned char>(raw[4 + 32 * 3 + 19]), 0xFF);
    // Each byte of a name is stored as 0xFF minus its value: P, 0x50, becomes 0xAF.
    EXPECT_EQ(static_cast<unsigned char>(raw[4 + 32 * 3 + 18]), 0xFF - 'P');
}

TEST_F(ArchiveTest, ReadsHandWrittenArchives) {
    // These streams do not come from ArchiveWriter, so a mistake made alike in writer and reader
    // cannot hide here. The number before the bytes is the unpacked length: the five packed bytes
    // of ABAB.TXT give six.
    WriteRaw("Hand.ARC", vlmtest::BuildRawArchive({
                             {"ABAB.TXT", 6, Bytes({0x03, 0x41, 0x42, 0xEE, 0xF1})},
                             {"ZERO.BIN", 5, Bytes({0x00, 0x00, 0x02})},
                             {"RUN.TXT", 19, Bytes({0x01, 0x41, 0xEE, 0xFF})},
                         }));
    const std::pair<std::string, std::string> cases[] = {
        {"ABAB.TXT", "ABABAB"},
        {"ZERO.BIN", std::string(5, '\0')},
        {"RUN.TXT", std::string(19, 'A')},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        CArchiveFile file;
        ASSERT_EQ(file.Open(Data() + "Hand\\" + name, kLoaderFlags), 1);
        EXPECT_EQ(ReadAll(file), content);
    }
}

TEST_F(ArchiveTest, SecondOpenStartsAfresh) {
    WriteArchive("Bmp.ARC", {{"A.BMP", "first archive"}});
    WriteArchive("Script.ARC", {{"B.TXT", "second archive"}});
    CArchiveFile file;
    // A failed Open must not spoil the object for the next one.
    EXPECT_EQ(file.Open(Data() + "Nope\\A.BMP", kLoaderFlags), 0);
    ASSERT_EQ(file.Open(Data() + "Bmp\\A.BMP", kLoaderFlags), 1);
    EXPECT_EQ(ReadAll(file), "first archive");
    // Opening again on an open object replaces the archive and the entry.
    ASSERT_EQ(file.Open(Data() + "Script\\B.TXT", kLoaderFlags), 1);
    EXPECT_EQ(ReadAll(file), "second archive");
    // The archive is found but the entry is not. The entry opened before must be dropped, or its
    // bytes would come back from the read below.
    EXPECT_EQ(file.Open(Data() + "Script\\A.BMP", kLoaderFlags), -1);
    EXPECT_EQ(ReadAll(file), "");
}

TEST_F(ArchiveTest, ReadInPiecesAndSeek) {
    const std::string content = Pattern(1000);
    WriteArchive("Bmp.ARC", {{"P.BMP", content}});
    CArchiveFile file;
    ASSERT_EQ(file.Open(Data() + "Bmp\\P.BMP", kLoaderFlags), 1);
    std::string pieces;
    char buffer[7];
    // The buffer size does not divide 1000: 142 full reads give 994 bytes, one more gives 6, and
    // the 0 after that ends the loop.
    for (uint32_t n; (n = file.Read(buffer, sizeof buffer)) > 0;)
        pieces.append(buffer, n);
    EXPECT_EQ(pieces, content);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);

    struct SeekCase {
        int64_t offset;
        int64_t position; // what Seek returns and where the next read starts
    };
    // Offsets from 0 to 1000 are accepted, the end included. Anything outside goes back to the
    // start and returns 0; it is not moved to the nearest end.
    const SeekCase seeks[] = {{500, 500}, {0, 0},  {999, 999},           {1000, 1000},
                              {1001, 0},  {-1, 0}, {int64_t{1} << 40, 0}};
    for (const SeekCase& s : seeks) {
        SCOPED_TRACE(s.offset);
        // Moves away from the start first, so that a refused Seek is seen to reset the position
        // and not merely to leave it alone.
        file.Seek(123);
        EXPECT_EQ(file.Seek(s.offset), s.position);
        const uint32_t n = file.Read(buffer, sizeof buffer);
        // substr accepts 1000, the size of the string, and gives an empty string there, which
        // matches a read at the end.
        EXPECT_EQ(std::string(buffer, n), content.substr(s.position, sizeof buffer));
    }
}

TEST_F(ArchiveTest, CloseReleasesTheEntryButKeepsTheArchive) {
    WriteArchive("Bmp.ARC", {{"A.BMP", "abc"}});
    CArchiveFile file;
    ASSERT_EQ(file.Open(Data() + "Bmp\\A.BMP", kLoaderFlags), 1);
    EXPECT_EQ(ReadAll(file), "abc");
    // Close lets go only of the entry's contents. The archive stays open and the length is still
    // reported, so neither IsOpen nor GetEntryLength tells whether there is anything left to read.
    file.Close();
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetEntryLength(), 3u);
    EXPECT_EQ(ReadAll(file), "");
    EXPECT_EQ(file.Seek(1), 0);
}

TEST_F(ArchiveTest, WriteAndCreateFlagsNeverTouchTheArchive) {
    WriteArchive("Bmp.ARC", {{"A.BMP", "abc"}});
    const std::string before = vlmtest::ReadFileBytes(m_dir.Path() / "Bmp.ARC");
    CArchiveFile file;
    // The archive is read whatever the flags say. If modeCreate were passed on to the file, it
    // would empty Bmp.ARC here and leave a new New.ARC below.
    ASSERT_EQ(file.Open(Data() + "Bmp\\A.BMP", CFile::modeCreate | CFile::modeReadWrite), 1);
    EXPECT_EQ(ReadAll(file), "abc");
    EXPECT_EQ(file.Open(Data() + "New\\A.BMP", CFile::modeCreate | CFile::modeWrite), 0);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "New.ARC"));
    EXPECT_EQ(vlmtest::ReadFileBytes(m_dir.Path() / "Bmp.ARC"), before);
}

TEST_F(ArchiveTest, SeveralObjectsReadOneArchiveAtOnce) {
    WriteArchive("Bmp.ARC", {{"A.BMP", "aaa"}, {"B.BMP", "bbb"}});
    CArchiveFile first;
    CArchiveFile second;
    ASSERT_EQ(first.Open(Data() + "Bmp\\A.BMP", kLoaderFlags), 1);
    ASSERT_EQ(second.Open(Data() + "Bmp\\B.BMP", kLoaderFlags), 1);
    // Read in the opposite order of opening: each object keeps its own entry and position.
    EXPECT_EQ(ReadAll(second), "bbb");
    EXPECT_EQ(ReadAll(first), "aaa");
}

TEST_F(ArchiveTest, DamagedDirectoriesOpenNoArchive) {
    // An intact archive, used below only to cut pieces from.
    const std::string good =
        vlmtest::BuildRawArchive({{"A.TXT", 6, Bytes({3, 'A', 'B', 0xEE, 0xF1})}});
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The second argument of BuildRawArchive replaces the stored count. A count of 2 needs 4 + 2 *
    // 32 = 68 bytes, more than the single record provides, and 0xFFFFFFFF * 32 does not even fit
    // in 32 bits.
    const Case cases[] = {
        {"empty file", ""},
        {"shorter than the count", good.substr(0, 3)},
        {"count far beyond the file", vlmtest::BuildRawArchive({{"A.TXT", 0, ""}}, 0xFFFFFFFF)},
        {"count one more than the records", vlmtest::BuildRawArchive({{"A.TXT", 0, ""}}, 2)},
        {"directory cut inside a record", good.substr(0, 4 + 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw("Bad.ARC", c.bytes);
        CArchiveFile file;
        CFileException error;
        EXPECT_EQ(file.Open(Data() + "Bad\\A.TXT", kLoaderFlags, &error), 0);
        // A directory that does not fit its file makes the whole archive unusable, and the cause
        // differs from that of a missing file.
        EXPECT_EQ(error.m_cause, CFileException::invalidFile);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.GetEntryCount(), 0u);
    }
}

// Damage to a single entry shows when it is read, not in Open, which returns 1 because the
// directory itself is sound. The contents come whole or not at all: a stream that gives 6 of 10
// promised bytes yields 0, not 6.
TEST_F(ArchiveTest, DamagedEntriesReadNothingAndLeaveOthersReadable) {
    const std::string abab = Bytes({0x03, 0x41, 0x42, 0xEE, 0xF1});
    struct Case {
        const char* what;
        RawEntry entry;
    };
    // The numbers after the packed bytes replace the packed size and the offset. In the wrapping
    // case 0xFFFFFFF0 + 0x20 becomes 0x10 in 32 bits, which looks like a place inside the file, so
    // a range check must not add the two in 32 bits.
    const Case cases[] = {
        {"offset past the end of the file", {"BAD.TXT", 6, abab, -1, 1000000}},
        {"packed size past the end of the file", {"BAD.TXT", 6, abab, 5 + 200}},
        {"offset and size wrap around 32 bits", {"BAD.TXT", 6, abab, 0x20, 0xFFFFFFF0}},
        {"unpacked size no stream could give", {"BAD.TXT", 0xFFFFFFFF, abab}},
        {"stream that decodes short", {"BAD.TXT", 10, abab}},
        {"stream cut inside a match", {"BAD.TXT", 6, abab.substr(0, 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw("Bad.ARC", vlmtest::BuildRawArchive({c.entry, {"GOOD.TXT", 6, abab}}));
        {
            CArchiveFile file;
            ASSERT_EQ(file.Open(Data() + "Bad\\BAD.TXT", kLoaderFlags), 1);
            char buffer[64];
            EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
            EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u); // tries again, fails again
            EXPECT_EQ(file.Seek(2), 0);
        }
        CArchiveFile file;
        ASSERT_EQ(file.Open(Data() + "Bad\\GOOD.TXT", kLoaderFlags), 1);
        EXPECT_EQ(ReadAll(file), "ABABAB");
    }
}

TEST_F(ArchiveTest, NameWithoutTerminatorIsCutAtTheField) {
    // Twenty name bytes and no NUL: the name ends at the field's last byte.
    WriteRaw("Bad.ARC", vlmtest::BuildRawArchive(
                            {{"ABCDEFGHIJKLMNOPQRST", 6, Bytes({3, 'A', 'B', 0xEE, 0xF1})}}));
    CArchiveFile file;
    // The stored name counts as its first 19 letters. The T at the end is lost, and asking for all
    // twenty letters therefore finds nothing.
    ASSERT_EQ(file.Open(Data() + "Bad\\ABCDEFGHIJKLMNOPQRS", kLoaderFlags), 1);
    EXPECT_EQ(ReadAll(file), "ABABAB");
    EXPECT_EQ(file.Open(Data() + "Bad\\ABCDEFGHIJKLMNOPQRST", kLoaderFlags), -1);
}

TEST_F(ArchiveTest, LargeDirectoriesAndEntries) {
    // More entries than the first directory read covers, and a 1 MB entry.
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 300; ++i)
        entries.push_back({std::string("E").append(std::to_string(i)).append(".TXT"),
                           std::string("entry ").append(std::to_string(i))});
    // 1 << 20 is 1048576 bytes. As entry 300 it brings the count to 301.
    entries.push_back({"BIG.BMP", Pattern(1 << 20)});
    WriteArchive("Many.ARC", entries);
    // Records 127 and 128 lie on either side of 128 * 32 = 4096 bytes of records, and 299 and 300
    // are the last two, so entries near the start, around that mark and at the end are all looked
    // up.
    for (const auto& [name, content] :
         {entries[0], entries[127], entries[128], entries[299], entries[300]}) {
        SCOPED_TRACE(name);
        CArchiveFile file;
        ASSERT_EQ(file.Open(Data() + "Many\\" + name, kLoaderFlags), 1);
        EXPECT_EQ(file.GetEntryCount(), 301u);
        EXPECT_EQ(ReadAll(file), content);
    }
}

} // namespace
