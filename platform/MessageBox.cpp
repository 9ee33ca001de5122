/*
 * Runs a generic wxWidgets dialog modally and translates the button id it ends with into the
 * matching wxYES, wxNO, wxOK or wxCANCEL code.
 */
#include "platform/MessageBox.h"

// The generic dialog's header needs the message dialog's base first.
#include <wx/msgdlg.h>

#include <wx/generic/msgdlgg.h>

namespace platform {

int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent,
                   const wxString& yesLabel, const wxString& noLabel) {
    wxGenericMessageDialog dialog(parent, text, caption, style | wxCENTRE);
    if (!yesLabel.empty() || !noLabel.empty())
        dialog.SetYesNoLabels(yesLabel.empty() ? wxString("&Yes") : yesLabel,
                              noLabel.empty() ? wxString("&No") : noLabel);
    switch (dialog.ShowModal()) {
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_OK:
        return wxOK;
    // Also reached when ModalDialogs refuses or ends the box with wxID_CANCEL, whatever buttons it
    // shows.
    default:
        return wxCANCEL;
    }
}

} // namespace platform
