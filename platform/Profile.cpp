/*
 * Translates section and entry names into registry keys and passes the values on to the registry
 * functions. The key is rebuilt on each call from the company and title, which share one mutex, so
 * both should be set before the first read or write. Changing them later redirects further calls
 * but moves no stored values.
 */
#include "platform/Profile.h"

#include "platform/Registry.h"

#include <mutex>

namespace platform {
namespace {

struct ProfileNames {
    std::mutex mutex;
    std::string company;
    std::string title;
};

ProfileNames& Names() {
    static ProfileNames names;
    return names;
}

std::string SectionKey(const std::string& section) {
    // GetProfileRoot takes the names' mutex itself, and that mutex is not recursive, so this must
    // not be called with it held. An empty section means the root key.
    std::string key = GetProfileRoot();
    if (!section.empty())
        key += "\\" + section;
    return key;
}

} // namespace

void SetRegistryKey(const std::string& company) {
    std::lock_guard<std::mutex> lock(Names().mutex);
    Names().company = company;
}

void SetProfileAppName(const std::string& appTitle) {
    std::lock_guard<std::mutex> lock(Names().mutex);
    Names().title = appTitle;
}

std::string GetProfileRoot() {
    std::lock_guard<std::mutex> lock(Names().mutex);
    return "Software\\" + Names().company + "\\" + Names().title;
}

int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) {
    const std::optional<uint32_t> value = RegQueryDword(SectionKey(section), entry);
    // The default also covers a store that cannot be read. Negative numbers survive the unsigned
    // storage: -1 is written as 4294967295 and cast back to -1.
    return value ? static_cast<int>(*value) : defaultValue;
}

bool WriteProfileInt(const std::string& section, const std::string& entry, int value) {
    return RegSetDword(SectionKey(section), entry, static_cast<uint32_t>(value));
}

std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& defaultValue) {
    std::optional<std::string> value = RegQueryString(SectionKey(section), entry);
    return value ? std::move(*value) : defaultValue;
}

bool WriteProfileString(const std::string& section, const std::string& entry,
                        const std::string& value) {
    return RegSetString(SectionKey(section), entry, value);
}

bool GetProfileBinary(const std::string& section, const std::string& entry,
                      std::vector<uint8_t>& data) {
    std::optional<std::vector<uint8_t>> value = RegQueryBinary(SectionKey(section), entry);
    // Old contents of data are replaced even on failure. The result tells a stored empty blob
    // (true) from an absent one (false), and moving the bytes out leaves has_value() unchanged.
    data = value ? std::move(*value) : std::vector<uint8_t>();
    return value.has_value();
}

bool WriteProfileBinary(const std::string& section, const std::string& entry,
                        std::span<const uint8_t> data) {
    return RegSetBinary(SectionKey(section), entry, data);
}

} // namespace platform
