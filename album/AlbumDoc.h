// The album viewer's document: the game's document with no settings, no
// game loop and no loading. Its first new document shows the background
// picture and creates the two panels (the index shown, the page hidden);
// every new document hides the page and shows the index again. The game state stays zero, which is
// what the Save command writes.
#pragma once

#include <string>

#include "core/VoskDoc.h"

class CAlbumDoc : public CVoskDoc {
public:
    CAlbumDoc();

    bool OnNewDocument() override;
    // A file opened from the command line is read by no one.
    void Serialize(const std::string& path, bool storing) override;
    // Ctrl+O does nothing.
    void OnFileOpen() override {}
    // Rebuilds the album page from a fresh reading of the CG-unlock record.
    void OnMainWindowActivated() override;

private:
    // Creates the panels that do not exist yet, showing a new index.
    void CreateAlbumPanels();
};
