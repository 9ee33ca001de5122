// Fuzzes the loaders on arbitrary archive files: the input is written out as
// "F.ARC" and its first entry (or a fixed name) is loaded as text, as a
// picture and as a temporary copy. Run with a memory limit: a loader that
// allocates what a damaged directory claims fails the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "media/ArchiveFile.h"
#include "media/Loaders.h"

namespace {

// One folder per fuzzing process, holding the archive "F.ARC".
const std::string& DataFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vlm-loadfuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern + "/";
    }();
    return folder;
}

void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

// The name of the first directory entry, so that the loaders find it.
std::string FirstEntryName(const uint8_t* data, size_t size) {
    std::string name;
    for (size_t i = 4; i < size && i < 4 + kArchiveMaxNameLength; ++i) {
        const char c = static_cast<char>(~data[i]);
        if (c == '\0')
            break;
        name.push_back(c);
    }
    return name.empty() ? "X.TXT" : name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteInput(DataFolder() + "F.ARC", data, size);
    const std::string path = DataFolder() + "F\\" + FirstEntryName(data, size);

    std::string text;
    if (!LoadTextFile(path, text) && !text.empty())
        std::abort(); // a failed load leaves the text empty
    CBitmap bitmap;
    if (LoadBitmapEntry(path, &bitmap) && !bitmap.HasBitmap())
        std::abort();
    const std::string copy = ExtractToTempFile(path);
    if (!copy.empty())
        DeleteTempFile(copy);
    (void)IsMissingFromArchive(path);
    return 0;
}
