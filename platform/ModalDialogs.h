// Watches the modal dialogs of the program: those run by wxWidgets' own modal
// loop and the native ones (file choosers, message boxes) that GTK runs in a
// loop of its own, which wxWidgets does not see as an event loop. The game
// loop stays still while any of them runs; a request to end the program ends
// them, innermost first, and keeps new ones from opening.
#pragma once

#include <vector>

#include <wx/modalhook.h>

class wxDialog;

namespace platform {

class ModalDialogs : public wxModalDialogHook {
public:
    // Starts watching at once; stops when the object goes.
    ModalDialogs();
    ~ModalDialogs() override;
    ModalDialogs(const ModalDialogs&) = delete;
    ModalDialogs& operator=(const ModalDialogs&) = delete;

    // The number of modal dialogs running now.
    int Running() const { return static_cast<int>(m_running.size()); }

    // From now on a modal dialog returns wxID_CANCEL at once instead of
    // opening.
    void RefuseNew() { m_bRefusing = true; }
    bool IsRefusing() const { return m_bRefusing; }

    // Asks the innermost running dialog to end with wxID_CANCEL; its loop
    // returns once the present event has been handled. False when none runs.
    bool EndInnermost();

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    std::vector<wxDialog*> m_running; // outermost first
    bool m_bRefusing = false;
};

} // namespace platform
