// The program's message boxes. They are wxWidgets' generic message dialog
// rather than GTK's native one: GTK runs its native box in a loop of its own,
// in which wxWidgets still delivers idle events as if the main loop ran and
// which no one but the user can end, while the generic box runs in
// wxWidgets' modal loop like every other dialog (platform/ModalDialogs.h).
#pragma once

#include <wx/string.h>

class wxWindow;

namespace platform {

// Shows the box and returns as wxMessageBox does (wxOK, wxYES, wxNO or
// wxCANCEL) for the same style flags. Labels given replace those of the Yes
// and No buttons.
int ShowMessageBox(const wxString& text, const wxString& caption, long style,
                   wxWindow* parent = nullptr, const wxString& yesLabel = wxString(),
                   const wxString& noLabel = wxString());

} // namespace platform
