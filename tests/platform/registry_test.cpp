/*
 * Checks a registry kept in an SQLite file, and the profile functions on top of it, by writing
 * through one call and reading back through another, through a second process or through plain
 * SQL. The database path follows the environment, so a ScopedTestHome has to exist before the
 * store is touched. The Registry tests cover values, keys and damaged or unwritable files. The
 * BusyStore tests hold a lock on the file and follow a write from memory into the database. The
 * ProfileTest cases set a company and a program name first, because those two make up the key
 * under which sections are stored.
 */
#include "platform/Profile.h"
#include "platform/Registry.h"

#include "tests/support/StoreLock.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// The same key that section "pref" has under the profile root of ProfileTest, and the one InFile
// looks in, so a value written one way can be checked another way.
const std::string kKey = "Software\\Kestrin\\Velmora\\pref";

// Runs fn in a child process; returns the child's exit status (0 = success).
template <typename Fn> pid_t StartChild(Fn&& fn) {
    // The child leaves with _exit, so neither exit handlers nor static destructors copied from the
    // parent run a second time in it.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(fn() ? 0 : 1);
    // Only the pid comes back here, at once, while the child still runs; its exit status has to be
    // fetched with WaitChild.
    return pid;
}

int WaitChild(pid_t pid) {
    int status = 0;
    // A child ended by a signal gives -1, which no exit status (0 to 255) can equal, so a crash
    // stays distinct from fn returning false, which gives 1.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(Registry, DatabaseLivesUnderTheConfigFolder) {
    vlmtest::ScopedTestHome home;
    EXPECT_EQ(RegistryDatabasePath(), (home.ConfigHome() / "Kestrin/registry.sqlite3").string());
    // The path is worked out anew on each call: with the variable gone, the same process must now
    // answer with .config under the home folder.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(RegistryDatabasePath(), (home.Root() / ".config/Kestrin/registry.sqlite3").string());
}

TEST(Registry, TypedValuesRoundTripAndKeepTheirType) {
    vlmtest::ScopedTestHome home;
    const std::string cp932 = "\x83\x65\x83\x58\x83\x67\\x"; // katakana with a 0x5C trail byte
    // The zero bytes at the start and the end would be lost if the data were handled as a C
    // string.
    const std::vector<uint8_t> blob = {0, 1, 0xFF, 0};

    ASSERT_TRUE(RegSetDword(kKey, "music", 0xFFFFFFFFu));
    ASSERT_TRUE(RegSetString(kKey, "name", cp932));
    // An empty string or an empty blob is still a stored value: below they must come back empty,
    // not as nullopt, which means absent.
    ASSERT_TRUE(RegSetString(kKey, "empty", ""));
    ASSERT_TRUE(RegSetBinary(kKey, "bar", blob));
    ASSERT_TRUE(RegSetBinary(kKey, "nobytes", {}));

    EXPECT_EQ(RegQueryDword(kKey, "music"), 0xFFFFFFFFu);
    EXPECT_EQ(RegQueryString(kKey, "name"), cp932);
    EXPECT_EQ(RegQueryString(kKey, "empty"), "");
    EXPECT_EQ(RegQueryBinary(kKey, "bar"), blob);
    EXPECT_EQ(RegQueryBinary(kKey, "nobytes"), std::vector<uint8_t>());

    // Another type under the same name is not the value asked for.
    EXPECT_EQ(RegQueryString(kKey, "music"), std::nullopt);
    EXPECT_EQ(RegQueryDword(kKey, "name"), std::nullopt);
    EXPECT_EQ(RegQueryDword(kKey, "bar"), std::nullopt);
    EXPECT_EQ(RegQueryDword(kKey, "absent"), std::nullopt);

    // Writing a name again replaces the value, whatever its type was.
    ASSERT_TRUE(RegSetString(kKey, "music", "on"));
    // The type does not count towards a value's identity. If the old number had stayed beside the
    // new string, this query would still find it.
    EXPECT_EQ(RegQueryDword(kKey, "music"), std::nullopt);
    EXPECT_EQ(RegQueryString(kKey, "music"), "on");
}

