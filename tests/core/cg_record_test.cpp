#include "core/CgRecord.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Registry.h"
#include "tests/support/StoreLock.h"
#include "tests/support/TestHome.h"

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

// The SQL that writes a whole record as another program would.
std::string RecordSql(const cg::Record& r) {
    std::string sql;
    for (int i = 0; i < cg::kWords; ++i)
        sql += "INSERT OR REPLACE INTO reg_values(key, name, type, data) VALUES("
               "'Software\\Kestrin\\VLM Album\\Album', '" +
               Name(i) + "', 4, " + std::to_string(r[i]) + ");";
    return sql;
}

// A second program holds the store while a picture is recorded, and records one of its
// own: the picture waits in memory and is added to what is stored when the store is free.
TEST_F(CgRecordTest, PictureRecordedOnABusyStoreWaitsAndIsAddedToWhatIsStoredThen) {
    for (const char* picture : {"LVCG0001", "LVCG0102"})
        ASSERT_TRUE(UnlockAlbumPicture(picture));
    cg::Record theirs = StoredRecord();
    cg::SetPicture(theirs, 2, 3);
    vlmtest::ScopedStoreLock lock(vlmtest::ScopedStoreLock::Kind::Exclusive, RecordSql(theirs));
    ASSERT_TRUE(lock.Held());

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(UnlockAlbumPicture("LVCG0304"));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0)
        << "an album click does not wait on the store";
    EXPECT_TRUE(platform::RegHasPending());

    lock.Release();
    EXPECT_EQ(StoredRecord(), theirs) << "nothing of ours yet, nothing of theirs lost";
    ASSERT_TRUE(platform::RegWritePendingAtExit(10000).empty());
    cg::Record expected = theirs;
    cg::SetPicture(expected, 3, 4);
    EXPECT_EQ(StoredRecord(), expected) << "the record only grows";
    EXPECT_TRUE(cg::IsValid(StoredRecord()));
}

TEST_F(CgRecordTest, WaitingPictureIsDroppedWhenTheStoredRecordHasTurnedInvalid) {
    ASSERT_TRUE(UnlockAlbumPicture("LVCG0001"));
    cg::Record damaged = StoredRecord();
    damaged[5] ^= 1u << 7;
    {
        vlmtest::ScopedStoreLock lock(vlmtest::ScopedStoreLock::Kind::Write, RecordSql(damaged));
        ASSERT_TRUE(lock.Held());
        EXPECT_TRUE(UnlockAlbumPicture("LVCG0304"));
        EXPECT_TRUE(platform::RegHasPending());
    }
    EXPECT_TRUE(platform::RegWritePendingAtExit(10000).empty());
    EXPECT_EQ(StoredRecord(), damaged) << "an invalid record is neither written nor repaired";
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
