/*
 * Changes the open room's tile arrays in memory, finds new places for markers that lie off the
 * canvas, and formats two bar labels. The marker search combines the offscreen test with one
 * target place worked out from the view. Restoring from a backup is the longest path: the file
 * length gives the base, the base opens a reader, the state record yields a pointer, and the
 * pointer leads to a compressed block. Only a block that decodes replaces the open room's tiles.
 */
#include "room/room_tilemap_tools.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "core/hex_address.h"
#include "platform/codec.h"
#include "room/room_loader.h"
#include "room/undo_rings.h"

namespace {

// A marker this close to the canvas's right or bottom edge cannot be grabbed any more.
constexpr int kMarkerEdgeMargin = 4;
constexpr int kMarkerGrid = 8;

constexpr uint64_t kBackupSizeUnit = 0x1000;
constexpr int kBackupBaseWithoutHeader = 1;
constexpr int kBackupBaseWithHeader = 513;
// A level-data pointer names ROM: a bank from $80 and an address in the bank's upper half.
constexpr uint8_t kFirstRomBank = 0x80;
constexpr uint16_t kFirstRomAddress = 0x8000;

// The result is taken by value and handed back, so fields filled before the failure, such as
// RomBase or LevelDataPointer, still reach the caller beside the reason.
BackupTilemapRestore Refused(BackupTilemapRestore result, std::string why) {
    result.Ok = false;
    result.Message = std::move(why);
    return result;
}

} // namespace

// Fills in place and never resizes, so an empty Layer2 stays empty.
void ClearRoomTilemap(LevelData& level) {
    std::ranges::fill(level.Layer1, kNewLevelTile);
    std::ranges::fill(level.BTS, uint8_t{0});
    std::ranges::fill(level.Layer2, kNewLevelTile);
}

void AddLayer2(LevelData& level) {
    // The size comes from Layer1 so that both layers have the same number of cells. Tiles already
    // in layer 2 are discarded.
    level.Layer2.assign(level.Layer1.size(), kNewLevelTile);
}

void DeleteLayer2(LevelData& level) {
    level.Layer2.clear();
}

std::string ObjectCountLabel(int count) {
    // The two leading zeros guarantee at least three characters, so the start of the substring
    // cannot go below zero: 7 becomes "007" and then "07", while 123 gives "23".
    const std::string text = "00" + std::to_string(count);
    return text.substr(text.size() - 2);
}

std::string Layer2RateLabel(int rate) {
    // Multiplying before dividing keeps the precision: rate 9 gives 800 / 15, shown as "53%".
    return std::to_string((rate * 100 - 100) / 15) + "%";
}

bool MarkerIsOffscreen(int left, int top, int canvasWidth, int canvasHeight) {
    // On a canvas 256 wide, a left of 251 is still onscreen and 252 is not.
    return left < 0 || left >= canvasWidth - kMarkerEdgeMargin || top < 0 ||
           top >= canvasHeight - kMarkerEdgeMargin;
}

MarkerMove OnscreenMarkerPlace(int canvasLeft, int canvasTop, int tileSize) {
    MarkerMove move;
    // The division truncates before the multiplication, which snaps the scroll offset down to the
    // grid: canvasLeft -37 with 16-pixel tiles gives 32 + 16 = 48. Index stays 0 here; the caller
    // supplies it.
    move.Left = tileSize + std::abs(canvasLeft) / kMarkerGrid * kMarkerGrid;
    move.Top = tileSize + std::abs(canvasTop) / kMarkerGrid * kMarkerGrid;
    return move;
}

std::vector<MarkerMove> OffscreenMarkerMoves(std::span<const MarkerFrame> markers, bool layerShown,
                                             int canvasLeft, int canvasTop, int canvasWidth, int canvasHeight,
                                             int tileSize) {
    std::vector<MarkerMove> moves;
    if (!layerShown) return moves;
    // One place serves the whole call, so several lost markers end up on the same spot.
    const MarkerMove place = OnscreenMarkerPlace(canvasLeft, canvasTop, tileSize);
    for (size_t i = 0; i < markers.size(); ++i) {
        const MarkerFrame& marker = markers[i];
        if (!marker.Shown || !MarkerIsOffscreen(marker.Left, marker.Top, canvasWidth, canvasHeight)) continue;
        moves.push_back({i, place.Left, place.Top});
    }
    return moves;
}

