#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "room/level_data.h"
#include "room/open_room.h"

// The main window's small tools on the open room's tiles and markers: clearing the tilemap,
// taking the tiles back from a backup ROM, giving the room a layer 2 or taking it away, bringing
// lost markers into view, and the texts of the count and layer-2 rate bars. They change memory
// only; the tiles reach the ROM with the next Save Room.

// Every layer-1 cell and, when the room has one, every layer-2 cell becomes kNewLevelTile; every
// BTS byte 0. A room without layer 2 keeps none.
void ClearRoomTilemap(LevelData& level);

// Add: layer 2 takes the size of layer 1, every cell (old or new) kNewLevelTile. Delete: the
// room has no layer 2.
void AddLayer2(LevelData& level);
void DeleteLayer2(LevelData& level);

// The "PLMs In Room" / "Enemies In Room" count: two decimal digits (the last two of the value).
std::string ObjectCountLabel(int count);
// A layer-2 scroll rate bar (1-16) as a percentage: 1 "0%", 16 "100%", truncated between.
std::string Layer2RateLabel(int rate);

// --- Offscreen markers

// A marker's picture on the room canvas, in canvas pixels.
struct MarkerFrame {
    int Left = 0;
    int Top = 0;
    bool Shown = false; // a marker in use whose layer is on
};

struct MarkerMove {
    size_t Index = 0;
    int Left = 0;
    int Top = 0;
    bool operator==(const MarkerMove&) const = default;
};

// A marker lies off the canvas when its top-left corner is left of or above it, or within 4
// pixels of its right or bottom edge or beyond.
bool MarkerIsOffscreen(int left, int top, int canvasWidth, int canvasHeight);

// Where a lost marker is put: one tile in from the top-left corner of the part of the canvas in
// view, on an 8-pixel grid. canvasLeft and canvasTop are the canvas's offsets under the view
// (0 or negative).
MarkerMove OnscreenMarkerPlace(int canvasLeft, int canvasTop, int tileSize);

// The moves that bring every shown offscreen marker into view, in index order. Nothing moves
// while the markers' layer is off.
std::vector<MarkerMove> OffscreenMarkerMoves(std::span<const MarkerFrame> markers, bool layerShown,
                                             int canvasLeft, int canvasTop, int canvasWidth, int canvasHeight,
                                             int tileSize);

// --- Restore Backup Room Tilemap

// The copier-header base of a backup file, from its length as when a ROM is opened: 1 for whole
// 4 KiB units, 513 for 512 bytes more; nullopt for any other length, whose layout is unknown.
std::optional<int> BackupRomBase(uintmax_t fileLength);

struct BackupTilemapRestore {
    bool Ok = false;
    std::string Message;           // why nothing changed; a note of a cut block when Ok
    int RomBase = 0;               // of the backup
    uint32_t LevelDataPointer = 0; // as the backup's copy of the state record holds it
    bool NoLayer2 = false;         // the restored level data has no layer 2
};

// Takes the open state's tiles from a backup of the ROM: the backup's own state record (at the
// open state's record offset, read with the backup's own copier-header base) names the level
// data, which is decompressed from the backup, fitted to the open room's size and put in place
// of the arrays as one undo step. The pointer must be a ROM address (bank $80 or more, address
// $8000 or more). The open state keeps its own level-data pointer, so the next Save Room writes
// the restored tiles over the state's own block. Neither file is written; a backup that cannot
// be read leaves the room as it was.
BackupTilemapRestore RestoreBackupRoomTilemap(const std::filesystem::path& backupPath, OpenRoom& open);
