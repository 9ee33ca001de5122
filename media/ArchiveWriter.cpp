/*
 * Gathers named blocks of bytes, packs each into its own LZSS stream and joins them into one
 * archive image. Add checks and stores an entry, Build packs and lays out all of them, and Write
 * puts Build's result on disk through a temporary file that is synced and then renamed. All
 * packing ends before the layout starts, because the directory comes first and its offsets depend
 * on the packed sizes. Build and Write leave the stored entries as they are, so more can be added
 * and the archive written again.
 */
#include "media/ArchiveWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <thread>
#include <unistd.h>

#include "media/ArchiveFile.h"
#include "media/Lzss.h"
#include "platform/CodePage.h"

namespace {

// Lowest byte first, whatever the byte order of the host: 0x01020304 is appended as 04 03 02 01.
void PutU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Packs every entry, spreading whole entries over the available cores.
struct Input {
    const uint8_t* bytes;
    size_t size;
};

// The result keeps the input order whichever thread packs an entry. The vector has its full size
// before the threads start and a slot is written by one thread only, so no lock is needed.
std::vector<std::vector<uint8_t>> PackAll(const std::vector<Input>& inputs, int level) {
    std::vector<std::vector<uint8_t>> packed(inputs.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < inputs.size(); i = next++) {
            packed[i] = lzss::Encode(inputs[i].bytes, inputs[i].size, level);
        }
    };
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min(cores, inputs.size());
    std::vector<std::thread> pool;
    // The calling thread works too, so the pool is one smaller: 4 cores and 3 entries start 2
    // threads, and no entries start none.
    for (size_t t = 1; t < threads; ++t) {
        pool.emplace_back(worker);
    }
    worker();
    for (auto& thread : pool) {
        thread.join();
    }
    return packed;
}

std::string OsError(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

// Writes all bytes to fd; false (errno set) on failure.
bool WriteAll(int fd, const char* data, size_t size) {
    // write may take fewer bytes than asked for, so the loop goes on with the remainder.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A fresh temporary file next to path, created exclusively.
int CreateTempBeside(const std::string& path, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another attempt; for other errors, such as a missing
        // folder, the caller gets -1 with errno intact.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

} // namespace

std::string ArchiveWriter::CheckEntryName(const std::string& name) {
    const std::string quoted = "entry name \"" + name + "\"";
    if (name.empty()) {
        return "entry name is empty";
    }
    // Build copies the name into a 20-byte field without checking its length again, so this limit
    // keeps that copy in bounds.
    if (name.size() > kArchiveMaxNameLength) {
        return quoted + " is " + std::to_string(name.size()) + " bytes long; at most " +
               std::to_string(kArchiveMaxNameLength) + " are allowed";
    }
    if (name == "." || name == "..") {
        return quoted + " is not a file name";
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == 0) {
            return "entry name holds a NUL byte";
        }
        // A double-byte character is skipped whole; its trail byte may be a
        // backslash but never '/' or NUL, which are no trail bytes: a lead byte
        // before them stands alone, so "\x81/" still holds a separator.
        if (platform::MbCharLength(name, i) == 2) {
            // Together with the loop's own step this passes both bytes: 83 5C is one character,
            // and its 5C is not taken for a backslash.
            ++i;
            continue;
        }
        if (c == '/' || c == '\\') {
            return quoted + " holds a path separator";
        }
    }
    return {};
}

void ArchiveWriter::Add(const std::string& name, std::string bytes) {
    const std::string problem = CheckEntryName(name);
    if (!problem.empty()) {
        throw ArchiveWriteError(problem);
    }
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        throw ArchiveWriteError("entry \"" + name + "\" is 4 GiB or larger");
    }
    m_entries.push_back({name, std::move(bytes)});
}

// With size 0 the pointer is not touched, so it may then be null.
void ArchiveWriter::Add(const std::string& name, const void* bytes, size_t size) {
    Add(name, size ? std::string(static_cast<const char*>(bytes), size) : std::string());
}

std::string ArchiveWriter::Build() const {
    std::vector<Input> inputs;
    inputs.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        inputs.push_back(
            {reinterpret_cast<const uint8_t*>(entry.bytes.data()), entry.bytes.size()});
    }
    const std::vector<std::vector<uint8_t>> packed = PackAll(inputs, m_level);

    // Summed in 64 bits so that it cannot wrap before the check below, which also guarantees that
    // the offsets and packed sizes fit their 32-bit fields.
    uint64_t total = kArchiveHeaderBytes + uint64_t{kArchiveEntryBytes} * m_entries.size();
    for (const auto& stream : packed) {
        total += stream.size();
    }
    if (total > std::numeric_limits<uint32_t>::max()) {
        throw ArchiveWriteError("archive would be 4 GiB or larger");
    }

    std::string out;
    out.reserve(total);
    PutU32(out, static_cast<uint32_t>(m_entries.size()));
    // The first stream follows the directory: with 2 entries it starts at 4 + 2 * 32 = 68, and if
    // it is 100 bytes long the second starts at 168.
    auto offset =
        static_cast<uint32_t>(kArchiveHeaderBytes + kArchiveEntryBytes * m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Name bytes complemented; the NUL and the unused rest become 0xFF.
        char name[kArchiveNameBytes] = {};
        std::memcpy(name, m_entries[i].name.data(), m_entries[i].name.size());
        for (char c : name) {
            out.push_back(static_cast<char>(~static_cast<unsigned char>(c)));
        }
        PutU32(out, static_cast<uint32_t>(m_entries[i].bytes.size()));
        PutU32(out, static_cast<uint32_t>(packed[i].size()));
        PutU32(out, offset);
        offset += static_cast<uint32_t>(packed[i].size());
    }
    // The streams must follow in directory order, since the offsets above were added up in that
    // order.
    for (const auto& stream : packed) {
        out.append(reinterpret_cast<const char*>(stream.data()), stream.size());
    }
    return out;
}

void ArchiveWriter::Write(const std::string& path) const {
    const std::string bytes = Build();
    std::string tempPath;
    const int fd = CreateTempBeside(path, tempPath);
    if (fd < 0) {
        throw ArchiveWriteError(OsError("cannot create a temporary file for", path, errno));
    }
    // The data is synced before the rename, so that the target's name is not given to bytes that
    // may still be unwritten.
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // Kept at once because close and unlink may change errno; it has a meaning only when ok is
    // false.
    int error = errno;
    // close runs in either case and can itself report a write error, which counts only if nothing
    // failed earlier.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        throw ArchiveWriteError(OsError("cannot write archive", path, error));
    }
}
