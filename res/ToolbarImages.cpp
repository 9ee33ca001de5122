#include "res/ToolbarImages.h"

namespace res {

// A pair of quavers.
const char* const kMusicButtonXpm[] = {
    "16 15 2 1",        "  c None",         "# c #000080",      "                ",
    "     ########## ", "     ########## ", "     #        # ", "     #        # ",
    "     #        # ", "     #        # ", "     #        # ", "     #        # ",
    "  ####     #### ", " #####    ##### ", " #####    ##### ", "  ###      ###  ",
    "                ", "                ",
};

// A loudspeaker with two sound waves.
const char* const kSoundButtonXpm[] = {
    "16 15 2 1",        "  c None",         "# c #000080",      "                ",
    "      #         ", "     ##     #   ", "    ###   #  #  ", "  #####    #  # ",
    "  #####  #  # # ", "  #####  #  # # ", "  #####  #  # # ", "  #####  #  # # ",
    "  #####    #  # ", "    ###   #  #  ", "     ##     #   ", "      #         ",
    "                ", "                ",
};

} // namespace res
