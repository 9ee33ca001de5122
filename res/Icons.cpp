#include "res/Icons.h"

namespace res {

// A rose heart with a dark "V".
const char* const kMainIconXpm[] = {
    "32 32 3 1",
    "  c None",
    "o c #E05A7A",
    "# c #401020",
    "   oooooooooooooooooooooooooo   ",
    "  oooooooooooooooooooooooooooo  ",
    "  oooooooooooooooooooooooooooo  ",
    "  oooooooooooooooooooooooooooo  ",
    " oooooooooooooooooooooooooooooo ",
    " oooooooooooooooooooooooooooooo ",
    " oooooooooooooooooooooooooooooo ",
    " oooooo###oooooooooooo###oooooo ",
    " oooooo####oooooooooo####oooooo ",
    "  oooooo###oooooooooo###oooooo  ",
    "  oooooo###oooooooooo###oooooo  ",
    "  ooooooo###oooooooo###ooooooo  ",
    "   oooooo###oooooooo###oooooo   ",
    "   oooooo####oooooo####oooooo   ",
    "    oooooo###oooooo###oooooo    ",
    "    oooooo###oooooo###oooooo    ",
    "     oooooo###oooo###oooooo     ",
    "      ooooo###oooo###ooooo      ",
    "      ooooo####oo####ooooo      ",
    "       ooooo###oo###ooooo       ",
    "        oooo########oooo        ",
    "          ooo######ooo          ",
    "           oo######oo           ",
    "            oo####oo            ",
    "              ####              ",
    "               ##               ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

} // namespace res
