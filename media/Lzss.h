// The LZSS streams of archive entries.
//
// A stream is a sequence of items, each governed by one bit of a flag byte
// (least significant bit first, one flag byte before every eight items). A set
// bit is a literal byte. A clear bit is a match of two bytes b0, b1: the ring
// position p = b0 | (b1 >> 4) << 8 and the length (b1 & 15) + 3, i.e. 3 to 18
// bytes copied one at a time from a 4096-byte ring that starts zero-filled
// with its write position at 4078. There is no end code: the stream ends with
// its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lzss {

constexpr uint32_t kRingSize = 4096;
constexpr uint32_t kRingStart = kRingSize - 18;
constexpr uint32_t kMinMatch = 3;
constexpr uint32_t kMaxMatch = 18;

// The most bytes a stream of packedSize bytes can decode to: eight matches of
// 18 bytes per 17 input bytes, so never more than 9 per input byte.
constexpr uint64_t MaxDecodedSize(uint64_t packedSize) {
    return packedSize * 9;
}

// The most input bytes that decoding size bytes can use: all literals, one
// flag byte per eight. Bytes of a stream beyond these are never read.
constexpr uint64_t MaxPackedSize(uint64_t size) {
    return size + (size + 7) / 8;
}

// Decodes in[0..inSize) into out, writing at most outSize bytes; returns the
// number of bytes written. Decoding stops at the end of the input (a match
// missing its second byte gives nothing) or when out is full. Never reads or
// writes out of bounds; bytes of out past the returned count (but within
// outSize) may have been overwritten.
size_t Decode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);

// Decodes one stream in steps, so that the output can grow with the bytes
// the stream actually gives. Every step continues where the last one
// stopped, even inside a match; the bytes are those Decode gives.
class Decoder {
public:
    // The input must outlive the decoder.
    Decoder(const uint8_t* in, size_t inSize) : m_in(in), m_inSize(inSize) {}

    // Decodes into out[pos..end), where out[0..pos) holds everything this
    // decoder has produced so far (matches read back into it); returns the
    // new output count: end, or less when the stream ended first.
    size_t Continue(uint8_t* out, size_t pos, size_t end);

private:
    const uint8_t* m_in;
    size_t m_inSize;
    size_t m_inPos = 0;
    unsigned m_flags = 0; // the rest of the current flag byte
    int m_itemsLeft = 0;  // items still governed by it
    size_t m_matchDistance = 0;
    size_t m_matchLeft = 0; // bytes of a match cut off by the last end
};

// Encodes data into a stream that Decode turns back into exactly these bytes
// (given outSize = size). Matches may reach into the ring's initial zero fill.
// level trades speed for size: 0 greedy with short hash chains, higher values
// search longer chains and look one byte ahead.
std::vector<uint8_t> Encode(const uint8_t* data, size_t size, int level = 1);

} // namespace lzss
