#include "platform/ModalDialogs.h"

#include <algorithm>

#include <wx/dialog.h>

namespace platform {

ModalDialogs::ModalDialogs() {
    Register();
}

ModalDialogs::~ModalDialogs() {
    Unregister();
}

int ModalDialogs::Enter(wxDialog* dialog) {
    if (m_bRefusing)
        return wxID_CANCEL;
    m_running.push_back(dialog);
    return wxID_NONE;
}

void ModalDialogs::Exit(wxDialog* dialog) {
    const auto it = std::find(m_running.rbegin(), m_running.rend(), dialog);
    if (it != m_running.rend())
        m_running.erase(std::next(it).base());
}

bool ModalDialogs::EndInnermost() {
    if (m_running.empty())
        return false;
    wxDialog* dialog = m_running.back();
    // Every dialog of the program runs in wxWidgets' modal loop (message
    // boxes are the generic ones, see platform/MessageBox.h); one that does
    // not is left to the user.
    if (dialog->IsModal())
        dialog->EndModal(wxID_CANCEL);
    return true;
}

} // namespace platform
