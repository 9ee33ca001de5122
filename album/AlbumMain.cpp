// The album viewer's entry point.
#include "album/AlbumApp.h"

wxIMPLEMENT_APP(CAlbumApp);
