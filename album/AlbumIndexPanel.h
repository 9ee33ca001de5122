// The album viewer's index ("Contents"): twelve heroine buttons, every one
// available, drawn from "Bmp\PART_LSL.BMP". A released button opens that
// heroine's album page and hides the index. No availability table is read.
#pragma once

#include "panels/IndexPanel.h"

class CAlbumIndexPanel : public CIndexPanel {
public:
    CAlbumIndexPanel();

    // Creates the hidden window without an owner, centred in the work area
    // (the saved position is read and written back, but not used).
    bool Create(wxWindow* owner = nullptr);

    // Draws all twelve buttons with their normal image, m_nDayShown = n and
    // clears the choice. Does not repaint.
    void DrawButtons(int n);

    void OnLButtonUp(const wxPoint& point) override;

protected:
    void LoadSheets() override;
    void InitMembers() override;
    int HitButton(const wxPoint& point, wxRect& rect) override;
    void DrawButton(int number, bool pressed) override;
};
