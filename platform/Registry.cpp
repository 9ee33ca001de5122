#include "platform/Registry.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// Schema (see README, "Settings store"):
//   reg_keys(path TEXT PRIMARY KEY COLLATE NOCASE)
//   reg_values(key TEXT COLLATE NOCASE, name TEXT COLLATE NOCASE, type INTEGER, data,
//              PRIMARY KEY(key, name))
// A key path is stored without leading or trailing backslashes; every parent of a stored key
// has its own row. Types are the registry's numbers: 1 string (data: BLOB of the bytes),
// 3 binary (BLOB), 4 DWORD (INTEGER). NOCASE folds ASCII letters only, as the registry does.

namespace platform {
namespace {

constexpr int kTypeString = 1;
constexpr int kTypeBinary = 3;
constexpr int kTypeDword = 4;
// The longest an ordinary call waits for a store that another program holds.
constexpr int kMomentMs = 100;
// After a call found the store busy, the calls of this long do not wait at all, so that a
// run of reads at start or writes at exit costs one moment, not one each.
constexpr int64_t kBusyBackoffMs = 2000;
// Pending changes are tried again from idle time at most this often.
constexpr int64_t kRetryIntervalMs = 500;

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// "\\A\\\\b\\" -> "A\\b": the form keys are stored in.
std::string NormaliseKeyPath(const std::string& keyPath) {
    std::string out;
    out.reserve(keyPath.size());
    bool pendingSeparator = false;
    for (const char c : keyPath) {
        if (c == '\\') {
            pendingSeparator = !out.empty();
            continue;
        }
        if (pendingSeparator)
            out += '\\';
        pendingSeparator = false;
        out += c;
    }
    return out;
}

bool EqualsNoCaseAscii(char a, char b) {
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    return fold(a) == fold(b);
}

bool SameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), EqualsNoCaseAscii);
}

// True for the key itself and every key below it.
bool IsSameOrBelow(const std::string& candidate, const std::string& key) {
    if (candidate.size() < key.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (!EqualsNoCaseAscii(candidate[i], key[i]))
            return false;
    }
    return key.empty() || candidate.size() == key.size() || candidate[key.size()] == '\\';
}

