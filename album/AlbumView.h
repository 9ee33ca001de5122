// The album viewer's main view: the game's view, on which a click does
// nothing (there is no title screen to leave).
#pragma once

#include "core/VoskView.h"

class CAlbumView : public CVoskView {
protected:
    void OnClick() override {}
};
