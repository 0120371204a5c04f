/*
 * Works out which picture marks an enemy or a PLM on the room canvas, and where and how large it
 * is drawn. Both placement functions look up the picture by id, let Sized scale it to the view's
 * tile size, and then set the corner themselves. Enemies are placed by signed pixel position and
 * centred, PLMs by whole tiles from their top-left corner.
 */
#include "room/markers.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>

#include "core/app_paths.h"
#include "core/byte_order.h"
#include "core/file_services.h"
#include "core/hex_address.h"
#include "platform/file_door.h"
#include "room/plm_offsets.h"
#include "room/room_header.h"

namespace {

// Tile bytes from $F8 up are the 8 tiles left of or above the room.
constexpr int kFirstNegativeTile = 0xF8;

// A GIF's logical screen size: bytes 6-9 after the "GIF87a" or "GIF89a" signature.
std::optional<std::pair<int, int>> GifScreenSize(const std::filesystem::path& file) {
    // Through the door: a pipe or folder at the name is no GIF rather than a hang.
    const DoorRead read = ReadThroughDoor(file, FileOwner::User, kNoFileLimit);
    std::array<unsigned char, 10> head{};
    // The length is tested before the copy, which would otherwise read past the end of a short
    // file.
    if (!read.Ok() || read.Bytes->size() < head.size()) return std::nullopt;
    std::copy_n(read.Bytes->begin(), head.size(), head.begin());
    const std::string_view signature(reinterpret_cast<const char*>(head.data()), 6);
    if (signature != "GIF87a" && signature != "GIF89a") return std::nullopt;
    // GIF stores these two words low byte first, so the ten bytes in head hold the signature and
    // the whole size.
    const int width = WordAt(head, 6);
    const int height = WordAt(head, 8);
    if (width == 0 || height == 0) return std::nullopt;
    return std::make_pair(width, height);
}

// A file that is no GIF, or gives a zero size, counts as missing, so the caller can fall back to
// another picture.
std::optional<MarkerPicture> ReadablePicture(const std::filesystem::path& folder, const std::string& name) {
    const auto file = ResolveCaseInsensitive(folder, name);
    if (!NonEmptyFileExists(file)) return std::nullopt;
    const auto size = GifScreenSize(file);
    if (!size) return std::nullopt;
    return MarkerPicture{file, size->first, size->second};
}

// The picture's size stretched from 16-pixel tiles to the view's tile size.
int Stretched(int pixels, int tileSize) {
    // Adding half a tile rounds to the nearest pixel: 5 pixels at tile size 8 give (40 + 8) / 16 =
    // 3.
    return (pixels * tileSize + kGamePixelsPerTile / 2) / kGamePixelsPerTile;
}

// Plain division rounds toward zero and would shift markers left of or above the room. Here -1 /
// 16 gives -1, not 0. The divisor must be positive.
int FloorDiv(int value, int divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// Left and Top stay 0 here; the caller sets them, using the stretched size where it centres.
MarkerPlacement Sized(MarkerPicture picture, int tileSize) {
    MarkerPlacement placement;
    placement.Width = Stretched(picture.Width, tileSize);
    placement.Height = Stretched(picture.Height, tileSize);
    placement.Picture = std::move(picture);
    placement.Shown = tileSize != kScrollViewTileSize;
    return placement;
}

int SignedTile(uint8_t tile) {
    return tile >= kFirstNegativeTile ? tile - 256 : tile;
}

} // namespace

MarkerPicture FindMarkerPicture(const std::filesystem::path& folder, uint16_t id) {
    if (auto own = ReadablePicture(folder, HexPad(id, 4) + ".gif")) return *own;
    if (auto unknown = ReadablePicture(folder, kUnknownMarkerPicture)) return *unknown;
    return {};
}

MarkerPlacement EnemyMarkerPlacement(const EnemyPopulationEntry& entry, int tileSize,
                                     const std::filesystem::path& enemiesFolder) {
    MarkerPlacement placement = Sized(FindMarkerPicture(enemiesFolder, entry.Species), tileSize);
    const int x = static_cast<int16_t>(entry.X);
    const int y = static_cast<int16_t>(entry.Y);
    // With X = $FFF8 (-8), tile size 32 and a 16-pixel picture, this is -256 / 16 - 32 / 2 = -32.
    placement.Left = FloorDiv(x * tileSize, kGamePixelsPerTile) - placement.Width / 2;
    placement.Top = FloorDiv(y * tileSize, kGamePixelsPerTile) - placement.Height / 2;
    return placement;
}

MarkerPlacement PLMMarkerPlacement(const PLMEntry& entry, int tileSize,
                                   const std::filesystem::path& plmFolder,
                                   const std::vector<std::string>& offsetLines) {
    MarkerPlacement placement = Sized(FindMarkerPicture(plmFolder, entry.Id), tileSize);
    const PLMMarkerShift shift = FindPLMMarkerShift(offsetLines, entry.Id);
    // X = $FF is tile -1; with a shift of 1 and tile size 16 the marker starts at (-1 - 1) * 16 =
    // -32.
    placement.Left = (SignedTile(entry.X) - shift.Left) * tileSize;
    placement.Top = (SignedTile(entry.Y) - shift.Up) * tileSize;
    return placement;
}
