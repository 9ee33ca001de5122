// Fuzzes the LZSS codec: the input decoded as a stream must give what the
// ring-buffer definition of the format gives, within an output limit taken
// from the input, and the input encoded must decode back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/Lzss.h"

namespace {

using Buffer = std::vector<uint8_t>;

// The format's definition: a zero-filled ring of 4096 bytes written from
// 4078, matches copied a byte at a time through the ring.
Buffer RingDecode(const uint8_t* in, size_t inSize, size_t outSize) {
    uint8_t ring[4096] = {};
    size_t r = 4078;
    unsigned flags = 0;
    size_t i = 0;
    Buffer out;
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first two bytes choose the output limit: up to nine bytes per input
    // byte and then some.
    const size_t limit = (data[0] | (data[1] << 8)) % (9 * size + 64);
    const uint8_t* stream = data + 2;
    const size_t streamSize = size - 2;

    Buffer out(limit);
    const size_t n = lzss::Decode(stream, streamSize, out.data(), limit);
    out.resize(n);
    if (out != RingDecode(stream, streamSize, limit)) {
        std::abort();
    }

    const Buffer packed = lzss::Encode(data, size, data[0] % 3);
    Buffer back(size);
    if (lzss::Decode(packed.data(), packed.size(), back.data(), size) != size ||
        std::memcmp(back.data(), data, size) != 0) {
        std::abort();
    }
    return 0;
}