bool MakeDirectories(const std::string& dir) {
    std::string partial;
    for (std::size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || (dir[i] == '/' && i > 0)) {
            partial = dir.substr(0, i);
            if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    struct stat st {};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsBusyCode(int rc) {
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

// What the last failed call on db means for a change: another program holds the store
// (Pending) or the store cannot take it (Failed).
RegWriteResult FailureOf(sqlite3* db) {
    return IsBusyCode(sqlite3_errcode(db)) ? RegWriteResult::Pending : RegWriteResult::Failed;
}

RegWriteResult Check(sqlite3* db, bool ok) {
    return ok ? RegWriteResult::Written : FailureOf(db);
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Opens the database; busy tells a store that another program holds locked from one that
// cannot be used at all.
DbHandle OpenDatabase(const std::string& path, int waitMs, bool& busy) {
    busy = false;
    const std::string dir = path.substr(0, path.rfind('/'));
    if (!MakeDirectories(dir))
        return nullptr;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(
        path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
        nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK)
        return nullptr;
    sqlite3_busy_timeout(db.get(), waitMs);
    sqlite3_extended_result_codes(db.get(), 1);
    // The journal mode is only a preference: a database that cannot switch (e.g. read-only)
    // still answers queries. A database that another program holds locked is not opened now,
    // so that a call waits for the lock once, not once per statement.
    const int journal =
        sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (IsBusyCode(journal)) {
        busy = true;
        return nullptr;
    }
    Exec(db.get(), "PRAGMA synchronous=NORMAL");
    const bool schemaReady = Exec(db.get(), "CREATE TABLE IF NOT EXISTS reg_keys("
                                            "path TEXT PRIMARY KEY COLLATE NOCASE)") &&
                             Exec(db.get(), "CREATE TABLE IF NOT EXISTS reg_values("
                                            "key TEXT NOT NULL COLLATE NOCASE, "
                                            "name TEXT NOT NULL COLLATE NOCASE, "
                                            "type INTEGER NOT NULL, data, "
                                            "PRIMARY KEY(key, name))");
    if (!schemaReady) {
        // A read-only but healthy database may still hold the tables.
        sqlite3_stmt* probe = nullptr;
        if (sqlite3_prepare_v2(db.get(), "SELECT 1 FROM reg_values, reg_keys LIMIT 0", -1, &probe,
                               nullptr) != SQLITE_OK) {
            busy = IsBusyCode(sqlite3_errcode(db.get()));
            sqlite3_finalize(probe);
            return nullptr;
        }
        sqlite3_finalize(probe);
    }
    return db;
}

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return Statement(stmt);
}

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Runs a statement that returns no rows.
bool Run(sqlite3_stmt* stmt) {
    return sqlite3_step(stmt) == SQLITE_DONE;
}

// BEGIN IMMEDIATE ... COMMIT; body returns Written, Unchanged or the failure. Anything but
// Written is rolled back.
template <typename Fn> RegWriteResult InWriteTransaction(sqlite3* db, Fn&& body) {
    if (!Exec(db, "BEGIN IMMEDIATE"))
        return FailureOf(db);
    RegWriteResult result = body();
    if (result == RegWriteResult::Written) {
        if (Exec(db, "COMMIT"))
            return result;
        result = FailureOf(db);
    }
    Exec(db, "ROLLBACK");
    return result;
}

bool InsertKeyWithParents(sqlite3* db, const std::string& path) {
    if (path.empty())
        return true;
    const Statement insert = Prepare(db, "INSERT OR IGNORE INTO reg_keys(path) VALUES(?1)");
    if (!insert)
        return false;
    for (std::size_t end = 0; end != std::string::npos;) {
        end = path.find('\\', end + 1);
        sqlite3_reset(insert.get());
        BindText(insert.get(), 1, path.substr(0, end));
        if (!Run(insert.get()))
            return false;
    }
    return true;
}

struct StoredValue {
    int type = 0;
    bool isNumber = false; // data is an INTEGER (number), else bytes
    sqlite3_int64 number = 0;
    std::string bytes;
};

bool IsDword(const StoredValue& value) {
    return value.type == kTypeDword && value.isNumber && value.number >= 0 &&
           value.number <= 0xFFFFFFFFll;
}

StoredValue DwordValue(uint32_t value) {
    return {kTypeDword, true, static_cast<sqlite3_int64>(value), {}};
}

// The bytes a registry read of the value gives.
std::vector<uint8_t> RegistryBytes(const StoredValue& value) {
    std::vector<uint8_t> out;
    if (value.isNumber) {
        // A DWORD is 4 bytes; a number no DWORD can hold is stored as 8.
        const int size = IsDword(value) ? 4 : 8;
        for (int i = 0; i < size; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value.number) >> (8 * i)));
        return out;
    }
    out.assign(value.bytes.begin(), value.bytes.end());
    if (value.type == kTypeString)
        out.push_back(0);
    return out;
}

StoredValue ColumnsOf(sqlite3_stmt* stmt, int typeColumn) {
    StoredValue value;
    value.type = sqlite3_column_int(stmt, typeColumn);
    if (sqlite3_column_type(stmt, typeColumn + 1) == SQLITE_INTEGER) {
        value.isNumber = true;
        value.number = sqlite3_column_int64(stmt, typeColumn + 1);
    } else {
        const void* blob = sqlite3_column_blob(stmt, typeColumn + 1);
        const int size = sqlite3_column_bytes(stmt, typeColumn + 1);
        if (blob && size > 0)
            value.bytes.assign(static_cast<const char*>(blob), static_cast<std::size_t>(size));
    }
    return value;
}

void BindBytes(sqlite3_stmt* stmt, int index, const std::string& bytes) {
    // A zero-length blob must still be a blob, not NULL.
    if (bytes.empty())
        sqlite3_bind_zeroblob(stmt, index, 0);
    else
        sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
}

RegReadStatus SelectValue(sqlite3* db, const std::string& key, const std::string& name,
                          StoredValue& value) {
    const Statement stmt =
        Prepare(db, "SELECT type, data FROM reg_values WHERE key = ?1 AND name = ?2");
    if (!stmt)
        return RegReadStatus::Failed;
    BindText(stmt.get(), 1, key);
    BindText(stmt.get(), 2, name);
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_DONE)
        return RegReadStatus::Absent;
    if (rc != SQLITE_ROW)
        return RegReadStatus::Failed;
    value = ColumnsOf(stmt.get(), 0);
    return RegReadStatus::Found;
}

