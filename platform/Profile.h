// The application profile: integers, strings and binary blobs stored under
// "Software\\<company>\\<application title>\\<section>" in the settings store.
// Sections are subkeys (a section "Bar\\Control" is a nested key), integers
// are DWORD values and strings string values, as the desktop class library
// keeps them when the application has a registry key.
//
// An entry that could not be read (the store was busy or unreadable) gives
// the default, and the entry is marked unread: writing it back with the
// value the program holds in its place is skipped, so that a default never
// replaces what is stored. Writing another value (the player changed it)
// writes it, and a later successful read clears the mark.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace platform {

// The company part of the profile root (e.g. "Kestrin").
void SetRegistryKey(const std::string& company);
// The application part of the profile root (e.g. "Velmora", "VLM Album").
void SetProfileAppName(const std::string& appTitle);
// "Software\\<company>\\<title>".
std::string GetProfileRoot();

// The DWORD value, or defaultValue when it is absent or not a DWORD.
int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue);
bool WriteProfileInt(const std::string& section, const std::string& entry, int value);

// The string value, or defaultValue when it is absent or not a string.
std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& defaultValue = "");
bool WriteProfileString(const std::string& section, const std::string& entry,
                        const std::string& value);

// Binary values (e.g. a saved bar layout). GetProfileBinary leaves `data`
// empty and returns false when the value is absent or not binary.
bool GetProfileBinary(const std::string& section, const std::string& entry,
                      std::vector<uint8_t>& data);
bool WriteProfileBinary(const std::string& section, const std::string& entry,
                        std::span<const uint8_t> data);

// Whether the section's key exists: Found, Absent, or Failed when the store
// could not be read.
RegReadStatus FindProfileSection(const std::string& section);

// True while the entry is marked unread.
bool IsProfileEntryUnread(const std::string& section, const std::string& entry);
// Marks the entry unread with `value` as what the program holds in its place,
// for a value the program derives from what it could not read (a window
// placed from default coordinates, a default bar layout).
void HoldUnreadProfileInt(const std::string& section, const std::string& entry, int value);
void HoldUnreadProfileString(const std::string& section, const std::string& entry,
                             const std::string& value);

} // namespace platform
