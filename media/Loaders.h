// Loaders that turn a path below the data folder ("<data>Bmp\TITLE.BMP") into
// something usable: a text entry into a string, a bitmap entry into a CBitmap,
// an Ogg entry into a temporary file the decoder can open. Each load opens its
// own archive for that one load (reading shared, writing by others denied),
// reports failure only by its result and shows nothing.
//
// What an entry may claim is bounded by what its kind of data can need, so
// that no archive, however crafted, makes a load cost more than its limit
// (and decoding allocates only as the stream gives bytes, see ArchiveFile.h):
// - texts (scripts and data texts): kMaxTextEntryBytes; the longest script
//   is a few tens of kilobytes;
// - sounds (Ogg music and voices): kMaxSoundEntryBytes, some twenty minutes
//   of music;
// - pictures: by the headers, decoded and checked before the rest: at most
//   kDibMaxSide pixels each way, and no more bytes than the headers, a full
//   colour table, the pixel rows and kBitmapTrailingBytes (MaxBitmapFileBytes):
//   48 MiB and a little for the largest picture accepted.
// A larger claim fails the load as a damaged entry would.
#pragma once

#include <cstdint>
#include <string>

#include "media/Bitmap.h"

class wxWindow;

constexpr uint64_t kMaxTextEntryBytes = uint64_t{4} << 20;
constexpr uint64_t kMaxSoundEntryBytes = uint64_t{32} << 20;

// Fills text with the entry's bytes (code page 932 as stored), cut at the first
// NUL. True when the archive could be opened: the text then holds the entry, or
// is empty when the archive has no such entry. False, with an empty text, when
// the archive cannot be opened or the entry cannot be read whole.
bool LoadTextFile(const std::string& path, std::string& text);

// Loads a bitmap entry into bitmap (see ParseBitmapFile for what is accepted).
// When the archive cannot be opened at all, the entry "DEFAULT.BMP" of the same
// folder is tried instead; an entry that the archive lacks fails at once. A
// refused picture leaves bitmap as it was; a failure after the old picture was
// dropped (out of memory) leaves it empty. False when window (or its native
// window) or bitmap is missing or the path is empty.
bool LoadBitmapFile(const wxWindow* window, const std::string& path, CBitmap* bitmap);
// The main view's picture loader; behaves as LoadBitmapFile.
bool LoadPictureFile(const wxWindow* window, const std::string& path, CBitmap* bitmap);
// The loading steps of LoadBitmapFile without the window, for code that has
// none (tools, tests).
bool LoadBitmapEntry(const std::string& path, CBitmap* bitmap);

// The folder that holds the temporary copies: a folder of this user's own
// (mode 0700) inside the temporary-file folder, created when missing. A
// folder of that name that another user owns, that is a link or that others
// may write to is never used; a fresh private folder is made instead. Ends
// with '/'; empty when no folder can be had.
std::string GetTempCopyFolder();

// The name of the temporary copy of an entry: the copy folder, the last folder
// name of path, its file name without extension, and ".TMP"
// ("<data>Sound\TITLE.ogg" -> "<copies>/SoundTITLE.TMP").
std::string TempCopyName(const std::string& path);

// Writes the entry to its temporary copy (an earlier copy of the same name is
// removed first; the new file is created exclusively, owner-only) and returns
// the copy's full path; an entry that the archive lacks gives an empty copy.
// Returns the empty text on failure.
std::string ExtractToTempFile(const std::string& path);

// Deletes the file named by path with its extension replaced by ".TMP", if
// one exists. Raises CFileException when it exists but cannot be deleted.
void DeleteTempFile(const std::string& path);

// True only when the archive that path names can be opened and has no such
// entry; a path whose archive does not exist is not missing by this test.
bool IsMissingFromArchive(const std::string& path);
