// The album viewer's album page: the game's album panel over 30 slots (a
// fifth row for CG numbers 26..29), drawn from "Bmp\PART_LAL.BMP". Which
// thumbnails show comes from the CG-unlock record, read again at every
// SetPage: when a heroine is chosen, and when the page or the main window
// becomes active. A click shows the picture but records nothing; the back
// button returns to the index.
#pragma once

#include <cstdint>
#include <string>

#include "core/CgRecord.h"
#include "panels/AlbumPanel.h"

// The page's parts: background 324 x 469, back button at (211, 422).
extern const AlbumLayout kViewerAlbumLayout;

// The record as the album viewer reads it: the game's reading of the key
// "Software\Kestrin\VLM Album\Album" (cg::ReadRecord). A record that breaks
// the parity rule, or a store that cannot be read, reads as all zero.
cg::Record ReadUnlockRecord();

class CAlbumPagePanel : public CAlbumPanel {
public:
    // m_nPressed of the back button.
    static constexpr int kBackButton = 35;

    CAlbumPagePanel();

    // Creates the hidden window without an owner, centred in the work area
    // (the saved position is read and written back, but not used).
    bool Create(wxWindow* owner = nullptr);

    // Shows page p (0..11) from a fresh reading of the record and repaints.
    void SetPage(int page) override;
    // Rebuilds m_bUnlocked from the CG-unlock record.
    void ReadUnlocks();

    void OnLButtonUp(const wxPoint& point) override;

    // [page][slot] nonzero = the slot's picture is unlocked.
    int m_bUnlocked[kAlbumPages][kAlbumMaxSlots] = {};

protected:
    bool IsSlotOpen(int page, int slot) const override;
    int CgNumberOf(int page, int slot) const override;
    // Shows the picture in the main view; the album viewer records nothing.
    void OnPictureChosen(const std::string& picturePath) override;

private:
    void OnActivate(wxActivateEvent& event);
    // Back to the index after the back button was released over itself.
    void ReturnToIndex();
};
