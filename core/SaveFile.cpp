#include "core/SaveFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/script/ScriptFiles.h"
#include "core/script/ScriptText.h"
#include "media/File.h"
#include "res/AlbumTables.h"

namespace save {
namespace {

// The state's arrays and the album's order table are walked with the same indices, so their sizes
// must agree.
static_assert(kHeroines == album::kPages && kSlots == album::kGameSlots &&
              kJapaneseFlags == album::kFlagWords);

// The album slot that Japanese-edition flag j stands for (slots 12 and 13
// and 22..25 have no flag there).
constexpr int SlotOfJapaneseFlag(int j) {
    // Flag 11 gives slot 11, flag 12 gives slot 14 and the last flag, 19, gives slot 21.
    return j < 12 ? j : j + 2;
}

// Shifting the bytes out one by one makes the file the same on any host byte order.
void PutU32(std::string& out, uint32_t v) {
    const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                           char((v >> 24) & 0xFF)};
    out.append(bytes, 4);
}

// Reads little-endian fields from a byte buffer, failing once past its end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    bool U32(uint32_t& v) {
        // m_pos never passes the size, so the subtraction can't wrap, whereas adding a large count
        // to m_pos could.
        if (m_bytes.size() - m_pos < 4)
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data() + m_pos);
        v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        m_pos += 4;
        return true;
    }
    // Undoes the cast to uint32_t in WriteVld: a stored 0xFFFFFFFF comes back as -1.
    bool Int(int& v) {
        uint32_t u = 0;
        if (!U32(u))
            return false;
        v = static_cast<int>(u);
        return true;
    }
    // The result is a view into the source buffer, not a copy, and is valid only while that buffer
    // lives.
    bool Bytes(std::size_t n, std::string_view& out) {
        if (m_bytes.size() - m_pos < n)
            return false;
        out = m_bytes.substr(m_pos, n);
        m_pos += n;
        return true;
    }
    bool AtEnd() const { return m_pos == m_bytes.size(); }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

// The record as written: at most kMaxRecordBytes, never ending inside a
// double-byte character.
std::string_view RecordToWrite(const std::string& text) {
    if (text.size() <= kMaxRecordBytes)
        return text;
    std::size_t end = 0;
    // Characters are stepped over from the start because a byte's role depends on those before it.
    // With a boundary at 1023 and a two-byte character next, 1025 exceeds the limit and 1023 bytes
    // are written.
    while (end < text.size()) {
        const std::size_t n = script::CharLength(text, end);
        if (end + n > kMaxRecordBytes)
            break;
        end += n;
    }
    return std::string_view(text).substr(0, end);
}

ReadError ReadHeroine(Reader& in, int h, SaveState& s) {
    for (int d = 0; d < kDays; ++d) {
        if (!in.Int(s.dayFlags[h][d]))
            return ReadError::Truncated;
    }
    if (!in.Int(s.score[h]))
        return ReadError::Truncated;
    for (int d = 0; d < kDays; ++d) {
        uint32_t n = 0;
        if (!in.U32(n))
            return ReadError::Truncated;
        // Tested before the bytes are fetched, so an oversized count is reported as RecordTooLong
        // even when the file also ends too early.
        if (n > kMaxRecordBytes)
            return ReadError::RecordTooLong;
        std::string_view text;
        if (!in.Bytes(n, text))
            return ReadError::Truncated;
        s.records[h][d] = NibbleSwap(text);
    }
    return ReadError::None;
}

ReadError ReadJapaneseBlock(Reader& in, FileKind kind, SaveState& s) {
    for (int h = 0; h < kHeroines; ++h) {
        uint32_t words[kJapaneseFlags];
        for (uint32_t& w : words) {
            if (!in.U32(w))
                return ReadError::Truncated;
        }
        // The words have to be consumed for both kinds to keep the position right. A ".vld" then
        // drops them, since its own album block follows and covers all 26 slots.
        if (kind != FileKind::Vsk)
            continue;
        s.cgSeen[h].fill(0);
        for (int j = 0; j < kJapaneseFlags; ++j) {
            // The table gives the place of flag j within the file's 20 words; an entry outside
            // 0..19 has no word and leaves its slot at 0.
            const int p = album::g_aFlagOrder[h][j];
            if (p >= 0 && p < kJapaneseFlags && words[p] != 0)
                s.cgSeen[h][SlotOfJapaneseFlag(j)] = 1;
        }
    }
    return ReadError::None;
}

ReadError ReadAlbumBlock(Reader& in, SaveState& s) {
    for (auto& row : s.cgSeen) {
        for (int& seen : row) {
            uint32_t w = 0;
            if (!in.U32(w))
                return ReadError::Truncated;
            // Any nonzero word counts as seen, which keeps cgSeen at 0 or 1.
            seen = w != 0 ? 1 : 0;
        }
    }
    return ReadError::None;
}

} // namespace

