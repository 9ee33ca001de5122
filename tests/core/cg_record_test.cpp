#include "core/CgRecord.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Registry.h"
#include "tests/support/TestHome.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uint32_t kBit31 = 0x80000000u;

std::string Name(int i) {
    return {char('0' + i / 10), char('0' + i % 10)};
}

uint32_t Stored(int i) {
    return platform::RegQueryDword(cg::kRecordKey, Name(i)).value_or(0);
}

cg::Record StoredRecord() {
    cg::Record r{};
    for (int i = 0; i < cg::kWords; ++i)
        r[i] = Stored(i);
    return r;
}

class CgRecordTest : public ::testing::Test {
protected:
    vlmtest::ScopedTestHome home;
};

TEST_F(CgRecordTest, RecordsGrowWithParity) {
    EXPECT_TRUE(UnlockAlbumPicture("C:\\data\\Bmp\\LVCG0305.BMP"));
    EXPECT_EQ(Stored(3), (1u << 5) | kBit31);
    EXPECT_EQ(Stored(12), (1u << 5) | kBit31);
    for (int g = 0; g < 12; ++g) {
        if (g != 3) {
            EXPECT_EQ(Stored(g), 0u) << g;
        }
    }

    EXPECT_TRUE(UnlockAlbumPicture("LVCG0306"));
    EXPECT_EQ(Stored(3), (1u << 5) | (1u << 6));
    EXPECT_EQ(Stored(12), (1u << 5) | (1u << 6));

    EXPECT_TRUE(UnlockAlbumPicture("\x81\xA0\x82\x62\x82\x66\x82\x6C LVCG0700.BMP"));
    EXPECT_EQ(Stored(7), 1u | kBit31);
    EXPECT_EQ(Stored(12), 1u | (1u << 5) | (1u << 6) | kBit31);

    // Recording a picture again rewrites the same record.
    const cg::Record before = StoredRecord();
    EXPECT_TRUE(UnlockAlbumPicture("LVCG0305"));
    EXPECT_EQ(StoredRecord(), before);
}

TEST_F(CgRecordTest, HighestNumberAndRangeLimits) {
    EXPECT_TRUE(UnlockAlbumPicture("LVCG1130"));
    EXPECT_EQ(Stored(11), (1u << 30) | kBit31);
    const cg::Record before = StoredRecord();
    for (const char* text : {"LVCG1200", "LVCG0031", "LVCG9999"}) {
        EXPECT_FALSE(UnlockAlbumPicture(text)) << text;
        EXPECT_EQ(StoredRecord(), before) << text;
    }
}

TEST_F(CgRecordTest, FlippedBitBlocksEveryLaterCall) {
    ASSERT_TRUE(UnlockAlbumPicture("LVCG0102"));
    for (const auto& [word, bit] : {std::pair{1, 2}, std::pair{4, 31}, std::pair{12, 9}}) {
        cg::Record damaged = StoredRecord();
        damaged[word] ^= 1u << bit;
        for (int i = 0; i < cg::kWords; ++i)
            platform::RegSetDword(cg::kRecordKey, Name(i), damaged[i]);
        EXPECT_FALSE(cg::IsValid(damaged));
        EXPECT_FALSE(UnlockAlbumPicture("LVCG0205")) << word << ":" << bit;
        EXPECT_EQ(StoredRecord(), damaged) << "the record is not repaired";
        damaged[word] ^= 1u << bit; // put it back for the next case
        for (int i = 0; i < cg::kWords; ++i)
            platform::RegSetDword(cg::kRecordKey, Name(i), damaged[i]);
    }
}

TEST_F(CgRecordTest, TextWithoutPictureNameReadsNothing) {
    // Even an invalid record does not matter when the text names no picture.
    platform::RegSetDword(cg::kRecordKey, "00", 1);
    EXPECT_TRUE(UnlockAlbumPicture("Bmp\\BGRND000.BMP"));
    EXPECT_TRUE(UnlockAlbumPicture("lvcg0101"));
    EXPECT_EQ(Stored(0), 1u);
    EXPECT_FALSE(UnlockAlbumPicture("LVCG0101"));
}

TEST_F(CgRecordTest, UnavailableStoreLosesNothingElse) {
    ASSERT_TRUE(UnlockAlbumPicture("LVCG0001"));
    // A settings folder that cannot exist: below a plain file.
    vlmtest::WriteFileBytes(home.Root() / "blocker", "x");
    const std::string saved = home.ConfigHome().string();
    setenv("XDG_CONFIG_HOME", (home.Root() / "blocker" / "config").c_str(), 1);
    EXPECT_TRUE(UnlockAlbumPicture("LVCG0002"));
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    EXPECT_EQ(Stored(0), (1u << 1) | kBit31) << "the earlier record is intact";
    EXPECT_TRUE(UnlockAlbumPicture("LVCG0003"));
    EXPECT_EQ(Stored(0), (1u << 1) | (1u << 3));
}

