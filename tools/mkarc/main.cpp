// mkarc: the archive tool.
//
//   mkarc c ARCHIVE FILE...             pack files (entry name = base name)
//   mkarc t ARCHIVE                     list name, unpacked and packed size
//   mkarc x ARCHIVE [ENTRY...] [-C DIR] extract all or the named entries
//
// Entry names are matched without regard to case, and the first entry of a
// name wins, as the game's reader does. Every error is one line on stderr and
// a non-zero exit status; extraction never writes outside DIR.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "media/ArchiveFile.h"
#include "media/ArchiveWriter.h"
#include "media/Lzss.h"
#include "platform/CodePage.h"

namespace {

// A wrong command line found by ParseArguments, or no arguments at all, exits with 2. A failure in
// the work itself exits with 1, and so does c without files, which only Create notices.
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

const char kUsage[] = "usage: mkarc c ARCHIVE FILE...\n"
                      "       mkarc t ARCHIVE\n"
                      "       mkarc x ARCHIVE [ENTRY...] [-C DIR]\n"
                      "\n"
                      "  c  pack the files into ARCHIVE (replacing it); each entry is named\n"
                      "     after its file's base name, at most 19 bytes\n"
                      "  t  list each entry's name, unpacked size and packed size\n"
                      "  x  extract all entries, or the named ones (matched without regard\n"
                      "     to case, the first of a name wins), into DIR (default: .)\n";

// Thrown for any failure; main prints it as one line.
struct Failure {
    std::string message;
};

// Failure is no std::exception, so it needs handlers of its own in Run and main. A caller that
// holds a raw file descriptor must close it before calling this.
[[noreturn]] void Fail(const std::string& message) {
    throw Failure{message};
}

// The text as shown on a terminal: control bytes (a line break or an escape
// sequence hidden in an entry name) are written as \xHH, so a message stays
// one line and a listing one line per entry.
std::string Shown(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // Without the cast a byte above 0x7F would be negative where char is signed and count as
        // below 0x20, so the bytes of non-ASCII names would be escaped too.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

void PrintError(const std::string& message) {
    std::fprintf(stderr, "mkarc: %s\n", Shown(message).c_str());
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// src/PIC.BMP gives PIC.BMP, a path without a slash is returned whole, and one that ends in a
// slash gives an empty name.
std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The whole of a regular file.
std::string ReadInputFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(path + ": cannot read: " + ErrnoText(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Opening a folder for reading succeeds, so it is caught here. st starts zeroed, which
        // makes S_ISDIR false after a failed fstat and leaves errno to tell the reason.
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        Fail(path + ": cannot read: " + (error ? ErrnoText(error) : "not a regular file"));
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // Kept before close, which may overwrite errno.
            const int error = errno;
            ::close(fd);
            Fail(path + ": cannot read: " + ErrnoText(error));
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

// Names are checked and files read one after another, and the archive is written only when the
// whole list has passed, so a bad input leaves an existing archive as it was.
int Create(const std::string& archive, const std::vector<std::string>& files) {
    if (files.empty()) {
        Fail("c: no files to pack");
    }
    ArchiveWriter writer;
    std::vector<std::string> names;
    for (const std::string& file : files) {
        const std::string name = BaseName(file);
        const std::string problem = ArchiveWriter::CheckEntryName(name);
        if (!problem.empty()) {
            Fail(file + ": " + problem);
        }
        // The comparison ignores case because the reader does: with OK.TXT and ok.txt both packed,
        // the second could never be found by name.
        for (const std::string& earlier : names) {
            if (platform::MbCompareNoCase(earlier, name) == 0) {
                Fail(file + ": an entry named \"" + earlier + "\" is already packed");
            }
        }
        names.push_back(name);
        writer.Add(name, ReadInputFile(file));
    }
    writer.Write(archive);
    return 0;
}

void OpenForReading(CArchiveFile& file, const std::string& archive) {
    CFileException error;
    if (file.OpenArchive(archive, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        return;
    }
    if (error.m_cause == CFileException::invalidFile) {
        Fail(archive + ": not an archive, or its directory is damaged");
    }
    Fail(archive + ": cannot open: " +
         (error.m_lOsError > 0 ? ErrnoText(static_cast<int>(error.m_lOsError)) : error.what()));
}

// Refuses entries whose data cannot lie in the archive or decode to their size.
void CheckEntryData(const CArchiveFile& file, const std::string& archive, uint32_t index) {
    const ArchiveEntry& entry = file.GetEntry(index);
    // The sum is made in 64 bits: in 32 bits an offset of 0xFFFFFFF0 and a packed size of 0x20
    // would wrap to 0x10 and pass. An entry may end exactly at the end of the file.
    if (uint64_t{entry.offset} + entry.packedSize > file.GetLength()) {
        Fail(archive + ": entry \"" + entry.name + "\" lies outside the file");
    }
    // A packed stream can grow only so far, so a larger stated size must be false. Extract runs
    // this check before it makes its buffer, so a damaged size field does not lead to a huge
    // allocation.
    if (entry.unpackedSize > lzss::MaxDecodedSize(entry.packedSize)) {
        Fail(archive + ": entry \"" + entry.name + "\" has impossible sizes");
    }
}

int List(const std::string& archive) {
    CArchiveFile file;
    OpenForReading(file, archive);
    // The first pass checks each entry and the second prints, so a damaged archive gives an error
    // and no partial list.
    for (uint32_t i = 0; i < file.GetEntryCount(); ++i) {
        CheckEntryData(file, archive, i);
    }
    for (uint32_t i = 0; i < file.GetEntryCount(); ++i) {
        const ArchiveEntry& entry = file.GetEntry(i);
        std::printf("%-19s %10u %10u\n", Shown(entry.name).c_str(), entry.unpackedSize,
                    entry.packedSize);
    }
    // Buffered output may fail only when it is flushed, for example on a full disk; the exit
    // status reports that.
    return std::fflush(stdout) == 0 ? 0 : kExitError;
}

// The entries to extract: the named ones (each must exist) or all, without
// the later entries of a name.
std::vector<uint32_t> ChooseEntries(const CArchiveFile& file, const std::string& archive,
                                    const std::vector<std::string>& wanted) {
    std::vector<uint32_t> chosen;
    // Drops an index already chosen, so dup.txt and DUP.TXT named together extract one entry once.
    // The order of the command line is kept.
    auto add = [&](uint32_t index) {
        for (uint32_t earlier : chosen) {
            if (earlier == index) {
                return;
            }
        }
        chosen.push_back(index);
    };
    if (!wanted.empty()) {
        for (const std::string& name : wanted) {
            const int index = file.FindEntry(name);
            if (index < 0) {
                Fail(archive + ": no entry \"" + name + "\"");
            }
            add(static_cast<uint32_t>(index));
        }
        return chosen;
    }
    for (uint32_t i = 0; i < file.GetEntryCount(); ++i) {
        // An entry is kept only if looking up its name leads back to it. With DUP.TXT, dup.txt and
        // Other.txt, entry 1 finds 0 and is skipped with a notice that leaves the exit status at
        // 0; entries 0 and 2 stay.
        const int first = file.FindEntry(file.GetEntry(i).name);
        if (first == static_cast<int>(i)) {
            add(i);
        } else {
            PrintError(archive + ": skipping a later entry named \"" + file.GetEntry(i).name +
                       "\"");
        }
    }
    return chosen;
}

// Owns the descriptor of the target folder, which must already exist. Files are created relative
// to it, so they land in one folder even if the path comes to mean another during the run. Copying
// is barred because two owners would close it twice.
class FolderHandle {
public:
    explicit FolderHandle(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_fd < 0) {
            Fail(path + ": cannot open folder: " + ErrnoText(errno));
        }
    }
    ~FolderHandle() { ::close(m_fd); }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Writes bytes to name inside the folder; never follows a symbolic link.
void WriteInto(const FolderHandle& folder, const std::string& folderPath, const std::string& name,
               const std::string& bytes) {
    const std::string shown = folderPath + "/" + name;
    // O_NOFOLLOW covers just the last part of a path, so name must hold no slash; Extract puts it
    // through CheckEntryName first. An existing regular file is overwritten.
    const int fd = ::openat(folder.Get(), name.c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        Fail(shown + ": cannot create: " + ErrnoText(errno));
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            Fail(shown + ": cannot write: " + ErrnoText(error));
        }
        done += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) {
        Fail(shown + ": cannot write: " + ErrnoText(errno));
    }
}

int Extract(const std::string& archive, const std::vector<std::string>& wanted,
            const std::string& folderPath) {
    CArchiveFile file;
    OpenForReading(file, archive);
    const std::vector<uint32_t> chosen = ChooseEntries(file, archive, wanted);
    // Everything is checked before the first file is written.
    for (uint32_t index : chosen) {
        const std::string name = file.GetEntry(index).name;
        const std::string problem = ArchiveWriter::CheckEntryName(name);
        if (!problem.empty()) {
            Fail(archive + ": refusing to extract: " + problem);
        }
        CheckEntryData(file, archive, index);
    }
    const FolderHandle folder(folderPath);
    for (uint32_t index : chosen) {
        const std::string name = file.GetEntry(index).name;
        file.SelectEntry(static_cast<int>(index));
        std::string bytes(file.GetEntryLength(), '\0');
        // A stream that decodes to fewer bytes than stated shows up only here, since
        // CheckEntryData compares sizes without decoding.
        if (file.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) {
            Fail(archive + ": entry \"" + name + "\" is damaged");
        }
        file.Close();
        WriteInto(folder, folderPath, name, bytes);
    }
    return 0;
}

struct Command {
    char mode = 0;
    std::string archive;
    std::vector<std::string> operands;
    std::string folder = ".";
    // Tells an explicit "-C ." from the default folder, so that c and t can refuse the option.
    bool folderGiven = false;
};

// Needs argc of at least 2, which Run makes sure of. Options and names may be mixed, and if -C is
// repeated the last one counts.
Command ParseArguments(int argc, char** argv) {
    Command command;
    std::string mode = argv[1];
    if (mode.size() == 2 && mode[0] == '-') {
        mode.erase(0, 1);
    }
    if (mode != "c" && mode != "t" && mode != "x") {
        Fail("unknown command \"" + std::string(argv[1]) + "\" (try mkarc --help)");
    }
    command.mode = mode[0];
    bool options = true;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // After -- a name may begin with a dash. A single - is a name too, because the option test
        // asks for more than one character.
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "-C") {
            if (i + 1 >= argc) {
                Fail("-C needs a folder");
            }
            command.folder = argv[++i];
            command.folderGiven = true;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            Fail("unknown option \"" + arg + "\" (try mkarc --help)");
        } else if (command.archive.empty()) {
            command.archive = arg;
        } else {
            command.operands.push_back(arg);
        }
    }
    if (command.archive.empty()) {
        Fail("no archive named (try mkarc --help)");
    }
    if (command.folderGiven && command.mode != 'x') {
        Fail("-C is for x only");
    }
    if (command.mode == 't' && !command.operands.empty()) {
        Fail("t takes no entry names");
    }
    return command;
}

int Run(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    const std::string first = argv[1];
    if (first == "--help" || first == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    Command command;
    // Caught here and not in main so that a wrong command line exits with 2; a Failure from the
    // work below passes through to main.
    try {
        command = ParseArguments(argc, argv);
    } catch (const Failure& failure) {
        PrintError(failure.message);
        return kExitUsage;
    }
    switch (command.mode) {
    case 'c':
        return Create(command.archive, command.operands);
    case 't':
        return List(command.archive);
    default:
        return Extract(command.archive, command.operands, command.folder);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The handlers go from the special to the general: bad_alloc stands before std::exception, its
    // base class, which would otherwise take it. Each prints one line and goes on to the common
    // exit status.
    try {
        return Run(argc, argv);
    } catch (const Failure& failure) {
        PrintError(failure.message);
    } catch (const ArchiveWriteError& error) {
        PrintError(error.what());
    } catch (const CFileException& error) {
        PrintError(error.what());
    } catch (const std::bad_alloc&) {
        PrintError("out of memory");
    } catch (const std::exception& error) {
        PrintError(error.what());
    }
    return kExitError;
}
