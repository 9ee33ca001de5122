/*
 * Reads and writes typed settings under one registry key whose path is built from two process-wide
 * names. A read goes through ReadEntry, which fetches the value, converts it and falls back to the
 * caller's default; a write goes through WriteEntry. Both consult one shared table of entries
 * whose read failed, so that a default standing in for an unreadable value is not saved over it.
 * Set both names before the first read or write, since they form the key and the table's ids
 * alike.
 */
#include "platform/Profile.h"

#include "platform/Registry.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <variant>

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

// An empty section gives the root itself; section "Video" under root "Software\A\B" gives
// "Software\A\B\Video".
std::string SectionKey(const std::string& section) {
    std::string key = GetProfileRoot();
    if (!section.empty())
        key += "\\" + section;
    return key;
}

// What the program holds in place of an entry it could not read.
using HeldValue = std::variant<int, std::string, std::vector<uint8_t>>;

// Maps an entry to the value the program uses because the stored one could not be read. Ids are
// computed with m_mutex held and take the names lock through GetProfileRoot, so code holding the
// names lock must not call in here.
class UnreadEntries {
public:
    void Hold(const std::string& section, const std::string& entry, HeldValue value) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held[Id(section, entry)] = std::move(value);
    }
    void Clear(const std::string& section, const std::string& entry) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held.erase(Id(section, entry));
    }
    bool IsUnread(const std::string& section, const std::string& entry) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held.count(Id(section, entry)) != 0;
    }
    // True when writing value would only put back what the program holds for an unread
    // entry; any other write clears the mark.
    bool IsUnchangedUnread(const std::string& section, const std::string& entry,
                           const HeldValue& value) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_held.find(Id(section, entry));
        if (it == m_held.end())
            return false;
        // The mark stays, so repeated saves of the same value keep being skipped. The variant
        // compares type as well as value: a held int 5 does not match the string "5".
        if (it->second == value)
            return true;
        m_held.erase(it);
        return false;
    }

private:
    // Key paths and names compare without regard to ASCII case.
    static std::string Id(const std::string& section, const std::string& entry) {
        // The line break keeps the two parts distinct: key "X\A" with entry "BC" and key "X\AB"
        // with entry "C" get different ids.
        std::string id = SectionKey(section) + '\n' + entry;
        std::transform(id.begin(), id.end(), id.begin(),
                       [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; });
        return id;
    }

    std::mutex m_mutex;
    std::map<std::string, HeldValue> m_held;
};

UnreadEntries& Unread() {
    static UnreadEntries entries;
    return entries;
}

// Reads one entry; result is set when the value is there with the wanted type, and the
// entry is marked unread with fallback when the store could not be read.
template <typename T, typename Convert>
T ReadEntry(const std::string& section, const std::string& entry, T fallback, Convert&& convert) {
    RegValue value;
    const RegReadStatus status = RegReadValue(SectionKey(section), entry, value);
    if (status == RegReadStatus::Failed) {
        Unread().Hold(section, entry, fallback);
        return fallback;
    }
    // Found and absent both count as answered, so a mark left by an earlier failure goes and the
    // next write reaches the store.
    Unread().Clear(section, entry);
    // A value that convert rejects also yields the fallback, but unmarked, so a later write
    // replaces it.
    if (status == RegReadStatus::Found)
        if (std::optional<T> converted = convert(value))
            return std::move(*converted);
    return fallback;
}

// Returns true for a skipped write too, so true does not prove that the store was touched.
template <typename T, typename WriteFn>
bool WriteEntry(const std::string& section, const std::string& entry, const T& value,
                WriteFn&& write) {
    if (Unread().IsUnchangedUnread(section, entry, HeldValue(value)))
        return true; // nothing the player chose: what is stored stays
    return write(SectionKey(section), entry, value);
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
    return ReadEntry<int>(section, entry, defaultValue,
                          [](const RegValue& v) -> std::optional<int> {
                              if (v.type != 4 || v.data.size() != 4)
                                  return std::nullopt;
                              // Assembles the bytes lowest first: 2C 01 00 00 gives 0x12C, or 300.
                              // Widening to uint32_t before the shift keeps the top byte from
                              // overflowing a signed int; FF FF FF FF comes back as -1.
                              uint32_t word = 0;
                              for (int i = 0; i < 4; ++i)
                                  word |= uint32_t{v.data[i]} << (8 * i);
                              return static_cast<int>(word);
                          });
}

bool WriteProfileInt(const std::string& section, const std::string& entry, int value) {
    return WriteEntry(section, entry, value, [](const auto& key, const auto& name, int v) {
        return RegSetDword(key, name, static_cast<uint32_t>(v));
    });
}

std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& defaultValue) {
    return ReadEntry<std::string>(section, entry, defaultValue,
                                  [](const RegValue& v) -> std::optional<std::string> {
                                      // The empty test must come before back(), which needs at
                                      // least one byte.
                                      if (v.type != 1 || v.data.empty() || v.data.back() != 0)
                                          return std::nullopt;
                                      // The data end with the string's terminating zero.
                                      return std::string(v.data.begin(), v.data.end() - 1);
                                  });
}

bool WriteProfileString(const std::string& section, const std::string& entry,
                        const std::string& value) {
    return WriteEntry(section, entry, value, RegSetString);
}

bool GetProfileBinary(const std::string& section, const std::string& entry,
                      std::vector<uint8_t>& data) {
    // Tells a stored empty block from no usable value, as data ends up empty in both cases.
    bool found = false;
    data = ReadEntry<std::vector<uint8_t>>(
        section, entry, {}, [&](const RegValue& v) -> std::optional<std::vector<uint8_t>> {
            if (v.type != 3)
                return std::nullopt;
            found = true;
            return v.data;
        });
    return found;
}

bool WriteProfileBinary(const std::string& section, const std::string& entry,
                        std::span<const uint8_t> data) {
    const std::vector<uint8_t> bytes(data.begin(), data.end());
    return WriteEntry(section, entry, bytes,
                      [](const auto& key, const auto& name, const std::vector<uint8_t>& v) {
                          return RegSetBinary(key, name, v);
                      });
}

RegReadStatus FindProfileSection(const std::string& section) {
    return RegFindKey(SectionKey(section));
}

bool IsProfileEntryUnread(const std::string& section, const std::string& entry) {
    return Unread().IsUnread(section, entry);
}

// Replaces the default held by a failed read when the program settles on another value: with 5
// held, holding 7 makes a later write of 7 skip and a write of 5 go through.
void HoldUnreadProfileInt(const std::string& section, const std::string& entry, int value) {
    Unread().Hold(section, entry, value);
}

void HoldUnreadProfileString(const std::string& section, const std::string& entry,
                             const std::string& value) {
    Unread().Hold(section, entry, value);
}

} // namespace platform
