// A data folder for panel tests: "Bmp.ARC" holding small sheets whose regions
// have known solid colours, so that checks can read which image was copied
// where. Also sets a fresh HOME for the profile.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "media/ArchiveWriter.h"
#include "media/DataFolder.h"
#include "platform/Profile.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/TestHome.h"

namespace vlmtest {

// A 24-bit bitmap file coloured by a function of (x, y), y from the top.
inline std::string MakeBmp24(int width, int height, const std::function<uint32_t(int, int)>& f) {
    return MakeBmp(width, height, 24, {}, f);
}

class PanelDataFolder {
public:
    PanelDataFolder() {
        platform::SetRegistryKey("Kestrin");
        platform::SetProfileAppName("Velmora");
        SetDataPath(m_dir.Path().string() + "/");
    }
    ~PanelDataFolder() { SetDataPath(""); }

    // Writes the archive of the "Bmp" folder with the given entries.
    void WriteBmpArchive(const std::vector<std::pair<std::string, std::string>>& entries) const {
        ArchiveWriter writer;
        for (const auto& [name, bytes] : entries)
            writer.Add(name, bytes);
        writer.Write((m_dir.Path() / "Bmp.ARC").string());
    }
    const ScopedTempDir& Dir() const { return m_dir; }

private:
    ScopedTestHome m_home;
    ScopedTempDir m_dir;
};

// The colour 0xRRGGBB of a pixel of an image.
inline uint32_t PixelAt(const wxImage& image, int x, int y) {
    return (uint32_t(image.GetRed(x, y)) << 16) | (uint32_t(image.GetGreen(x, y)) << 8) |
           image.GetBlue(x, y);
}

} // namespace vlmtest
