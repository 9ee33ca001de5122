// Synthetic mouse and key input for panel tests: events go through the
// window's own event handlers, as a person's clicks would.
#pragma once

#include <initializer_list>

#include <wx/event.h>
#include <wx/window.h>

namespace vlmtest {

// Sends the mouse events of the given types at one point, in order.
inline void SendMouse(wxWindow* window, std::initializer_list<wxEventType> types,
                      const wxPoint& point) {
    for (const wxEventType type : types) {
        wxMouseEvent event(type);
        event.SetPosition(point);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    }
}

// A press at one point and a release at another.
inline void Drag(wxWindow* window, const wxPoint& down, const wxPoint& up) {
    SendMouse(window, {wxEVT_LEFT_DOWN}, down);
    SendMouse(window, {wxEVT_LEFT_UP}, up);
}

inline void Click(wxWindow* window, const wxPoint& point) {
    Drag(window, point, point);
}

// A double click as wxGTK reports it: the second press comes as a double
// click in place of a second button-down.
inline void DoubleClick(wxWindow* window, const wxPoint& point) {
    SendMouse(window, {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP}, point);
}

// A key as the dialog manager sees it first (Enter, Escape).
inline void SendKey(wxWindow* window, int keyCode) {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = keyCode;
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

} // namespace vlmtest
