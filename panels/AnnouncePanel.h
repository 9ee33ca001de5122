// The card that announces a new stage of the day: a 256 x 64 picture named by
// the caller, a label chosen by a kind number, today's date for some kinds,
// and an OK button.
#pragma once

#include <string>

#include "panels/PanelDlg.h"

class CAnnouncePanel : public CPanelDlg {
public:
    CAnnouncePanel();

    // Draws the card with the picture "Bmp\" + name (".bmp" appended when the
    // name lacks a three-character extension) and the label of the kind:
    // 0..3 label and date, 4..7 a centred label, any other kind the date
    // alone. Clears the done flag and the pressed state and centres the
    // panel. Does not show it.
    void Show(const std::string& name, int kind);
    // OK has been pressed since the last Show.
    bool IsDone() const { return m_bDone; }

    // The picture path below the data folder for a name given to Show.
    static std::string PicturePath(const std::string& name);

    using CPanelDlg::Show;

protected:
    int HitButton(const wxPoint& point, wxRect& rect) override;
    void DrawButton(int number, bool pressed) override;
    void OnButtonReleased(int number) override;

private:
    void DrawLabels(int kind);
    void DrawTodayDate();

    bool m_bDone = false;
};
