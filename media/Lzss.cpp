#include "media/Lzss.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace lzss {

namespace {

// The decoder works on the output directly instead of on a ring. The ring
// index the write position has reached after o bytes is (kRingStart + o) mod
// 4096, and ring index i holds the byte written there last, so a match at ring
// position p copies from a fixed distance d = 1..4096 behind the write
// position; before anything was written there, the ring's zero fill.
inline size_t MatchDistance(size_t outPos, uint32_t ringPos) {
    const size_t ringWrite = (kRingStart + outPos) & (kRingSize - 1);
    return ((ringWrite - ringPos - 1) & (kRingSize - 1)) + 1;
}

// Copies a match of len bytes from distance d; the bytes before the start of
// the output are the ring's zeros. Byte by byte where the match overlaps its
// own output, so short distances repeat.
inline void CopyMatchChecked(uint8_t* out, size_t o, size_t d, size_t len) {
    if (d > o) {
        const size_t zeros = std::min(len, d - o);
        std::memset(out + o, 0, zeros);
        for (size_t k = zeros; k < len; ++k) {
            out[o + k] = out[o + k - d];
        }
        return;
    }
    const uint8_t* src = out + o - d;
    if (d == 1) {
        std::memset(out + o, src[0], len);
    } else if (d >= len) {
        std::memcpy(out + o, src, len);
    } else {
        for (size_t k = 0; k < len; ++k) {
            out[o + k] = src[k];
        }
    }
}

// As CopyMatchChecked, for a write position with at least kFastRoom bytes of
// room: copies go in 8-byte chunks and may run up to 6 bytes past len (those
// bytes are rewritten by the items that follow).
constexpr size_t kFastRoom = 24;

inline void Copy8(uint8_t* to, const uint8_t* from) {
    uint64_t v;
    std::memcpy(&v, from, 8);
    std::memcpy(to, &v, 8);
}

inline void CopyMatchFast(uint8_t* out, size_t o, size_t d, size_t len) {
    if (d > o) {
        CopyMatchChecked(out, o, d, len);
        return;
    }
    uint8_t* dst = out + o;
    if (d >= 8) {
        // Each chunk's source lies wholly in bytes already written.
        Copy8(dst, dst - d);
        Copy8(dst + 8, dst + 8 - d);
        if (len > 16) {
            Copy8(dst + 16, dst + 16 - d);
        }
        return;
    }
    if (d == 1) {
        std::memset(dst, dst[-1], kMaxMatch);
        return;
    }
    // A short period (2 to 7 bytes) repeats byte by byte.
    for (size_t k = 0; k < len; ++k) {
        dst[k] = (dst - d)[k];
    }
}

inline uint32_t MatchRingPos(uint8_t b0, uint8_t b1) {
    return b0 | (static_cast<uint32_t>(b1 & 0xF0) << 4);
}

inline size_t MatchLength(uint8_t b1) {
    return (b1 & 0x0F) + kMinMatch;
}

// The longest flag group: one flag byte and eight two-byte matches in, eight
// matches of kMaxMatch bytes out (the last with its chunk overrun).
constexpr size_t kGroupIn = 1 + 8 * 2;
constexpr size_t kGroupOut = 7 * kMaxMatch + kFastRoom;

} // namespace

size_t Decode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
    return Decoder(in, inSize).Continue(out, 0, outSize);
}

size_t Decoder::Continue(uint8_t* out, size_t pos, size_t end) {
    const uint8_t* const in = m_in;
    const size_t inSize = m_inSize;
    size_t i = m_inPos;
    size_t o = pos;
    unsigned flags = m_flags;
    int items = m_itemsLeft;
    if (m_matchLeft > 0) {
        // The rest of the match the last step was cut off in.
        const size_t len = std::min(m_matchLeft, end - o);
        CopyMatchChecked(out, o, m_matchDistance, len);
        o += len;
        m_matchLeft -= len;
    }
    while (o < end) {
        if (items == 0) {
            // Whole groups while neither end can be reached inside one.
            while (inSize - i >= kGroupIn && end - o >= kGroupOut) {
                unsigned group = in[i++];
                for (int item = 0; item < 8; ++item, group >>= 1) {
                    if (group & 1) {
                        out[o++] = in[i++];
                    } else {
                        const uint8_t b0 = in[i];
                        const uint8_t b1 = in[i + 1];
                        i += 2;
                        const size_t len = MatchLength(b1);
                        CopyMatchFast(out, o, MatchDistance(o, MatchRingPos(b0, b1)), len);
                        o += len;
                    }
                }
            }
            if (i >= inSize) {
                break;
            }
            flags = in[i++];
            items = 8;
            continue;
        }
        // Near either end: one item at a time, every byte checked.
        if (flags & 1) {
            if (i >= inSize) {
                break;
            }
            out[o++] = in[i++];
        } else {
            if (inSize - i < 2) {
                break; // a match missing a byte gives nothing
            }
            const uint8_t b0 = in[i];
            const uint8_t b1 = in[i + 1];
            i += 2;
            const size_t len = MatchLength(b1);
            const size_t distance = MatchDistance(o, MatchRingPos(b0, b1));
            const size_t now = std::min(len, end - o);
            CopyMatchChecked(out, o, distance, now);
            o += now;
            m_matchDistance = distance;
            m_matchLeft = len - now;
        }
        flags >>= 1;
        --items;
    }
    m_inPos = i;
    m_flags = flags;
    m_itemsLeft = items;
    return o;
}

