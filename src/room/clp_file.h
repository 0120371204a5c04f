#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/write_status.h"
#include "room/clipboard_slot.h"
#include "room/tile_clipboard.h"

// The clip file (.CLP): the active clip's cells in their stored order, 772 bytes, no header,
// every value little-endian:
//   [0, 512)    256 tile words, cell 0 first, cell = column + row x 16
//   [512, 768)  256 BTS bytes in the same order
//   [768, 770)  preview width in pixels (signed; 14 a column, 14 to 224)
//   [770, 772)  preview height in pixels (signed; 14 a row, 14 to 224)
// All 256 cells are written, also those outside the clip's rectangle. Neither the mask nor the
// flip boxes are kept: a clip saved mirrored loads in its mirrored order, unflipped, whole.

inline constexpr size_t kClpTilesAt = 0;
inline constexpr size_t kClpBtsAt = 512;
inline constexpr size_t kClpWidthAt = 768;
inline constexpr size_t kClpHeightAt = 770;
inline constexpr size_t kClpFileSize = 772;

// The file dialogs' filter and the folder they open in.
inline constexpr const char* kClipFileFilter = "Clipboards|*.CLP";
std::filesystem::path ClipFileFolder(); // Files/Clipboard/ under the program folder

std::array<uint8_t, kClpFileSize> EncodeClipFile(const ClipboardSlot& clip);

struct ClipFileDecode {
    std::optional<ClipboardSlot> Clip; // nullopt: refused, Message says why
    std::string Message;
};

// Reads a clip from the bytes of a file: fewer than 772 bytes, or a width or height that is
// not 14 to 224 in steps of 14, is refused (bytes past 772 are ignored). The clip read has the
// mask of a fresh clip ($FFFF inside its rectangle) and no flips.
ClipFileDecode DecodeClipFile(std::span<const uint8_t> bytes);

// "Save Clip": writes the active clip to `path` (the name as chosen), exactly 772 bytes,
// replacing the file whole only once the new one is written. An empty clip is not saved: its
// file could not be loaded again.
[[nodiscard]] WriteStatus SaveClip(const TileClipboard& clip, const std::filesystem::path& path);

// "Load Clip": replaces the active clip's cells and size with the file's and resets its mask
// to the loaded rectangle; both flip boxes become unchecked without mirroring and the active
// slot's flip fields 0. A refused file changes nothing. The window then shows the boxes (with
// SettingCheckBoxes raised) and draws the preview (DrawClipPreview, MarkClipMaskedCells).
[[nodiscard]] WriteStatus LoadClip(TileClipboard& clip, const std::filesystem::path& path);