std::optional<int> BackupRomBase(uintmax_t fileLength) {
    // A length of 0x8200 leaves the remainder 0x200 and so gives 513; a remainder of 0 gives 1.
    const int base = static_cast<int>(fileLength % kBackupSizeUnit) + 1;
    if (base == kBackupBaseWithoutHeader || base == kBackupBaseWithHeader) return base;
    return std::nullopt;
}

BackupTilemapRestore RestoreBackupRoomTilemap(const std::filesystem::path& backupPath, OpenRoom& open) {
    BackupTilemapRestore result;
    if (!open.HasRoom) return Refused(result, "No room is open");

    std::error_code sizeError;
    // The error_code overload reports a missing or unreadable file through sizeError instead of
    // throwing.
    const uintmax_t length = std::filesystem::file_size(backupPath, sizeError);
    if (sizeError) return Refused(result, "Cannot read the backup " + backupPath.string());
    const std::optional<int> base = BackupRomBase(length);
    if (!base) {
        return Refused(result, "The backup's length (" + std::to_string(length) +
                                   " bytes) does not tell whether it has a copier header");
    }
    result.RomBase = *base;

    // The backup is read through a profile of its own: the open ROM's base and path stay as
    // they are whatever happens here.
    RomProfile backup;
    backup.RomPath = backupPath.string();
    backup.RomBase = *base;
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(backup, &error);
    if (!rom) return Refused(result, error);

    // The offset comes from the open room and is not searched for in the backup, so the restore
    // relies on the backup holding this state's record at the same place.
    const int64_t recordPc = open.Room.StateDataOffset;
    const std::optional<uint32_t> pointer = rom->Long(recordPc);
    if (!pointer)
        return Refused(result, "The backup ends before the state record at " + DollarHex6(recordPc));
    result.LevelDataPointer = *pointer;
    const auto bank = static_cast<uint8_t>(*pointer >> 16);
    const auto address = static_cast<uint16_t>(*pointer & 0xFFFF);
    // Both halves must pass before the pointer is converted to a file offset: $7F8000 fails on its
    // bank, $8F7FFF on its address.
    if (bank < kFirstRomBank || address < kFirstRomAddress) {
        return Refused(result, "The backup's state record at " + DollarHex6(recordPc) +
                                   " holds the level-data pointer " + DollarHex6(*pointer) +
                                   ", which names no ROM data");
    }
    const int64_t blockPc = SnesLongToPc(*pointer, rom->IsExLoRom());
    if (!rom->InRange(blockPc))
        return Refused(result, "The backup's level data at " + DollarHex6(blockPc) + " lies outside it");

    const std::vector<uint8_t> block = DecompressToVector(rom->Image(), static_cast<size_t>(blockPc));
    if (block.empty())
        return Refused(result, "The backup's level data at " + DollarHex6(blockPc) + " is corrupt");
    LevelDataDecode decoded = DecodeLevelData(block, RoomCellCount(open.Room.RoomHeader));
    if (!decoded.Data)
        return Refused(result, "The backup's level data at " + DollarHex6(blockPc) + ": " + decoded.Message);

    LevelData& level = *decoded.Data;
    // Read before the fitting step, so the flag describes what the backup's block held.
    result.NoLayer2 = !level.HasLayer2();
    FitLevelDataToRoom(level, open.Room.RoomHeader);
    // This is the first write to the open room. Every refusal returns above it, so keep new checks
    // there too.
    open.Room.Level = std::move(level);
    // Real tiles stand in the arrays again: a room whose own level data was unreadable may now
    // be saved, unless its size is damaged (as the load left it).
    if (RoomSizeAccepted(open.Room.RoomHeader)) {
        open.LevelDataSaveBlocked = false;
        open.LevelDataProblem.clear();
    }
    // Comes after the replacement, so the undo ring is handed the restored tiles.
    PushTileUndo(open.TileUndo, open.Room.Level, open.UndoMenu);
    result.Ok = true;
    result.Message = decoded.Message;
    return result;
}