namespace {

// Hash-chain match finder over the input preceded by kMaxMatch zero bytes,
// which stand for the ring's initial zero fill (reachable while the distance
// stays within the ring).
class Encoder {
public:
    Encoder(const uint8_t* data, size_t size, int level)
        : m_buf(kPad + size, 0), m_end(kPad + size), m_maxChain(ChainLength(level)),
          m_lazy(level >= 1), m_head(kHashSize, kNone), m_prev(kRingSize, kNone) {
        if (size > 0) {
            std::memcpy(m_buf.data() + kPad, data, size);
        }
        m_out.reserve(size + size / 8 + 16);
    }

    std::vector<uint8_t> Run() {
        size_t pos = kPad;
        Match cur = Find(pos);
        while (pos < m_end) {
            if (cur.length < kMinMatch) {
                EmitLiteral(m_buf[pos]);
                cur = Find(++pos);
                continue;
            }
            if (m_lazy && cur.length < kMaxMatch && pos + 1 < m_end) {
                const Match next = Find(pos + 1);
                if (next.length > cur.length) {
                    EmitLiteral(m_buf[pos]);
                    ++pos;
                    cur = next;
                    continue;
                }
            }
            EmitMatch(pos, cur);
            pos += cur.length;
            cur = Find(pos);
        }
        return std::move(m_out);
    }

private:
    struct Match {
        size_t length = 0;
        size_t distance = 0;
    };

    static constexpr size_t kPad = kMaxMatch;
    static constexpr size_t kHashBits = 15;
    static constexpr size_t kHashSize = size_t{1} << kHashBits;
    static constexpr size_t kNone = std::numeric_limits<size_t>::max();

    static int ChainLength(int level) {
        if (level <= 0) {
            return 8;
        }
        return level == 1 ? 48 : 512;
    }

    size_t Hash(size_t at) const {
        const uint32_t key = m_buf[at] | (m_buf[at + 1] << 8) | (m_buf[at + 2] << 16);
        return (key * 2654435761u) >> (32 - kHashBits);
    }

    // Enters every position before upTo into the chains.
    void InsertUpTo(size_t upTo) {
        for (; m_inserted < upTo; ++m_inserted) {
            if (m_inserted + 2 >= m_end) {
                continue;
            }
            const size_t h = Hash(m_inserted);
            m_prev[m_inserted & (kRingSize - 1)] = m_head[h];
            m_head[h] = m_inserted;
        }
    }

    // The longest earlier match for the bytes at pos (length 0 if none of at
    // least kMinMatch).
    Match Find(size_t pos) {
        InsertUpTo(pos);
        Match best;
        const size_t maxLen = std::min<size_t>(kMaxMatch, m_end - pos);
        if (maxLen < kMinMatch) {
            return best;
        }
        const uint8_t* here = m_buf.data() + pos;
        size_t cand = m_head[Hash(pos)];
        for (int chain = m_maxChain; chain > 0 && cand != kNone; --chain) {
            const size_t distance = pos - cand;
            if (cand >= pos || distance > kRingSize) {
                break;
            }
            const uint8_t* there = m_buf.data() + cand;
            if (there[best.length] == here[best.length]) {
                size_t len = 0;
                while (len < maxLen && there[len] == here[len]) {
                    ++len;
                }
                if (len > best.length) {
                    best = {len, distance};
                    if (len == maxLen) {
                        break;
                    }
                }
            }
            cand = m_prev[cand & (kRingSize - 1)];
        }
        if (best.length < kMinMatch) {
            best = {};
        }
        return best;
    }

    void BeginItem() {
        if (m_bits == 8) {
            m_flagAt = m_out.size();
            m_out.push_back(0);
            m_bits = 0;
        }
    }

    void EmitLiteral(uint8_t byte) {
        BeginItem();
        m_out[m_flagAt] |= static_cast<uint8_t>(1u << m_bits);
        ++m_bits;
        m_out.push_back(byte);
    }

    void EmitMatch(size_t pos, const Match& match) {
        BeginItem();
        ++m_bits;
        // The source's ring index; positions in the zero pad wrap to the
        // unwritten part of the ring.
        const size_t outPos = pos - kPad;
        const uint32_t ringPos =
            static_cast<uint32_t>((kRingStart + outPos - match.distance) & (kRingSize - 1));
        m_out.push_back(static_cast<uint8_t>(ringPos & 0xFF));
        m_out.push_back(static_cast<uint8_t>(((ringPos >> 8) << 4) | (match.length - kMinMatch)));
    }

    std::vector<uint8_t> m_buf;
    size_t m_end;
    int m_maxChain;
    bool m_lazy;
    std::vector<size_t> m_head;
    std::vector<size_t> m_prev;
    size_t m_inserted = 0;
    std::vector<uint8_t> m_out;
    size_t m_flagAt = 0;
    int m_bits = 8;
};

} // namespace

std::vector<uint8_t> Encode(const uint8_t* data, size_t size, int level) {
    return Encoder(data, size, level).Run();
}

} // namespace lzss
