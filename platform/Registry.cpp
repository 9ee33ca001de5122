#include "platform/Registry.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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
constexpr int kBusyTimeoutMs = 5000;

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

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

DbHandle OpenDatabase(const std::string& path) {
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
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    sqlite3_extended_result_codes(db.get(), 1);
    // The journal mode is only a preference: a database that cannot switch (e.g. read-only)
    // still answers queries. A database that another program holds locked past the timeout
    // is not opened now, so that a call waits for the lock once, not once per statement.
    const int journal =
        sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if ((journal & 0xFF) == SQLITE_BUSY || (journal & 0xFF) == SQLITE_LOCKED)
        return nullptr;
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
            sqlite3_finalize(probe);
            return nullptr;
        }
        sqlite3_finalize(probe);
    }
    return db;
}

// One connection per process and database path. A connection inherited through fork() must
// not be used or closed by the child (closing it could checkpoint and remove the parent's
// write-ahead log), so a child abandons it and opens its own.
class Connection {
public:
    // Runs fn(db) under the connection lock; false when no database can be opened.
    template <typename Fn> bool With(Fn&& fn) {
        std::lock_guard<std::mutex> lock(m_mutex);
        sqlite3* db = Get();
        return db && fn(db);
    }

    // The same for a change. A change that fails on the open connection is tried once more on
    // a fresh one: the connection may have been opened read-only, or on a damaged file, that
    // has since been put right. Every change is idempotent, so the retry is safe.
    template <typename Fn> bool Change(Fn&& fn) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int attempt = 0; attempt < 2; ++attempt) {
            sqlite3* db = Get();
            if (db && fn(db))
                return true;
            m_db.reset();
        }
        return false;
    }

private:
    sqlite3* Get() {
        const std::string path = RegistryDatabasePath();
        const pid_t pid = getpid();
        if (m_db && m_pid != pid) {
            m_abandoned.push_back(m_db.release());
        }
        // Reopen when the settings folder moved or the file was removed or replaced (a user
        // resetting the settings), so that no write goes to a file nobody reads.
        struct stat st {};
        const bool present = stat(path.c_str(), &st) == 0;
        if (m_db && (m_path != path || !present || st.st_ino != m_inode || st.st_dev != m_device))
            m_db.reset();
        if (!m_db) {
            m_db = OpenDatabase(path);
            m_path = path;
            m_pid = pid;
            if (m_db && stat(path.c_str(), &st) == 0) {
                m_inode = st.st_ino;
                m_device = st.st_dev;
            }
        }
        return m_db.get();
    }

    std::mutex m_mutex;
    DbHandle m_db;
    std::string m_path;
    pid_t m_pid = 0;
    ino_t m_inode = 0;
    dev_t m_device = 0;
    std::vector<sqlite3*> m_abandoned; // inherited from a parent process; never touched
};

Connection& TheConnection() {
    static Connection* connection = new Connection; // lives until the process ends
    return *connection;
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

// BEGIN IMMEDIATE ... COMMIT, rolled back when the body fails.
template <typename Fn> bool InWriteTransaction(sqlite3* db, Fn&& body) {
    if (!Exec(db, "BEGIN IMMEDIATE"))
        return false;
    if (body() && Exec(db, "COMMIT"))
        return true;
    Exec(db, "ROLLBACK");
    return false;
}

bool InsertKeyWithParents(sqlite3* db, const std::string& path) {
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
    std::string bytes;
    sqlite3_int64 number = 0;
};

RegReadStatus ReadValue(const std::string& keyPath, const std::string& name, StoredValue& value) {
    const std::string key = NormaliseKeyPath(keyPath);
    RegReadStatus status = RegReadStatus::Failed;
    TheConnection().With([&](sqlite3* db) {
        const Statement stmt =
            Prepare(db, "SELECT type, data FROM reg_values WHERE key = ?1 AND name = ?2");
        if (!stmt)
            return false;
        BindText(stmt.get(), 1, key);
        BindText(stmt.get(), 2, name);
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE)
            status = RegReadStatus::Absent;
        if (rc != SQLITE_ROW)
            return false;
        value.type = sqlite3_column_int(stmt.get(), 0);
        if (sqlite3_column_type(stmt.get(), 1) == SQLITE_INTEGER) {
            value.number = sqlite3_column_int64(stmt.get(), 1);
        } else {
            const void* blob = sqlite3_column_blob(stmt.get(), 1);
            const int size = sqlite3_column_bytes(stmt.get(), 1);
            if (blob && size > 0)
                value.bytes.assign(static_cast<const char*>(blob), static_cast<std::size_t>(size));
        }
        status = RegReadStatus::Found;
        return true;
    });
    return status;
}

std::optional<StoredValue> QueryValue(const std::string& keyPath, const std::string& name) {
    StoredValue value;
    if (ReadValue(keyPath, name, value) != RegReadStatus::Found)
        return std::nullopt;
    return value;
}

bool IsDword(const StoredValue& value) {
    return value.type == kTypeDword && value.number >= 0 && value.number <= 0xFFFFFFFFll;
}

// In one write transaction, creates the key and its parents, then calls
// `write(stmt, key)` with the prepared value insert (parameters key, name, type, data).
template <typename WriteFn> bool WriteValues(const std::string& keyPath, WriteFn&& write) {
    const std::string key = NormaliseKeyPath(keyPath);
    return TheConnection().Change([&](sqlite3* db) {
        return InWriteTransaction(db, [&] {
            if (!key.empty() && !InsertKeyWithParents(db, key))
                return false;
            const Statement stmt = Prepare(db, "INSERT OR REPLACE INTO reg_values(key, name, "
                                               "type, data) VALUES(?1, ?2, ?3, ?4)");
            if (!stmt)
                return false;
            return write(stmt.get(), key);
        });
    });
}

