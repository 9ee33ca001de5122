/*
 * Reads and writes regular files through POSIX descriptors and reports failures as CFileException
 * causes. CFile::Open converts the path, opens it with OpenRegularFile, takes an advisory lock if
 * the sharing flags ask for one, and only then stores the descriptor that the other methods use.
 * Open reports failure by returning 0 and filling an optional exception object, whereas reading,
 * writing, seeking and asking for the length throw. Both read methods share ReadFully, so a result
 * below the requested count means the end of the file.
 */
#include "media/File.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/DataPath.h"

namespace {

const char* CauseName(int cause) {
    static const char* const names[] = {
        "none",
        "generic",
        "file not found",
        "bad path",
        "too many open files",
        "access denied",
        "invalid file",
        "remove current directory",
        "directory full",
        "bad seek",
        "hardware I/O error",
        "sharing violation",
        "lock violation",
        "disk full",
        "end of file",
    };
    // The cause is the position in the table, so a new cause needs its text at the matching place;
    // numbers outside 0 to 14 give "unknown".
    if (cause < 0 || cause >= static_cast<int>(sizeof names / sizeof names[0])) {
        return "unknown";
    }
    return names[cause];
}

// Calls `readSome(out, want, done)` until `count` bytes are in `buffer` or it reports end of
// file (0); retries on EINTR and throws on any other error. Returns the bytes read.
template <typename ReadSome>
uint32_t ReadFully(void* buffer, uint32_t count, const std::string& path, ReadSome&& readSome) {
    auto* out = static_cast<char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        // One call may deliver less than asked: with 100 bytes wanted and 60 received, the next
        // round asks for 40 at position 60. The third argument lets ReadAt work out its file
        // offset.
        const ssize_t n = readSome(out + done, count - done, done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            CFileException::ThrowOsError(errno, path);
        }
        if (n == 0) {
            break;
        }
        done += static_cast<uint32_t>(n);
    }
    return done;
}

int OpenMode(unsigned flags) {
    int mode = O_CLOEXEC;
    switch (flags & 0x3) {
    case CFile::modeWrite:
        mode |= O_WRONLY;
        break;
    case CFile::modeReadWrite:
        mode |= O_RDWR;
        break;
    // Any access value other than the two writing modes opens the file for reading only.
    default:
        mode |= O_RDONLY;
        break;
    }
    if (flags & CFile::modeCreate) {
        mode |= O_CREAT;
        if (!(flags & CFile::modeNoTruncate)) {
            mode |= O_TRUNC;
        }
    }
    return mode;
}

// The advisory lock that keeps a sharing mode, 0 for none.
int ShareLock(unsigned flags) {
    // Shared locks can coexist, while an exclusive one conflicts with every other lock. Being
    // advisory, they only affect programs that also call flock.
    switch (flags & 0x70) {
    case CFile::shareExclusive:
        return LOCK_EX;
    case CFile::shareDenyWrite:
    case CFile::shareDenyRead:
        return LOCK_SH;
    default:
        return 0;
    }
}

void Fill(CFileException* error, int osError, const std::string& path) {
    if (error) {
        *error = CFileException(CFileException::OsErrorToCause(osError), osError, path);
    }
}

} // namespace

