// The photo album: one page per heroine with thumbnail slots, each standing
// for one event picture. A seen slot shows its thumbnail; a click on it shows
// the full picture in the main view and records it in the CG-unlock record.
// The close button sets a flag that the driver polls.
//
// The album viewer's page derives from this panel: its sheet, slot count,
// button geometry, which slots are open and what a click records are the
// layout below and the virtual members, not fixed here.
#pragma once

#include <array>
#include <string>

#include <wx/gdicmn.h>

#include "media/Bitmap.h"
#include "panels/PanelDlg.h"
#include "res/AlbumTables.h"

inline constexpr int kAlbumPages = album::kPages;
inline constexpr int kAlbumMaxSlots = album::kViewerSlots;

// The album slot table: [page][slot] -> CG number (each row a permutation),
// kept with the content tables that the data builder reads too.
using album::g_aCgOrder;

// Top-left corners of the 30 slots on the page and of their cells in a page
// sheet; the game uses the first 26.
extern const wxPoint g_aSlotPos[kAlbumMaxSlots];
extern const wxPoint g_aSlotSrc[kAlbumMaxSlots];

// Where the parts of an album page are.
struct AlbumLayout {
    const char* partsSheet; // below the data folder
    int slotCount;          // slots 0..slotCount-1
    wxSize page;            // the page background at (0, 0) of the sheet
    wxRect closeButton;     // on the page
    wxPoint closeNormal;    // its images in the sheet
    wxPoint closePressed;
    wxPoint mask;    // the 64 x 48 pressed-thumbnail mask in the sheet
    int closeNumber; // m_nPressed of the close button
};

// The game's album page.
extern const AlbumLayout kGameAlbumLayout;

// "Bmp\LVCG" + page and CG number as two digits each + ".BMP", below the data
// folder given.
std::string AlbumPicturePath(const std::string& dataFolder, int page, int cgNumber);
// "Bmp\ALB_AL" + the page as two digits + ".BMP".
std::string AlbumPageSheetPath(int page);

class CAlbumPanel : public CPanelDlg {
public:
    static constexpr int kThumbWidth = 64;
    static constexpr int kThumbHeight = 48;

    CAlbumPanel();

    // Shows the page of a heroine 0..11 in the back buffer; clears the press
    // and the close request. The caller shows the panel.
    virtual void SetPage(int heroine);
    bool IsCloseRequested() const { return m_bCloseRequested; }
    int GetPage() const { return m_nPage; }

    void OnLButtonDown(const wxPoint& point) override;
    void OnLButtonUp(const wxPoint& point) override;

    const AlbumLayout& GetLayout() const { return m_layout; }
    // The rectangle of a slot on the page.
    static wxRect SlotRect(int slot);

protected:
    // Builds an album page of another layout (the album viewer's).
    CAlbumPanel(const res::PanelTemplate& row, const AlbumLayout& layout);

    void LoadSheets() override;
    void DrawInitialImage() override;

    // Whether slot s of page p shows its thumbnail (the document's seen flags).
    virtual bool IsSlotOpen(int page, int slot) const;
    // The CG number of slot s of page p.
    virtual int CgNumberOf(int page, int slot) const;
    // A released click on an open slot: shows the picture in the main view
    // and records it as unlocked.
    virtual void OnPictureChosen(const std::string& picturePath);

    // Draws the page background and every open slot of page m_nPage.
    void DrawPage();
    void DrawThumbnail(int slot);
    // Combines the pressed-thumbnail mask into the slot with a bitwise AND.
    void DarkenSlot(int slot);

    const AlbumLayout& m_layout;
    std::array<CBitmap, kAlbumPages> m_bmpPage;
    int m_nPage = 0;
    bool m_bCloseRequested = false;

private:
    // A pressed slot darkened or the close button pressed, or either drawn
    // normal again (a press forgotten when the mouse capture is lost).
    void DrawButton(int number, bool pressed) override;
};
