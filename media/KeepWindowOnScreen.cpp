// Kept apart from the text helpers: it needs the display and the system
// queries, which the pure text functions do not.
#include "media/TextUtil.h"

#include "platform/System.h"

#include <wx/window.h>

void KeepWindowOnScreen(wxWindow* window) {
    if (window == nullptr)
        return;
    const wxRect work = platform::GetSystemInfo().WorkArea();
    const wxRect rect = window->GetScreenRect();
    wxPoint shift(0, 0);
    if (rect.GetRight() > work.GetRight())
        shift.x = work.GetRight() - rect.GetRight();
    if (rect.x + shift.x < work.x)
        shift.x = work.x - rect.x;
    if (rect.GetBottom() > work.GetBottom())
        shift.y = work.GetBottom() - rect.GetBottom();
    if (rect.y + shift.y < work.y)
        shift.y = work.y - rect.y;
    window->Move(window->GetPosition() + shift);
    window->Refresh();
}