struct NamedStored {
    std::string name;
    StoredValue value;
};

bool SelectKeyValues(sqlite3* db, const std::string& key, std::vector<NamedStored>& values) {
    const Statement stmt = Prepare(db, "SELECT name, type, data FROM reg_values WHERE key = ?1");
    if (!stmt)
        return false;
    BindText(stmt.get(), 1, key);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        values.push_back({std::string(text ? text : ""), ColumnsOf(stmt.get(), 1)});
    }
    return rc == SQLITE_DONE;
}

RegReadStatus SelectKey(sqlite3* db, const std::string& key) {
    if (key.empty())
        return RegReadStatus::Found;
    const Statement stmt = Prepare(db, "SELECT 1 FROM reg_keys WHERE path = ?1");
    if (!stmt)
        return RegReadStatus::Failed;
    BindText(stmt.get(), 1, key);
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW)
        return RegReadStatus::Found;
    return rc == SQLITE_DONE ? RegReadStatus::Absent : RegReadStatus::Failed;
}

// Writes values of one key (creating the key and its parents) inside an open transaction.
bool InsertValues(sqlite3* db, const std::string& key, const std::vector<NamedStored>& values) {
    if (!InsertKeyWithParents(db, key))
        return false;
    const Statement stmt = Prepare(db, "INSERT OR REPLACE INTO reg_values(key, name, type, data) "
                                       "VALUES(?1, ?2, ?3, ?4)");
    if (!stmt)
        return false;
    for (const NamedStored& v : values) {
        sqlite3_reset(stmt.get());
        BindText(stmt.get(), 1, key);
        BindText(stmt.get(), 2, v.name);
        sqlite3_bind_int(stmt.get(), 3, v.value.type);
        if (v.value.isNumber)
            sqlite3_bind_int64(stmt.get(), 4, v.value.number);
        else
            BindBytes(stmt.get(), 4, v.value.bytes);
        if (!Run(stmt.get()))
            return false;
    }
    return true;
}

// The stored key paths equal to `key` or below it (also those that only values name). The
// prefix test is done here, so that no LIKE pattern is ever built from a key name.
std::optional<std::vector<std::string>> KeysAtOrBelow(sqlite3* db, const std::string& key) {
    const Statement list =
        Prepare(db, "SELECT path FROM reg_keys UNION SELECT key FROM reg_values");
    if (!list)
        return std::nullopt;
    std::vector<std::string> found;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(list.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0));
        const std::string path(text ? text : "",
                               static_cast<std::size_t>(sqlite3_column_bytes(list.get(), 0)));
        if (IsSameOrBelow(path, key))
            found.push_back(path);
    }
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return found;
}

// Removes the keys and their values.
bool DeleteKeyRows(sqlite3* db, const std::vector<std::string>& paths) {
    const Statement dropKey = Prepare(db, "DELETE FROM reg_keys WHERE path = ?1");
    const Statement dropValues = Prepare(db, "DELETE FROM reg_values WHERE key = ?1");
    if (!dropKey || !dropValues)
        return false;
    for (const std::string& path : paths) {
        for (sqlite3_stmt* stmt : {dropKey.get(), dropValues.get()}) {
            sqlite3_reset(stmt);
            BindText(stmt, 1, path);
            if (!Run(stmt))
                return false;
        }
    }
    return true;
}

