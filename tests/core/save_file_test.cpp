/*
 * Checks the save format byte by byte in memory, then the handling of paths and of files on disk.
 * WriteVld turns a SaveState into bytes, ReadSave turns them back, and the disk tests pass the
 * same bytes through WriteFileReplacing and ReadSaveFile. A file holds the day, 228 bytes plus
 * record text for each of 12 heroines, a 960-byte block of Japanese flags and, in a ".vld" only,
 * the album block. Record text has no fixed length, so it shifts everything behind it; offsets are
 * therefore counted either from a file without records or back from the end. Many tests compare
 * WriteVld output as a short way to compare whole states.
 */
#include "core/SaveFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "res/AlbumTables.h"
#include "tests/support/TestHome.h"

#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace save;

// Copies the bytes instead of casting the pointer, because record text can leave a count at an
// unaligned offset, such as 134 after a ten-byte first record.
uint32_t U32At(const std::string& b, std::size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4); // the build machines are little-endian
    return v;
}

void PutU32At(std::string& b, std::size_t at, uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

// Offset of the record count of heroine h, day d in a file without records.
std::size_t EmptyRecordCountAt(int h, int d) {
    // The day takes 4 bytes, and each heroine has 116 bytes ahead of her 28 counts of 4 bytes.
    // Heroine 2, day 3 gives 4 + 456 + 116 + 12 = 588. Add the length of all record text that lies
    // earlier in the file.
    return 4 + 228 * std::size_t(h) + 116 + 4 * std::size_t(d);
}

// Gives every field values that differ between heroines, so that a swapped index or a wrong stride
// shows up in a round trip.
SaveState FullState() {
    SaveState s;
    s.day = 27;
    for (int h = 0; h < kHeroines; ++h) {
        // Negative scores, down to -77 for heroine 11, check that the sign survives.
        s.score[h] = -h * 7;
        for (int d = 0; d < kDays; ++d)
            s.dayFlags[h][d] = (h * 31 + d) & 0xFF;
        for (int j = 0; j < kSlots; ++j)
            s.cgSeen[h][j] = (h + j) % 3 == 0;
        s.records[h][(h * 5) % kDays] = "\x93\xFA\x8B\x4C:" + std::to_string(h) + "\x81\x46 day";
    }
    // The longest record allowed, in the last place of the table. The loop has already put heroine
    // 11's record on day 27, as 55 % 28 is 27, so this replaces it.
    s.records[11][27] = std::string(1024, 'x');
    return s;
}

// The size is 4 + 12 * 228 + 2208 = 4948, and an empty state must come out as nothing but zero
// bytes.
TEST(SaveWrite, EmptySaveIs4948Bytes) {
    const std::string bytes = WriteVld(SaveState());
    ASSERT_EQ(bytes.size(), kEmptyVldBytes);
    EXPECT_EQ(bytes, std::string(kEmptyVldBytes, '\0'));
}

// Record text is stored with the two halves of each byte swapped: 'a' is 0x61 and is written as
// 0x16. The count in front of it stays an ordinary number.
TEST(SaveWrite, RecordOfTenBytes) {
    SaveState s;
    s.records[0][0] = "abcdefghij";
    s.records[2][3] = "abc";
    const std::string bytes = WriteVld(s);
    // Only the 10 + 3 bytes of text are added, since the counts are already part of the empty
    // size.
    ASSERT_EQ(bytes.size(), kEmptyVldBytes + 13);
    const std::size_t at = 4 + 116; // heroine 0, day 0
    EXPECT_EQ(U32At(bytes, at), 10u);
    EXPECT_EQ(bytes.substr(at + 4, 10), "\x16\x26\x36\x46\x56\x66\x76\x86\x96\xA6");
    // Day 1 follows 4 bytes of count and 10 bytes of text.
    EXPECT_EQ(U32At(bytes, at + 14), 0u); // day 1: the count alone
    // Heroine 2 starts 10 bytes later than in a file without records.
    const std::size_t h2 = EmptyRecordCountAt(2, 3) + 10;
    EXPECT_EQ(U32At(bytes, h2), 3u);
    EXPECT_EQ(bytes.substr(h2 + 4, 3), "\x16\x26\x36");
}

// The two-byte character starts at byte 1023, so a plain cut at 1024 would keep its lead byte and
// lose its trail byte. The cut moves back to 1023 and the whole character goes.
TEST(SaveWrite, OverlongRecordIsCutAtACharacter) {
    SaveState s;
    s.records[0][0] = std::string(1023, 'a') + "\x82\xA0" + "tail";
    const std::string bytes = WriteVld(s);
    EXPECT_EQ(U32At(bytes, 4 + 116), 1023u);
    SaveState back;
    ASSERT_EQ(ReadSave(bytes, FileKind::Vld, back), ReadError::None);
    EXPECT_EQ(back.records[0][0], std::string(1023, 'a'));
}

TEST(SaveRead, VldRoundTripOfEveryField) {
    const SaveState s = FullState();
    const std::string bytes = WriteVld(s);
    SaveState back;
    // FullState has no record here, so the read must clear this one rather than only fill in the
    // records it finds.
    back.records[0][1] = "stale";
    ASSERT_EQ(ReadSave(bytes, FileKind::Vld, back), ReadError::None);
    EXPECT_EQ(back.day, s.day);
    EXPECT_EQ(back.score, s.score);
    EXPECT_EQ(back.dayFlags, s.dayFlags);
    EXPECT_EQ(back.cgSeen, s.cgSeen);
    EXPECT_EQ(back.records, s.records);
    EXPECT_EQ(WriteVld(back), bytes);
}

// The block has 20 flags for each heroine, while the state has more slots. Slots 0 to 11 are flags
// 0 to 11, slots 12 and 13 have none, and slots 14 to 21 are flags 12 to 19. The flag order table
// then gives each flag its position in the heroine's part of the block.
TEST(SaveRead, JapaneseBlockUsesTheFlagOrder) {
    SaveState s;
    s.cgSeen[4][13] = 1; // no place in the Japanese block
    s.cgSeen[4][14] = 1; // flag 12
    s.cgSeen[4][3] = 1;  // flag 3
    const std::string bytes = WriteVld(s);
    // Counted from the end, where record text cannot shift it: 960 bytes of this block and the
    // album block behind it.
    const std::size_t block = bytes.size() - 2208;
    for (int h = 0; h < kHeroines; ++h) {
        for (int p = 0; p < kJapaneseFlags; ++p) {
            const bool set =
                h == 4 && (p == album::g_aFlagOrder[4][12] || p == album::g_aFlagOrder[4][3]);
            EXPECT_EQ(U32At(bytes, block + 4 * (20 * h + p)), set ? 1u : 0u) << h << ":" << p;
        }
    }
}

// Without the album block the Japanese flags are the only source of cgSeen, so a slot that has no
// flag must read as 0 even when every slot was set before writing.
TEST(SaveRead, VskFillsSlots0To11And14To21) {
    SaveState all;
    for (auto& row : all.cgSeen)
        row.fill(1);
    // A ".vsk" is a ".vld" without its last block.
    std::string vsk = WriteVld(all);
    vsk.resize(vsk.size() - kAlbumBlockBytes);
    SaveState back;
    for (auto& row : back.cgSeen)
        row.fill(1); // cleared by the read
    ASSERT_EQ(ReadSave(vsk, FileKind::Vsk, back), ReadError::None);
    for (int h = 0; h < kHeroines; ++h) {
        for (int j = 0; j < kSlots; ++j) {
            const bool expected = j < 12 || (j >= 14 && j <= 21);
            EXPECT_EQ(back.cgSeen[h][j], expected ? 1 : 0) << h << ":" << j;
        }
    }
    // One flag alone lands on its own slot.
    std::string one(vsk.size(), '\0');
    PutU32At(one, 0, 3);
    // Flag 15 belongs to slot 17, two further on because slots 12 and 13 are skipped. The value 7
    // shows that any nonzero word is read as 1.
    PutU32At(one, one.size() - 960 + 4 * (20 * 9 + album::g_aFlagOrder[9][15]), 7);
    ASSERT_EQ(ReadSave(one, FileKind::Vsk, back), ReadError::None);
    EXPECT_EQ(back.day, 3);
    for (int h = 0; h < kHeroines; ++h)
        for (int j = 0; j < kSlots; ++j) {
            EXPECT_EQ(back.cgSeen[h][j], h == 9 && j == 17 ? 1 : 0) << h << ":" << j;
        }
}

// A refused read must leave the caller's state as it was, even when the fault lies near the end of
// the file and most fields have already been parsed.
TEST(SaveRead, RefusalsLeaveTheStateAlone) {
    const SaveState s = FullState();
    const std::string good = WriteVld(s);
    std::string badDay = good;
    PutU32At(badDay, 0, 28);
    std::string hugeDay = good;
    PutU32At(hugeDay, 0, 0xFFFFFFFF);
    // The file is long enough for 1025 bytes of text, so the length limit alone is what refuses
    // it.
    std::string longRecord(kEmptyVldBytes + 1025, '\0');
    PutU32At(longRecord, EmptyRecordCountAt(0, 0), 1025);
    std::string pastEnd(kEmptyVldBytes, '\0');
    PutU32At(pastEnd, EmptyRecordCountAt(11, 27), 600); // reaches past the end of the file
    std::string countPastEnd(kEmptyVldBytes, '\0');
    PutU32At(countPastEnd, EmptyRecordCountAt(5, 0), 1024); // fits, but the file then ends short
    std::string hugeCount(kEmptyVldBytes, '\0');
    // Taken as a signed number this count is -16 and would slip under an upper limit, and added to
    // a 32-bit offset it would wrap. It has to be refused by the limit on the count itself.
    PutU32At(hugeCount, EmptyRecordCountAt(5, 0), 0xFFFFFFF0);
    struct Case {
        const char* what;
        std::string bytes;
        FileKind kind;
        ReadError error;
    };
    const Case cases[] = {
        {"empty file", "", FileKind::Vld, ReadError::Truncated},
        {"three bytes", "\x01\x00\x00", FileKind::Vld, ReadError::Truncated},
        {"day 28", badDay, FileKind::Vld, ReadError::BadDay},
        {"day 0xFFFFFFFF", hugeDay, FileKind::Vld, ReadError::BadDay},
        {"record count 1025", longRecord, FileKind::Vld, ReadError::RecordTooLong},
        {"record past the end", pastEnd, FileKind::Vld, ReadError::Truncated},
        {"record of 1024 bytes in a short file", countPastEnd, FileKind::Vld, ReadError::Truncated},
        {"huge record count", hugeCount, FileKind::Vld, ReadError::RecordTooLong},
        {"truncated album block", good.substr(0, good.size() - 1), FileKind::Vld,
         ReadError::Truncated},
        {"a byte too many", good + "x", FileKind::Vld, ReadError::WrongSize},
        {"a .vld read as .vsk", good, FileKind::Vsk, ReadError::WrongSize},
        {"a .vsk read as .vld", good.substr(0, good.size() - kAlbumBlockBytes), FileKind::Vld,
         ReadError::Truncated},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that damage done by one cannot show up in the next.
        SaveState state = s;
        EXPECT_EQ(ReadSave(c.bytes, c.kind, state), c.error) << c.what;
        EXPECT_EQ(WriteVld(state), good) << c.what;
    }
}

TEST(SaveNames, ProposedNameAndNibbles) {
    // The name carries month and day, with day 0 on 19 May. Day 12 is 31 May, so day 27 falls on
    // 15 June.
    EXPECT_EQ(ProposedFileName(0), "VOSK0519.vld");
    EXPECT_EQ(ProposedFileName(27), "VOSK0615.vld");
    EXPECT_EQ(NibbleSwap("abc"), "\x16\x26\x36");
    EXPECT_EQ(NibbleSwap(NibbleSwap("\x00\xFF\x82\xA0")), "\x00\xFF\x82\xA0");
}

} // namespace

