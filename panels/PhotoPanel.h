// Three photos of one heroine behind three tabs, one photo at a time.
#pragma once

#include <array>
#include <string>

#include "media/Bitmap.h"
#include "panels/PanelDlg.h"

class CPhotoPanel : public CPanelDlg {
public:
    CPhotoPanel();

    // Loads the heroine's three photos ("Bmp\PCT_" + two digits + "00.BMP"
    // .. "02.BMP"), then redraws and repaints; the shown tab stays.
    void LoadPhotos(int heroine);
    // Draws the tabs and the shown photo into the back buffer.
    void Redraw();

    int GetTab() const { return m_nTab; }
    // The path of a heroine's photo of tab 0..2, below the data folder.
    static std::string PhotoPath(int heroine, int tab);

protected:
    void InitMembers() override;
    int HitButton(const wxPoint& point, wxRect& rect) override;
    void OnButtonReleased(int number) override;

private:
    std::array<CBitmap, 3> m_bmpPhoto;
    int m_nTab = 1;
};