// One change to the store, run inside a write transaction. A value set also carries the
// values it sets, so that reads of this process see them while the change is pending.
struct Change {
    std::string key; // normalised
    std::vector<NamedStored> sets;
    std::function<RegWriteResult(sqlite3*, const Change&)> write;
};

Change SetChange(const std::string& keyPath, std::vector<NamedStored> values) {
    return {NormaliseKeyPath(keyPath), std::move(values), [](sqlite3* db, const Change& change) {
                return Check(db, InsertValues(db, change.key, change.sets));
            }};
}

// The store of this process: one connection per database path and the changes that wait
// for it. A connection inherited through fork() must not be used or closed by the child
// (closing it could checkpoint and remove the parent's write-ahead log), so a child abandons
// it and opens its own; the parent's pending changes are the parent's to write.
class Store {
public:
    RegReadStatus ReadValue(const std::string& key, const std::string& name, StoredValue& value) {
        std::lock_guard<std::mutex> lock(m_mutex);
        AdoptProcess();
        if (const StoredValue* pending = PendingValue(key, name)) {
            value = *pending;
            return RegReadStatus::Found;
        }
        return Read([&](sqlite3* db) { return SelectValue(db, key, name, value); });
    }

    RegReadStatus ReadKeyValues(const std::string& key, std::vector<NamedStored>& values) {
        std::lock_guard<std::mutex> lock(m_mutex);
        AdoptProcess();
        const RegReadStatus status = Read([&](sqlite3* db) {
            return SelectKeyValues(db, key, values) ? RegReadStatus::Found : RegReadStatus::Failed;
        });
        if (status == RegReadStatus::Failed)
            return status;
        for (const Change& change : m_pending) {
            if (SameNoCase(change.key, key))
                for (const NamedStored& set : change.sets)
                    Overlay(values, set);
        }
        return status;
    }

    RegReadStatus FindKey(const std::string& key) {
        std::lock_guard<std::mutex> lock(m_mutex);
        AdoptProcess();
        for (const Change& change : m_pending) {
            if (!change.sets.empty() && IsSameOrBelow(change.key, key))
                return RegReadStatus::Found;
        }
        return Read([&](sqlite3* db) { return SelectKey(db, key); });
    }

    // Queues the change after those already waiting and writes what it can now.
    RegWriteResult Submit(Change change) {
        std::lock_guard<std::mutex> lock(m_mutex);
        AdoptProcess();
        for (const NamedStored& set : change.sets)
            DropSets([&](const std::string& key, const std::string& name) {
                return SameNoCase(key, change.key) && SameNoCase(name, set.name);
            });
        m_pending.push_back(std::move(change));
        return WriteQueue(WaitNow());
    }

    // Forgets pending value sets that a deletion makes void.
    template <typename Pred> void DropPendingSets(Pred&& matches) {
        std::lock_guard<std::mutex> lock(m_mutex);
        AdoptProcess();
        DropSets(matches);
    }

    bool HasPending() const { return m_hasPending.load(std::memory_order_relaxed); }

    bool WritePendingIfDue() {
        if (!HasPending())
            return true;
        std::lock_guard<std::mutex> lock(m_mutex);
        AdoptProcess();
        const int64_t now = NowMs();
        if (now < m_nextRetry)
            return m_pending.empty();
        m_nextRetry = now + kRetryIntervalMs;
        WriteQueue(0);
        return m_pending.empty();
    }

    std::vector<std::string> WritePendingAtExit(int waitMs) {
        std::lock_guard<std::mutex> lock(m_mutex);
        AdoptProcess();
        const int64_t deadline = NowMs() + waitMs;
        while (!m_pending.empty()) {
            const int64_t left = deadline - NowMs();
            if (WriteQueue(static_cast<int>(std::max<int64_t>(left, 0))) !=
                    RegWriteResult::Pending ||
                left <= 0)
                break;
            usleep(20 * 1000); // a lock that the busy wait does not cover: look again soon
        }
        std::vector<std::string> unsaved;
        for (const Change& change : m_pending)
            if (std::none_of(unsaved.begin(), unsaved.end(),
                             [&](const std::string& k) { return SameNoCase(k, change.key); }))
                unsaved.push_back(change.key);
        ClearPending();
        return unsaved;
    }

private:
    template <typename Pred> void DropSets(Pred&& matches) {
        for (Change& change : m_pending)
            std::erase_if(change.sets,
                          [&](const NamedStored& set) { return matches(change.key, set.name); });
    }

