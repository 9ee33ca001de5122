// The per-user settings store, organised like HKEY_CURRENT_USER: keys with
// backslash-separated paths ("Software\\Kestrin\\Velmora\\pref") holding typed
// values (DWORD, string, binary). It is kept in one SQLite database,
// RegistryDatabasePath(), shared by every program of the user at once.
//
// Key paths and value names compare without regard to ASCII case; leading,
// trailing and repeated backslashes are ignored. Every call reads or writes
// the database directly, so a value written by one program is seen by the
// other at its next query. A database that cannot be opened or read makes
// queries return nullopt/false instead of failing.
//
// No call waits on a store that another program holds locked for more than a
// moment. A change that finds the store busy is kept in memory (reads of this
// process see it) and written at the next chance: before the next change, by
// RegWritePending from idle time, and at exit by RegWritePendingAtExit.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// "$XDG_CONFIG_HOME/Kestrin/registry.sqlite3" (default "~/.config/Kestrin/").
std::string RegistryDatabasePath();

// The outcome of a read that must tell a value that is not there from a store
// that could not be read (busy past a moment, unreadable, damaged).
enum class RegReadStatus { Found, Absent, Failed };

// The outcome of a change.
enum class RegWriteResult {
    Written,   // in the store now
    Unchanged, // an update that found nothing to change; nothing was written
    Pending,   // the store is busy: kept in memory and written at the next chance
    Failed,    // the store cannot be written (unreadable, read-only, damaged): dropped
};

bool RegKeyExists(const std::string& keyPath);
RegReadStatus RegFindKey(const std::string& keyPath);
// Creates the key and every missing parent; true when the key exists after.
bool RegCreateKey(const std::string& keyPath);
// Deletes the key with all its subkeys and values; true when it existed.
bool RegDeleteKey(const std::string& keyPath);

// Queries return nullopt when the value is absent or has another type.
// Setting a value creates its key (and parents) and replaces any value of
// the same name, whatever its type; true when it is in the store now.
std::optional<uint32_t> RegQueryDword(const std::string& keyPath, const std::string& name);
bool RegSetDword(const std::string& keyPath, const std::string& name, uint32_t value);

// A value as the store holds it. Its data are the bytes a registry read
// gives: a DWORD's 4 little-endian bytes, a string's bytes with their
// terminating zero, binary data as they are.
struct RegValue {
    int type = 0; // 1 string, 3 binary, 4 DWORD
    std::vector<uint8_t> data;
};
struct RegNamedValue {
    std::string name;
    RegValue value;
};
using RegKeyValues = std::vector<RegNamedValue>;

RegReadStatus RegReadValue(const std::string& keyPath, const std::string& name, RegValue& value);
// Every value of one key, as one consistent reading.
RegReadStatus RegReadKeyValues(const std::string& keyPath, RegKeyValues& values);

// Reads a DWORD value. Absent: the key or value does not exist, or the value
// has another type. value is 0 unless Found.
RegReadStatus RegReadDword(const std::string& keyPath, const std::string& name, uint32_t& value);

using RegDwords = std::vector<std::pair<std::string, uint32_t>>;
// Sets several DWORD values of one key in one transaction: either every value
// is written or, when any write fails, none is and the old values stay.
bool RegSetDwords(const std::string& keyPath,
                  std::span<const std::pair<std::string, uint32_t>> values);
// A read-change-write of one key in one transaction: update gets the key's
// values as stored at the moment of writing and returns the DWORD values to
// set, or nullopt to write nothing. A busy store keeps the update pending and
// runs it on what is stored when it is finally written.
using RegKeyUpdate = std::function<std::optional<RegDwords>(const RegKeyValues& stored)>;
RegWriteResult RegUpdateDwords(const std::string& keyPath, RegKeyUpdate update);

std::optional<std::string> RegQueryString(const std::string& keyPath, const std::string& name);
bool RegSetString(const std::string& keyPath, const std::string& name, const std::string& value);

std::optional<std::vector<uint8_t>> RegQueryBinary(const std::string& keyPath,
                                                   const std::string& name);
bool RegSetBinary(const std::string& keyPath, const std::string& name,
                  std::span<const uint8_t> value);

// True when the value existed and was removed.
bool RegDeleteValue(const std::string& keyPath, const std::string& name);

// True while changes wait in memory for a busy store.
bool RegHasPending();
// Tries the pending changes once without waiting, at most every half second
// (cheap to call from every pass of an idle loop); true when none is left.
bool RegWritePending();
// Writes the pending changes, waiting for the store up to waitMs in all.
// Returns the key paths of the changes that are still not written (and are
// dropped: the program is ending).
std::vector<std::string> RegWritePendingAtExit(int waitMs);

} // namespace platform
