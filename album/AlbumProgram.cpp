/*
 * Describes the viewer as one constant, which CAlbumApp passes to the shared start-up code. Flags
 * switch features off, function pointers supply the archives, menu and panels, and two factories
 * make the album's own document and view. Each panel slot ties an album class to a CVoskDoc
 * pointer of its base type.
 */
#include "album/AlbumProgram.h"

#include <array>

#include "album/AlbumDoc.h"
#include "album/AlbumIndexPanel.h"
#include "album/AlbumPagePanel.h"
#include "album/AlbumView.h"
#include "core/PanelSlots.h"
#include "core/VoskApp.h"
#include "res/Menus.h"

namespace album_app {

const char* const kLowDiskSpace = "System(Windows)Volume's capacity is "
                                  "deficiency(under100MB).\nDo you continue with transacion?";

std::vector<std::string> RequiredArchives() {
    return {"Bmp.arc"};
}

std::span<const PanelSlot> PanelSlots() {
    // Static, because the returned span does not own the array and must outlive this call. The
    // order here is the order in which a walk over the slots meets the panels.
    static const std::array slots{
        MakeDerivedPanelSlot<CAlbumIndexPanel, CIndexPanel, &CVoskDoc::m_pIndexPanel>(
            "m_pIndexPanel", res::IDD_INDEX, false),
        MakeDerivedPanelSlot<CAlbumPagePanel, CAlbumPanel, &CVoskDoc::m_pAlbumPanel>(
            "m_pAlbumPanel", res::IDD_ALBUM, true),
    };
    return slots;
}

} // namespace album_app

// Designated initializers must keep the order in which CProgramInfo declares its members.
const CProgramInfo kAlbumProgram{
    .title = album_app::kTitle,
    .instanceMutex = album_app::kInstanceMutex,
    .windowAtom = album_app::kWindowAtom,
    .minFreeDiskBytes = album_app::kMinFreeDiskBytes,
    .lowDiskMessage = album_app::kLowDiskSpace,
    .requiredArchives = album_app::RequiredArchives,
    .executable = "VLMAlbum",
    .desktopEntryId = "velmora-vlmalbum.desktop",
    .asksPlayerName = false,
    .registersSaveType = false,
    .acceptsDroppedFiles = false,
    .placesWindowAtStart = false,
    .hasIdleWork = false,
    .keepsSettings = false,
    .hasBars = false,
    .menu = res::AlbumMenu,
    .panelSlots = album_app::PanelSlots,
    .createDocument = []() -> std::unique_ptr<CVoskDoc> { return std::make_unique<CAlbumDoc>(); },
    .createView = []() -> CVoskView* { return new CAlbumView(); },
};
