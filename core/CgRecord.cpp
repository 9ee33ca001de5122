/*
 * Turns stored settings values into a parity-checked array of words and adds pictures to it.
 * UnlockAlbumPicture takes a page and number from a text, then passes the store a callback that
 * rebuilds the record, checks it, sets the bit and returns every word. ReadRecord uses the same
 * conversion, and no record is cached between calls.
 */
#include "core/CgRecord.h"

#include <bit>
#include <utility>

#include "core/script/ScriptText.h"
#include "platform/Registry.h"

namespace cg {
namespace {

constexpr uint32_t kParityBit = 0x80000000u;
constexpr uint32_t kPictureBits = 0x7FFFFFFFu;

std::string ValueName(int index) {
    return {char('0' + index / 10), char('0' + index % 10)};
}

uint32_t RowParity(uint32_t word) {
    // Bits 0 and 2 alone give 0; adding bit 1 makes three, so bit 31 is set and the word becomes
    // 0x80000007.
    return (std::popcount(word & kPictureBits) & 1) ? kParityBit : 0;
}

// Bit 31 of each page word is XORed in too, so the row parities must be final before this runs.
uint32_t ColumnParity(const Record& r) {
    uint32_t x = 0;
    for (int g = 0; g < kPages; ++g)
        x ^= r[g];
    return x;
}

int DigitsOf(std::string_view field) {
    int value = 0;
    for (const char c : field) {
        if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0');
    }
    return value;
}

platform::RegDwords ValuesOf(const Record& r) {
    platform::RegDwords values;
    for (int i = 0; i < kWords; ++i)
        values.emplace_back(ValueName(i), r[i]);
    return values;
}

} // namespace

const char* const kRecordKey = "Software\\Kestrin\\VLM Album\\Album";

// An all-zero record passes, so a first picture can be added where nothing is stored yet.
bool IsValid(const Record& r) {
    for (int g = 0; g < kPages; ++g) {
        if ((r[g] & kParityBit) != RowParity(r[g]))
            return false;
    }
    return r[kPages] == ColumnParity(r);
}

void SetPicture(Record& r, int page, int number) {
    r[page] |= uint32_t{1} << number;
    for (int g = 0; g < kPages; ++g)
        r[g] = (r[g] & kPictureBits) | RowParity(r[g]);
    r[kPages] = ColumnParity(r);
}

bool ParsePictureName(std::string_view text, int& page, int& number) {
    const std::size_t at = script::Find(text, "LVCG");
    if (at == std::string_view::npos)
        return false;
    const std::string_view rest = text.substr(at + 4);
    page = DigitsOf(rest.substr(0, 2));
    // substr throws when its start lies past the end, hence the clamp: "LVCG3" gives page 3,
    // number 0, and "LVCG0312" gives page 3, number 12.
    number = DigitsOf(rest.substr(rest.size() < 2 ? rest.size() : 2, 2));
    return true;
}

Record RecordFromValues(const platform::RegKeyValues& values) {
    Record r{};
    for (const platform::RegNamedValue& v : values) {
        const std::vector<uint8_t>& data = v.value.data;
        // Keeps the shift below at 24 or less; shifting a 32-bit word by 32 is undefined.
        if (data.size() > 4)
            continue;
        for (int i = 0; i < kWords; ++i) {
            if (v.name == ValueName(i)) {
                for (std::size_t b = 0; b < data.size(); ++b)
                    r[i] |= uint32_t{data[b]} << (8 * b);
            }
        }
    }
    return r;
}

std::optional<Record> ReadRecord() {
    platform::RegKeyValues values;
    if (platform::RegReadKeyValues(kRecordKey, values) == platform::RegReadStatus::Failed)
        return std::nullopt;
    return RecordFromValues(values);
}

} // namespace cg

bool UnlockAlbumPicture(const std::string& text) {
    int page = 0;
    int number = 0;
    if (!cg::ParsePictureName(text, page, number))
        return true;
    // Two digits are never negative, so upper bounds suffice. Page 12 would hit the column word,
    // number 31 the parity bit.
    if (page >= cg::kPages || number >= cg::kPictures)
        return false;
    // Read, checked and rewritten in one transaction on what is stored when the write
    // happens; all thirteen values go in at once, so that no reader ever sees half a record.
    const platform::RegWriteResult result = platform::RegUpdateDwords(
        cg::kRecordKey,
        [page, number](const platform::RegKeyValues& stored) -> std::optional<platform::RegDwords> {
            cg::Record record = cg::RecordFromValues(stored);
            if (!cg::IsValid(record))
                return std::nullopt;
            cg::SetPicture(record, page, number);
            return cg::ValuesOf(record);
        });
    return result != platform::RegWriteResult::Unchanged;
}
