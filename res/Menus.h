// The game's menu bar and accelerator table (resource 128), and the command
// identifiers every window of the game routes. The tables are plain data; the
// frame turns them into a wxMenuBar and a wxAcceleratorTable.
#pragma once

#include <cstddef>
#include <span>

namespace res {

// Command identifiers. The file and edit commands keep the class library's
// standard numbers so that saved accelerators and help texts stay the same.
enum CommandId : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57604,
    ID_FILE_PRINT = 57607,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_INDEX = 57670,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,

    ID_CITY_MAP = 32771,
    ID_CITY_GUIDE = 32772,
    ID_ACTIVITY_DIARY = 32773,
    ID_PHOTO = 32774,
    ID_PROFILE = 32775,
    ID_CHAT = 32776,
    ID_PHOTO_ALBUM = 32777,
    ID_MUSIC_REPLAY = 32778,
    ID_SOUND_REPLAY = 32779,
    ID_TRANSLATION = 32781,
    ID_ORIGINAL_NAME = 32782,
    ID_SETTINGS = 32783,
    ID_GLOSSARY = 32785,
};

// Resource id of the main frame's menu, accelerators, icon and toolbar.
constexpr int IDR_MAINFRAME = 128;

// Who answers a command; the frame keeps document commands disabled until the
// document gives them an update handler.
enum class CommandOwner { Library, Application, Document, Frame, View };

enum class ItemKind { Normal, Check, Separator };

struct MenuItem {
    int id;           // 0 for a separator
    const char* text; // label with "&" mnemonic and "\t" accelerator text, UTF-8
    ItemKind kind;
    CommandOwner owner;
};

struct MenuPopup {
    const char* title;
    std::span<const MenuItem> items;
};

// The menu bar of resource 128, popups and items in their order.
std::span<const MenuPopup> MainMenu();

// Menu items of wxWidgets take ids below 0x7FFF, under the command numbers
// above. A menu item carries its command's number minus 0x8000 (32771 ->
// 3, 57600 -> 24832); the frame turns events of menu items back into the
// command numbers before anyone else sees them.
constexpr int kMenuIdOffset = 0x8000;
constexpr int ToMenuItemId(int command) {
    return command >= kMenuIdOffset ? command - kMenuIdOffset : command;
}
constexpr int FromMenuItemId(int menuItemId) {
    return menuItemId >= 0 && menuItemId < kMenuIdOffset ? menuItemId + kMenuIdOffset : menuItemId;
}

// The album viewer's menu bar of its resource 128: "File(&F)" with "Exit(&X)".
std::span<const MenuPopup> AlbumMenu();

// Finds an item of a menu bar by id; nullptr when there is none.
const MenuItem* FindMenuItem(std::span<const MenuPopup> menu, int id);
// Finds an item of the game's main menu by id.
const MenuItem* FindMainMenuItem(int id);

// One accelerator: modifier keys and a key (the wxWidgets key code).
struct Accelerator {
    bool ctrl;
    bool shift;
    bool alt;
    int key;
    int command;
};

// Accelerator table 128.
std::span<const Accelerator> MainAccelerators();
// The command of the accelerator for exactly these modifiers and key (the
// wxWidgets key code: upper-case letters); 0 for none.
int FindAcceleratorCommand(bool ctrl, bool shift, bool alt, int key);

} // namespace res
