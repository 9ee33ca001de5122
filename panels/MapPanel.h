// The city map: a 192 x 120 window onto the large city picture, moved by the
// scripts to a cell such as "Ｃ ３" (a full-width letter Ａ..Ｌ for the column,
// full-width digits for the row). It takes no mouse input.
#pragma once

#include <string>

#include <wx/gdicmn.h>

#include "media/Bitmap.h"
#include "panels/PanelDlg.h"

class CMapPanel : public CPanelDlg {
public:
    CMapPanel();

    // Moves the view to the cell and repaints; an empty text changes nothing.
    void SetLocation(const std::string& cell);

    // The city picture's top-left corner that a cell names: (column * 96,
    // row * 60). Exposed for checks.
    static wxPoint CellOrigin(const std::string& cell);

    // Size of the view and its place on the panel.
    static constexpr int kViewX = 12;
    static constexpr int kViewY = 10;
    static constexpr int kViewWidth = 192;
    static constexpr int kViewHeight = 120;

protected:
    void LoadSheets() override;
    void InitMembers() override;

private:
    CBitmap m_bmpMap; // the city picture
};