std::string NibbleSwap(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        // For example 0x4A becomes 0xA4; the mask drops the bits that the left shift pushed above
        // the byte.
        c = static_cast<char>(((b >> 4) | (b << 4)) & 0xFF);
    }
    return out;
}

std::string WriteVld(const SaveState& s) {
    std::string out;
    // The size without record text: 4 for the day, 12 * (112 + 4 + 112) = 2736 for the sections,
    // then 960 and 1248, making 4948. Record text makes the string grow beyond it.
    out.reserve(kEmptyVldBytes);
    PutU32(out, static_cast<uint32_t>(s.day));
    for (int h = 0; h < kHeroines; ++h) {
        for (const int flags : s.dayFlags[h])
            PutU32(out, static_cast<uint32_t>(flags));
        PutU32(out, static_cast<uint32_t>(s.score[h]));
        for (const std::string& record : s.records[h]) {
            const std::string_view text = RecordToWrite(record);
            PutU32(out, static_cast<uint32_t>(text.size()));
            out += NibbleSwap(text);
        }
    }
    for (int h = 0; h < kHeroines; ++h) {
        uint32_t words[kJapaneseFlags] = {};
        for (int j = 0; j < kJapaneseFlags; ++j) {
            // The mirror of ReadJapaneseBlock: the same table and slot mapping, used to place
            // words instead of fetching them.
            const int p = album::g_aFlagOrder[h][j];
            if (p >= 0 && p < kJapaneseFlags && s.cgSeen[h][SlotOfJapaneseFlag(j)] != 0)
                words[p] = 1;
        }
        for (const uint32_t w : words)
            PutU32(out, w);
    }
    for (const auto& row : s.cgSeen) {
        for (const int seen : row)
            PutU32(out, seen != 0 ? 1 : 0);
    }
    return out;
}

ReadError ReadSave(std::string_view bytes, FileKind kind, SaveState& state) {
    // Everything is read into a local state and moved out only after the last check, so a refusal
    // halfway leaves the caller's state untouched.
    SaveState s;
    Reader in(bytes);
    uint32_t day = 0;
    if (!in.U32(day))
        return ReadError::Truncated;
    // Compared as unsigned, so a negative day, stored as a huge number, is refused too.
    if (day >= static_cast<uint32_t>(kDays))
        return ReadError::BadDay;
    s.day = static_cast<int>(day);
    for (int h = 0; h < kHeroines; ++h) {
        if (const ReadError e = ReadHeroine(in, h, s); e != ReadError::None)
            return e;
    }
    if (const ReadError e = ReadJapaneseBlock(in, kind, s); e != ReadError::None)
        return e;
    if (kind == FileKind::Vld) {
        if (const ReadError e = ReadAlbumBlock(in, s); e != ReadError::None)
            return e;
    }
    // This also catches a ".vld" read as a ".vsk": its last 1248 bytes are left over.
    if (!in.AtEnd())
        return ReadError::WrongSize;
    state = std::move(s);
    return ReadError::None;
}

std::string ProposedFileName(int day) {
    return "VOSK" + script::DateCode(day) + ".vld";
}