TEST_F(CgRecordTest, WriteThatFailsPartWayKeepsTheOldRecord) {
    ASSERT_TRUE(UnlockAlbumPicture("LVCG0001"));
    const cg::Record before = StoredRecord();
    // A store that refuses the column-parity word after the page words went in.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(platform::RegistryDatabasePath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON reg_values WHEN NEW.name = '12' "
                           "BEGIN SELECT RAISE(ABORT, 'no'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    EXPECT_TRUE(UnlockAlbumPicture("LVCG0402"));
    EXPECT_EQ(StoredRecord(), before);
    EXPECT_TRUE(cg::IsValid(StoredRecord()));
}

// A second program holds the store locked past the busy timeout, then lets
// go: the unlock whose read failed must not write a record of its own.
TEST_F(CgRecordTest, ReadThatFailsOnALockedStoreWritesNothing) {
    for (const char* picture : {"LVCG0001", "LVCG0102", "LVCG0203"})
        ASSERT_TRUE(UnlockAlbumPicture(picture));
    const cg::Record before = StoredRecord();

    // This process lets go of the store (its connection follows the settings
    // folder), so that the other one can lock it exclusively.
    const std::string config = home.ConfigHome().string();
    const std::filesystem::path elsewhere = home.Root() / "elsewhere";
    setenv("XDG_CONFIG_HOME", elsewhere.c_str(), 1);
    platform::RegKeyExists("Software");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        sqlite3* db = nullptr;
        const bool locked =
            sqlite3_open(platform::RegistryDatabasePath().c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db,
                         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                         "UPDATE reg_values SET data = data WHERE 0; COMMIT",
                         nullptr, nullptr, nullptr) == SQLITE_OK;
        const char byte = locked ? '1' : '0';
        (void)!write(ready[1], &byte, 1);
        // Past the 5 s busy timeout of the read, within that of a write that
        // follows it.
        usleep(7500 * 1000);
        sqlite3_close(db);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(byte, '1');

    EXPECT_TRUE(UnlockAlbumPicture("LVCG0304"));
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_EQ(StoredRecord(), before) << "the record only grows";
    EXPECT_TRUE(UnlockAlbumPicture("LVCG0304"));
    EXPECT_EQ(Stored(3), (1u << 4) | kBit31);
    EXPECT_EQ(Stored(2), before[2]);
}

TEST(CgPictureName, Parsing) {
    struct Case {
        std::string text;
        bool found;
        int page, number;
    };
    const Case cases[] = {
        {"xxLVCG0305.BMP", true, 3, 5},
        {"LVCG1130LVCG0000", true, 11, 30},
        {"LVCGa1b", true, 1, 0}, // a part without a digit counts as 0
        {"LVCG", true, 0, 0},
        // "LVCG" that begins on a trail byte is no picture name.
        {"\x82LVCG0102", false, 0, 0},
        {"LVCx0102", false, 0, 0},
    };
    for (const auto& c : cases) {
        int page = -1, number = -1;
        ASSERT_EQ(cg::ParsePictureName(c.text, page, number), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(page, c.page) << c.text;
            EXPECT_EQ(number, c.number) << c.text;
        }
    }
}

// Records written out by hand, so that the parity rules are checked against
// the words they must give rather than against themselves.
TEST(CgValidity, EmptyRecordIsValidAndPicturesGiveTheirParityWords) {
    EXPECT_TRUE(cg::IsValid(cg::Record{}));
    cg::Record r{};
    cg::SetPicture(r, 0, 0);
    cg::SetPicture(r, 0, 1);
    cg::SetPicture(r, 5, 30);
    // Page 0: two bits, even already; page 5: one bit, so bit 31 is set;
    // word 12: the XOR of both.
    const cg::Record expected{0x3u, 0, 0, 0, 0, 0xC0000000u, 0, 0, 0, 0, 0, 0, 0xC0000003u};
    EXPECT_EQ(r, expected);
    EXPECT_TRUE(cg::IsValid(expected));
    cg::Record badRow = expected;
    badRow[5] = 0x40000000u; // one bit without its parity bit
    badRow[12] = 0x40000003u;
    EXPECT_FALSE(cg::IsValid(badRow));
    cg::Record badColumn = expected;
    badColumn[12] = 0xC0000001u;
    EXPECT_FALSE(cg::IsValid(badColumn));
}

} // namespace
