// The document's fifteen panels as a table: for each panel pointer of
// CVoskDoc, in the order in which the panels are created, destroyed and
// hidden, how to reach it as a CPanelDlg, how to create and destroy it, how it
// is hidden at a new game and how it returns to its idle state.
//
// A panel class joins the game by its line in PanelSlots.cpp, made with
// MakePanelSlot; until then its slot is empty and its pointer stays null.
#pragma once

#include <span>

#include <wx/window.h>

#include "core/VoskDoc.h"
#include "panels/PanelDlg.h"

struct PanelSlot {
    const char* name = "";         // the member's name, for messages and tests
    int templateId = 0;            // its dialog template
    bool hideByScriptShow = false; // hidden at a new game with ScriptShow(SW_HIDE)
    // The panel as its base, or null. Null for an empty slot.
    CPanelDlg* (*get)(const CVoskDoc& doc) = nullptr;
    // Creates the panel object, stores it and creates its hidden window owned
    // by `owner`. Null for an empty slot.
    void (*create)(CVoskDoc& doc, wxWindow* owner) = nullptr;
    // Destroys the window, deletes the object and clears the pointer.
    void (*destroy)(CVoskDoc& doc) = nullptr;
    // Returns the panel to its idle state; null when it has none.
    void (*reset)(CVoskDoc& doc) = nullptr;
};

inline constexpr int kPanelCount = 15;

// Where each panel stands in the built-in table (its creation order).
enum PanelSlotIndex : int {
    kMessageSlot,
    kPhotoSlot,
    kProfileSlot,
    kTopicSlot,
    kMapSlot,
    kJournalSlot,
    kIndexSlot,
    kGuideSlot,
    kCommandSlot,
    kAlbumSlot,
    kBellSlot,
    kAnnounceSlot,
    kAnswerSlot,
    kLeaveSlot,
    kDateSlot,
};
static_assert(kDateSlot + 1 == kPanelCount);

// The running program's table, in creation order. Tests may replace it (an
// empty span restores the program's own).
std::span<const PanelSlot> PanelSlots();
// The game's table.
std::span<const PanelSlot> GamePanelSlots();
void SetPanelSlotsForTests(std::span<const PanelSlot> slots);

// A slot for the panel class Panel kept in the member Member (of type Base*,
// a base of Panel). The window's
// destruction by anyone else (its owner going first) clears the pointer, so
// the document never holds a dangling panel.
template <class Panel, class Base, Base* CVoskDoc::*Member>
PanelSlot MakeDerivedPanelSlot(const char* name, int templateId, bool hideByScriptShow,
                               void (*reset)(CVoskDoc&) = nullptr) {
    PanelSlot slot;
    slot.name = name;
    slot.templateId = templateId;
    slot.hideByScriptShow = hideByScriptShow;
    slot.get = [](const CVoskDoc& doc) -> CPanelDlg* { return doc.*Member; };
    slot.create = [](CVoskDoc& doc, wxWindow* owner) {
        Panel* panel = new Panel();
        doc.*Member = panel;
        CVoskDoc* pDoc = &doc;
        panel->Bind(wxEVT_DESTROY, [pDoc, panel](wxWindowDestroyEvent& event) {
            if (event.GetEventObject() == panel && pDoc->*Member == panel)
                pDoc->*Member = nullptr;
            event.Skip();
        });
        panel->Create(owner);
    };
    slot.destroy = [](CVoskDoc& doc) {
        Base* panel = doc.*Member;
        doc.*Member = nullptr;
        delete panel;
    };
    slot.reset = reset;
    return slot;
}

// A slot for a panel kept in a member of its own class.
template <class Panel, Panel* CVoskDoc::*Member>
PanelSlot MakePanelSlot(const char* name, int templateId, bool hideByScriptShow,
                        void (*reset)(CVoskDoc&) = nullptr) {
    return MakeDerivedPanelSlot<Panel, Panel, Member>(name, templateId, hideByScriptShow, reset);
}

// A slot whose panel class is not part of the game yet.
inline PanelSlot EmptyPanelSlot(const char* name, int templateId, bool hideByScriptShow) {
    PanelSlot slot;
    slot.name = name;
    slot.templateId = templateId;
    slot.hideByScriptShow = hideByScriptShow;
    return slot;
}
