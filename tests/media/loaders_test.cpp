/*
 * Checks the functions that take entries out of archives as text, pictures or temporary file
 * copies. Tests write archives into a data folder of their own and name an entry by a path such as
 * Data() + "Bmp\\RED.BMP", where the folder picks Bmp.ARC and the file name picks the entry. An
 * archive that does not open and an entry that is absent are different cases with different
 * results, so both are tried. The extraction tests also check where copies are put, their
 * permissions, and how they are replaced and deleted.
 */
#include "media/ArchiveWriter.h"
#include "media/File.h"
#include "media/Loaders.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using vlmtest::MakeBmp;

// Builds a 24-bit picture in one colour, with trailing bytes appended after the pixels. At least
// one such byte is needed for the picture to load, so the default of 2 gives a loadable file and 0
// gives a refused one.
std::string Solid24(int width, int height, uint32_t rgb, size_t trailing = 2) {
    return MakeBmp(
        width, height, 24, {}, [rgb](int, int) { return rgb; }, trailing);
}

// A data folder of its own in a private home, with archives written by the
// project's archive writer. Paths are the data folder followed by the engine's
// backslashed folder and file names.
class LoadersTest : public testing::Test {
protected:
    // Ends in a slash so that a test can append an engine path directly.
    std::string Data() const { return m_data.Path().string() + "/"; }

    // Writing a name a second time replaces the earlier archive, which the extraction test uses to
    // change an entry between two calls.
    void WriteArchive(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& entries) {
        ArchiveWriter writer;
        for (const auto& [entry, bytes] : entries)
            writer.Add(entry, bytes);
        writer.Write((m_data.Path() / name).string());
    }

    vlmtest::ScopedTestHome m_home;
    vlmtest::ScopedTempDir m_data;
};

