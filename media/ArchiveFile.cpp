/*
 * Lets a caller read one packed archive entry as if it were a plain file. Opening loads the
 * directory and picks an entry by index; its data stays untouched until a read finds the pending
 * flag set and decodes it. Two sets of state are kept apart: the open file with its directory,
 * dropped by FreeDirectory, and the decoded bytes, dropped by FreeEntryData. Sizes and offsets
 * come from the directory, so each path that decodes an entry passes IsEntryPlausible first.
 */
#include "media/ArchiveFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "media/Lzss.h"
#include "platform/CodePage.h"

namespace {

// The directory is read with one read in the common case: the count and the
// first entries come in this many bytes, the rest (large archives) with a
// second read.
constexpr uint32_t kFirstReadBytes = 4096;

// Little-endian: bytes 10 02 00 00 give 0x210. The top byte is widened to unsigned before its
// shift, which could otherwise reach the sign bit of an int.
uint32_t GetU32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Parses one stored directory record.
ArchiveEntry ParseEntry(const uint8_t* record) {
    ArchiveEntry entry;
    for (uint32_t i = 0; i < kArchiveNameBytes; ++i) {
        // A stored 0xBD becomes 0x42, 'B', and a stored 0xFF becomes the NUL that ends the name.
        entry.name[i] = static_cast<char>(~record[i]);
    }
    // A damaged name without its NUL is cut at the end of the field.
    entry.name[kArchiveNameBytes - 1] = '\0';
    entry.unpackedSize = GetU32(record + 20);
    entry.packedSize = GetU32(record + 24);
    entry.offset = GetU32(record + 28);
    return entry;
}

// Allocates uninitialised bytes, raising CMemoryException when none are left.
std::unique_ptr<uint8_t[]> AllocateBytes(uint32_t size) {
    try {
        return std::make_unique_for_overwrite<uint8_t[]>(std::max<uint32_t>(size, 1));
    } catch (const std::bad_alloc&) {
        throw CMemoryException();
    }
}

} // namespace

CArchiveFile::~CArchiveFile() {
    FreeEntryData();
    FreeDirectory();
}

// "C:\data\Bmp\X.BMP" splits into "C:", "\data\Bmp\" and "X.BMP", giving "C:\data\Bmp.ARC". For
// "C:X.BMP" or "\X.BMP" no folder name remains: the result is false with archivePath empty, though
// entryName is set.
bool CArchiveFile::SplitEntryPath(const std::string& path, std::string& archivePath,
                                  std::string& entryName) {
    // Drive, folder and file name, as the run-time library splits a path.
    size_t start = 0;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        start = 2;
    }
    const std::string drive = path.substr(0, start);
    const size_t lastSep = path.find_last_of("/\\");
    const size_t nameStart =
        (lastSep == std::string::npos || lastSep < start) ? start : lastSep + 1;
    std::string folder = path.substr(start, nameStart - start);
    entryName = path.substr(nameStart);

    // Trailing separators go, so a doubled separator names the same archive.
    while (!folder.empty() && IsSeparator(folder.back())) {
        folder.pop_back();
    }
    if (folder.empty()) {
        archivePath.clear();
        return false;
    }
    const size_t parentEnd = folder.find_last_of("/\\");
    const size_t lastStart = parentEnd == std::string::npos ? 0 : parentEnd + 1;
    archivePath = drive + folder.substr(0, lastStart) + folder.substr(lastStart) + ".ARC";
    return true;
}

// A path without a folder fails before the archive already open is touched; otherwise that archive
// is closed first, even if the new one then cannot be opened.
int CArchiveFile::Open(const std::string& path, unsigned flags, CFileException* error) {
    FreeEntryData();
    std::string archivePath;
    std::string entryName;
    if (!SplitEntryPath(path, archivePath, entryName)) {
        if (error) {
            *error = CFileException(CFileException::badPath, -1, path);
        }
        return 0;
    }
    if (!OpenArchive(archivePath, flags, error)) {
        return 0;
    }
    SelectEntry(FindEntry(entryName));
    return m_nCurEntry >= 0 ? 1 : -1;
}

bool CArchiveFile::OpenArchive(const std::string& archivePath, unsigned flags,
                               CFileException* error) {
    FreeEntryData();
    FreeDirectory();
    // Archives are only ever read: access and creation flags are dropped, the
    // sharing mode is kept.
    constexpr unsigned kWriteFlags = modeWrite | modeReadWrite | modeCreate | modeNoTruncate;
    if (!CFile::Open(archivePath, flags & ~kWriteFlags, error)) {
        return false;
    }
    bool ok = false;
    try {
        ok = ReadDirectory();
    } catch (...) {
        // Reading the directory can raise; closing here keeps a file from staying open without its
        // directory.
        FreeDirectory();
        throw;
    }
    if (!ok) {
        FreeDirectory();
        if (error) {
            *error = CFileException(CFileException::invalidFile, -1, archivePath);
        }
        return false;
    }
    return true;
}

