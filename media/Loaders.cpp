#include "media/Loaders.h"

#include "media/ArchiveFile.h"
#include "platform/TempPath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/window.h>

namespace {

constexpr unsigned kReadFlags = CFile::modeRead | CFile::shareDenyWrite;
constexpr size_t kWritePiece = 1048576; // bytes written per call
const char* const kDefaultPicture = "DEFAULT.BMP";

// Decodes the selected entry whole into bytes (a std::string or a byte
// vector) when it claims no more than limit bytes; nothing is allocated for a
// larger claim. False, with bytes empty, when it cannot be read in full.
template <typename Buffer>
bool ReadWholeEntry(CArchiveFile& archive, Buffer& bytes, uint64_t limit) {
    bytes.clear();
    const uint32_t length = archive.GetEntryLength();
    if (length == 0)
        return true;
    if (length > limit || !archive.ReadEntry(bytes)) {
        bytes.clear();
        return false;
    }
    return true;
}

// What the selected picture entry may claim: what a bitmap file with its
// headers can hold (0 when the headers already refuse it).
uint64_t PictureClaimLimit(CArchiveFile& archive) {
    uint8_t head[kBitmapHeadBytes];
    if (archive.GetEntryLength() < kBitmapHeadBytes ||
        !archive.ReadEntryPrefix(head, kBitmapHeadBytes))
        return 0;
    return MaxBitmapFileBytes(head);
}

// Everything up to and including the last backslash of path (the engine's
// folder separator).
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Opens the picture's archive entry, or DEFAULT.BMP of its folder when the
// archive cannot be opened.
int OpenPicture(CArchiveFile& archive, const std::string& path) {
    const int result = archive.Open(path, kReadFlags);
    if (result != 0)
        return result;
    return archive.Open(FolderOf(path) + kDefaultPicture, kReadFlags);
}

// Reads a picture entry whole (see OpenPicture); false on any failure.
bool ReadPictureEntry(const std::string& path, std::vector<uint8_t>& bytes) {
    try {
        CArchiveFile archive;
        if (OpenPicture(archive, path) == 0)
            return false;
        if (!ReadWholeEntry(archive, bytes, PictureClaimLimit(archive)) || bytes.empty())
            return false;
        archive.Close();
        return true;
    } catch (const CFileException&) {
    } catch (const std::bad_alloc&) {
    }
    return false;
}

bool IsPrivateFolder(const std::string& folder) {
    struct stat st {};
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

// A fresh private folder for this process, used when the usual one is taken.
std::string FallbackFolder(const std::string& base) {
    static std::mutex mutex;
    static std::map<std::string, std::string> made;
    const std::lock_guard<std::mutex> lock(mutex);
    std::string& folder = made[base];
    if (folder.empty() || !IsPrivateFolder(folder)) {
        std::string pattern = base + "XXXXXX";
        folder = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    return folder;
}

// Writes all bytes to fd in pieces of at most kWritePiece.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, std::min(size, kWritePiece));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Removes a file (not a folder) of that name; true when none is left.
bool RemoveFile(const std::string& name) {
    struct stat st {};
    if (lstat(name.c_str(), &st) != 0)
        return errno == ENOENT;
    return !S_ISDIR(st.st_mode) && unlink(name.c_str()) == 0;
}

} // namespace

bool LoadTextFile(const std::string& path, std::string& text) {
    text.clear();
    try {
        CArchiveFile archive;
        if (archive.Open(path, kReadFlags) == 0)
            return false;
        if (ReadWholeEntry(archive, text, kMaxTextEntryBytes)) {
            text.resize(std::strlen(text.c_str())); // ends at the first NUL
            return true;
        }
    } catch (const CFileException&) {
    } catch (const std::bad_alloc&) {
    }
    text.clear();
    return false;
}

bool LoadBitmapEntry(const std::string& path, CBitmap* bitmap) {
    if (bitmap == nullptr || path.empty())
        return false;
    std::vector<uint8_t> bytes;
    if (!ReadPictureEntry(path, bytes))
        return false; // the old picture stays
    try {
        CBitmap picture;
        if (!ParseBitmapFile(std::move(bytes), picture))
            return false;
        *bitmap = std::move(picture);
        return true;
    } catch (const std::bad_alloc&) {
        // The header was accepted and the copy of the pixels ran out of
        // memory: the picture is being replaced, so leave the object empty.
        bitmap->DeleteObject();
    }
    return false;
}

bool LoadBitmapFile(const wxWindow* window, const std::string& path, CBitmap* bitmap) {
    if (window == nullptr || window->GetHandle() == nullptr)
        return false;
    return LoadBitmapEntry(path, bitmap);
}

bool LoadPictureFile(const wxWindow* window, const std::string& path, CBitmap* bitmap) {
    return LoadBitmapFile(window, path, bitmap);
}

std::string GetTempCopyFolder() {
    const std::string base = platform::GetTempPath() + "vlm-" + std::to_string(geteuid());
    if (!IsPrivateFolder(base)) {
        struct stat st {};
        if (lstat(base.c_str(), &st) != 0 && errno == ENOENT)
            mkdir(base.c_str(), 0700);
        if (!IsPrivateFolder(base)) {
            const std::string fallback = FallbackFolder(base + "-");
            return fallback.empty() ? fallback : fallback + "/";
        }
    }
    return base + "/";
}

std::string TempCopyName(const std::string& path) {
    const size_t fileStart = path.find_last_of("\\/");
    std::string file = fileStart == std::string::npos ? path : path.substr(fileStart + 1);
    file = file.substr(0, file.rfind('.'));
    std::string folder = fileStart == std::string::npos ? std::string() : path.substr(0, fileStart);
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    const size_t folderStart = folder.find_last_of("\\/");
    const std::string lastFolder =
        folderStart == std::string::npos ? folder : folder.substr(folderStart + 1);
    const std::string copies = GetTempCopyFolder();
    return copies.empty() ? std::string() : copies + lastFolder + file + ".TMP";
}

std::string ExtractToTempFile(const std::string& path) {
    const std::string name = TempCopyName(path);
    if (name.empty() || !RemoveFile(name))
        return {};
    std::vector<uint8_t> bytes;
    try {
        CArchiveFile archive;
        if (archive.Open(path, kReadFlags) == 0)
            return {};
        if (!ReadWholeEntry(archive, bytes, kMaxSoundEntryBytes))
            return {};
        archive.Close();
    } catch (const CFileException&) {
        return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    const bool written = WriteAll(fd, bytes.data(), bytes.size());
    const bool closed = close(fd) == 0;
    return written && closed ? name : std::string();
}

void DeleteTempFile(const std::string& path) {
    const size_t fileStart = path.find_last_of("\\/");
    const size_t dot = path.rfind('.');
    const bool dotInName =
        dot != std::string::npos && (fileStart == std::string::npos || dot > fileStart);
    const std::string name = (dotInName ? path.substr(0, dot) : path) + ".TMP";
    struct stat st {};
    if (lstat(name.c_str(), &st) != 0)
        return; // nothing of that name
    if (unlink(name.c_str()) != 0)
        CFileException::ThrowOsError(errno, name);
}

bool IsMissingFromArchive(const std::string& path) {
    try {
        CArchiveFile archive;
        return archive.Open(path, kReadFlags) == -1;
    } catch (const CFileException&) {
    } catch (const std::bad_alloc&) {
    }
    return false;
}
