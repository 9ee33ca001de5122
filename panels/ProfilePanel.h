// One heroine's profile: five pages behind five tabs and, in an extension
// below, the Japanese box of the page shown; all cut from one profile sheet
// "Bmp\PRF_TL" + two digits + ".BMP" per heroine.
#pragma once

#include <string>

#include "media/Bitmap.h"
#include "panels/PanelDlg.h"

class CProfilePanel : public CPanelDlg {
public:
    CProfilePanel();

    // Loads the heroine's profile sheet and shows page 0.
    void LoadProfile(int heroine);
    // Draws the tabs, the page and (Translation on) its Japanese box or the
    // toggle glyph; repaints.
    void ShowPage(int page);
    void SetJapaneseOption(bool on) override;
    // A press on a tab other than the page shown holds that tab (0..4); there
    // is no pressed image.
    void OnLButtonDown(const wxPoint& point) override;
    void OnLButtonUp(const wxPoint& point) override;

    int GetPage() const { return m_nPage; }
    static std::string SheetPath(int heroine);

protected:
    void DrawInitialImage() override;

private:
    bool JapOn() const;
    void ToggleProfileExtension();

    CBitmap m_bmpSheet;
    int m_nPage = 0;
};