    template <typename Fn> RegReadStatus Read(Fn&& select) {
        bool busy = false;
        sqlite3* db = Get(WaitNow(), busy);
        if (!db) {
            NoteBusy(busy);
            return RegReadStatus::Failed;
        }
        const RegReadStatus status = select(db);
        NoteBusy(status == RegReadStatus::Failed && IsBusyCode(sqlite3_errcode(db)));
        return status;
    }

    // Writes the queue in order until a change finds the store busy; the result is that of
    // the last change handled, or Pending while any is left.
    RegWriteResult WriteQueue(int waitMs) {
        RegWriteResult last = RegWriteResult::Written;
        while (!m_pending.empty()) {
            last = Apply(m_pending.front(), waitMs);
            if (last == RegWriteResult::Pending)
                break;
            m_pending.pop_front();
        }
        m_hasPending.store(!m_pending.empty(), std::memory_order_relaxed);
        return last;
    }

    // A change that fails on the open connection is tried once more on a fresh one: the
    // connection may have been opened read-only, or on a damaged file, that has since been
    // put right. Every change is idempotent, so the retry is safe. A busy store is not
    // retried: the change waits.
    RegWriteResult Apply(const Change& change, int waitMs) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            bool busy = false;
            sqlite3* db = Get(waitMs, busy);
            const RegWriteResult result =
                db ? InWriteTransaction(db, [&] { return change.write(db, change); })
                   : (busy ? RegWriteResult::Pending : RegWriteResult::Failed);
            NoteBusy(result == RegWriteResult::Pending);
            if (result != RegWriteResult::Failed)
                return result;
            m_db.reset();
        }
        return RegWriteResult::Failed;
    }

    const StoredValue* PendingValue(const std::string& key, const std::string& name) const {
        for (auto change = m_pending.rbegin(); change != m_pending.rend(); ++change) {
            if (!SameNoCase(change->key, key))
                continue;
            for (const NamedStored& set : change->sets)
                if (SameNoCase(set.name, name))
                    return &set.value;
        }
        return nullptr;
    }

    static void Overlay(std::vector<NamedStored>& values, const NamedStored& set) {
        for (NamedStored& v : values) {
            if (SameNoCase(v.name, set.name)) {
                v.value = set.value;
                return;
            }
        }
        values.push_back(set);
    }

    int WaitNow() const { return NowMs() < m_busyUntil ? 0 : kMomentMs; }

    void NoteBusy(bool busy) { m_busyUntil = busy ? NowMs() + kBusyBackoffMs : 0; }

    void ClearPending() {
        m_pending.clear();
        m_hasPending.store(false, std::memory_order_relaxed);
    }

    void AdoptProcess() {
        const pid_t pid = getpid();
        if (pid == m_pid)
            return;
        if (m_db)
            m_abandoned.push_back(m_db.release());
        ClearPending();
        m_busyUntil = 0;
        m_pid = pid;
    }

    sqlite3* Get(int waitMs, bool& busy) {
        const std::string path = RegistryDatabasePath();
        // Reopen when the settings folder moved or the file was removed or replaced (a user
        // resetting the settings), so that no write goes to a file nobody reads.
        struct stat st {};
        const bool present = stat(path.c_str(), &st) == 0;
        if (m_db && (m_path != path || !present || st.st_ino != m_inode || st.st_dev != m_device))
            m_db.reset();
        if (!m_db) {
            m_db = OpenDatabase(path, waitMs, busy);
            m_path = path;
            if (m_db && stat(path.c_str(), &st) == 0) {
                m_inode = st.st_ino;
                m_device = st.st_dev;
            }
        }
        if (m_db)
            sqlite3_busy_timeout(m_db.get(), waitMs);
        return m_db.get();
    }

    std::mutex m_mutex;
    DbHandle m_db;
    std::string m_path;
    pid_t m_pid = getpid();
    ino_t m_inode = 0;
    dev_t m_device = 0;
    std::vector<sqlite3*> m_abandoned; // inherited from a parent process; never touched
    std::deque<Change> m_pending;
    std::atomic<bool> m_hasPending{false};
    int64_t m_busyUntil = 0;
    int64_t m_nextRetry = 0;
};