TEST(Registry, KeyPathsAndNamesIgnoreAsciiCaseAndExtraSeparators) {
    vlmtest::ScopedTestHome home;
    ASSERT_TRUE(RegSetDword("Software\\Kestrin\\VLM Album\\Album", "00", 7));
    for (const char* spelling :
         {"software\\kestrin\\vlm album\\ALBUM", "\\Software\\\\Kestrin\\VLM Album\\Album\\",
          "SOFTWARE\\KESTRIN\\VLM ALBUM\\album"}) {
        SCOPED_TRACE(spelling);
        EXPECT_TRUE(RegKeyExists(spelling));
        EXPECT_EQ(RegQueryDword(spelling, "00"), 7u);
    }
    ASSERT_TRUE(RegSetDword(kKey, "Jap", 1));
    ASSERT_TRUE(RegSetDword(kKey, "JAP", 2)); // same value, not a second one
    EXPECT_EQ(RegQueryDword(kKey, "jap"), 2u);
    // Letters outside ASCII are not folded: these are two names.
    ASSERT_TRUE(RegSetDword(kKey, "\x82\x60", 1)); // full-width A
    // A fold that knew full-width letters would make this overwrite the value before it, and the
    // query below would give 2 instead of 1.
    ASSERT_TRUE(RegSetDword(kKey, "\x82\x81", 2)); // full-width a
    EXPECT_EQ(RegQueryDword(kKey, "\x82\x60"), 1u);
}

TEST(Registry, SettingAValueCreatesItsKeyAndParents) {
    vlmtest::ScopedTestHome home;
    EXPECT_FALSE(RegKeyExists("Software\\Kestrin"));
    // Only the deepest key is named; the four above it must appear by themselves.
    ASSERT_TRUE(RegSetDword("Software\\Kestrin\\Velmora\\Bar\\Control", "x", 1));
    for (const char* key : {"Software", "Software\\Kestrin", "Software\\Kestrin\\Velmora",
                            "Software\\Kestrin\\Velmora\\Bar"})
        EXPECT_TRUE(RegKeyExists(key)) << key;
    EXPECT_FALSE(RegKeyExists("Software\\Kestrin\\Vosk\\Bar"));
    EXPECT_FALSE(RegKeyExists("Software\\Kestrin\\Velmora\\Ba")); // prefixes are not keys

    ASSERT_TRUE(RegCreateKey("Software\\Kestrin\\Vosk\\Bar"));
    EXPECT_TRUE(RegKeyExists("Software\\Kestrin\\Vosk\\Bar"));
    EXPECT_TRUE(RegCreateKey("Software\\Kestrin\\Vosk\\Bar")); // existing: still true
}

TEST(Registry, DeleteKeyTakesSubkeysAndValuesButNotSiblings) {
    vlmtest::ScopedTestHome home;
    ASSERT_TRUE(RegSetDword("A\\B", "v", 1));
    ASSERT_TRUE(RegSetDword("A\\B\\C", "v", 2));
    // Deleting A\B must match that path itself or that path followed by a backslash. A bare prefix
    // match would take this key and the next one along.
    ASSERT_TRUE(RegSetDword("A\\BC", "v", 3));  // shares the prefix "A\\B"
    ASSERT_TRUE(RegSetDword("A\\B_%", "v", 4)); // characters that are wildcards elsewhere

    EXPECT_TRUE(RegDeleteKey("a\\b"));
    EXPECT_FALSE(RegKeyExists("A\\B"));
    EXPECT_FALSE(RegKeyExists("A\\B\\C"));
    EXPECT_EQ(RegQueryDword("A\\B\\C", "v"), std::nullopt);
    EXPECT_EQ(RegQueryDword("A\\BC", "v"), 3u);
    EXPECT_EQ(RegQueryDword("A\\B_%", "v"), 4u);
    EXPECT_TRUE(RegKeyExists("A"));

    // False means that nothing was there to delete, which is how a caller tells a repeated delete
    // from the first one.
    EXPECT_FALSE(RegDeleteKey("A\\B")); // already gone
    EXPECT_FALSE(RegDeleteKey(""));     // the root stays
    EXPECT_TRUE(RegKeyExists("A\\BC"));
}

