// The command panel: three buttons once a heroine is chosen: visit her (the
// first, greyed when she cannot be visited), her album page, back to the
// selection. The driver sets the buttons, shows the panel and polls it.
#pragma once

#include "panels/PanelDlg.h"

class CCommandPanel : public CPanelDlg {
public:
    CCommandPanel();
    ~CCommandPanel() override;

    // Creates the hidden window; double clicks are not presses here.
    bool Create(wxWindow* owner = nullptr);

    // Draws the buttons, the first enabled or greyed, and clears the result.
    // Does not repaint.
    void SetButtons(bool firstEnabled);
    bool HasResult() const { return m_nResult > -1; }
    // The button chosen 0..2, or -1.
    int GetResult() const { return m_nResult; }

    void OnLButtonUp(const wxPoint& point) override;

    bool m_bFirstEnabled = false;
    int m_nResult = -1;

protected:
    void InitMembers() override;
    int HitButton(const wxPoint& point, wxRect& rect) override;
    void DrawButton(int number, bool pressed) override;

private:
    // The three buttons' normal images (the first greyed when disabled).
    void DrawButtons();
};
