// Writes archive files that CArchiveFile reads: the entry count, the directory
// (names complemented, unpacked and packed sizes, offsets), then every entry's
// LZSS stream in the order the entries were added.
//
// Usage:
//   ArchiveWriter writer;
//   writer.Add("PART_COM.BMP", bytes);   // throws ArchiveWriteError on a bad name
//   writer.Write("/path/Bmp.ARC");       // throws ArchiveWriteError on I/O errors
//
// The file is written to a temporary file in the target's folder and renamed
// over the target, so a failed write never leaves a half-written archive.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class ArchiveWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ArchiveWriter {
public:
    // The reason name cannot be an entry name, or the empty text when it can:
    // names are 1 to 19 bytes (code page 932), hold no NUL, no '/' and no
    // backslash outside a double-byte character, and are not "." or "..".
    static std::string CheckEntryName(const std::string& name);

    // Adds an entry; names are stored as given (duplicates are kept, and the
    // reader finds the first). Throws ArchiveWriteError for a bad name or an
    // entry of 4 GiB or more.
    void Add(const std::string& name, std::string bytes);
    void Add(const std::string& name, const void* bytes, size_t size);

    size_t GetEntryCount() const { return m_entries.size(); }

    // Encoder effort (see lzss::Encode); default 1.
    void SetLevel(int level) { m_level = level; }

    // Packs every entry and writes the archive to path (replacing a file
    // there). Throws ArchiveWriteError with a message naming path on failure.
    void Write(const std::string& path) const;

    // The complete archive file as bytes (what Write stores).
    std::string Build() const;

private:
    struct Entry {
        std::string name;
        std::string bytes;
    };
    std::vector<Entry> m_entries;
    int m_level = 1;
};