Store& TheStore() {
    static Store* store = new Store; // lives until the process ends
    return *store;
}

RegReadStatus ReadValue(const std::string& keyPath, const std::string& name, StoredValue& value) {
    return TheStore().ReadValue(NormaliseKeyPath(keyPath), name, value);
}

std::optional<StoredValue> QueryValue(const std::string& keyPath, const std::string& name) {
    StoredValue value;
    if (ReadValue(keyPath, name, value) != RegReadStatus::Found)
        return std::nullopt;
    return value;
}

bool SetValue(const std::string& keyPath, const std::string& name, StoredValue value) {
    return TheStore().Submit(SetChange(keyPath, {{name, std::move(value)}})) ==
           RegWriteResult::Written;
}

} // namespace

std::string RegistryDatabasePath() {
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/Kestrin/registry.sqlite3";
}

RegReadStatus RegFindKey(const std::string& keyPath) {
    return TheStore().FindKey(NormaliseKeyPath(keyPath));
}

bool RegKeyExists(const std::string& keyPath) {
    return RegFindKey(keyPath) == RegReadStatus::Found;
}

bool RegCreateKey(const std::string& keyPath) {
    Change change{NormaliseKeyPath(keyPath), {}, {}};
    change.write = [](sqlite3* db, const Change& c) {
        return Check(db, InsertKeyWithParents(db, c.key));
    };
    return TheStore().Submit(std::move(change)) == RegWriteResult::Written;
}

bool RegDeleteKey(const std::string& keyPath) {
    const std::string key = NormaliseKeyPath(keyPath);
    if (key.empty())
        return false; // the root is never deleted
    TheStore().DropPendingSets(
        [&](const std::string& setKey, const std::string&) { return IsSameOrBelow(setKey, key); });
    auto existed = std::make_shared<bool>(false);
    Change change{key, {}, {}};
    change.write = [key, existed](sqlite3* db, const Change&) {
        const std::optional<std::vector<std::string>> doomed = KeysAtOrBelow(db, key);
        if (!doomed || !DeleteKeyRows(db, *doomed))
            return FailureOf(db);
        *existed = !doomed->empty();
        return RegWriteResult::Written;
    };
    return TheStore().Submit(std::move(change)) == RegWriteResult::Written && *existed;
}

std::optional<uint32_t> RegQueryDword(const std::string& keyPath, const std::string& name) {
    const std::optional<StoredValue> value = QueryValue(keyPath, name);
    if (!value || !IsDword(*value))
        return std::nullopt;
    return static_cast<uint32_t>(value->number);
}

RegReadStatus RegReadDword(const std::string& keyPath, const std::string& name, uint32_t& value) {
    value = 0;
    StoredValue stored;
    const RegReadStatus status = ReadValue(keyPath, name, stored);
    if (status != RegReadStatus::Found)
        return status;
    if (!IsDword(stored))
        return RegReadStatus::Absent;
    value = static_cast<uint32_t>(stored.number);
    return RegReadStatus::Found;
}

RegReadStatus RegReadValue(const std::string& keyPath, const std::string& name, RegValue& value) {
    StoredValue stored;
    const RegReadStatus status = ReadValue(keyPath, name, stored);
    value =
        status == RegReadStatus::Found ? RegValue{stored.type, RegistryBytes(stored)} : RegValue{};
    return status;
}