TEST(Registry, DeleteValueRemovesOnlyThatValue) {
    vlmtest::ScopedTestHome home;
    ASSERT_TRUE(RegSetDword(kKey, "a", 1));
    ASSERT_TRUE(RegSetDword(kKey, "b", 2));
    // The name is found whatever its ASCII case, so "A" removes "a" and the second call has
    // nothing left to remove.
    EXPECT_TRUE(RegDeleteValue(kKey, "A"));
    EXPECT_FALSE(RegDeleteValue(kKey, "a"));
    EXPECT_EQ(RegQueryDword(kKey, "a"), std::nullopt);
    EXPECT_EQ(RegQueryDword(kKey, "b"), 2u);
    EXPECT_TRUE(RegKeyExists(kKey)); // the key stays, empty or not
}

TEST(Registry, NamesThatLookLikeSqlAreJustNames) {
    vlmtest::ScopedTestHome home;
    // The quote would end an SQL string literal, and the rest names the real table. The text only
    // survives as key, name and data if it reaches SQLite as bound or escaped data; "kept" then
    // shows that the table is still there.
    const std::string evil = "x'); DROP TABLE reg_values; --";
    ASSERT_TRUE(RegSetString(evil, evil, evil));
    ASSERT_TRUE(RegSetDword(kKey, "kept", 5));
    EXPECT_EQ(RegQueryString(evil, evil), evil);
    EXPECT_EQ(RegQueryDword(kKey, "kept"), 5u);
}

TEST(Registry, ValuesWrittenByAnotherConnectionAreSeenAtOnce) {
    vlmtest::ScopedTestHome home;
    ASSERT_TRUE(RegSetDword(kKey, "v", 1)); // opens this process's connection
    // SQLite does not allow an open connection to be carried across a fork, so the child must not
    // write through the one it inherited.
    const pid_t child = StartChild([] { return RegSetDword(kKey, "v", 2); });
    ASSERT_EQ(WaitChild(child), 0);
    // A value remembered by the parent from its own write would give 1 here; reads have to go to
    // the file.
    EXPECT_EQ(RegQueryDword(kKey, "v"), 2u);
}

TEST(Registry, TwoProcessesWritingOneKeyLoseNothing) {
    vlmtest::ScopedTestHome home;
    constexpr int kWrites = 150;
    ASSERT_TRUE(RegCreateKey(kKey)); // the parent's connection exists before the fork
    // A write that finds the store busy for a moment waits in memory and goes in with the
    // next one; what is left at the end is written as at an exit.
    const auto set = [](const std::string& name, uint32_t value) {
        // False from RegSetDword can mean "kept in memory for later" or "failed". Only with
        // something pending does it count as accepted.
        return RegSetDword(kKey, name, value) || RegHasPending();
    };
    // Each process uses its own prefix, so no two write the same name and any gap at the end is a
    // lost write. Reading back inside the loop also works for a value still in memory, because a
    // process sees its own pending writes.
    const auto writer = [&](const std::string& prefix) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string name = prefix + std::to_string(i);
            if (!set(name, static_cast<uint32_t>(i)) ||
                !set(prefix + "last", static_cast<uint32_t>(i)) ||
                RegQueryDword(kKey, name) != static_cast<uint32_t>(i))
                return false;
        }
        // The children leave through _exit, so whatever still waits must be written here. The
        // limit is in milliseconds, and an empty list means everything went in.
        return RegWritePendingAtExit(60000).empty();
    };
    const pid_t a = StartChild([&] { return writer("a"); });
    const pid_t b = StartChild([&] { return writer("b"); });
    // The parent writes while both children do, which makes three writers at once. EXPECT rather
    // than ASSERT lets the test go on to collect the children if this fails.
    EXPECT_TRUE(writer("p"));
    ASSERT_EQ(WaitChild(a), 0);
    ASSERT_EQ(WaitChild(b), 0);
    for (const char* prefix : {"a", "b", "p"}) {
        for (int i = 0; i < kWrites; ++i)
            ASSERT_EQ(RegQueryDword(kKey, prefix + std::to_string(i)), static_cast<uint32_t>(i));
        // "last" was rewritten on every round, so it must hold the final index, 149. An older
        // number would mean that writes went in out of order.
        EXPECT_EQ(RegQueryDword(kKey, std::string(prefix) + "last"),
                  static_cast<uint32_t>(kWrites - 1));
    }
}

