// A reference LZSS decoder written straight from the format's definition, to
// check the real decoder against: a zero-filled ring of 4096 bytes written
// from 4078, every match copied a byte at a time through the ring.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vlmtest {

// Decodes at most outSize bytes of `in`; stops early where the input ends.
inline std::vector<uint8_t> RingDecode(const uint8_t* in, size_t inSize, size_t outSize) {
    uint8_t ring[4096] = {};
    size_t r = 4078;
    unsigned flags = 0;
    size_t i = 0;
    std::vector<uint8_t> out;
    while (out.size() < outSize) {
        flags >>= 1;
        if (!(flags & 0x100)) {
            if (i >= inSize)
                break;
            flags = in[i++] | 0xFF00;
        }
        if (flags & 1) {
            if (i >= inSize)
                break;
            out.push_back(in[i]);
            ring[r] = in[i++];
            r = (r + 1) & 4095;
        } else {
            if (i + 1 >= inSize)
                break;
            const size_t p = in[i] | ((in[i + 1] & 0xF0) << 4);
            const size_t len = (in[i + 1] & 0x0F) + 3;
            i += 2;
            for (size_t k = 0; k < len && out.size() < outSize; ++k) {
                const uint8_t x = ring[(p + k) & 4095];
                out.push_back(x);
                ring[r] = x;
                r = (r + 1) & 4095;
            }
        }
    }
    return out;
}

inline std::vector<uint8_t> RingDecode(const std::vector<uint8_t>& in, size_t outSize) {
    return RingDecode(in.data(), in.size(), outSize);
}

} // namespace vlmtest
