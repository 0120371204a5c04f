#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The 4-bit type of a layer-1 cell.
enum class BlockType : uint8_t {
    Air = 0,
    Slope = 1,
    AirXRay = 2,
    Treadmill = 3,
    AirShot = 4,
    HCopy = 5,
    Unused = 6,
    AirBomb = 7,
    Solid = 8,
    Door = 9,
    Spike = 10,
    Crumble = 11,
    Shot = 12,
    VCopy = 13,
    Grapple = 14,
    Bomb = 15,
};
inline constexpr int kBlockTypeCount = 16;

// The name the block-type picker shows.
std::string_view BlockTypeName(BlockType type);

// A 16-bit cell of layer 1 or 2:
//   bits 0-9 block number (tile-table entry), bit 10 X flip, bit 11 Y flip, bits 12-15 BlockType.
struct LevelTile {
    uint16_t Word = 0;

    static constexpr uint16_t kBlockMask = 0x03FF;
    static constexpr uint16_t kXFlipBit = 0x0400;
    static constexpr uint16_t kYFlipBit = 0x0800;
    static constexpr int kTypeShift = 12;

    static LevelTile Make(uint16_t block, bool xFlip, bool yFlip, BlockType type);

    uint16_t BlockNumber() const { return Word & kBlockMask; }
    bool XFlip() const { return (Word & kXFlipBit) != 0; }
    bool YFlip() const { return (Word & kYFlipBit) != 0; }
    BlockType Type() const { return static_cast<BlockType>(Word >> kTypeShift); }

    void SetBlockNumber(uint16_t block) {
        Word = static_cast<uint16_t>((Word & ~kBlockMask) | (block & kBlockMask));
    }
    void SetXFlip(bool on) { Word = static_cast<uint16_t>(on ? Word | kXFlipBit : Word & ~kXFlipBit); }
    void SetYFlip(bool on) { Word = static_cast<uint16_t>(on ? Word | kYFlipBit : Word & ~kYFlipBit); }
    void SetType(BlockType type) {
        Word = static_cast<uint16_t>((Word & 0x0FFF) | (static_cast<uint16_t>(type) << kTypeShift));
    }

    bool operator==(const LevelTile&) const = default;
};

// The cell the editor creates where a room has no level data: block $0FF, air, BTS 0.
inline constexpr LevelTile kNewLevelTile{0x00FF};
inline constexpr int kTilesPerScreenSide = 16;
inline constexpr int kTilesPerScreen = kTilesPerScreenSide * kTilesPerScreenSide;

// The decompressed level data of a room state, as arrays:
//   size word S (bytes of layer 1) | layer 1: S/2 tiles | BTS: S/2 bytes | layer 2: S/2 tiles
// Layer 2 is present only when at least 2 bytes follow the BTS. Cells run row by row over the
// whole room: index = row * (Width * 16) + column.
struct LevelData {
    uint16_t Layer1ByteCount = 0; // S as read (the arrays may hold fewer cells, see DecodeLevelData)
    std::vector<LevelTile> Layer1;
    std::vector<uint8_t> BTS;
    std::vector<LevelTile> Layer2; // empty when the state has no layer 2
    // The block carried a byte after its layer 2: a save writes it again (as $00), and only then,
    // so an unedited room keeps its compressed size.
    bool Layer2TailByte = false;

    bool HasLayer2() const { return !Layer2.empty(); }
    size_t TileCount() const { return Layer1.size(); }
    bool operator==(const LevelData&) const = default;
};

struct LevelDataDecode {
    std::optional<LevelData> Data; // nullopt when the block is too short or its size unreadable
    // The read had to mend the block: S promised more cells than the block holds, or fewer than
    // its bytes hold (the room's cell count was taken instead, or the bytes past S's cells were
    // left unread), or layer 2 is cut short (filled up with kNewLevelTile).
    bool Clamped = false;
    size_t SizeWordCells = 0; // S / 2
    size_t UnreadBytes = 0;   // bytes past the cells read that were left unread (Clamped)
    std::string Message;      // why the data was cut or refused; empty otherwise
};

// Reads the arrays from a decompressed block. S is unsigned; an odd S loses its last byte.
// When S promises more than the block holds, the room's own cell count (roomCells, from its
// header) decides, provided the block holds that many cells; otherwise the block is corrupt
// (no data). Guessing the count from the block's length would take layer-2 bytes for BTS.
// When S promises fewer cells than the block holds (bytes left past its layout beyond one
// closing byte), the room's count decides likewise when the block holds it; otherwise S's cells
// are read and the rest is reported (UnreadBytes), never dropped silently.
LevelDataDecode DecodeLevelData(std::span<const uint8_t> block,
                                std::optional<size_t> roomCells = std::nullopt);
// The block of the arrays: S = 2 x cells, layer 1, BTS, and layer 2 when present.
std::vector<uint8_t> EncodeLevelData(const LevelData& level);

// The cell index of a tile position in a room `widthScreens` screens wide.
inline size_t LevelCellIndex(int column, int row, int widthScreens) {
    return static_cast<size_t>(row) * static_cast<size_t>(widthScreens * kTilesPerScreenSide) +
           static_cast<size_t>(column);
}
