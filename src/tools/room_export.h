#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/file_services.h"
#include "room/enemy_population.h"
#include "room/level_data.h"
#include "room/open_room.h"
#include "room/plm_list.h"
#include "room/room_header.h"

// The .room file: one room state as the editor holds it, little-endian, without a version:
// the 11-byte header, the tileset and CRE-set list indexes (255: none), layer 1 and BTS with
// their count - 1, layer 2 with its count - 1 (0 and one word when there is none), the scroll
// byte per screen, then the PLM entries (6 bytes) and the enemy entries (16 bytes) with their counts.

inline constexpr uint8_t kRoomFileNoChoice = 255;
inline constexpr int kRoomFileMaxScreens = 50;

struct RoomFile {
    RoomHeaderRecord Header;
    uint8_t Tileset = kRoomFileNoChoice;
    uint8_t CreSet = kRoomFileNoChoice;
    std::vector<LevelTile> Layer1;
    std::vector<uint8_t> BTS;
    std::vector<LevelTile> Layer2; // empty: the file has none
    std::vector<uint8_t> Scrolls;
    std::vector<PLMEntry> PLMs; // Id, X, Y, Parameter
    std::vector<EnemyPopulationEntry> Enemies;

    bool operator==(const RoomFile&) const = default;
};

// The file name beside the ROM: the ROM path (extension included), "_Room_", the room key, ".room".
std::filesystem::path RoomFilePath(const std::string& romPath, const std::string& roomKey);

// What the open room exports: its header, the lists' selections, its arrays, the scroll bytes
// by the state's scroll pointer as loaded, and its PLM and enemy lists.
RoomFile RoomFileOf(const OpenRoom& open, int tilesetIndex, int creSetIndex);

std::vector<uint8_t> RoomFileBytes(const RoomFile& file);
// Writes the whole file (through a file beside it renamed over it).
[[nodiscard]] WriteStatus WriteRoomFile(const std::filesystem::path& path, const RoomFile& file);

// The list lengths a file's indexes must fall in.
struct RoomFileLimits {
    int Areas = 8;
    int Tilesets = 0;
    int CreSets = 0;
};

struct RoomFileRead {
    std::optional<RoomFile> File;
    std::string Message; // why it was refused
};
// Reads and checks a file: its length against its counts, at most 40 PLMs and 32 enemies, the
// area, tileset and CRE indexes inside their lists, at most 50 screens, layer 2 (when present)
// as long as layer 1.
RoomFileRead ParseRoomFile(std::span<const uint8_t> bytes, const RoomFileLimits& limits);
RoomFileRead ReadRoomFile(const std::filesystem::path& path, const RoomFileLimits& limits);

// The sizes the import window shows, in bytes.
struct RoomFileSizes {
    int LevelData = 0; // 3 per layer-1 cell, 2 more per layer-2 cell, without the size word
    int Scrolls = 0;
    int PLMs = 0;    // with the end word
    int Enemies = 0; // with the end word and the byte after it
};
RoomFileSizes RoomFileSizesOf(const RoomFile& file);

// What the import takes: the parts ticked and the header the window's boxes give.
struct RoomImportChoice {
    bool Header = true;
    bool LevelData = true;
    bool Scrolls = true;
    bool PLMs = true;
    bool Enemies = true;
    RoomHeaderRecord HeaderValues; // index, area, map X/Y, width, height, scrollers from the boxes
};

struct RoomImportResult {
    bool Ok = false;
    std::string Message;      // why the import was refused; the room is then unchanged
    bool SizeChanged = false; // width or height changed
    bool PLMsTaken = false;
    bool EnemiesTaken = false;
};

// Checks the file against the header in force (the boxes with Header ticked, else the open
// room's) and, when it fits, puts the ticked parts into the open room. The CRE GFX flag and the
// door-list pointer of the header stay; a file without layer 2 keeps the room's layer 2, fitted
// to the new size.
[[nodiscard]] RoomImportResult ImportRoomFile(OpenRoom& open, const RoomFile& file,
                                              const RoomImportChoice& choice);