// Binds parameters 1-3 of the value insert.
void BindValueRow(sqlite3_stmt* stmt, const std::string& key, const std::string& name, int type) {
    BindText(stmt, 1, key);
    BindText(stmt, 2, name);
    sqlite3_bind_int(stmt, 3, type);
}

// Writes one value; `bindData` binds parameter 4.
template <typename BindFn>
bool SetValue(const std::string& keyPath, const std::string& name, int type, BindFn&& bindData) {
    return WriteValues(keyPath, [&](sqlite3_stmt* stmt, const std::string& key) {
        BindValueRow(stmt, key, name, type);
        bindData(stmt);
        return Run(stmt);
    });
}

void BindBytes(sqlite3_stmt* stmt, const void* data, std::size_t size) {
    // A zero-length blob must still be a blob, not NULL.
    if (size == 0)
        sqlite3_bind_zeroblob(stmt, 4, 0);
    else
        sqlite3_bind_blob(stmt, 4, data, static_cast<int>(size), SQLITE_TRANSIENT);
}

bool EqualsNoCaseAscii(char a, char b) {
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    return fold(a) == fold(b);
}

// True for the key itself and every key below it.
bool IsSameOrBelow(const std::string& candidate, const std::string& key) {
    if (candidate.size() < key.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (!EqualsNoCaseAscii(candidate[i], key[i]))
            return false;
    }
    return candidate.size() == key.size() || candidate[key.size()] == '\\';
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

bool RegKeyExists(const std::string& keyPath) {
    const std::string key = NormaliseKeyPath(keyPath);
    return TheConnection().With([&](sqlite3* db) {
        if (key.empty())
            return true;
        const Statement stmt = Prepare(db, "SELECT 1 FROM reg_keys WHERE path = ?1");
        if (!stmt)
            return false;
        BindText(stmt.get(), 1, key);
        return sqlite3_step(stmt.get()) == SQLITE_ROW;
    });
}

bool RegCreateKey(const std::string& keyPath) {
    const std::string key = NormaliseKeyPath(keyPath);
    return TheConnection().Change([&](sqlite3* db) {
        if (key.empty())
            return true;
        return InWriteTransaction(db, [&] { return InsertKeyWithParents(db, key); });
    });
}

bool RegDeleteKey(const std::string& keyPath) {
    const std::string key = NormaliseKeyPath(keyPath);
    if (key.empty())
        return false; // the root is never deleted
    bool existed = false;
    const bool ok = TheConnection().Change([&](sqlite3* db) {
        return InWriteTransaction(db, [&] {
            const std::optional<std::vector<std::string>> doomed = KeysAtOrBelow(db, key);
            if (!doomed || !DeleteKeyRows(db, *doomed))
                return false;
            existed = !doomed->empty();
            return true;
        });
    });
    return ok && existed;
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

bool RegSetDword(const std::string& keyPath, const std::string& name, uint32_t value) {
    return SetValue(keyPath, name, kTypeDword, [value](sqlite3_stmt* stmt) {
        sqlite3_bind_int64(stmt, 4, static_cast<sqlite3_int64>(value));
    });
}

bool RegSetDwords(const std::string& keyPath,
                  std::span<const std::pair<std::string, uint32_t>> values) {
    return WriteValues(keyPath, [&](sqlite3_stmt* stmt, const std::string& key) {
        for (const auto& [name, value] : values) {
            sqlite3_reset(stmt);
            BindValueRow(stmt, key, name, kTypeDword);
            sqlite3_bind_int64(stmt, 4, static_cast<sqlite3_int64>(value));
            if (!Run(stmt))
                return false;
        }
        return true;
    });
}

std::optional<std::string> RegQueryString(const std::string& keyPath, const std::string& name) {
    std::optional<StoredValue> value = QueryValue(keyPath, name);
    if (!value || value->type != kTypeString)
        return std::nullopt;
    return std::move(value->bytes);
}

bool RegSetString(const std::string& keyPath, const std::string& name, const std::string& value) {
    return SetValue(keyPath, name, kTypeString,
                    [&value](sqlite3_stmt* stmt) { BindBytes(stmt, value.data(), value.size()); });
}

std::optional<std::vector<uint8_t>> RegQueryBinary(const std::string& keyPath,
                                                   const std::string& name) {
    const std::optional<StoredValue> value = QueryValue(keyPath, name);
    if (!value || value->type != kTypeBinary)
        return std::nullopt;
    return std::vector<uint8_t>(value->bytes.begin(), value->bytes.end());
}

bool RegSetBinary(const std::string& keyPath, const std::string& name,
                  std::span<const uint8_t> value) {
    return SetValue(keyPath, name, kTypeBinary,
                    [value](sqlite3_stmt* stmt) { BindBytes(stmt, value.data(), value.size()); });
}

bool RegDeleteValue(const std::string& keyPath, const std::string& name) {
    const std::string key = NormaliseKeyPath(keyPath);
    bool deleted = false;
    const bool ok = TheConnection().Change([&](sqlite3* db) {
        const Statement stmt = Prepare(db, "DELETE FROM reg_values WHERE key = ?1 AND name = ?2");
        if (!stmt)
            return false;
        BindText(stmt.get(), 1, key);
        BindText(stmt.get(), 2, name);
        if (!Run(stmt.get()))
            return false;
        deleted = sqlite3_changes(db) > 0;
        return true;
    });
    return ok && deleted;
}

} // namespace platform
