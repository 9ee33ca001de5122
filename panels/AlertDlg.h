// A small modal box showing one fixed picture ("Bmp\AREAT.BMP", whose artwork
// carries the warning) until the user's first reaction: any key, a click with
// either button, or switching to another window closes it.
#pragma once

#include "panels/PanelDlg.h"

class CAlertDlg : public CPanelDlg {
public:
    CAlertDlg();
    ~CAlertDlg() override;

    // Creates the window centred over its owner (the work area without one).
    bool Create(wxWindow* owner = nullptr);

    // Closes the box, whatever was pressed.
    void OnOK() override;
    void OnCancel() override;
    void OnLButtonDown(const wxPoint& point) override;
    void OnLButtonUp(const wxPoint& /*point*/) override {}
    void OnRButtonDown();
    // The box lost the keyboard focus or stopped being the active window.
    void OnFocusLost();

protected:
    bool OnOtherKey(int keyCode) override;
    void LoadSheets() override;
    void DrawInitialImage() override {}

private:
    void Finish(int result);
    CBitmap m_picture;
    bool m_bFinished = false;
    bool m_bWasActive = false;
};
