// Synthetic mouse and key input for panel tests: events go through the
// window's own event handlers, as a person's clicks would.
#pragma once

#include <initializer_list>
#include <vector>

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

// A point near an edge of a click rectangle and whether it lies inside.
struct EdgeProbe {
    wxPoint point;
    bool inside;
};

// Probes of the click rectangle from topLeft to bottomRight, the right and
// bottom edges excluded: its four corner pixels, inside, and one pixel past
// each of its four edges (at the edge's middle), outside.
inline std::vector<EdgeProbe> EdgeProbes(const wxPoint& topLeft, const wxPoint& bottomRight) {
    const int left = topLeft.x;
    const int top = topLeft.y;
    const int right = bottomRight.x - 1;
    const int bottom = bottomRight.y - 1;
    const int midX = (left + right) / 2;
    const int midY = (top + bottom) / 2;
    return {{{left, top}, true},      {{right, top}, true},       {{left, bottom}, true},
            {{right, bottom}, true},  {{left - 1, midY}, false},  {{right + 1, midY}, false},
            {{midX, top - 1}, false}, {{midX, bottom + 1}, false}};
}

} // namespace vlmtest
