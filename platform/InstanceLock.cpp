#include "platform/InstanceLock.h"

#include "platform/TempPath.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace platform {
namespace {

constexpr std::size_t kMaxEscapedName = 160;

// A folder only this user can write, or empty.
bool IsPrivateFolder(const std::string& dir) {
    struct stat st {};
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 022) == 0;
}

std::string LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        std::string dir = runtime;
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        if (IsPrivateFolder(dir))
            return dir + "/";
    }
    const std::string dir = GetTempPath() + "kestrin-" + std::to_string(geteuid());
    mkdir(dir.c_str(), 0700); // an existing folder is checked below
    return IsPrivateFolder(dir) ? dir + "/" : std::string();
}

// Every byte outside [A-Za-z0-9._-] becomes %XX, so no name can hold a separator or be "..";
// a long name is cut and made unique by a hash of the whole.
std::string EscapeName(const std::string& name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                           (b >= '0' && b <= '9') || b == '.' || b == '_' || b == '-';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0xF];
        }
    }
    if (out.size() > kMaxEscapedName) {
        uint64_t hash = 14695981039346656037ull; // FNV-1a
        for (const char c : name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char tail[20];
        std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(hash));
        out = out.substr(0, kMaxEscapedName) + tail;
    }
    return out;
}

std::string LockFile(const char* kind, const std::string& name) {
    const std::string folder = LockFolder();
    return folder.empty() ? std::string() : folder + "kestrin-" + kind + "-" + EscapeName(name);
}

std::string FoldAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return text;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

int OpenLockFile(const std::string& path, int flags) {
    return open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// The atom's count file opened and locked exclusively, making sure the file locked is still
// the one at `path` (a last delete may have removed it meanwhile).
FileDescriptor LockAtomFile(const std::string& path, bool create) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        FileDescriptor fd(OpenLockFile(path, O_RDWR | (create ? O_CREAT : 0)));
        if (fd.Get() < 0)
            return FileDescriptor();
        while (flock(fd.Get(), LOCK_EX) != 0) {
            if (errno != EINTR)
                return FileDescriptor();
        }
        struct stat held {};
        struct stat named {};
        if (fstat(fd.Get(), &held) == 0 && stat(path.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev)
            return fd;
        if (!create)
            return FileDescriptor();
    }
    return FileDescriptor();
}

long ReadCount(int fd) {
    char buffer[24] = {};
    const ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0)
        return 0;
    const long count = std::strtol(buffer, nullptr, 10);
    return count > 0 ? count : 0;
}

bool WriteCount(int fd, long count) {
    const std::string text = std::to_string(count) + "\n";
    return pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
           ftruncate(fd, static_cast<off_t>(text.size())) == 0;
}

} // namespace

std::string MutexFilePath(const std::string& name) {
    return LockFile("mutex", name);
}

std::string AtomFilePath(const std::string& name) {
    return LockFile("atom", FoldAscii(name));
}

NamedMutex::NamedMutex(const std::string& name) {
    const std::string path = MutexFilePath(name);
    if (path.empty())
        return; // no private folder: nothing can be shared, so nobody else holds it
    FileDescriptor fd(OpenLockFile(path, O_RDWR | O_CREAT));
    if (fd.Get() < 0)
        return;
    // A NamedMutexExists() probe holds the lock for a moment only; a few short retries tell it
    // from a real holder, so that a probe never makes a starting program think it is second.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd.Release();
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_alreadyExists = true;
}

NamedMutex::~NamedMutex() {
    Release();
}

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_alreadyExists(other.m_alreadyExists) {}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_alreadyExists = other.m_alreadyExists;
    }
    return *this;
}

void NamedMutex::Release() {
    // The file stays: removing it would let a newcomer lock a fresh file while a waiter still
    // holds the old one. Closing drops the lock.
    if (m_fd >= 0)
        close(std::exchange(m_fd, -1));
}

bool NamedMutexExists(const std::string& name) {
    const std::string path = MutexFilePath(name);
    if (path.empty())
        return false;
    const FileDescriptor fd(OpenLockFile(path, O_RDONLY));
    if (fd.Get() < 0)
        return false; // never created
    if (flock(fd.Get(), LOCK_SH | LOCK_NB) == 0)
        return false; // closing the file drops the shared lock at once
    return errno == EWOULDBLOCK;
}

GlobalAtom::GlobalAtom(const std::string& name) : m_path(AtomFilePath(name)) {
    if (m_path.empty())
        return;
    const FileDescriptor fd = LockAtomFile(m_path, true);
    m_added = fd.Get() >= 0 && WriteCount(fd.Get(), ReadCount(fd.Get()) + 1);
}

GlobalAtom::~GlobalAtom() {
    Delete();
}

GlobalAtom::GlobalAtom(GlobalAtom&& other) noexcept
    : m_path(std::move(other.m_path)), m_added(std::exchange(other.m_added, false)) {}

GlobalAtom& GlobalAtom::operator=(GlobalAtom&& other) noexcept {
    if (this != &other) {
        Delete();
        m_path = std::move(other.m_path);
        m_added = std::exchange(other.m_added, false);
    }
    return *this;
}

void GlobalAtom::Delete() {
    if (!std::exchange(m_added, false))
        return;
    const FileDescriptor fd = LockAtomFile(m_path, false);
    if (fd.Get() < 0)
        return;
    const long count = ReadCount(fd.Get()) - 1;
    // Still under the lock: nobody can add in between. A reader that opened the file before
    // it went reads the zero.
    WriteCount(fd.Get(), count > 0 ? count : 0);
    if (count <= 0)
        unlink(m_path.c_str());
}

bool GlobalAtomExists(const std::string& name) {
    const std::string path = AtomFilePath(name);
    if (path.empty())
        return false;
    const FileDescriptor fd(OpenLockFile(path, O_RDONLY));
    if (fd.Get() < 0)
        return false;
    while (flock(fd.Get(), LOCK_SH) != 0) {
        if (errno != EINTR)
            return false;
    }
    return ReadCount(fd.Get()) > 0;
}

} // namespace platform
