// The leave-taking card: three bitmap buttons that choose one of the three
// blocks of the heroine's leave section. The right button (the second block)
// is greyed when the coming weekend's date slots are taken; the panel decides
// that itself from the document's day flags and ending choice.
#pragma once

#include "panels/PanelDlg.h"

class CVoskDoc;

class CLeavePanel : public CPanelDlg {
public:
    CLeavePanel();

    // Draws the card for today (the right button greyed by the weekend rule),
    // clears the result and the pressed state and centres the panel over the
    // main window. Does not show it.
    void Open();
    bool HasResult() const { return m_nResult >= 0; }
    // The chosen block, 0..2; -1 until the player has chosen.
    int GetResult() const { return m_nResult; }
    // Whether any heroine is out together with the player on that day
    // (false for a day outside the calendar or without a document).
    bool IsDayBooked(int day) const;
    bool IsThirdDisabled() const { return m_bThirdDisabled; }

    // The weekend rule for a document: true when the right button is greyed
    // on the document's day.
    static bool IsRightButtonGreyed(const CVoskDoc& doc);

protected:
    void DrawInitialImage() override {}
    int HitButton(const wxPoint& point, wxRect& rect) override;
    void DrawButton(int number, bool pressed) override;
    void OnButtonReleased(int number) override;

private:
    void DrawAllButtons();

    int m_nResult = -1;
    bool m_bThirdDisabled = false;
};
