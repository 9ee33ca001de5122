// Fuzzes the archive reader: the input is written out as an archive file,
// opened, and every entry selected and read, in pieces and whole, by index and
// by name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "media/ArchiveFile.h"

namespace {

// One folder per fuzzing process, holding the archive "F.ARC".
const std::string& ArchiveFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vlm-arcfuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        return pattern;
    }();
    return folder;
}

void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
}

void ReadSelected(CArchiveFile& archive) {
    const uint32_t length = archive.GetEntryLength();
    uint8_t piece[37];
    uint64_t total = 0;
    for (uint32_t n; (n = archive.Read(piece, sizeof piece)) > 0;) {
        total += n;
        if (total > length) {
            std::abort(); // more bytes than the entry holds
        }
    }
    if (total != 0 && total != length) {
        std::abort(); // a decoded entry is served whole
    }
    archive.Seek(length / 2);
    archive.Read(piece, sizeof piece);
    archive.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ArchiveFolder() + "/F.ARC";
    WriteInput(path, data, size);
    constexpr unsigned flags = CFile::modeRead | CFile::shareDenyWrite;
    try {
        CArchiveFile archive;
        if (!archive.OpenArchive(path, flags)) {
            return 0;
        }
        const uint32_t count = archive.GetEntryCount();
        for (uint32_t i = 0; i < count && i < 64; ++i) {
            archive.SelectEntry(static_cast<int>(i));
            ReadSelected(archive);
        }
        // The loaders' way: by name below the archive's folder.
        for (uint32_t i = 0; i < count && i < 4; ++i) {
            CArchiveFile byName;
            const std::string name = archive.GetEntry(i).name;
            if (byName.Open(ArchiveFolder() + "/F\\" + name, flags) == 1) {
                ReadSelected(byName);
            }
        }
    } catch (const CMemoryException&) {
    } catch (const CFileException&) {
    }
    return 0;
}
