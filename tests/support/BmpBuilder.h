// Builds small bitmap files byte by byte for tests and fuzz seeds: a file
// header, a 40-byte information header, an optional colour table and the pixel
// rows (bottom-up, rows padded to 4 bytes). Tests patch single fields through
// Put16/Put32 to make the broken variants they need.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vlmtest {

inline void Put16(std::string& b, size_t at, uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

inline void Put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// pixel(x, y) with y counted from the top gives a palette index for 1, 4 and 8
// bits and 0xRRGGBB for 24 bits. palette holds 0xRRGGBB colours.
inline std::string MakeBmp(int width, int height, int bits, const std::vector<uint32_t>& palette,
                           const std::function<uint32_t(int, int)>& pixel, size_t trailing = 0) {
    const size_t stride = ((static_cast<size_t>(bits) * width + 7) / 8 + 3) & ~size_t{3};
    const size_t offset = 54 + 4 * palette.size();
    std::string b(offset + stride * height + trailing, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, static_cast<uint32_t>(offset));
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(width));
    Put32(b, 22, static_cast<uint32_t>(height));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<uint16_t>(bits));
    Put32(b, 34, static_cast<uint32_t>(stride * height));
    Put32(b, 46, static_cast<uint32_t>(palette.size()));
    for (size_t i = 0; i < palette.size(); ++i) {
        b[54 + 4 * i] = static_cast<char>(palette[i] & 0xFF);
        b[55 + 4 * i] = static_cast<char>((palette[i] >> 8) & 0xFF);
        b[56 + 4 * i] = static_cast<char>((palette[i] >> 16) & 0xFF);
    }
    for (int y = 0; y < height; ++y) {
        const size_t row = offset + static_cast<size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const uint32_t v = pixel(x, y);
            switch (bits) {
            case 24:
                b[row + 3 * x] = static_cast<char>(v & 0xFF);
                b[row + 3 * x + 1] = static_cast<char>((v >> 8) & 0xFF);
                b[row + 3 * x + 2] = static_cast<char>((v >> 16) & 0xFF);
                break;
            case 8:
                b[row + x] = static_cast<char>(v);
                break;
            case 4:
                b[row + x / 2] =
                    static_cast<char>(b[row + x / 2] | ((v & 15) << ((x & 1) ? 0 : 4)));
                break;
            default:
                b[row + x / 8] = static_cast<char>(b[row + x / 8] | ((v & 1) << (7 - x % 8)));
                break;
            }
        }
    }
    return b;
}

} // namespace vlmtest
