// What the start-up checks and the frame ask of the machine: the screen, its
// work area, the CD-ROM drives and their labels, free disk space and the
// system family. Tests replace the real answers with SetSystemInfoForTests.
//
// ColourDepth, ScreenSize and WorkArea query the display through wxWidgets,
// so they need wxWidgets initialised (a running wxApp or a wxInitializer).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

namespace platform {

struct CdromDrive {
    std::string root;  // mount point, ending with '/'
    std::string label; // the volume label
};

class SystemInfo {
public:
    virtual ~SystemInfo() = default;

    // Bits per pixel of the screen.
    virtual int ColourDepth() const;
    // Size of the primary display.
    virtual wxSize ScreenSize() const;
    // The primary display without panels and docks.
    virtual wxRect WorkArea() const;
    // Mounted iso9660 and udf file systems, in mount-table order.
    virtual std::vector<CdromDrive> CdromDrives() const;
    // Bytes free for the user on the file system holding `path`.
    virtual std::optional<uint64_t> FreeDiskBytes(const std::string& path) const;
    // This system reports itself as the NT family.
    virtual bool IsNtFamily() const { return true; }
};

// The CD-ROM drives of a mount table in the format of /proc/self/mounts: the
// iso9660 and udf entries in table order. A drive's label is the name of the
// link in `byLabelFolder` (udev's /dev/disk/by-label) that leads to the
// mounted device, else the last name of the mount point (where desktops mount
// a disc by its label). Root and label are as the system spells them (UTF-8).
std::vector<CdromDrive> ParseCdromDrives(const std::string& mountTable,
                                         const std::string& byLabelFolder);

// The real system unless a replacement is set.
SystemInfo& GetSystemInfo();
// Replaces the system answers (tests); nullptr restores the real ones. The
// caller keeps ownership and keeps `fake` alive while it is set.
void SetSystemInfoForTests(SystemInfo* fake);

} // namespace platform
