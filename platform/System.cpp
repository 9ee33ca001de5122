/*
 * Answers questions about the display, free disk space and mounted discs, and lets tests swap the
 * object that answers. Disc listing reads the mount table as text and hands it to
 * ParseCdromDrives, which filters by file system type, undoes the table's escapes and looks for a
 * label through the by-label links, falling back to the mount point. GetSystemInfo picks between a
 * lasting real object and the replacement held in one atomic pointer, so a caller that keeps the
 * reference does not see a later swap.
 */
#include "platform/System.h"

#include <dirent.h>
#include <sys/statvfs.h>

#include <wx/display.h>
#include <wx/gdicmn.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace platform {
namespace {

// Mount tables write a space, tab, newline or backslash in a field as \ooo (octal).
std::string DecodeMountField(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](std::size_t k) { return field[k] >= '0' && field[k] <= '7'; };
        // The length test comes first so that the digit checks stay inside the field; a backslash
        // without three octal digits is copied as it is. \040 gives 0*64 + 4*8 + 0 = 32, a space.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(i + 1) && isOctal(i + 2) &&
            isOctal(i + 3)) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// udev writes unsafe bytes of a label link's name as \xHH.
std::string DecodeUdevName(const std::string& name) {
    std::string out;
    const auto hexValue = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            hexValue(name[i + 2]) >= 0 && hexValue(name[i + 3]) >= 0) {
            // \x2f gives 2*16 + 15 = 47, a slash.
            out += static_cast<char>(hexValue(name[i + 2]) * 16 + hexValue(name[i + 3]));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::string RealPath(const std::string& path) {
    // With a null buffer realpath allocates the result with malloc, so it must go back through
    // free.
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                               &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

std::string LabelFromLinks(const std::string& device, const std::string& byLabelFolder) {
    const std::string target = RealPath(device);
    // RealPath gives an empty string for a path it cannot resolve, so without this exit a dangling
    // label link would equal the empty target and lend its name.
    if (target.empty())
        return {};
    struct DirCloser {
        void operator()(DIR* d) const { closedir(d); }
    };
    const std::unique_ptr<DIR, DirCloser> dir(opendir(byLabelFolder.c_str()));
    if (!dir)
        return {};
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && RealPath(byLabelFolder + "/" + name) == target)
            return DecodeUdevName(name);
    }
    return {};
}

std::string LastName(const std::string& mountPoint) {
    std::string path = mountPoint;
    // "/media/DISC/" ends as "DISC"; the size test keeps "/" whole, and it then yields an empty
    // name.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class RealSystemInfo final : public SystemInfo {};

std::atomic<SystemInfo*> g_fake{nullptr};

} // namespace

int SystemInfo::ColourDepth() const {
    return wxDisplayDepth();
}

wxSize SystemInfo::ScreenSize() const {
    return wxDisplay().GetGeometry().GetSize();
}

wxRect SystemInfo::WorkArea() const {
    return wxDisplay().GetClientArea();
}

std::vector<CdromDrive> SystemInfo::CdromDrives() const {
    std::ifstream in("/proc/self/mounts");
    // A table that cannot be opened reads as empty, which gives no drives.
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseCdromDrives(table, "/dev/disk/by-label");
}

std::optional<uint64_t> SystemInfo::FreeDiskBytes(const std::string& path) const {
    struct statvfs st {};
    if (statvfs(path.c_str(), &st) != 0)
        return std::nullopt;
    // f_bavail counts units of f_frsize bytes; widening both first keeps the product in 64 bits,
    // as in 2000000 * 4096 = 8192000000.
    return static_cast<uint64_t>(st.f_bavail) * static_cast<uint64_t>(st.f_frsize);
}

std::vector<CdromDrive> ParseCdromDrives(const std::string& mountTable,
                                         const std::string& byLabelFolder) {
    std::vector<CdromDrive> drives;
    std::istringstream lines(mountTable);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device;
        std::string mountPoint;
        std::string type;
        // The line is split while still escaped, since a decoded space would cut a mount point in
        // two.
        if (!(fields >> device >> mountPoint >> type) || (type != "iso9660" && type != "udf"))
            continue;
        CdromDrive drive;
        drive.root = DecodeMountField(mountPoint);
        if (drive.root.empty() || drive.root.back() != '/')
            drive.root += '/';
        drive.label = LabelFromLinks(DecodeMountField(device), byLabelFolder);
        if (drive.label.empty())
            drive.label = LastName(DecodeMountField(mountPoint));
        drives.push_back(std::move(drive));
    }
    return drives;
}

SystemInfo& GetSystemInfo() {
    static RealSystemInfo real;
    SystemInfo* fake = g_fake.load();
    return fake ? *fake : real;
}

void SetSystemInfoForTests(SystemInfo* fake) {
    g_fake.store(fake);
}

} // namespace platform
