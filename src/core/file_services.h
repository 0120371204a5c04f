#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/rom_profile.h"
#include "platform/write_status.h"

// Small file, path and array services shared by every subsystem. None keeps state.

// Whether the path names an existing folder. Never fails: unreadable means false.
bool FolderExists(const std::filesystem::path& path);

// Whether the path names a file longer than 0 bytes. An empty file is deleted as it is tested,
// so an empty override never hides its default; a missing file stays missing. Folders are
// neither counted nor touched, and a link (to an empty file too) is never removed. Never fails:
// any error means false.
bool NonEmptyFileExists(const std::filesystem::path& path);
// The same test for a file the user chose (a ROM): an empty file is left as it is.
bool FileHasBytes(const std::filesystem::path& path);

// Deletes a file before it is rewritten. A missing file in an existing folder is success; a
// missing folder, a folder in place of the file or a file that cannot be removed is a failure.
[[nodiscard]] WriteStatus DeleteFileIfAny(const std::filesystem::path& path);

// A table's line as the task log quotes it: its first kQuotedLineLength characters, "..." after
// them when the line is longer, so a long line never reaches the log (or a saved log) whole.
inline constexpr size_t kQuotedLineLength = 16;
std::string QuotedLineStart(std::string_view line);

// Whether the task log may quote the lines of the table at `path`: not when it is a link to a
// file others may not read (a private file reached by a link), whose lines are then named by
// their number alone.
bool MayQuoteTableLines(const std::filesystem::path& path);

// The text after the last '\' or '/' of a path; without its last 4 characters (a dot and a
// 3-letter extension, whatever the extension really is) unless keepExtension.
std::string FileNameFromPath(std::string_view path, bool keepExtension);

// The open ROM's path without its last 4 characters (its extension with the dot) followed by
// the suffix: the name of every export and report beside the ROM.
std::string RomSiblingPath(const RomProfile& profile, std::string_view suffix);

// The text itself when it has at most maxLen characters; else its first headLen characters,
// "... " and its last tailLen characters. Characters are counted as UTF-8 code points, so a
// name is never cut inside a character.
std::string ShortenText(std::string_view text, size_t maxLen, size_t headLen, size_t tailLen);

// The shortenings of the captions and task-log lines; head + 4 + tail = max, so a shortened
// text is exactly max characters long.
struct ShortenWidths {
    size_t maxLen;
    size_t headLen;
    size_t tailLen;
};
inline constexpr ShortenWidths kShortenLongPath = {50, 21, 25};   // ROM, patch and compared paths
inline constexpr ShortenWidths kShortenMediumPath = {43, 17, 22}; // raw and compressed data files
inline constexpr ShortenWidths kShortenShortPath = {34, 13, 17};  // the index search's ROM path
std::string ShortenText(std::string_view text, ShortenWidths widths);

// When count is above 0, destination becomes elements 0..count-1 of source; otherwise it is
// left as it was. A count beyond the source leaves destination as it was and returns false.
bool CopyByteArray(std::span<const uint8_t> source, int64_t count, std::vector<uint8_t>& destination);