TEST(Registry, SetDwordsWritesEveryValueOfOneKey) {
    vlmtest::ScopedTestHome home;
    const std::string key = "Software\\Kestrin\\VLM Album\\Album";
    ASSERT_TRUE(RegSetString(key, "01", "text")); // replaced whatever its type
    const std::vector<std::pair<std::string, uint32_t>> values = {
        {"00", 0x80000020u}, {"01", 0xFFFFFFFFu}, {"02", 0}};
    ASSERT_TRUE(RegSetDwords(key, values));
    EXPECT_TRUE(RegKeyExists("Software\\Kestrin\\VLM Album"));
    for (const auto& [name, value] : values)
        EXPECT_EQ(RegQueryDword(key, name), value) << name;
    // Nothing to write still leaves the key in place.
    EXPECT_TRUE(RegSetDwords("Software\\Kestrin\\Other", {}));
    EXPECT_TRUE(RegKeyExists("Software\\Kestrin\\Other"));
}

TEST(Registry, SetDwordsThatFailsPartWayKeepsEveryOldValue) {
    vlmtest::ScopedTestHome home;
    const std::vector<std::pair<std::string, uint32_t>> before = {{"a", 1}, {"b", 2}, {"c", 3}};
    ASSERT_TRUE(RegSetDwords(kKey, before));

    // A store that refuses the second value of the batch, after the first went in.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(RegistryDatabasePath().c_str(), &db), SQLITE_OK);
    // RAISE(ABORT) undoes only the statement that hit it, so a = 10 would stay unless the store
    // rolls the whole batch back. The trigger is saved in the database file and therefore also
    // acts on the registry's own connection. It is tied to the data 20, so later writes of b with
    // another number pass.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse_b BEFORE INSERT ON reg_values "
                           "WHEN NEW.name = 'b' AND NEW.data = 20 BEGIN SELECT RAISE(ABORT, 'no'); "
                           "END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    const std::vector<std::pair<std::string, uint32_t>> after = {{"a", 10}, {"b", 20}, {"c", 30}};
    EXPECT_FALSE(RegSetDwords(kKey, after));
    for (const auto& [name, value] : before)
        EXPECT_EQ(RegQueryDword(kKey, name), value) << name;
    EXPECT_TRUE(RegSetDword(kKey, "b", 21)); // the store itself still works
}

TEST(Registry, CorruptDatabaseFailsQuietly) {
    vlmtest::ScopedTestHome home;
    const std::filesystem::path file = RegistryDatabasePath();
    std::filesystem::create_directories(file.parent_path());
    // These bytes lack the SQLite file header, so the open itself may succeed and the error
    // appears only when the database is first used.
    vlmtest::WriteFileBytes(file, std::string(4096, 'x'));

    EXPECT_EQ(RegQueryDword(kKey, "v"), std::nullopt);
    EXPECT_FALSE(RegSetDword(kKey, "v", 1));
    EXPECT_FALSE(RegKeyExists(kKey));
    EXPECT_FALSE(RegCreateKey(kKey));
    EXPECT_FALSE(RegDeleteKey(kKey));
    EXPECT_EQ(GetProfileInt("pref", "v", 42), 42);
    // The user's file is left as it was for them to inspect or remove.
    EXPECT_EQ(vlmtest::ReadFileBytes(file), std::string(4096, 'x'));

    // Removing it (the documented reset) gives a working store again.
    std::filesystem::remove(file);
    // The earlier failures must not be remembered: the next call has to try the path again and
    // create the file.
    EXPECT_TRUE(RegSetDword(kKey, "v", 1));
    EXPECT_EQ(RegQueryDword(kKey, "v"), 1u);
}

