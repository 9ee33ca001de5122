// Fuzzes the LZSS codec: the input decoded as a stream must give what the
// ring-buffer definition of the format gives, within an output limit taken
// from the input, and the input encoded must decode back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/Lzss.h"
#include "tests/support/LzssReference.h"

namespace {

using Buffer = std::vector<uint8_t>;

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
    if (out != vlmtest::RingDecode(stream, streamSize, limit)) {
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
