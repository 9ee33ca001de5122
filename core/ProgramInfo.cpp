/*
 * Holds the game's description and a pointer to the description in force, which GetProgram returns
 * and SetProgram swaps.
 */
#include "core/ProgramInfo.h"

#include "core/PanelSlots.h"
#include "core/VoskApp.h"
#include "core/VoskDoc.h"
#include "core/VoskView.h"
#include "res/Menus.h"

const CProgramInfo kGameProgram{
    .title = "Velmora",
    .instanceMutex = startup::kInstanceMutex,
    .windowAtom = startup::kWindowAtom,
    .minFreeDiskBytes = startup::kMinFreeDiskBytes,
    .lowDiskMessage = startup::kLowDiskSpace,
    .requiredArchives = startup::RequiredArchives,
    .executable = "Vosk",
    .desktopEntryId = "velmora-vosk.desktop",
    .asksPlayerName = true,
    .registersSaveType = true,
    .acceptsDroppedFiles = true,
    .placesWindowAtStart = true,
    .hasIdleWork = true,
    .keepsSettings = true,
    .hasBars = true,
    .menu = res::MainMenu,
    .panelSlots = GamePanelSlots,
    .createDocument = [] { return std::make_unique<CVoskDoc>(); },
    .createView = []() -> CVoskView* { return new CVoskView(); },
};

namespace {

// Set from the address of a static object, the pointer is ready before any global's constructor
// runs, so GetProgram never returns a null reference.
const CProgramInfo* g_program = &kGameProgram;

} // namespace

const CProgramInfo& GetProgram() {
    return *g_program;
}

// Only the address is kept, so program must outlive its use here.
void SetProgram(const CProgramInfo& program) {
    g_program = &program;
}