TEST(Registry, SettingsFolderThatCannotBeMadeFailsQuietly) {
    vlmtest::ScopedTestHome home;
    // Folders cannot be created under /proc even by root, so this fails whatever user runs the
    // tests.
    setenv("XDG_CONFIG_HOME", "/proc/nowhere", 1);
    EXPECT_FALSE(RegSetDword(kKey, "v", 1));
    EXPECT_FALSE(RegCreateKey(kKey));
    EXPECT_EQ(RegQueryDword(kKey, "v"), std::nullopt);
    EXPECT_EQ(GetProfileString("pref", "v", "d"), "d");
}

TEST(Registry, ReadOnlyStoreAnswersAndKeepsWhatItHolds) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    vlmtest::ScopedTestHome home;
    ASSERT_TRUE(RegSetDword(kKey, "v", 9));
    const std::string file = RegistryDatabasePath();
    // Permissions are checked when a file is opened. A connection still open for writing would
    // ignore the chmod below, so the store is first led away to another path.
    setenv("XDG_CONFIG_HOME", "/proc/nowhere", 1);
    EXPECT_EQ(RegQueryDword(kKey, "v"), std::nullopt); // drops the open connection

    ASSERT_EQ(chmod(file.c_str(), 0400), 0);
    setenv("XDG_CONFIG_HOME", home.ConfigHome().c_str(), 1);
    EXPECT_EQ(RegQueryDword(kKey, "v"), 9u);
    // A refusal is not the same as a busy store: this write must not wait in memory, or the next
    // read would give 2 instead of 9.
    EXPECT_FALSE(RegSetDword(kKey, "v", 2));
    EXPECT_EQ(RegQueryDword(kKey, "v"), 9u);
    // Once the files are writable again (the reader left its shared-memory file beside the
    // database), writes work without a restart.
    for (const char* suffix : {"", "-wal", "-shm"})
        chmod((file + suffix).c_str(), 0600);
    EXPECT_TRUE(RegSetDword(kKey, "v", 3));
    EXPECT_EQ(RegQueryDword(kKey, "v"), 3u);
}

TEST(Registry, ResettingTheFileWhileRunningStartsAFreshStore) {
    vlmtest::ScopedTestHome home;
    ASSERT_TRUE(RegSetDword(kKey, "v", 1));
    // On Linux a removed file lives on for those who have it open. The store must notice that the
    // path no longer leads to its file, or the query below would still find 1. The side files go
    // too, since they belong to the removed database.
    std::filesystem::remove(RegistryDatabasePath());
    std::filesystem::remove(RegistryDatabasePath() + "-wal");
    std::filesystem::remove(RegistryDatabasePath() + "-shm");
    EXPECT_EQ(RegQueryDword(kKey, "v"), std::nullopt);
    ASSERT_TRUE(RegSetDword(kKey, "v", 2));
    EXPECT_TRUE(std::filesystem::exists(RegistryDatabasePath()));
    EXPECT_EQ(RegQueryDword(kKey, "v"), 2u);
}

TEST(Registry, TheFileIsReadableWithPlainSql) {
    vlmtest::ScopedTestHome home;
    ASSERT_TRUE(RegSetDword("Software\\Kestrin\\Velmora\\pref", "music", 1));
    ASSERT_TRUE(RegSetString("Software\\Kestrin\\Velmora\\UserName", "name", "Taro"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(RegistryDatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // The cast lets number and string data be read as text in the same way, so each row becomes
    // four fields, each followed by a bar.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT key, name, type, CAST(data AS TEXT) FROM reg_values "
                                 "ORDER BY key",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < 4; ++c)
            row += std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))) + "|";
        rows.push_back(row);
    }
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // The type column holds 4 for the dword and 1 for the string. "pref" comes before "UserName"
    // only if keys sort without regard to case; in plain byte order the capital U would come
    // first.
    EXPECT_EQ(rows,
              (std::vector<std::string>{"Software\\Kestrin\\Velmora\\pref|music|4|1|",
                                        "Software\\Kestrin\\Velmora\\UserName|name|1|Taro|"}));
}