namespace {

// Loading a game accepts only the exact lower-case extensions and otherwise gives no kind. Opening
// is more lenient: ".VSK" in capitals is taken as Vld, and only ".vsk" as written here gives Vsk.
TEST(SavePaths, KindsAndNames) {
    EXPECT_EQ(KindForLoadGame("/a/b/VOSK0519.vld"), FileKind::Vld);
    EXPECT_EQ(KindForLoadGame("/a/b/old.vsk"), FileKind::Vsk);
    EXPECT_EQ(KindForLoadGame("/a/b/VOSK0519.VLD"), std::nullopt);
    // The extension is looked for in the last part of the path only; a dot in a folder name does
    // not count.
    EXPECT_EQ(KindForLoadGame("/a/b.vld/save"), std::nullopt);
    EXPECT_EQ(KindForLoadGame("/a/b/save.vld.bak"), std::nullopt);
    EXPECT_EQ(KindForOpen("/a/VOSK0519.VLD"), FileKind::Vld);
    EXPECT_EQ(KindForOpen("/a/old.VSK"), FileKind::Vld);
    EXPECT_EQ(KindForOpen("/a/old.vsk"), FileKind::Vsk);
    EXPECT_EQ(WithDefaultExtension("/a.b/save"), "/a.b/save.vld");
    EXPECT_EQ(WithDefaultExtension("/a/save.dat"), "/a/save.dat");
    EXPECT_EQ(FolderOf("/home/u/VOSK0519.vld"), "/home/u/");
    EXPECT_EQ(FolderOf("VOSK0519.vld"), "");
}

TEST(SaveDisk, WriteReplacesAndReadsBack) {
    vlmtest::ScopedTempDir dir;
    const std::string path = (dir.Path() / "VOSK0601.vld").string();
    SaveState s = FullState();
    ASSERT_TRUE(WriteFileReplacing(path, WriteVld(s)));
    // A different day tells the second write from the first when the file is read back.
    s.day = 13;
    ASSERT_TRUE(WriteFileReplacing(path, WriteVld(s)));
    SaveState back;
    ASSERT_TRUE(ReadSaveFile(path, FileKind::Vld, back));
    EXPECT_EQ(back.day, 13);
    EXPECT_EQ(WriteVld(back), WriteVld(s));
    // Only the save itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(SaveDisk, FailedWriteKeepsTheOldFile) {
    vlmtest::ScopedTempDir dir;
    // The target is a folder with content: the rename over it fails.
    const auto target = dir.Path() / "busy.vld";
    std::filesystem::create_directory(target);
    vlmtest::WriteFileBytes(target / "keep", "old");
    EXPECT_FALSE(WriteFileReplacing(target.string(), WriteVld(SaveState())));
    EXPECT_EQ(vlmtest::ReadFileBytes(target / "keep"), "old");
    // A count of one shows that the failed write also removed its own temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
    // The folder does not exist; the write fails rather than creating it.
    EXPECT_FALSE(WriteFileReplacing((dir.Path() / "missing" / "x.vld").string(), "x"));
}

// Counts names starting with a dot as well, so leftover temporary files are seen. It does not look
// into subfolders.
std::size_t EntriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

// Runs check as an ordinary user: root may write any file, so as root it runs
// in a child that has given up root and owns the folder. True when check
// passed.
template <typename Check> bool AsOrdinaryUser(const std::filesystem::path& folder, Check check) {
    if (::geteuid() != 0)
        return check();
    constexpr uid_t kNobody = 65534;
    if (::chown(folder.c_str(), kNobody, kNobody) != 0)
        return false;
    // The check runs in a copy of the process, so a failed EXPECT in there would not reach this
    // one. Only the exit status comes back, which is why check has to return a bool.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first, because after setuid the process may no longer change it. Leaving
        // through _exit skips destructors, so the child does not delete the temporary folder its
        // parent still uses.
        const bool dropped = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A rename onto the link itself would put a plain file in its place and leave the real save old.
// The relative link also has to be resolved from the folder it lies in, not from the working
// directory.
TEST(SaveDisk, WriteThroughALinkReplacesItsTarget) {
    vlmtest::ScopedTempDir dir;
    const auto saves = dir.Path() / "saves";
    std::filesystem::create_directory(saves);
    vlmtest::WriteFileBytes(saves / "real.vld", "old");
    const auto absolute = dir.Path() / "absolute.vld";
    const auto relative = dir.Path() / "relative.vld";
    std::filesystem::create_symlink(saves / "real.vld", absolute);
    std::filesystem::create_symlink("saves/real.vld", relative);
    for (const auto& link : {absolute, relative}) {
        SaveState s = FullState();
        // Each link writes another day, so the second pass cannot succeed on what the first one
        // left.
        s.day = link == absolute ? 3 : 4;
        ASSERT_TRUE(WriteFileReplacing(link.string(), WriteVld(s))) << link;
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
        EXPECT_TRUE(vlmtest::ReadFileBytes(saves / "real.vld") == WriteVld(s)) << link;
        EXPECT_EQ(EntriesIn(saves), 1u);
        // The saves folder and the two links, with no temporary file beside them.
        EXPECT_EQ(EntriesIn(dir.Path()), 3u);
    }
}

// Replacing by rename brings in a new file, whose mode would otherwise come from its creation and
// not from the save it replaces.
TEST(SaveDisk, ReplacedSaveKeepsItsMode) {
    vlmtest::ScopedTempDir dir;
    const auto path = dir.Path() / "private.vld";
    vlmtest::WriteFileBytes(path, "old");
    for (const mode_t mode : {0600, 0640, 0604}) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(WriteFileReplacing(path.string(), WriteVld(FullState())));
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // Drops the file type bits, which stat returns in the same field.
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    }
}

// A rename needs write permission on the folder only, so it would replace a read-only file without
// complaint. The write has to look at the file's own mode and refuse.
TEST(SaveDisk, ReadOnlySaveIsRefusedAndKept) {
    vlmtest::ScopedTempDir dir;
    const auto path = dir.Path() / "kept.vld";
    EXPECT_TRUE(AsOrdinaryUser(dir.Path(), [&] {
        // Written inside the check so that the file belongs to the user who then tries to replace
        // it.
        vlmtest::WriteFileBytes(path, "old");
        return ::chmod(path.c_str(), 0444) == 0 &&
               !WriteFileReplacing(path.string(), WriteVld(FullState())) &&
               vlmtest::ReadFileBytes(path) == "old" && EntriesIn(dir.Path()) == 1;
    }));
}

// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // Until it is waited for, an ended child still holds its process id and would look alive.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A temporary file is named with a dot, the save's name, a process id and a number. It may be
// removed only if that process cannot still be writing it; names that differ in any part stay.
TEST(SaveDisk, WritingASaveRemovesWhatCutShortWritesOfItLeft) {
    vlmtest::ScopedTempDir dir;
    const auto path = dir.Path() / "VOSK0601.vld";
    const std::string ended = std::to_string(EndedProcess());
    const std::string self = std::to_string(::getpid());
    const std::string running = std::to_string(::getppid()); // started before the test
    struct Case {
        std::string name;
        bool stale;
    };
    const std::vector<Case> cases = {
        {".VOSK0601.vld." + ended + ".0", true},      // its process has ended
        {".VOSK0601.vld." + self + ".7", true},       // written before its process began
        {".VOSK0601.vld." + running + ".3", false},   // a running process may be writing it
        {".VOSK0602.vld." + ended + ".0", false},     // another save's
        {".VOSK0601.vld." + ended + ".0.bak", false}, // the user's own files
        {"VOSK0601.vld." + ended + ".0", false},
        {".VOSK0601.vld.x.0", false},
        {".VOSK0601.vld." + ended, false},
    };
    for (const Case& c : cases)
        vlmtest::WriteFileBytes(dir.Path() / c.name, "partial");
    // The one with this process's id was last written long before it started.
    const struct timespec longAgo[2] = {{978307200, 0}, {978307200, 0}}; // 2001-01-01
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir.Path() / cases[1].name).c_str(), longAgo, 0), 0);
    // A folder of a temporary file's name is no file of a write.
    const auto folder = dir.Path() / (".VOSK0601.vld." + ended + ".1");
    std::filesystem::create_directory(folder);

    ASSERT_TRUE(WriteFileReplacing(path.string(), WriteVld(FullState())));
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(dir.Path() / c.name), !c.stale) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(EntriesIn(dir.Path()), cases.size() - 2 + 1 + 1); // the kept, the folder, the save
}

// A file over the size limit is refused with a reason the caller can show, and a file that does
// not exist fails as well.
TEST(SaveDisk, RefusedFilesReportWhy) {
    vlmtest::ScopedTempDir dir;
    const auto path = dir.Path() / "big.vld";
    vlmtest::WriteFileBytes(path, std::string(kMaxVldBytes + 10, '\0'));
    SaveState state;
    ReadError error = ReadError::None;
    EXPECT_FALSE(ReadSaveFile(path.string(), FileKind::Vld, state, &error));
    EXPECT_EQ(error, ReadError::WrongSize);
    EXPECT_FALSE(ReadSaveFile((dir.Path() / "none.vld").string(), FileKind::Vld, state, &error));
}

} // namespace
