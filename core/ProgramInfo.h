// What makes a program of this source tree the game or the album viewer: one
// small description that the application, the document template, the
// document, the frame and the panel slots read. Both programs are built from
// the same classes; where behaviour differs beyond these facts, the album
// viewer overrides a few virtual members (album/).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CVoskDoc;
class CVoskView;
struct PanelSlot;
namespace res {
struct MenuPopup;
}

struct CProgramInfo {
    // Application title: the profile root "Software\Kestrin\<title>", the
    // caption of the main window and of the start-up message boxes.
    const char* title;
    // Single-instance names shared with other processes.
    const char* instanceMutex;
    const char* windowAtom;
    // The disk-space question: its limit and its text.
    uint64_t minFreeDiskBytes;
    const char* lowDiskMessage;
    // The archives that must be in the data folder, in check order.
    std::vector<std::string> (*requiredArchives)();
    // The program file beside the data folder, and the file name of the
    // desktop entry that starts it.
    const char* executable;
    const char* desktopEntryId;
    // Start-up steps only the game runs: the player-name dialog, the
    // save-file type registration (its desktop entry opens save files and is
    // not listed in the menu), dropped files and the second placement call.
    // Without a save-file type the program's desktop entry is a menu entry.
    bool asksPlayerName;
    bool registersSaveType;
    bool acceptsDroppedFiles;
    bool placesWindowAtStart;
    // Whether the idle handler steps the document and view.
    bool hasIdleWork;
    // Whether the document reads and writes the "pref" and "UserName" settings.
    bool keepsSettings;
    // Whether the frame has the toolbar and status bar (with their saved
    // layout and the "Translation" menu edit).
    bool hasBars;
    // The menu bar of resource 128.
    std::span<const res::MenuPopup> (*menu)();
    // The document's panel slots: which panels exist and their templates.
    std::span<const PanelSlot> (*panelSlots)();
    // The document and view classes the document template creates.
    std::unique_ptr<CVoskDoc> (*createDocument)();
    CVoskView* (*createView)();
};

// The game's description.
extern const CProgramInfo kGameProgram;

// The program this process runs: the game unless the application said
// otherwise before start-up (tests may switch it).
const CProgramInfo& GetProgram();
void SetProgram(const CProgramInfo& program);
