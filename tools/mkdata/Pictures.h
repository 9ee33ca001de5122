// The catalogue of every picture of the picture archive: its entry name, its
// size and the code that draws it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mkdata {

struct PictureJob {
    std::string name; // entry name in "Bmp.arc", such as "PART_COM.BMP"
    int width;
    int height;
    std::function<std::vector<uint8_t>()> render; // the finished BMP file
};

// Every picture the two programs can ask for.
std::vector<PictureJob> PictureCatalogue();

} // namespace mkdata