TEST_F(LoadersTest, TextEntriesEmptyMissingAndCutAtNul) {
    // The length 12 counts 6 + 1 + 5 bytes. Without it the string would end at the NUL and there
    // would be nothing to cut.
    WriteArchive("Script.ARC", {{"EMPTY.TXT", ""},
                                {"NUL.TXT", std::string("before\0after", 12)},
                                {"PLAIN.TXT", "\x82\xa0line\r\nnext"}});
    // The result tells whether the archive could be read, not whether the entry exists: ABSENT.TXT
    // gives true with empty text. The last two paths fail because there is no Nothing.ARC and
    // because a bare file name has no backslashed folder to name an archive.
    struct Case {
        const char* path;
        bool result;
        const char* text;
    } const cases[] = {
        {"Script\\EMPTY.TXT", true, ""},     {"Script\\ABSENT.TXT", true, ""},
        {"Script\\nul.txt", true, "before"}, {"Script\\PLAIN.TXT", true, "\x82\xa0line\r\nnext"},
        {"Nothing\\PLAIN.TXT", false, ""},   {"PLAIN.TXT", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts with text in it, so the check also shows that the loader clears the string when
        // it fails.
        std::string text = "left over";
        EXPECT_EQ(LoadTextFile(Data() + c.path, text), c.result);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(LoadersTest, TextWhoseEntryCannotBeDecodedFails) {
    // A directory entry claiming 100 bytes whose stream holds one literal.
    std::string archive(4 + 32 + 2, '\0');
    // The entry count takes 4 bytes and the single entry 32. The entry has 20 name bytes from
    // offset 4, the unpacked size at 24, the packed size at 28 and the stream's position at 32,
    // which is 4 + 32 = 36.
    vlmtest::Put32(archive, 0, 1);
    const std::string name = "BAD.TXT";
    // Name bytes are stored with their bits inverted, the padding included, so a zero byte becomes
    // 0xFF.
    for (size_t i = 0; i < 20; ++i)
        archive[4 + i] = static_cast<char>(~static_cast<uint8_t>(i < name.size() ? name[i] : 0));
    vlmtest::Put32(archive, 24, 100);
    vlmtest::Put32(archive, 28, 2);
    vlmtest::Put32(archive, 32, 36);
    // The low bit of the flag byte announces a literal, so the stream yields one 'x' and ends 99
    // bytes short of the claimed 100.
    archive[36] = 0x01;
    archive[37] = 'x';
    vlmtest::WriteFileBytes(m_data.Path() / "Script.ARC", archive);
    std::string text = "left over";
    EXPECT_FALSE(LoadTextFile(Data() + "Script\\BAD.TXT", text));
    EXPECT_EQ(text, "");
}

TEST_F(LoadersTest, BitmapOfOnePixelNeedsAByteAfterItsPixels) {
    WriteArchive("Bmp.ARC", {{"SHORT.BMP", Solid24(1, 1, 0x123456, 0)},
                             {"LONG.BMP", Solid24(1, 1, 0x123456, 1)}});
    CBitmap bitmap;
    EXPECT_FALSE(LoadBitmapEntry(Data() + "Bmp\\SHORT.BMP", &bitmap));
    EXPECT_FALSE(bitmap.HasBitmap());
    ASSERT_TRUE(LoadBitmapEntry(Data() + "Bmp\\LONG.BMP", &bitmap));
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0x123456u);
}

TEST_F(LoadersTest, BitmapReplacesOnSuccessAndKeepsTheOldOneOnRefusal) {
    std::string compressed = Solid24(2, 2, 0x00FF00);
    // Offset 30 is the compression field of a BMP: 14 bytes of file header and 16 into the info
    // header. The value 1 marks run-length coding, which turns a loadable picture into a refused
    // one.
    vlmtest::Put32(compressed, 30, 1);
    WriteArchive("Bmp.ARC", {{"RED.BMP", Solid24(3, 2, 0xFF0000)},
                             {"BLUE.BMP", Solid24(4, 4, 0x0000FF)},
                             {"RLE.BMP", compressed},
                             {"DEFAULT.BMP", Solid24(1, 1, 0xFFFFFF)}});
    CBitmap bitmap;
    ASSERT_TRUE(LoadBitmapEntry(Data() + "Bmp\\RED.BMP", &bitmap));
    ASSERT_TRUE(LoadBitmapEntry(Data() + "Bmp\\BLUE.BMP", &bitmap));
    EXPECT_EQ(bitmap.GetWidth(), 4);
    EXPECT_EQ(bitmap.GetPixel(3, 3), 0x0000FFu);
    EXPECT_FALSE(LoadBitmapEntry(Data() + "Bmp\\RLE.BMP", &bitmap));
    // A picture that the archive lacks fails at once, without DEFAULT.BMP.
    EXPECT_FALSE(LoadBitmapEntry(Data() + "Bmp\\ABSENT.BMP", &bitmap));
    // Two refusals later the bitmap is still the blue one, 4 wide. A loader that cleared its
    // target before checking the new picture would fail here.
    EXPECT_EQ(bitmap.GetWidth(), 4);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0x0000FFu);
    EXPECT_FALSE(LoadBitmapEntry("", &bitmap));
    EXPECT_FALSE(LoadBitmapEntry(Data() + "Bmp\\RED.BMP", nullptr));
    // The path is one that loaded above, so the null window alone causes the refusal in these two
    // loaders.
    EXPECT_FALSE(LoadBitmapFile(nullptr, Data() + "Bmp\\RED.BMP", &bitmap));
    EXPECT_FALSE(LoadPictureFile(nullptr, Data() + "Bmp\\RED.BMP", &bitmap));
    EXPECT_EQ(bitmap.GetWidth(), 4);
}

TEST_F(LoadersTest, ArchiveThatCannotBeOpenedFallsBackToDefaultOfTheFolder) {
    WriteArchive("Bmp.ARC", {{"DEFAULT.BMP", Solid24(2, 1, 0xABCDEF)}});
    CBitmap bitmap;
    // "Bmp\Face/X.BMP" names the archive "Bmp\Face.ARC", which does not exist;
    // the folder up to the last backslash is "Bmp\", whose DEFAULT.BMP loads.
    ASSERT_TRUE(LoadBitmapEntry(Data() + "Bmp\\Face/X.BMP", &bitmap));
    EXPECT_EQ(bitmap.GetPixel(1, 0), 0xABCDEFu);
    // Without a Pic.ARC the retry on "Pic\DEFAULT.BMP" fails too.
    EXPECT_FALSE(LoadBitmapEntry(Data() + "Pic\\X.BMP", &bitmap));
    // The failed retry leaves the earlier picture in place, still 2 pixels wide.
    EXPECT_EQ(bitmap.GetWidth(), 2);
}

TEST_F(LoadersTest, TemporaryCopyNamesJoinFolderAndFileName) {
    const std::string copies = GetTempCopyFolder();
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(copies.back(), '/');
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the copy folder lies below this test's own tmp.
    EXPECT_EQ(copies.rfind((m_home.Root() / "tmp").string(), 0), 0u) << copies;
    struct stat st {};
    // lstat does not follow links, so the mode checked is that of the name itself and not of
    // something it points to.
    ASSERT_EQ(lstat(copies.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A copy is named after the last folder and the file name without its extension, with .TMP
    // added. Folders above the last are dropped, so Voice\Melissa\M0012.ogg becomes
    // MelissaM0012.TMP, and a doubled backslash counts as one.
    EXPECT_EQ(TempCopyName(Data() + "Sound\\TITLE.ogg"), copies + "SoundTITLE.TMP");
    EXPECT_EQ(TempCopyName(Data() + "Voice\\Melissa\\M0012.ogg"), copies + "MelissaM0012.TMP");
    EXPECT_EQ(TempCopyName(Data() + "Sound\\\\BGM_01.ogg"), copies + "SoundBGM_01.TMP");
}

TEST_F(LoadersTest, ExtractingTwiceReplacesTheCopyAndDeleteRemovesIt) {
    WriteArchive("Sound.ARC", {{"TITLE.ogg", "first version"}});
    const std::string path = Data() + "Sound\\TITLE.ogg";
    const std::string copy = ExtractToTempFile(path);
    ASSERT_EQ(copy, TempCopyName(path));
    EXPECT_EQ(vlmtest::ReadFileBytes(copy), "first version");
    struct stat st {};
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A read-only copy left by an earlier run goes as well.
    chmod(copy.c_str(), 0400);
    WriteArchive("Sound.ARC", {{"TITLE.ogg", "second, longer version"}});
    EXPECT_EQ(ExtractToTempFile(path), copy);
    EXPECT_EQ(vlmtest::ReadFileBytes(copy), "second, longer version");

    // A copy still open for a playing sound keeps its bytes while the next
    // extraction of the same entry writes a new file of that name.
    std::ifstream playing(copy, std::ios::binary);
    WriteArchive("Sound.ARC", {{"TITLE.ogg", "third"}});
    EXPECT_EQ(ExtractToTempFile(path), copy);
    EXPECT_EQ(vlmtest::ReadFileBytes(copy), "third");
    // An open file outlives the removal of its name, so this stream still reads the second
    // version. Had the extraction rewritten the same file, it would read "third" here.
    std::string stillPlaying((std::istreambuf_iterator<char>(playing)), {});
    EXPECT_EQ(stillPlaying, "second, longer version");

    DeleteTempFile(copy);
    EXPECT_FALSE(fs::exists(copy));
    DeleteTempFile(copy); // nothing left: nothing happens
}

TEST_F(LoadersTest, ExtractOfAbsentEntryGivesAnEmptyCopyAndOfAbsentArchiveNothing) {
    WriteArchive("Sound.ARC", {{"TITLE.ogg", "x"}});
    // The archive opens but lacks the entry, which still produces a copy, of zero bytes. An empty
    // name comes back only below, where no archive can be opened.
    const std::string copy = ExtractToTempFile(Data() + "Sound\\BGM_07.ogg");
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(fs::file_size(copy), 0u);
    EXPECT_EQ(ExtractToTempFile(Data() + "Music\\BGM_07.ogg"), "");
    EXPECT_EQ(ExtractToTempFile("BGM_07.ogg"), "");
}

TEST_F(LoadersTest, ExtractNeverWritesThroughALinkAtTheCopyName) {
    WriteArchive("Sound.ARC", {{"TITLE.ogg", "music"}});
    const std::string path = Data() + "Sound\\TITLE.ogg";
    const fs::path victim = m_data.Path() / "victim.txt";
    vlmtest::WriteFileBytes(victim, "keep me");
    // The link sits exactly where the copy will go; opening that name for writing would follow it
    // and overwrite victim.txt. Creating the link needs its folder, so TempCopyName must have made
    // the folder by the time it returns.
    fs::create_symlink(victim, TempCopyName(path));
    const std::string copy = ExtractToTempFile(path);
    ASSERT_FALSE(copy.empty());
    EXPECT_FALSE(fs::is_symlink(copy));
    EXPECT_EQ(vlmtest::ReadFileBytes(copy), "music");
    EXPECT_EQ(vlmtest::ReadFileBytes(victim), "keep me");
}

TEST_F(LoadersTest, ACopyFolderOthersCanWriteIsNotUsed) {
    // This folder has to exist, open to everyone, before the first extraction asks for a place to
    // put its copy.
    const fs::path shared = m_home.Root() / "tmp" / ("vlm-" + std::to_string(geteuid()));
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all);
    WriteArchive("Sound.ARC", {{"TITLE.ogg", "music"}});
    const std::string copy = ExtractToTempFile(Data() + "Sound\\TITLE.ogg");
    ASSERT_FALSE(copy.empty());
    EXPECT_NE(fs::path(copy).parent_path(), shared);
    EXPECT_TRUE(fs::is_empty(shared));
    struct stat st {};
    ASSERT_EQ(lstat(fs::path(copy).parent_path().c_str(), &st), 0);
    // The mask 077 keeps the bits of group and others, so the folder used instead must give them
    // no access.
    EXPECT_EQ(st.st_mode & 077, 0u);
    // A repeated extraction must come to the same folder, or the name returned first would no
    // longer be the current copy.
    EXPECT_EQ(ExtractToTempFile(Data() + "Sound\\TITLE.ogg"), copy);
}

TEST_F(LoadersTest, DeleteTempFileReplacesTheExtension) {
    const fs::path dir = m_home.Root() / "tmp";
    vlmtest::WriteFileBytes(dir / "clip.TMP", "x");
    vlmtest::WriteFileBytes(dir / "clip.ogg", "keep");
    // The caller may pass the sound's own name: the extension becomes .TMP before anything is
    // deleted, so clip.TMP goes and clip.ogg stays.
    DeleteTempFile((dir / "clip.ogg").string());
    EXPECT_FALSE(fs::exists(dir / "clip.TMP"));
    EXPECT_TRUE(fs::exists(dir / "clip.ogg"));
    // A folder of the copy's name cannot be deleted: the caller hears of it.
    fs::create_directories(dir / "held.TMP" / "inside");
    EXPECT_THROW(DeleteTempFile((dir / "held.ogg").string()), CFileException);
}

TEST_F(LoadersTest, MissingFromArchiveOnlyWhenTheArchiveOpens) {
    WriteArchive("Sound.ARC", {{"TITLE.ogg", "x"}});
    // True needs an archive that opens and lacks the entry. False therefore does not prove that
    // the entry exists: it is also the answer when Voice\Melissa has no archive or the path names
    // none.
    EXPECT_TRUE(IsMissingFromArchive(Data() + "Sound\\BGM_01.ogg"));
    EXPECT_FALSE(IsMissingFromArchive(Data() + "Sound\\title.OGG"));
    EXPECT_FALSE(IsMissingFromArchive(Data() + "Voice\\Melissa\\M0001.ogg"));
    EXPECT_FALSE(IsMissingFromArchive("TITLE.ogg"));
}

} // namespace