int OpenRegularFile(const std::string& fsPath, int flags) {
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer; the flag is removed again
    // once the file proves to be regular.
    const int fd = ::open(fsPath.c_str(), flags | O_NONBLOCK, 0666);
    if (fd < 0)
        return -1;
    struct stat st {};
    int osError = 0;
    if (::fstat(fd, &st) != 0)
        osError = errno;
    else if (S_ISDIR(st.st_mode))
        osError = EISDIR;
    else if (!S_ISREG(st.st_mode))
        osError = ESPIPE;
    else if (const int status = ::fcntl(fd, F_GETFL);
             status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        osError = errno;
    if (osError == 0)
        return fd;
    ::close(fd);
    // The error was kept in a local variable because close may overwrite errno, which the caller
    // reads next.
    errno = osError;
    return -1;
}

CFileException::CFileException(int cause, long osError, std::string fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {
    // The text uses m_strFileName because fileName has been moved from. Cause 2 with ENOENT and
    // "a.bmp" gives "file error: file not found (a.bmp): " followed by the system's message.
    m_what = std::string("file error: ") + CauseName(cause);
    if (!m_strFileName.empty()) {
        m_what += " (" + m_strFileName + ")";
    }
    if (osError > 0) {
        m_what += std::string(": ") + std::strerror(static_cast<int>(osError));
    }
}

const char* CFileException::what() const noexcept {
    return m_what.empty() ? "file error" : m_what.c_str();
}

// Several system errors share one cause, so the exception keeps the original number beside it.
int CFileException::OsErrorToCause(int osError) {
    switch (osError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
    case EINVAL:
        return badSeek;
    case EIO:
        return hardIO;
    case EWOULDBLOCK:
        return sharingViolation;
    case ENOSPC:
    case EDQUOT:
        return diskFull;
    default:
        return generic;
    }
}

void CFileException::ThrowOsError(int osError, const std::string& fileName) {
    throw CFileException(OsErrorToCause(osError), osError, fileName);
}

CFile::~CFile() {
    CFile::Close();
}

int CFile::Open(const std::string& path, unsigned flags, CFileException* error) {
    // The old file is closed first, so a failed open leaves the object closed rather than on its
    // former file.
    CFile::Close();
    const std::string fsPath = platform::ToFileSystemPath(path);
    const int fd = OpenRegularFile(fsPath, OpenMode(flags));
    if (fd < 0) {
        Fill(error, errno, path);
        return 0;
    }
    // Only a lock held by someone else refuses the open; a file system without
    // locks (ENOLCK and the like) opens the file unlocked.
    const int lock = ShareLock(flags);
    // LOCK_NB makes a conflicting lock fail at once instead of waiting for its holder.
    if (lock != 0 && ::flock(fd, lock | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        // The constant is passed because the close just before may have changed errno.
        Fill(error, EWOULDBLOCK, path);
        return 0;
    }
    m_fd = fd;
    // Later errors name the converted path, while errors from Open name the path as the caller
    // gave it.
    m_path = fsPath;
    if (error) {
        *error = CFileException();
    }
    return 1;
}

int64_t CFile::Seek(int64_t offset, SeekPosition from) {
    const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (pos < 0) {
        CFileException::ThrowOsError(errno, m_path);
    }
    return pos;
}

uint32_t CFile::Read(void* buffer, uint32_t count) {
    return ReadFully(buffer, count, m_path, [this](char* out, uint32_t want, uint32_t) {
        return ::read(m_fd, out, want);
    });
}

// pread leaves the file position alone, so these reads can be mixed with Read and Seek without
// disturbing them.
uint32_t CFile::ReadAt(uint64_t offset, void* buffer, uint32_t count) const {
    return ReadFully(buffer, count, m_path,
                     [this, offset](char* out, uint32_t want, uint32_t done) {
                         return ::pread(m_fd, out, want, static_cast<off_t>(offset + done));
                     });
}

void CFile::Write(const void* buffer, uint32_t count) {
    const auto* in = static_cast<const char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        // A write may accept only part of the data, so the loop continues from there. After an
        // exception, some of the bytes may already be in the file.
        const ssize_t n = ::write(m_fd, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            CFileException::ThrowOsError(errno, m_path);
        }
        done += static_cast<uint32_t>(n);
    }
}

void CFile::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        // The reset makes a second Close do nothing, which the destructor and Open depend on.
        m_fd = -1;
    }
    m_path.clear();
}

uint64_t CFile::GetLength() const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        CFileException::ThrowOsError(errno, m_path);
    }
    return static_cast<uint64_t>(st.st_size);
}
