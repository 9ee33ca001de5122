// A binary file on an operating-system handle, in the shape of the class
// library's file object, and the two exceptions file and archive code raise.
//
// Paths are the engine's own (backslashes allowed, found without regard to
// case); Open turns them into file-system paths. Read and Seek raise
// CFileException on an I/O error; reaching the end of the file is not an error
// (Read returns fewer bytes). Objects are not copyable; the handle is closed by
// Close or by the destructor.
#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <string>

// Why a file operation failed, as the class library numbers the causes.
class CFileException : public std::exception {
public:
    enum Cause {
        none = 0,
        generic = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException() = default;
    CFileException(int cause, long osError, std::string fileName = {});

    // The cause for an errno value (ENOENT -> fileNotFound and so on).
    static int OsErrorToCause(int osError);
    // Throws a CFileException for an errno value.
    [[noreturn]] static void ThrowOsError(int osError, const std::string& fileName = {});

    const char* what() const noexcept override;

    int m_cause = none;
    long m_lOsError = -1; // errno, -1 when not known
    std::string m_strFileName;

private:
    std::string m_what;
};

// Raised when memory for a directory or an entry cannot be had. It is a
// std::bad_alloc, so code that catches either sees it.
class CMemoryException : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "out of memory"; }
};

// Opens a file-system path without waiting, so that a FIFO or device under a
// data or save name cannot hold the program: the descriptor of a regular file
// (back to blocking reads and writes), or -1 with errno set (EISDIR for a
// folder, ESPIPE for anything else that is no regular file). The flags are
// open(2)'s; a file created is made with mode 0666 before the umask.
int OpenRegularFile(const std::string& fsPath, int flags);

class CFile {
public:
    // Open flags: one access mode, one sharing mode, optional creation.
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };

    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens the file that path names. Returns nonzero on success; on failure
    // returns 0, holds no file and fills *error (if given) with the cause.
    // Sharing modes are kept with advisory locks: shareDenyWrite and
    // shareDenyRead take a shared lock, shareExclusive an exclusive one; a lock
    // held by someone else gives sharingViolation. Derived classes may return
    // other nonzero results.
    virtual int Open(const std::string& path, unsigned flags, CFileException* error = nullptr);

    // Moves the file position and returns the new position.
    virtual int64_t Seek(int64_t offset, SeekPosition from = begin);

    // Reads up to count bytes; returns how many were read (fewer only at the
    // end of the file).
    virtual uint32_t Read(void* buffer, uint32_t count);

    // Writes all count bytes or raises CFileException.
    virtual void Write(const void* buffer, uint32_t count);

    // Closes the handle (nothing happens when none is open).
    virtual void Close();

    // The length of the open file in bytes.
    uint64_t GetLength() const;

    bool IsOpen() const { return m_fd >= 0; }
    // The file-system path of the open file (empty when none is open).
    const std::string& GetFilePath() const { return m_path; }

protected:
    // Reads up to count bytes at an absolute offset without moving the file
    // position; returns how many were read.
    uint32_t ReadAt(uint64_t offset, void* buffer, uint32_t count) const;

private:
    int m_fd = -1;
    std::string m_path;
};
