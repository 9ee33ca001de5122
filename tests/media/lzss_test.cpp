#include "media/Lzss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/LzssReference.h"
#include "tests/support/RawArchive.h"

namespace {

using Buffer = std::vector<uint8_t>;
using vlmtest::RingDecode;

Buffer ToBuffer(const std::string& s) {
    return Buffer(s.begin(), s.end());
}

// Decodes into a buffer with guard bytes behind outSize, so a write past the
// end shows up as a changed guard.
Buffer DecodeGuarded(const Buffer& in, size_t outSize) {
    constexpr size_t kGuard = 32;
    Buffer out(outSize + kGuard, 0xA5);
    const size_t n = lzss::Decode(in.data(), in.size(), out.data(), outSize);
    for (size_t i = outSize; i < out.size(); ++i) {
        EXPECT_EQ(out[i], 0xA5) << "write past the output at " << i;
    }
    EXPECT_LE(n, outSize);
    out.resize(n);
    return out;
}

struct DecodeCase {
    const char* what;
    std::string in;
    size_t outSize;
    std::string expected;
};

TEST(LzssDecode, HandWrittenStreams) {
    using vlmtest::Bytes;
    const DecodeCase cases[] = {
        {"two literals, then a match of 4 on its own output", Bytes({0x03, 0x41, 0x42, 0xEE, 0xF1}),
         6, "ABABAB"},
        {"match inside the initial zero fill", Bytes({0x00, 0x00, 0x02}), 5, std::string(5, '\0')},
        {"literal and a match of 18 overlapping itself", Bytes({0x01, 0x41, 0xEE, 0xFF}), 19,
         std::string(19, 'A')},
        {"flag 0xFF: eight literals",
         std::string("\xFF"
                     "abcdefgh"),
         8, "abcdefgh"},
        {"second flag byte after eight items",
         std::string("\xFF"
                     "abcdefgh"
                     "\x01z"),
         9, "abcdefghz"},
        {"empty input", "", 4, ""},
        {"flag byte alone", Bytes({0x00}), 4, ""},
        {"literal missing after its flag", Bytes({0x01}), 4, ""},
        {"match missing its second byte gives nothing", Bytes({0x01, 0x41, 0xEE}), 19, "A"},
        {"output full stops a literal run",
         std::string("\xFF"
                     "abcdefgh"),
         3, "abc"},
        {"output full cuts a match", Bytes({0x01, 0x41, 0xEE, 0xFF}), 5, "AAAAA"},
        {"zero-sized output", Bytes({0x01, 0x41}), 0, ""},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Buffer out = DecodeGuarded(ToBuffer(c.in), c.outSize);
        EXPECT_EQ(std::string(out.begin(), out.end()), c.expected);
    }
}

TEST(LzssDecode, MatchesDistantRingPositionsAfterWrapping) {
    // 5000 literals fill the ring more than once; a match at ring position 0
    // then copies the byte written 4096 positions earlier, not the zero fill.
    Buffer in;
    Buffer expected;
    for (int i = 0; i < 5000; ++i) {
        if (i % 8 == 0)
            in.push_back(0xFF);
        in.push_back(static_cast<uint8_t>(i * 7 + 1));
        expected.push_back(static_cast<uint8_t>(i * 7 + 1));
    }
    in.push_back(0x00);
    in.push_back(0x00); // ring position 0
    in.push_back(0x0F); // length 18
    const Buffer out = DecodeGuarded(in, expected.size() + 18);
    const Buffer reference = RingDecode(in, expected.size() + 18);
    ASSERT_EQ(out.size(), reference.size());
    EXPECT_EQ(out, reference);
    // Ring position 0 was last written at output position 4114 (4078 + 4114
    // wraps to 4096 * 2).
    ASSERT_EQ(out.size(), 5018u);
    for (size_t k = 0; k < 18; ++k)
        EXPECT_EQ(out[5000 + k], expected[4114 + k]) << k;
}

TEST(LzssDecode, AgreesWithTheRingDecoderOnArbitraryStreams) {
    // Every byte string is a stream; the output-based decoder must give what
    // the ring gives for any of them, whatever the output limit.
    std::mt19937 rng(12345);
    for (int round = 0; round < 400; ++round) {
        const size_t inSize = rng() % 3000;
        Buffer in(inSize);
        for (auto& b : in)
            b = static_cast<uint8_t>(rng());
        // Bias some rounds towards matches and short distances.
        if (round % 3 == 0) {
            for (size_t k = 0; k < in.size(); k += 17)
                in[k] = static_cast<uint8_t>(rng() & 0x0F);
        }
        const size_t limits[] = {0, 1, inSize / 2, inSize * 9, inSize * 20 + 7};
        for (size_t outSize : limits) {
            SCOPED_TRACE(testing::Message() << "round " << round << " limit " << outSize);
            ASSERT_EQ(DecodeGuarded(in, outSize), RingDecode(in, outSize));
        }
    }
}

TEST(LzssDecode, StepsOfAnySizeGiveTheBytesOfOneDecode) {
    // A decoder stopped anywhere, inside a match or a flag group too, goes on
    // to the same bytes, also when the steps end in the ring's zero fill.
    std::mt19937 rng(99);
    for (int round = 0; round < 200; ++round) {
        Buffer in(rng() % 2000);
        for (auto& b : in)
            b = static_cast<uint8_t>(rng());
        if (round % 2 == 0) {
            for (size_t k = 0; k < in.size(); k += 17)
                in[k] = static_cast<uint8_t>(rng() & 0x0F);
        }
        const size_t outSize = in.size() * (round % 3 == 0 ? 9 : 2) + 5;
        const Buffer expected = RingDecode(in, outSize);
        const size_t maxStep = round % 4 == 0 ? 3 : 400;
        lzss::Decoder decoder(in.data(), in.size());
        Buffer out(outSize);
        size_t done = 0;
        while (done < outSize) {
            const size_t end = std::min(outSize, done + 1 + rng() % maxStep);
            const size_t got = decoder.Continue(out.data(), done, end);
            ASSERT_LE(got, end);
            done = got;
            if (got < end)
                break; // the stream has ended
        }
        EXPECT_EQ(decoder.Continue(out.data(), done, outSize), done) << "round " << round;
        out.resize(done);
        ASSERT_EQ(out, expected) << "round " << round;
    }
}

TEST(LzssDecode, NeverProducesMoreThanNineBytesPerInputByte) {
    // All matches of 18 bytes: the densest possible stream.
    Buffer in;
    for (int group = 0; group < 4; ++group) {
        in.push_back(0x00);
        for (int k = 0; k < 8; ++k) {
            in.push_back(0x00);
            in.push_back(0x0F);
        }
    }
    const size_t n = DecodeGuarded(in, 1 << 20).size();
    EXPECT_EQ(n, 4u * 8u * 18u);
    EXPECT_LE(n, lzss::MaxDecodedSize(in.size()));
}

Buffer MakeData(const std::string& kind, size_t size, std::mt19937& rng) {
    Buffer data(size);
    for (size_t i = 0; i < size; ++i) {
        if (kind == "random") {
            data[i] = static_cast<uint8_t>(rng());
        } else if (kind == "zeros") {
            data[i] = 0;
        } else if (kind == "rgb") {
            // 24-bit pixels: flat areas and a gradient, rows of 640 pixels.
            const size_t pixel = i / 3;
            const size_t x = pixel % 640;
            const size_t channel = i % 3;
            data[i] = x < 200 ? static_cast<uint8_t>(40 * channel)
                              : static_cast<uint8_t>((x * (channel + 1) + pixel / 640) / 3);
        } else if (kind == "text") {
            static const char words[] = "the quick brown fox jumps over the lazy dog\r\n";
            data[i] = (rng() % 50 == 0) ? static_cast<uint8_t>('A' + rng() % 26)
                                        : static_cast<uint8_t>(words[i % (sizeof words - 1)]);
        } else { // runs of random lengths and bytes
            data[i] = static_cast<uint8_t>((i / (1 + (i % 37))) & 0xFF);
        }
    }
    return data;
}

TEST(LzssEncode, RoundTripsEveryKindSizeAndLevel) {
    std::mt19937 rng(7);
    const char* kinds[] = {"random", "zeros", "rgb", "text", "runs"};
    const size_t sizes[] = {0, 1, 2, 3, 17, 18, 19, 4095, 4096, 4097, 8192, 1 << 20};
    for (const char* kind : kinds) {
        for (size_t size : sizes) {
            const Buffer data = MakeData(kind, size, rng);
            for (int level = 0; level <= 2; ++level) {
                if (size == (1 << 20) && level != 1)
                    continue; // the default level on the large size is enough
                SCOPED_TRACE(testing::Message() << kind << " size " << size << " level " << level);
                const Buffer packed = lzss::Encode(data.data(), data.size(), level);
                ASSERT_EQ(DecodeGuarded(packed, size), data);
                if (size <= 8192) {
                    ASSERT_EQ(RingDecode(packed, size), data);
                }
            }
        }
    }
}

TEST(LzssEncode, UsesTheZeroFillAndRepeats) {
    // Eighteen zeros at the start are one match into the ring's zero fill.
    const Buffer zeros(18, 0);
    EXPECT_EQ(lzss::Encode(zeros.data(), zeros.size()).size(), 3u);

    // A block repeated at the largest distance the ring allows packs the
    // second copy as matches: far less than one byte per byte.
    std::mt19937 rng(3);
    Buffer twice(4096);
    for (auto& b : twice)
        b = static_cast<uint8_t>(rng());
    twice.insert(twice.end(), twice.begin(), twice.end());
    const Buffer packed = lzss::Encode(twice.data(), twice.size());
    EXPECT_LT(packed.size(), 4096u + 4096u / 8u + 4096u / 4u);
    EXPECT_EQ(DecodeGuarded(packed, twice.size()), twice);

    // Random bytes never grow by more than one flag byte per eight.
    const Buffer noise = MakeData("random", 10000, rng);
    EXPECT_LE(lzss::Encode(noise.data(), noise.size()).size(), 10000u + 10000u / 8u + 1u);
}

} // namespace
