// The application profile: integers, strings and binary blobs stored under
// "Software\\<company>\\<application title>\\<section>" in the settings store.
// Sections are subkeys (a section "Bar\\Control" is a nested key), integers
// are DWORD values and strings string values, as the desktop class library
// keeps them when the application has a registry key.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

} // namespace platform
