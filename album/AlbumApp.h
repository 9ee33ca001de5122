// The album viewer's application: the game's start-up run with the album
// viewer's description.
#pragma once

#include "album/AlbumProgram.h"
#include "core/VoskApp.h"

class CAlbumApp : public CVoskApp {
public:
    CAlbumApp() : CVoskApp(kAlbumProgram) {}
};