RegReadStatus RegReadKeyValues(const std::string& keyPath, RegKeyValues& values) {
    values.clear();
    std::vector<NamedStored> stored;
    const RegReadStatus status = TheStore().ReadKeyValues(NormaliseKeyPath(keyPath), stored);
    for (const NamedStored& v : stored)
        values.push_back({v.name, {v.value.type, RegistryBytes(v.value)}});
    return status;
}

bool RegSetDword(const std::string& keyPath, const std::string& name, uint32_t value) {
    return SetValue(keyPath, name, DwordValue(value));
}

bool RegSetDwords(const std::string& keyPath,
                  std::span<const std::pair<std::string, uint32_t>> values) {
    std::vector<NamedStored> sets;
    for (const auto& [name, value] : values)
        sets.push_back({name, DwordValue(value)});
    return TheStore().Submit(SetChange(keyPath, std::move(sets))) == RegWriteResult::Written;
}

RegWriteResult RegUpdateDwords(const std::string& keyPath, RegKeyUpdate update) {
    Change change{NormaliseKeyPath(keyPath), {}, {}};
    change.write = [key = change.key, update = std::move(update)](sqlite3* db, const Change&) {
        std::vector<NamedStored> stored;
        if (!SelectKeyValues(db, key, stored))
            return FailureOf(db);
        RegKeyValues values;
        for (const NamedStored& v : stored)
            values.push_back({v.name, {v.value.type, RegistryBytes(v.value)}});
        const std::optional<RegDwords> changed = update(values);
        if (!changed)
            return RegWriteResult::Unchanged;
        std::vector<NamedStored> sets;
        for (const auto& [name, value] : *changed)
            sets.push_back({name, DwordValue(value)});
        return Check(db, InsertValues(db, key, sets));
    };
    return TheStore().Submit(std::move(change));
}

std::optional<std::string> RegQueryString(const std::string& keyPath, const std::string& name) {
    std::optional<StoredValue> value = QueryValue(keyPath, name);
    if (!value || value->type != kTypeString || value->isNumber)
        return std::nullopt;
    return std::move(value->bytes);
}

bool RegSetString(const std::string& keyPath, const std::string& name, const std::string& value) {
    return SetValue(keyPath, name, {kTypeString, false, 0, value});
}

std::optional<std::vector<uint8_t>> RegQueryBinary(const std::string& keyPath,
                                                   const std::string& name) {
    const std::optional<StoredValue> value = QueryValue(keyPath, name);
    if (!value || value->type != kTypeBinary || value->isNumber)
        return std::nullopt;
    return std::vector<uint8_t>(value->bytes.begin(), value->bytes.end());
}

bool RegSetBinary(const std::string& keyPath, const std::string& name,
                  std::span<const uint8_t> value) {
    return SetValue(keyPath, name,
                    {kTypeBinary, false, 0, std::string(value.begin(), value.end())});
}

bool RegDeleteValue(const std::string& keyPath, const std::string& name) {
    const std::string key = NormaliseKeyPath(keyPath);
    TheStore().DropPendingSets([&](const std::string& setKey, const std::string& setName) {
        return SameNoCase(setKey, key) && SameNoCase(setName, name);
    });
    auto deleted = std::make_shared<bool>(false);
    Change change{key, {}, {}};
    change.write = [key, name, deleted](sqlite3* db, const Change&) {
        const Statement stmt = Prepare(db, "DELETE FROM reg_values WHERE key = ?1 AND name = ?2");
        if (!stmt)
            return FailureOf(db);
        BindText(stmt.get(), 1, key);
        BindText(stmt.get(), 2, name);
        if (!Run(stmt.get()))
            return FailureOf(db);
        *deleted = sqlite3_changes(db) > 0;
        return RegWriteResult::Written;
    };
    return TheStore().Submit(std::move(change)) == RegWriteResult::Written && *deleted;
}

bool RegHasPending() {
    return TheStore().HasPending();
}

bool RegWritePending() {
    return TheStore().WritePendingIfDue();
}

std::vector<std::string> RegWritePendingAtExit(int waitMs) {
    return TheStore().WritePendingAtExit(waitMs);
}

} // namespace platform
