// Read-only access to one entry of an archive file.
//
// An archive is named after a folder: "<data>\Bmp\PART_COM.BMP" is the entry
// "PART_COM.BMP" of the archive "<data>\Bmp.ARC" (the folder itself need not
// exist). The archive holds a directory (a u32 entry count, then 32 bytes per
// entry: the name with every byte complemented, unpacked size, packed size,
// offset of the packed data) and every entry's data as one LZSS stream.
//
// Open names the archive and selects the entry; the first Read decodes the
// entry whole into memory, later reads are served from there. Each loader
// makes one object for a single load, so nothing is cached between loads.
//
// Damaged archives never lead to reads or writes out of bounds: a directory
// whose count cannot fit in the file makes Open fail as if there were no
// archive, and an entry whose data lies outside the file, whose sizes are
// impossible for an LZSS stream or whose stream decodes short fails to load
// (Read returns 0).
//
// What an entry costs follows its real data, not its claimed sizes: only the
// packed bytes that the unpacked size can use are read, and the output is
// decoded chunk by chunk, each chunk taken into use just before the stream
// fills it. How much each kind of entry may
// claim at all is bounded by the loaders (Loaders.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/File.h"

// One directory entry as held in memory, the name already complemented back.
struct ArchiveEntry {
    char name[20];         // NUL-terminated (a 19-byte name uses all 20 bytes)
    uint32_t unpackedSize; // bytes after decoding
    uint32_t packedSize;   // bytes of the LZSS stream
    uint32_t offset;       // of the stream from the start of the archive file
};
static_assert(sizeof(ArchiveEntry) == 32, "an entry is 32 bytes on disk and in memory");

// Size of the count field and of one stored directory entry.
constexpr uint32_t kArchiveHeaderBytes = 4;
constexpr uint32_t kArchiveEntryBytes = 32;
constexpr uint32_t kArchiveNameBytes = 20;
// Longest entry name: the name field also holds its terminating NUL.
constexpr uint32_t kArchiveMaxNameLength = kArchiveNameBytes - 1;

class CArchiveFile : public CFile {
public:
    CArchiveFile() = default;
    ~CArchiveFile() override;

    // Opens the archive that path's folder names and selects the entry that
    // its file name names. Returns 1 when the entry was found, -1 when the
    // archive is open but has no such entry, 0 when there is no archive to
    // open (no folder in the path, the file cannot be opened: *error tells
    // why; or its directory is damaged: cause invalidFile). Of flags only the
    // sharing mode counts: archives are always opened for reading.
    int Open(const std::string& path, unsigned flags, CFileException* error = nullptr) override;

    // Sets the read position within the decoded entry to offset (counted from
    // the start of the entry) and returns it; an offset outside 0..unpacked
    // size sets and returns 0. Only begin is supported: from is ignored. The
    // archive file itself never moves.
    int64_t Seek(int64_t offset, SeekPosition from = begin) override;

    // Copies up to count bytes of the selected entry from the read position
    // and returns how many. The first read after a selection decodes the
    // entry; when that fails (damaged entry) the result is 0 and a later read
    // tries again. Raises CMemoryException when memory runs out and
    // CFileException on an I/O error of the archive.
    uint32_t Read(void* buffer, uint32_t count) override;

    // Releases the decoded bytes; the archive stays open with its directory.
    void Close() override;

    // Unpacked size of the selected entry; 0 when none is selected.
    uint32_t GetEntryLength() const;

    // True when the selected entry's directory record is possible: its stream
    // lies inside the archive file and could decode to the unpacked size.
    // Callers check it before allocating that size.
    bool IsEntryPlausible() const;

    // Decodes the selected entry whole into bytes (a std::string or a byte
    // vector). Room for the claimed size is reserved, but the bytes are taken
    // into use chunk by chunk as the stream gives them, so a claim that the
    // stream does not back costs little. False, with bytes unspecified, when
    // nothing is selected or the entry is damaged. Raises CMemoryException
    // and CFileException as Read does; a later Read still decodes the entry.
    template <typename Buffer> bool ReadEntry(Buffer& bytes) {
        bytes.clear();
        if (!IsEntryPlausible()) {
            return false;
        }
        bytes.reserve(GetEntryLength());
        return DecodeEntryInChunks([&bytes](size_t size) {
            bytes.resize(size);
            return reinterpret_cast<uint8_t*>(bytes.data());
        });
    }

    // Decodes only the first size bytes of the selected entry into out, for a
    // look at a header before the whole entry is read; only the packed bytes
    // these need are read. False when the entry is shorter or damaged there.
    bool ReadEntryPrefix(uint8_t* out, uint32_t size);

    // The output is decoded in chunks of this many bytes.
    static constexpr size_t kDecodeChunk = size_t{1} << 20;

    // Opens an archive file by its own path (no folder-to-archive naming) and
    // reads its directory; nothing is selected. Returns false as Open returns 0.
    // The archive tool uses this with SelectEntry and the entry accessors.
    bool OpenArchive(const std::string& archivePath, unsigned flags,
                     CFileException* error = nullptr);

    // The directory of the open archive (empty when none is open).
    uint32_t GetEntryCount() const { return m_nEntryCount; }
    const ArchiveEntry& GetEntry(uint32_t index) const { return m_pDirectory[index]; }

    // Index of the first entry named name without regard to case (code page
    // 932), -1 if none.
    int FindEntry(const std::string& name) const;

    // Selects entry index (-1 for none) and marks it for decoding at the next
    // read. An index outside the directory selects none.
    void SelectEntry(int index);

    // The archive path that an entry path names ("a\Bmp\X.BMP" -> "a\Bmp.ARC")
    // and the entry name ("X.BMP"). Returns false when the path has no folder.
    static bool SplitEntryPath(const std::string& path, std::string& archivePath,
                               std::string& entryName);

    // Decodes an LZSS stream of inSize bytes into out (outSize bytes at most);
    // returns the number of bytes written.
    static uint32_t DecodeLzss(const uint8_t* in, uint32_t inSize, uint8_t* out, uint32_t outSize);

private:
    bool ReadDirectory();
    void FreeDirectory();
    void FreeEntryData();
    bool LoadEntry();
    // Decodes the selected, plausible entry chunk by chunk through
    // resize(n), which makes the output at least n bytes long, keeping its
    // earlier bytes, and returns it.
    bool DecodeEntryInChunks(const std::function<uint8_t*(size_t)>& resize);
    // Reads the packed bytes that decoding size bytes of the entry can use.
    std::unique_ptr<uint8_t[]> ReadPacked(uint32_t size, uint32_t& got);

    bool m_bDecodePending = false;
    std::vector<ArchiveEntry> m_pDirectory; // one record per entry, read in one go
    uint32_t m_nEntryCount = 0;
    int m_nCurEntry = -1;
    std::unique_ptr<uint8_t[]> m_pEntryData;
    uint32_t m_nEntrySize = 0;
    uint32_t m_nReadPos = 0;
    uint64_t m_nArchiveSize = 0; // length of the open archive file
};
