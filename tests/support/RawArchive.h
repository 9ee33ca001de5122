// Archive files assembled byte by byte, for tests that need archives the
// archive writer would never make (damaged directories, streams written by
// hand, names that are not file names).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vlmtest {

struct RawEntry {
    std::string name;      // stored complemented; at most 20 bytes, padded with NULs
    uint32_t unpackedSize; // as stored
    std::string stream;    // the packed bytes placed after the directory
    // Overrides for damaged entries; when unset the real packed size and the
    // stream's real offset are stored.
    int64_t packedSize = -1;
    int64_t offset = -1;
};

inline void AppendU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// count (or entries.size() when count < 0), the directory, then each stream.
inline std::string BuildRawArchive(const std::vector<RawEntry>& entries, int64_t count = -1) {
    std::string out;
    AppendU32(out, static_cast<uint32_t>(count < 0 ? entries.size() : count));
    uint32_t offset = static_cast<uint32_t>(4 + 32 * entries.size());
    for (const RawEntry& entry : entries) {
        std::string name = entry.name;
        name.resize(20, '\0');
        for (char c : name) {
            out.push_back(static_cast<char>(~static_cast<unsigned char>(c)));
        }
        AppendU32(out, entry.unpackedSize);
        AppendU32(out, static_cast<uint32_t>(entry.packedSize < 0 ? entry.stream.size()
                                                                  : entry.packedSize));
        AppendU32(out, static_cast<uint32_t>(entry.offset < 0 ? offset : entry.offset));
        offset += static_cast<uint32_t>(entry.stream.size());
    }
    for (const RawEntry& entry : entries) {
        out += entry.stream;
    }
    return out;
}

// The bytes of a list of byte values, for streams written out by hand.
inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

} // namespace vlmtest
