// Helpers of the choice panel tests: synthetic mouse input on a panel window,
// a panel owned for one test, and ink measures of back-buffer regions.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/window.h>

#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"
#include "tests/gui/SyntheticInput.h"
#include "tests/gui/TextReference.h"

namespace vlmtest {

// Sends one mouse event of the type at the point (client coordinates).
inline void SendMouse(wxWindow* window, wxEventType type, const wxPoint& point) {
    wxMouseEvent event(type);
    event.SetPosition(point);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

// A press at `down` and a release at `up`.
inline void PressRelease(wxWindow* window, const wxPoint& down, const wxPoint& up) {
    SendMouse(window, wxEVT_LEFT_DOWN, down);
    SendMouse(window, wxEVT_LEFT_UP, up);
}

// A panel created for one test and destroyed at its end.
template <class Panel> struct OwnedPanel {
    OwnedPanel() : panel(new Panel) {}
    ~OwnedPanel() {
        panel->Destroy();
        Pump(10);
    }
    OwnedPanel(const OwnedPanel&) = delete;
    OwnedPanel& operator=(const OwnedPanel&) = delete;
    Panel* operator->() const { return panel; }
    Panel* panel;
};

// The pixels of rect in the image that differ from the background colour,
// as a row-major mask ('#' ink, '.' background).
inline std::string InkMask(const wxImage& image, const wxRect& rect, uint32_t background) {
    std::string mask;
    for (int y = rect.GetTop(); y < rect.GetBottom() + 1; ++y)
        for (int x = rect.GetLeft(); x < rect.GetRight() + 1; ++x)
            mask += PixelAt(image, x, y) == background ? '.' : '#';
    return mask;
}

// Leftmost and rightmost columns of rect holding ink; (-1, -1) for none.
inline std::pair<int, int> InkColumns(const wxImage& image, const wxRect& rect,
                                      uint32_t background) {
    int first = -1;
    int last = -1;
    for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x)
        for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
            if (PixelAt(image, x, y) != background) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// Number of pixels of rect for which the predicate holds.
template <class Pred> int CountPixels(const wxImage& image, const wxRect& rect, Pred pred) {
    int count = 0;
    for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
        for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x)
            count += pred(PixelAt(image, x, y)) ? 1 : 0;
    return count;
}

// Every opening (open(panel)) centres the collapsed panel of clientSize over
// its main window, also after a click at toggle expanded it and it was moved
// away; near the work area's edge it is moved back inside. The translation
// option must be on for the toggle.
template <class Panel, class Open>
void ExpectEveryOpenCentresOverMain(Open open, const wxPoint& toggle, const wxSize& clientSize) {
    auto* main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(200, 100), wxSize(646, 560));
    main->Show();
    Pump(20);
    {
        OwnedPanel<Panel> owned;
        ASSERT_TRUE(owned->Create(main));
        open(*owned.panel);
        Click(owned.panel, toggle);
        ASSERT_TRUE(owned->IsExpanded());
        owned->Move(0, 0);
        open(*owned.panel);
        const wxSize size = owned->GetSize();
        EXPECT_EQ(size, owned->WindowSizeForClient(clientSize));
        const wxRect m = main->GetRect();
        EXPECT_EQ(owned->GetPosition(),
                  wxPoint(m.x + (m.width - size.x) / 2, m.y + (m.height - size.y) / 2));
        main->Move(1100, 700);
        Pump(20);
        open(*owned.panel);
        const wxRect r = owned->GetRect();
        EXPECT_LE(r.GetRight(), 1279);
        EXPECT_LE(r.GetBottom(), 1023);
    }
    main->Destroy();
    Pump(10);
}

// An English choice as it should be drawn: one 6-pixel cell a character,
// [spanStart, spanEnd) italic.
struct DrawnChoice {
    std::string text;
    int spanStart = -1;
    int spanEnd = -1;
};

// Where a choice panel draws its three English rows: each centred on centreX,
// row k at firstY + pitch * k; the pressed row one pixel right and down.
struct ChoiceRowPlaces {
    int centreX;
    int firstY;
    int pitch;

    std::vector<RefGlyph> Row(int row, const DrawnChoice& drawn, bool pressed = false) const {
        const int length = static_cast<int>(drawn.text.size());
        const int offset = pressed ? 1 : 0;
        return CellLine(drawn.text, {centreX - 3 * length + offset, firstY + pitch * row + offset},
                        drawn.spanStart, drawn.spanEnd);
    }
    std::vector<RefGlyph> All(const DrawnChoice (&rows)[3]) const {
        std::vector<RefGlyph> glyphs;
        for (int row = 0; row < 3; ++row)
            Append(glyphs, Row(row, rows[row]));
        return glyphs;
    }
};

} // namespace vlmtest
