// The CG-unlock record: which event pictures the player has seen, kept in
// the settings store for the album viewer. Thirteen DWORD values "00".."12"
// under "Software\Kestrin\VLM Album\Album": one per heroine page (bit n =
// picture n seen, bit 31 = even parity of bits 0..30) and a column-parity
// word "12" (bit b = XOR of bit b of the twelve page words). A record that
// breaks either parity is invalid and is never written again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Registry.h"

namespace cg {

constexpr int kPages = 12;
constexpr int kPictures = 31; // numbers 0..30
constexpr int kWords = kPages + 1;
using Record = std::array<uint32_t, kWords>;

// "Software\Kestrin\VLM Album\Album".
extern const char* const kRecordKey;

// True when every page word has even parity and word 12 is the XOR of them.
bool IsValid(const Record& record);
// Sets picture number of page and recomputes both parities. The caller
// checks the ranges.
void SetPicture(Record& record, int page, int number);

// Finds the first "LVCG" in text and reads the page and number from the two
// bytes after it and the two after those (the plain digits among them; none
// counts as 0). False when the text holds no "LVCG".
bool ParsePictureName(std::string_view text, int& page, int& number);

// The one reading of the record, the game's and the album viewer's: each
// value "00".."12", whatever its type, is the little-endian word of its data
// when they are at most 4 bytes (a string's data end with its terminating
// zero, so "abc" reads 0x00636261); longer data and a missing value read 0.
Record RecordFromValues(const platform::RegKeyValues& values);

// Reads the record from the settings store: a key or value that is absent
// reads as 0. Nullopt when the store could not be read (busy, unreadable),
// which must never be taken for an empty record.
std::optional<Record> ReadRecord();

} // namespace cg

// Records the picture that text names as seen. True when the text names no
// picture or the picture was recorded, or will be: a store that another
// program holds keeps the picture pending, and it is added to what is stored
// when it can be written, so that the record only grows (a store that cannot
// be written at all records nothing). False when nothing was written because
// the record is invalid or the page or number is out of range.
bool UnlockAlbumPicture(const std::string& text);
