// The per-user settings store, organised like HKEY_CURRENT_USER: keys with
// backslash-separated paths ("Software\\Kestrin\\Velmora\\pref") holding typed
// values (DWORD, string, binary). It is kept in one SQLite database,
// RegistryDatabasePath(), shared by every program of the user at once.
//
// Key paths and value names compare without regard to ASCII case; leading,
// trailing and repeated backslashes are ignored. Every call reads or writes
// the database directly (nothing is cached), so a value written by one
// program is seen by the other at its next query. A database that cannot be
// opened or read makes queries return nullopt/false instead of failing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// "$XDG_CONFIG_HOME/Kestrin/registry.sqlite3" (default "~/.config/Kestrin/").
std::string RegistryDatabasePath();

bool RegKeyExists(const std::string& keyPath);
// Creates the key and every missing parent; true when the key exists after.
bool RegCreateKey(const std::string& keyPath);
// Deletes the key with all its subkeys and values; true when it existed.
bool RegDeleteKey(const std::string& keyPath);

// Queries return nullopt when the value is absent or has another type.
// Setting a value creates its key (and parents) and replaces any value of
// the same name, whatever its type.
std::optional<uint32_t> RegQueryDword(const std::string& keyPath, const std::string& name);
bool RegSetDword(const std::string& keyPath, const std::string& name, uint32_t value);

// The outcome of a read that must tell a value that is not there from a store
// that could not be read (busy past its timeout, unreadable, damaged).
enum class RegReadStatus { Found, Absent, Failed };
// Reads a DWORD value. Absent: the key or value does not exist, or the value
// has another type. value is 0 unless Found.
RegReadStatus RegReadDword(const std::string& keyPath, const std::string& name, uint32_t& value);
// Sets several DWORD values of one key in one transaction: either every value
// is written or, when any write fails, none is and the old values stay.
bool RegSetDwords(const std::string& keyPath,
                  std::span<const std::pair<std::string, uint32_t>> values);

std::optional<std::string> RegQueryString(const std::string& keyPath, const std::string& name);
bool RegSetString(const std::string& keyPath, const std::string& name, const std::string& value);

std::optional<std::vector<uint8_t>> RegQueryBinary(const std::string& keyPath,
                                                   const std::string& name);
bool RegSetBinary(const std::string& keyPath, const std::string& name,
                  std::span<const uint8_t> value);

// True when the value existed and was removed.
bool RegDeleteValue(const std::string& keyPath, const std::string& name);

} // namespace platform