// A store that another program holds locked.

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The value as the file holds it, read past this process's own pending changes.
std::optional<int64_t> InFile(const std::string& name) {
    sqlite3* db = nullptr;
    std::optional<int64_t> value;
    if (sqlite3_open_v2(RegistryDatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // The name is pasted into the SQL text, so pass only plain names without quotes.
        const std::string sql =
            "SELECT data FROM reg_values WHERE key = 'Software\\Kestrin\\Velmora\\pref' AND "
            "name = '" +
            name + "'";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    // Reached on every path, because SQLite usually hands out a handle even when opening fails,
    // and closing a null one does nothing. A missing row, a failed open and a locked file all give
    // nullopt.
    sqlite3_close(db);
    return value;
}

TEST(BusyStore, AWriteWaitsInMemoryNotOnTheStoreAndGoesInAtTheNextChance) {
    vlmtest::ScopedTestHome home;
    ASSERT_TRUE(RegSetDword(kKey, "v", 1));
    // This kind of lock stops other writers but not readers, which is why InFile can still look
    // into the file below. The Exclusive kind makes reads fail as well.
    vlmtest::ScopedStoreLock lock(vlmtest::ScopedStoreLock::Kind::Write);
    ASSERT_TRUE(lock.Held());

    const auto start = std::chrono::steady_clock::now();
    // False here means "not in the file yet", not "lost": the value 2 waits in memory, where
    // queries see it, while the file keeps 1.
    EXPECT_FALSE(RegSetDword(kKey, "v", 2));
    EXPECT_FALSE(RegSetDword(kKey, "w", 7)); // the next one does not wait at all
    EXPECT_LT(SecondsSince(start), 1.0) << "a busy store is not waited for";
    EXPECT_TRUE(RegHasPending());
    EXPECT_EQ(RegQueryDword(kKey, "v"), 2u) << "this program sees what it wrote";
    EXPECT_EQ(InFile("v"), 1);
    EXPECT_FALSE(RegWritePending()) << "still held";

    lock.Release();
    // Tried from idle time at most every half second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // False can mean still locked or asked again too soon, so one call proves nothing; the loop
    // asks every 20 ms for up to ten seconds.
    while (!RegWritePending() && std::chrono::steady_clock::now() < deadline)
        usleep(20 * 1000);
    EXPECT_FALSE(RegHasPending());
    EXPECT_EQ(InFile("v"), 2);
    EXPECT_EQ(InFile("w"), 7);
}

TEST(BusyStore, ALaterWriteTakesTheWaitingOnesAlongInOrder) {
    vlmtest::ScopedTestHome home;
    ASSERT_TRUE(RegSetDword(kKey, "v", 1));
    {
        vlmtest::ScopedStoreLock lock(vlmtest::ScopedStoreLock::Kind::Write);
        ASSERT_TRUE(lock.Held());
        EXPECT_FALSE(RegSetDword(kKey, "v", 2));
        EXPECT_FALSE(RegSetDword(kKey, "v", 3));
    }
    // The lock is gone, so this write first brings in v = 2 and v = 3. In any other order the file
    // could end with 2.
    EXPECT_TRUE(RegSetDword(kKey, "x", 4));
    EXPECT_FALSE(RegHasPending());
    EXPECT_EQ(InFile("v"), 3);
    EXPECT_EQ(InFile("x"), 4);
}

TEST(BusyStore, ExitWaitsABoundedTimeAndNamesWhatWasNotSaved) {
    vlmtest::ScopedTestHome home;
    ASSERT_TRUE(RegSetDword(kKey, "v", 1));
    vlmtest::ScopedStoreLock lock(vlmtest::ScopedStoreLock::Kind::Write);
    ASSERT_TRUE(lock.Held());
    EXPECT_FALSE(RegSetDword(kKey, "v", 2));
    EXPECT_FALSE(RegSetDword("Software\\Kestrin\\Velmora\\Main", "csx", 5));

    const auto start = std::chrono::steady_clock::now();
    // Waits up to 300 ms for the lock, then gives up. The result names the keys, not the values,
    // in the order they were written.
    const std::vector<std::string> unsaved = RegWritePendingAtExit(300);
    const double waited = SecondsSince(start);
    EXPECT_GE(waited, 0.25) << "the exit gives the other program its time";
    EXPECT_LT(waited, 2.0);
    EXPECT_EQ(unsaved, (std::vector<std::string>{kKey, "Software\\Kestrin\\Velmora\\Main"}));
    // What could not be saved is dropped, so after the release the file still holds 1 and nothing
    // slips in later.
    EXPECT_FALSE(RegHasPending());
    lock.Release();
    EXPECT_EQ(InFile("v"), 1);
}

TEST(BusyStore, ExitWritesWhatWaitsOnceTheOtherProgramLetsGoInTime) {
    vlmtest::ScopedTestHome home;
    ASSERT_TRUE(RegSetDword(kKey, "v", 1));
    vlmtest::ScopedStoreLock lock(vlmtest::ScopedStoreLock::Kind::Write);
    ASSERT_TRUE(lock.Held());
    EXPECT_FALSE(RegSetDword(kKey, "v", 2));
    // The other program lets go while the exit waits for it.
    std::thread releaser([&] {
        usleep(300 * 1000);
        lock.Release();
    });
    // The limit is far above the 300 ms the lock lasts, so a slow machine does not fail the test.
    // EXPECT keeps the test going to join(), without which destroying the running thread would end
    // the program.
    EXPECT_TRUE(RegWritePendingAtExit(20000).empty());
    releaser.join();
    EXPECT_EQ(InFile("v"), 2);
}

TEST(BusyStore, ReadsOfALockedStoreAreBoundedAndSayTheyFailed) {
    vlmtest::ScopedTestHome home;
    ASSERT_TRUE(RegSetDword(kKey, "v", 1));
    vlmtest::ScopedStoreLock lock(vlmtest::ScopedStoreLock::Kind::Exclusive);
    ASSERT_TRUE(lock.Held());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        // Starts at 9 so that the check for 0 shows the call clears its output when it fails.
        uint32_t value = 9;
        EXPECT_EQ(RegReadDword(kKey, "v", value), RegReadStatus::Failed);
        EXPECT_EQ(value, 0u);
    }
    EXPECT_EQ(RegFindKey(kKey), RegReadStatus::Failed);
    // Twenty reads and one key lookup share this second, about 48 ms each, so a fixed wait per
    // call would soon exceed it.
    EXPECT_LT(SecondsSince(start), 1.0) << "twenty reads, far less than one wait each";
}

// The profile functions over the store.

class ProfileTest : public ::testing::Test {
protected:
    // Both names outlive a test within the process, and one test below switches the program name,
    // so they are set again each time.
    void SetUp() override {
        SetRegistryKey("Kestrin");
        SetProfileAppName("Velmora");
    }
    vlmtest::ScopedTestHome m_home;
};

TEST_F(ProfileTest, RootAndSectionsAreRegistryKeys) {
    EXPECT_EQ(GetProfileRoot(), "Software\\Kestrin\\Velmora");
    ASSERT_TRUE(WriteProfileInt("Main", "csx", -20));
    ASSERT_TRUE(WriteProfileString("file", "last", "C:\\save"));
    // Ints are stored as unsigned 32-bit values: -20 becomes 4294967296 - 20 = 4294967276, which
    // is 0xFFFFFFEC.
    EXPECT_EQ(RegQueryDword("Software\\Kestrin\\Velmora\\Main", "csx"), 0xFFFFFFECu);
    EXPECT_EQ(RegQueryString("Software\\Kestrin\\Velmora\\file", "last"), "C:\\save");

    const std::vector<uint8_t> layout = {1, 2, 3};
    // A backslash in a section name makes nested keys, so "Bar" comes into being as the parent of
    // "Control".
    ASSERT_TRUE(WriteProfileBinary("Bar\\Control", "perspective", layout));
    EXPECT_TRUE(RegKeyExists("Software\\Kestrin\\Velmora\\Bar"));
    EXPECT_EQ(RegQueryBinary("Software\\Kestrin\\Velmora\\Bar\\Control", "perspective"), layout);

    SetProfileAppName("VLM Album");
    EXPECT_EQ(GetProfileRoot(), "Software\\Kestrin\\VLM Album");
    EXPECT_EQ(GetProfileInt("Main", "csx", 5), 5); // another program's settings
}

TEST_F(ProfileTest, ReadsFallBackToTheDefaultForAbsentOrMistypedValues) {
    ASSERT_TRUE(WriteProfileInt("pref", "music", 0));
    ASSERT_TRUE(WriteProfileString("pref", "text", "12"));
    ASSERT_TRUE(WriteProfileInt("pref", "number", 12));

    // A stored 0 is a real setting and must win over the default 1.
    EXPECT_EQ(GetProfileInt("pref", "music", 1), 0);
    EXPECT_EQ(GetProfileInt("pref", "text", -1), -1); // a string is not an int
    EXPECT_EQ(GetProfileInt("pref", "absent", 3), 3);
    EXPECT_EQ(GetProfileInt("nosection", "music", 4), 4);
    EXPECT_EQ(GetProfileString("pref", "number", "dflt"), "dflt");
    EXPECT_EQ(GetProfileString("pref", "absent"), "");
    EXPECT_EQ(GetProfileString("pref", "text", "dflt"), "12");

    // Filled beforehand to show that a failed read empties the vector instead of leaving old bytes
    // in it.
    std::vector<uint8_t> data = {9};
    EXPECT_FALSE(GetProfileBinary("pref", "text", data));
    EXPECT_TRUE(data.empty());
}

TEST_F(ProfileTest, AnEntryThatCouldNotBeReadIsWrittenOnlyWhenChanged) {
    ASSERT_TRUE(WriteProfileInt("pref", "bgm_vol", 1));
    ASSERT_TRUE(WriteProfileInt("pref", "voice_vol", 2));
    ASSERT_TRUE(WriteProfileString("UserName", "si", "stored"));
    {
        vlmtest::ScopedStoreLock lock(vlmtest::ScopedStoreLock::Kind::Exclusive);
        ASSERT_TRUE(lock.Held());
        // The stored 1 cannot be read, so the caller gets its default 3 and the entry is marked as
        // unread. Without the mark, a program that later saves all its settings would replace the
        // player's 1 with that 3.
        EXPECT_EQ(GetProfileInt("pref", "bgm_vol", 3), 3);
        EXPECT_EQ(GetProfileInt("pref", "voice_vol", 3), 3);
        EXPECT_EQ(GetProfileString("UserName", "si", "default"), "default");
        EXPECT_TRUE(IsProfileEntryUnread("pref", "bgm_vol"));
    }
    EXPECT_TRUE(WriteProfileInt("pref", "bgm_vol", 3));   // the default, unchanged: skipped
    // 1 differs from the default 3 handed out above, so it is a real change and replaces the
    // stored 2.
    EXPECT_TRUE(WriteProfileInt("pref", "voice_vol", 1)); // the player chose 1
    EXPECT_TRUE(WriteProfileString("UserName", "si", "default"));
    EXPECT_EQ(InFile("bgm_vol"), 1);
    EXPECT_EQ(InFile("voice_vol"), 1);
    EXPECT_EQ(GetProfileString("UserName", "si", ""), "stored");

    // Changed once, an entry is the player's: going back to the default is written too.
    EXPECT_TRUE(WriteProfileInt("pref", "voice_vol", 3));
    EXPECT_EQ(InFile("voice_vol"), 3);
    // A read that works takes the mark away.
    EXPECT_EQ(GetProfileInt("pref", "bgm_vol", 3), 1);
    EXPECT_FALSE(IsProfileEntryUnread("pref", "bgm_vol"));
    // The same call was skipped earlier. Now that the entry has been read as 1, writing 3 is a
    // change like any other and reaches the file.
    EXPECT_TRUE(WriteProfileInt("pref", "bgm_vol", 3));
    EXPECT_EQ(InFile("bgm_vol"), 3);
}

TEST_F(ProfileTest, IntsKeepTheirFullRange) {
    // INT32_MIN and -1 use the top bit of the stored dword and must come back negative. The
    // default 7 is not among the values, so a failed read cannot pass for a good one.
    for (const int value : {0, 1, -1, INT32_MIN, INT32_MAX}) {
        ASSERT_TRUE(WriteProfileInt("pref", "v", value));
        EXPECT_EQ(GetProfileInt("pref", "v", 7), value);
    }
}