bool CArchiveFile::ReadDirectory() {
    m_nCurEntry = -1;
    m_nArchiveSize = GetLength();
    if (m_nArchiveSize < kArchiveHeaderBytes) {
        return false;
    }
    uint8_t first[kFirstReadBytes];
    const auto firstWanted =
        static_cast<uint32_t>(std::min<uint64_t>(m_nArchiveSize, kFirstReadBytes));
    const uint32_t firstGot = ReadAt(0, first, firstWanted);
    if (firstGot < kArchiveHeaderBytes) {
        return false;
    }
    const uint32_t count = GetU32(first);
    // The count must fit in the file before anything is allocated for it.
    const uint64_t directoryBytes = uint64_t{kArchiveEntryBytes} * count;
    // The product is formed in 64 bits: a count of 0x08000000 times 32 would wrap to 0 in 32 bits
    // and pass this test.
    if (kArchiveHeaderBytes + directoryBytes > m_nArchiveSize) {
        return false;
    }

    std::vector<uint8_t> rest;
    const uint8_t* records = first + kArchiveHeaderBytes;
    try {
        m_pDirectory.resize(count);
        // With a full first read, 127 entries still fit (4 + 4064 = 4068 bytes), while 128 need
        // 4100 and take the second read.
        if (kArchiveHeaderBytes + directoryBytes > firstGot) {
            rest.resize(directoryBytes);
        }
    } catch (const std::bad_alloc&) {
        m_pDirectory.clear();
        throw CMemoryException();
    }
    if (!rest.empty()) {
        const auto wanted = static_cast<uint32_t>(directoryBytes);
        // The second read starts again at the first record, not where the first read ended, so no
        // record is split between two buffers.
        if (ReadAt(kArchiveHeaderBytes, rest.data(), wanted) != wanted) {
            m_pDirectory.clear();
            return false;
        }
        records = rest.data();
    }
    for (uint32_t i = 0; i < count; ++i) {
        m_pDirectory[i] = ParseEntry(records + uint64_t{kArchiveEntryBytes} * i);
    }
    // Set last, so a directory that fails on the way leaves the count at 0.
    m_nEntryCount = count;
    return true;
}

void CArchiveFile::FreeDirectory() {
    m_pDirectory.clear();
    m_pDirectory.shrink_to_fit();
    m_nEntryCount = 0;
    m_nCurEntry = -1;
    m_nReadPos = 0;
    m_nArchiveSize = 0;
    // Named with its class because this class's own Close drops just the decoded bytes and would
    // leave the archive open.
    CFile::Close();
}

