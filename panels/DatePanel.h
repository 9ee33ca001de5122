// The card that confirms a date appointment: the heroine's portrait and name
// plate, the strip naming the booked day or, for the ending choice, a special
// picture, and an OK button.
#pragma once

#include "panels/PanelDlg.h"

class CDatePanel : public CPanelDlg {
public:
    CDatePanel();

    // Draws the card of heroine (0..11) with the strip of kind 0..4 (May 24,
    // May 25, June 1, June 8, June 14) or the special picture for kind 5 and
    // above; centres the panel, clears the pressed state and the done flag.
    // Does not show it.
    void ShowDate(int heroine, int kind);
    // OK has been pressed since the last ShowDate.
    bool IsDone() const { return m_bDone; }

protected:
    void LoadSheets() override;
    void DrawInitialImage() override {}
    int HitButton(const wxPoint& point, wxRect& rect) override;
    void DrawButton(int number, bool pressed) override;
    void OnButtonReleased(int number) override;

private:
    CBitmap m_bmpSpecial; // "Bmp\DTE_SPCL.BMP"
    bool m_bDone = false;
};
