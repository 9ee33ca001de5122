/*
 * Keeps the menu bars and keyboard shortcuts as compile-time tables and hands them out as
 * read-only views. The popups point into item arrays with static storage, so the spans and item
 * pointers returned here stay valid for the whole run. Menu lookups walk popups and items in order
 * and return the first match, while the shortcut lookup scans its own table and yields a command
 * number. Only the command ids tie the two together, so the shortcut text in a label must be kept
 * in step with the accelerator rows by hand.
 */
#include "res/Menus.h"

#include <array>

#include <wx/defs.h>

namespace res {
namespace {

using K = ItemKind;
using O = CommandOwner;

// The separators share id 0, so that id identifies none of them and the lookup by id has to refuse
// it.
constexpr MenuItem kSeparator{0, "", K::Separator, O::Library};

constexpr std::array kFileItems{
    MenuItem{ID_FILE_NEW, "New game(&N)\tCtrl+N", K::Normal, O::Library},
    MenuItem{ID_FILE_OPEN, "Open(&O)...\tCtrl+O", K::Normal, O::Document},
    MenuItem{ID_FILE_SAVE, "Save(&S)...\tCtrl+S", K::Normal, O::Document},
    kSeparator,
    MenuItem{ID_APP_EXIT, "Exit(&X)", K::Normal, O::Library},
};

constexpr std::array kConfigItems{
    MenuItem{ID_MUSIC_REPLAY, "Music replay", K::Check, O::Document},
    MenuItem{ID_SOUND_REPLAY, "Sound replay", K::Check, O::Document},
    MenuItem{ID_ORIGINAL_NAME, "Original name", K::Check, O::Document},
    MenuItem{ID_TRANSLATION, "Translation", K::Check, O::Document},
    MenuItem{ID_SETTINGS, "Settings...", K::Normal, O::Document},
};

constexpr std::array kViewItems{
    MenuItem{ID_VIEW_TOOLBAR, "Toolbars(&T)", K::Check, O::Frame},
    MenuItem{ID_VIEW_STATUS_BAR, "Status Bar(&S)", K::Check, O::Frame},
    kSeparator,
    MenuItem{ID_CITY_MAP, "Brisvane City Map", K::Check, O::Document},
    MenuItem{ID_CITY_GUIDE, "Brisvane City Guide", K::Check, O::Document},
    MenuItem{ID_ACTIVITY_DIARY, "Activity Diary", K::Check, O::Document},
    MenuItem{ID_PHOTO, "Photo", K::Check, O::Document},
    MenuItem{ID_PROFILE, "Profile", K::Check, O::Document},
    MenuItem{ID_CHAT, "Chat", K::Check, O::Document},
    MenuItem{ID_PHOTO_ALBUM, "Photo Album", K::Check, O::Document},
};

constexpr std::array kHelpItems{
    MenuItem{ID_APP_ABOUT, "Information(&A)...", K::Normal, O::Application},
    MenuItem{ID_HELP_INDEX, "HTML help", K::Normal, O::Frame},
    MenuItem{ID_GLOSSARY, "Glossary", K::Normal, O::Frame},
};

constexpr std::array kPopups{
    MenuPopup{"File(&F)", kFileItems},
    MenuPopup{"Configuration(&E)", kConfigItems},
    MenuPopup{"View(&V)", kViewItems},
    MenuPopup{"Help(&H)", kHelpItems},
};

constexpr std::array kAlbumFileItems{
    MenuItem{ID_APP_EXIT, "Exit(&X)", K::Normal, O::Library},
};

constexpr std::array kAlbumPopups{
    MenuPopup{"File(&F)", kAlbumFileItems},
};

// The fields are ctrl, shift, alt, key and command. Print, the edit commands and the two pane
// commands have keys here but no item in the main menu. Copy, paste, cut and undo have two rows
// each, such as Ctrl+X and Shift+Delete for cut.
constexpr std::array kAccelerators{
    Accelerator{true, false, false, 'N', ID_FILE_NEW},
    Accelerator{true, false, false, 'O', ID_FILE_OPEN},
    Accelerator{true, false, false, 'S', ID_FILE_SAVE},
    Accelerator{true, false, false, 'P', ID_FILE_PRINT},
    Accelerator{true, false, false, 'C', ID_EDIT_COPY},
    Accelerator{true, false, false, WXK_INSERT, ID_EDIT_COPY},
    Accelerator{true, false, false, 'V', ID_EDIT_PASTE},
    Accelerator{false, true, false, WXK_INSERT, ID_EDIT_PASTE},
    Accelerator{true, false, false, 'X', ID_EDIT_CUT},
    Accelerator{false, true, false, WXK_DELETE, ID_EDIT_CUT},
    Accelerator{true, false, false, 'Z', ID_EDIT_UNDO},
    Accelerator{false, false, true, WXK_BACK, ID_EDIT_UNDO},
    Accelerator{false, false, false, WXK_F6, ID_NEXT_PANE},
    Accelerator{false, true, false, WXK_F6, ID_PREV_PANE},
};

} // namespace

std::span<const MenuPopup> MainMenu() {
    return kPopups;
}

std::span<const MenuPopup> AlbumMenu() {
    return kAlbumPopups;
}

const MenuItem* FindMainMenuItem(int id) {
    return FindMenuItem(kPopups, id);
}

const MenuItem* FindMenuItem(std::span<const MenuPopup> menu, int id) {
    // Without this test 0 would match the first separator, in the main menu the one after Save,
    // and return it as if it were a command.
    if (id == 0)
        return nullptr;
    for (const MenuPopup& popup : menu)
        for (const MenuItem& item : popup.items)
            if (item.id == id)
                return &item;
    return nullptr;
}

std::span<const Accelerator> MainAccelerators() {
    return kAccelerators;
}

int FindAcceleratorCommand(bool ctrl, bool shift, bool alt, int key) {
    // The modifiers must match exactly: Ctrl+N gives 57600, but Ctrl+Shift+N finds no row and
    // gives 0.
    for (const Accelerator& a : kAccelerators)
        if (a.ctrl == ctrl && a.shift == shift && a.alt == alt && a.key == key)
            return a.command;
    return 0;
}

} // namespace res