int CArchiveFile::FindEntry(const std::string& name) const {
    for (uint32_t i = 0; i < m_nEntryCount; ++i) {
        // The length test spares most names the slower comparison, and a name over 19 bytes can
        // never match.
        const char* entryName = m_pDirectory[i].name;
        // Names equal without regard to case have equal byte lengths.
        if (std::strlen(entryName) == name.size() &&
            platform::MbCompareNoCase(entryName, name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CArchiveFile::SelectEntry(int index) {
    const bool valid = index >= 0 && static_cast<uint32_t>(index) < m_nEntryCount;
    m_nCurEntry = valid ? index : -1;
    // Set even when nothing is selected: the next Read then goes through LoadEntry, which drops
    // the previous entry's bytes instead of serving them.
    m_bDecodePending = true;
}

uint32_t CArchiveFile::GetEntryLength() const {
    if (!IsOpen() || m_nCurEntry < 0) {
        return 0;
    }
    return m_pDirectory[m_nCurEntry].unpackedSize;
}

uint32_t CArchiveFile::Read(void* buffer, uint32_t count) {
    if (m_bDecodePending) {
        if (!LoadEntry()) {
            return 0;
        }
        // Cleared only after success, so a failed or interrupted load is tried again by the next
        // Read.
        m_bDecodePending = false;
    }
    // After a decoded entry is closed the pending flag is already clear, so reads give 0 until an
    // entry is selected again.
    if (!m_pEntryData) {
        return 0;
    }
    // The read position never exceeds the entry size, so the subtraction cannot wrap. At position
    // 90 of 100, a request for 64 bytes gets 10.
    const uint32_t n = std::min(count, m_nEntrySize - m_nReadPos);
    if (n > 0) {
        std::memcpy(buffer, m_pEntryData.get() + m_nReadPos, n);
    }
    m_nReadPos += n;
    return n;
}

int64_t CArchiveFile::Seek(int64_t offset, SeekPosition /*from*/) {
    // An offset equal to the size is accepted; the next Read then returns 0.
    if (offset >= 0 && offset <= static_cast<int64_t>(m_nEntrySize)) {
        m_nReadPos = static_cast<uint32_t>(offset);
    } else {
        m_nReadPos = 0;
    }
    return m_nReadPos;
}

void CArchiveFile::Close() {
    FreeEntryData();
}

void CArchiveFile::FreeEntryData() {
    m_pEntryData.reset();
    m_nEntrySize = 0;
    m_nReadPos = 0;
}

bool CArchiveFile::IsEntryPlausible() const {
    if (m_nCurEntry < 0 || !IsOpen()) {
        return false;
    }
    const ArchiveEntry& entry = m_pDirectory[m_nCurEntry];
    // Added in 64 bits: offset 0xFFFFFFF0 plus 0x20 packed bytes would wrap to 0x10 and seem to
    // lie inside the file.
    return uint64_t{entry.offset} + entry.packedSize <= m_nArchiveSize &&
           entry.unpackedSize <= lzss::MaxDecodedSize(entry.packedSize);
}

// Needs a selected, plausible entry, since it indexes the directory unchecked. It is all or
// nothing: a short read gives a null pointer and got = 0, while lack of memory raises.
std::unique_ptr<uint8_t[]> CArchiveFile::ReadPacked(uint32_t size, uint32_t& got) {
    const ArchiveEntry& entry = m_pDirectory[m_nCurEntry];
    const auto wanted =
        static_cast<uint32_t>(std::min<uint64_t>(entry.packedSize, lzss::MaxPackedSize(size)));
    std::unique_ptr<uint8_t[]> packed = AllocateBytes(wanted);
    got = ReadAt(entry.offset, packed.get(), wanted);
    if (got != wanted) {
        got = 0;
        packed.reset();
    }
    return packed;
}

bool CArchiveFile::DecodeEntryInChunks(const std::function<uint8_t*(size_t)>& resize) {
    if (!IsEntryPlausible()) {
        return false;
    }
    const size_t size = GetEntryLength();
    uint32_t packedSize = 0;
    const std::unique_ptr<uint8_t[]> packed = ReadPacked(static_cast<uint32_t>(size), packedSize);
    if (!packed) {
        return false;
    }
    lzss::Decoder decoder(packed.get(), packedSize);
    size_t decoded = 0;
    while (decoded < size) {
        // A size of 2.5 MiB calls resize with 1, 2 and then 2.5 MiB. A size of 0 skips the loop
        // and succeeds without calling it.
        const size_t next = std::min(size, decoded + kDecodeChunk);
        uint8_t* out = nullptr;
        try {
            // The pointer is fetched anew for each chunk because growing a string or vector may
            // move its bytes.
            out = resize(next);
        } catch (const std::bad_alloc&) {
            throw CMemoryException();
        }
        decoded = decoder.Continue(out, decoded, next);
        if (decoded < next) {
            return false; // the stream ended short
        }
    }
    return true;
}

// Works beside the decoded buffer: neither it, the read position nor the pending flag changes, so
// a header can be looked at before or between reads.
bool CArchiveFile::ReadEntryPrefix(uint8_t* out, uint32_t size) {
    if (!IsEntryPlausible() || size > GetEntryLength()) {
        return false;
    }
    uint32_t packedSize = 0;
    const std::unique_ptr<uint8_t[]> packed = ReadPacked(size, packedSize);
    return packed && lzss::Decode(packed.get(), packedSize, out, size) == size;
}

bool CArchiveFile::LoadEntry() {
    // The old bytes go before the new buffer is allocated, so two decoded entries are not held at
    // once.
    FreeEntryData();
    if (!IsEntryPlausible()) {
        return false;
    }
    const uint32_t size = GetEntryLength();
    // Uninitialised bytes: their pages are taken as the stream fills them.
    std::unique_ptr<uint8_t[]> unpacked = AllocateBytes(size);
    // The buffer already has its full size, so resize can return the same pointer for every chunk.
    if (!DecodeEntryInChunks([&unpacked](size_t) { return unpacked.get(); })) {
        return false;
    }
    // Handed over only once the whole entry is decoded; a failure or exception before this leaves
    // no partial data in the object.
    m_pEntryData = std::move(unpacked);
    m_nEntrySize = size;
    m_nReadPos = 0;
    return true;
}

uint32_t CArchiveFile::DecodeLzss(const uint8_t* in, uint32_t inSize, uint8_t* out,
                                  uint32_t outSize) {
    // The count is at most outSize, so narrowing it loses nothing.
    return static_cast<uint32_t>(lzss::Decode(in, inSize, out, outSize));
}
