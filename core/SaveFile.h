// The save-file formats: this edition's ".vld" (written and read) and the
// Japanese edition's ".vsk" (read only), as pure functions over a plain state.
//
// ".vld", little-endian, no header: the day (u32); twelve heroine sections,
// each 28 day flags (u32), the score (u32) and 28 records (a u32 byte count
// and that many nibble-swapped bytes); the Japanese-edition album block
// (u32[12][20]); the album block (u32[12][26]). ".vsk" is the same without
// the last block. Files that break these rules are refused whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace save {

constexpr int kHeroines = 12;
constexpr int kDays = 28;
constexpr int kSlots = 26;
constexpr int kJapaneseFlags = 20;
constexpr std::size_t kMaxRecordBytes = 1024;
// A save without any day record.
constexpr std::size_t kEmptyVldBytes = 4948;
constexpr std::size_t kJapaneseBlockBytes = 4 * kHeroines * kJapaneseFlags; // 960
constexpr std::size_t kAlbumBlockBytes = 4 * kHeroines * kSlots;            // 1248

// What a save file holds: the start-of-day state and the day records.
struct SaveState {
    int day = 0;
    std::array<std::array<int, kDays>, kHeroines> dayFlags{};
    std::array<int, kHeroines> score{};
    std::array<std::array<int, kSlots>, kHeroines> cgSeen{}; // 0 or 1
    std::array<std::array<std::string, kDays>, kHeroines> records;
};

enum class FileKind { Vld, Vsk };

// Why a file was refused.
enum class ReadError {
    None,
    Truncated,     // a field reaches past the end of the file
    BadDay,        // the day index lies outside 0..27
    RecordTooLong, // a record count above 1024
    WrongSize,     // bytes follow where the file should end
    NotAFile,      // the path names no regular file (a folder, a pipe, a device)
};

// The bytes of a ".vld" file. Records longer than 1024 bytes are cut there
// (at a character boundary), so that every written file can be read back.
std::string WriteVld(const SaveState& state);

// Reads a file of the given kind into state. On any refusal state is left
// as it was and the reason is returned.
ReadError ReadSave(std::string_view bytes, FileKind kind, SaveState& state);

// The record text stored with its two 4-bit halves of every byte exchanged;
// the exchange is its own inverse.
std::string NibbleSwap(std::string_view text);

// The proposed name of a save of day 0..27: "VOSK" + date code + ".vld".
std::string ProposedFileName(int day);

// Largest file the reader accepts: every record at its longest.
constexpr std::size_t kMaxVldBytes = kEmptyVldBytes + kHeroines * kDays * kMaxRecordBytes;

// The kind of file a path names for loading at start-up: exactly ".vld" or
// ".vsk" after the last "."; nothing for any other ending (".VLD" included).
std::optional<FileKind> KindForLoadGame(std::string_view path);
// The kind for the Open command: ".vsk" exactly, anything else a ".vld".
FileKind KindForOpen(std::string_view path);
// The path with ".vld" added when its file name has no extension.
std::string WithDefaultExtension(const std::string& path);
// The folder part of a path, ending with its separator ("" when none).
std::string FolderOf(const std::string& path);

// Reads a save file from disk (read access only). The file is opened without
// waiting, so that a pipe or device of that name cannot block the program,
// and anything but a regular file is refused (NotAFile). False when it cannot
// be opened or read, or is refused; error tells which refusal.
bool ReadSaveFile(const std::string& path, FileKind kind, SaveState& state,
                  ReadError* error = nullptr);

// Writes bytes to path through a temporary file in the same folder that is
// then renamed over it, so that a failed write leaves any earlier file
// whole. A path that is a symbolic link writes its target (the link stays);
// a replaced file keeps its permissions. A file that exists but that the user
// may not write, or that is not a plain file, is refused. False on any
// failure (the temporary file is removed). Temporary files of earlier writes
// of the same save that were cut short (".NAME.PID.N", their process gone or
// started after them) are removed first.
bool WriteFileReplacing(const std::string& path, const std::string& bytes);

} // namespace save