namespace {

// The text after the last "." of the file name, dot included ("" if none).
std::string_view Extension(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder, so "a.b/save" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return path.substr(dot);
}

// Closes a descriptor at the end of its scope.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    // Lets the caller see an error that shows only at closing, which the destructor would swallow.
    // The member is cleared first, so the destructor doesn't close the same number again.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write may take only part of the bytes, hence the loop; a return of 0 counts as
        // failure, or the loop might never end.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Creates a new file ".<name>.<pid>.<n>" in folder for writing, with the
// permissions any new file of the user gets (the umask applies; it is never
// changed, since other threads may be creating files at the same time).
int CreateTempBeside(const std::string& folder, const std::string& name, std::string& temp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + "." + name + "." + std::to_string(::getpid()) + "." +
               std::to_string(counter.fetch_add(1));
        // O_EXCL makes the call fail rather than open a file that is already there. Only that case
        // is worth another number; any other error is returned at once.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The time a running process started, in seconds since the epoch; nothing
// when no process of that id runs (or the system does not tell).
std::optional<double> ProcessStartTime(long pid) {
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(statFile, stat))
        return std::nullopt;
    // The fields after the command name (in parentheses, which may hold
    // anything): the state is field 3, the start time in clock ticks after
    // boot field 22.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    int n = 2;
    while (n < 22 && fields >> field)
        ++n;
    if (n != 22)
        return std::nullopt;
    std::ifstream system("/proc/stat");
    std::string line;
    while (std::getline(system, line)) {
        if (line.rfind("btime ", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) +
                   std::strtod(field.c_str(), nullptr) /
                       static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    return std::nullopt;
}

// The process id in a temporary file name of the save name
// (".<name>.<pid>.<n>"); 0 for any other name.
long TempFileProcess(const std::string& file, const std::string& name) {
    const std::string prefix = "." + name + ".";
    if (file.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const std::string rest = file.substr(prefix.size());
    const std::size_t dot = rest.find('.');
    const auto digits = [](const std::string& t) {
        return !t.empty() && t.size() < 10 &&
               t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (dot == std::string::npos || !digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1)))
        return 0;
    return std::stol(rest.substr(0, dot));
}

// Removes what writes of the save name that were cut short (the program
// killed) left beside it: its own temporary files that no running process
// can still be writing, since their process has ended or started only after
// the file was last written. Nothing else in the folder is touched.
void RemoveStaleTempFiles(const std::string& folder, const std::string& name) {
    const std::string dirPath = folder.empty() ? "." : folder;
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string file = entry->d_name;
        const long pid = TempFileProcess(file, name);
        struct stat st {};
        const std::string path = folder + file;
        if (pid <= 0 || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        const std::optional<double> started = ProcessStartTime(pid);
        const double written = st.st_mtim.tv_sec + st.st_mtim.tv_nsec / 1e9;
        // The boot time is given in whole seconds.
        if (!started || *started > written + 1.0)
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// The file that path finally names: symbolic links are followed (a relative
// link against its own folder), so that a save written through a link
// replaces the link's target and the link stays. Empty when the links loop.
std::string FollowLinks(const std::string& path) {
    constexpr int kMaxLinks = 40; // as the system allows
    std::string current = path;
    for (int depth = 0; depth < kMaxLinks; ++depth) {
        struct stat st {};
        // A path that doesn't exist ends the search as well, so a link to a file not yet made
        // yields the name to create.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n <= 0)
            return current;
        // readlink adds no terminating zero; its return value is the only length.
        link.resize(static_cast<std::size_t>(n));
        const std::size_t slash = current.rfind('/');
        const std::string folder =
            slash == std::string::npos ? std::string() : current.substr(0, slash + 1);
        // From "/s/a.vld", a link to "../b.vld" leads to "/s/../b.vld".
        current = link[0] == '/' ? link : folder + link;
    }
    return {};
}

// Gives the new file the replaced file's permissions, and its owner where the
// user may (a failure to keep the owner is no reason not to save).
bool KeepOwnerAndMode(int fd, const struct stat& existing) {
    // The owner goes first because changing it can clear the set-id bits, which fchmod then puts
    // back.
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
        (void)!::fchown(fd, existing.st_uid, existing.st_gid);
    return ::fchmod(fd, existing.st_mode & 07777) == 0;
}

} // namespace

std::optional<FileKind> KindForLoadGame(std::string_view path) {
    const std::string_view ext = Extension(path);
    if (ext == ".vld")
        return FileKind::Vld;
    if (ext == ".vsk")
        return FileKind::Vsk;
    return std::nullopt;
}

FileKind KindForOpen(std::string_view path) {
    return Extension(path) == ".vsk" ? FileKind::Vsk : FileKind::Vld;
}

std::string WithDefaultExtension(const std::string& path) {
    return Extension(path).empty() ? path + ".vld" : path;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool ReadSaveFile(const std::string& path, FileKind kind, SaveState& state, ReadError* error) {
    if (error)
        *error = ReadError::None;
    Fd fd(OpenRegularFile(path, O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (error && (errno == EISDIR || errno == ESPIPE))
            *error = ReadError::NotAFile;
        return false;
    }
    // One byte more than the largest valid file tells an oversized one.
    std::string bytes(kMaxVldBytes + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    const ReadError e = ReadSave(bytes, kind, state);
    if (error)
        *error = e;
    return e == ReadError::None;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes) {
    const std::string target = FollowLinks(path);
    const std::string folder = FolderOf(target);
    const std::string name = target.substr(folder.size());
    if (name.empty())
        return false;
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    // A file the user may not write is refused, as opening it for writing
    // would be; only plain files are replaced.
    if (replacing && (!S_ISREG(existing.st_mode) ||
                      ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0))
        return false;
    RemoveStaleTempFiles(folder, name);
    std::string temp;
    Fd fd(CreateTempBeside(folder, name, temp));
    if (fd.Get() < 0)
        return false;
    bool written = !replacing || KeepOwnerAndMode(fd.Get(), existing);
    written = written && WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0 && fd.Close();
    if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace save
