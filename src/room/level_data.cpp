#include "room/level_data.h"

#include <algorithm>

#include "core/byte_order.h"
#include "core/hex_address.h"

namespace {

constexpr std::array<std::string_view, kBlockTypeCount> kBlockTypeNames = {
    "Air",   "Slope", "Air (X-Ray)", "Treadmill", "Air (Shot)", "H-Copy", "Unused",  "Air (Bomb)",
    "Solid", "Door",  "Spike",       "Crumble",   "Shot",       "V-Copy", "Grapple", "Bomb",
};

constexpr size_t kSizeWordBytes = 2;

} // namespace

std::string_view BlockTypeName(BlockType type) {
    return kBlockTypeNames[static_cast<size_t>(type) & 0x0F];
}

LevelTile LevelTile::Make(uint16_t block, bool xFlip, bool yFlip, BlockType type) {
    LevelTile tile;
    tile.SetBlockNumber(block);
    tile.SetXFlip(xFlip);
    tile.SetYFlip(yFlip);
    tile.SetType(type);
    return tile;
}

namespace {

// The bytes after the layout of `cells` cells (size word, layer 1 of S bytes, BTS, and layer 2
// when at least 2 bytes follow the BTS) that it leaves unread, a closing byte included.
size_t BytesPastLayout(size_t blockSize, size_t layer1Bytes, size_t cells) {
    const size_t btsEnd = kSizeWordBytes + layer1Bytes + cells;
    if (blockSize <= btsEnd) return 0;
    const size_t rest = blockSize - btsEnd;
    if (cells == 0) return rest;
    if (rest < 2) return rest;
    return rest > 2 * cells ? rest - 2 * cells : 0;
}

// Whether the block holds at least layer 1 and the BTS of `cells` cells.
bool HoldsCells(size_t blockSize, size_t cells) {
    return blockSize >= kSizeWordBytes + 3 * cells;
}

} // namespace

LevelDataDecode DecodeLevelData(std::span<const uint8_t> block, std::optional<size_t> roomCells) {
    LevelDataDecode result;
    if (block.size() < kSizeWordBytes) {
        result.Message = "The level data is too short to hold its size word";
        return result;
    }
    LevelData level;
    level.Layer1ByteCount = WordAt(block, 0);
    const size_t promised = level.Layer1ByteCount / 2;
    result.SizeWordCells = promised;
    size_t cells = promised;
    size_t btsAt = kSizeWordBytes + level.Layer1ByteCount; // after all S bytes, also for an odd S
    const size_t unread =
        block.size() < btsAt + promised ? 0 : BytesPastLayout(block.size(), level.Layer1ByteCount, promised);
    if (block.size() < btsAt + promised) {
        // S promises more than was decompressed: the room's own size says how the bytes split.
        if (!roomCells || !HoldsCells(block.size(), *roomCells)) {
            result.Message = "The level data's size word $" + HexPad(level.Layer1ByteCount, 4) +
                             " promises " + std::to_string(promised) + " cells, but its " +
                             std::to_string(block.size()) + " bytes do not hold the room's " +
                             (roomCells ? std::to_string(*roomCells) : std::string("unknown number of")) +
                             " cells";
            return result;
        }
        cells = *roomCells;
        btsAt = kSizeWordBytes + 2 * cells;
        result.Clamped = true;
        result.Message = "The level data's size word promises " + std::to_string(promised) +
                         " cells; the room's " + std::to_string(cells) + " cells were read";
    } else if (unread > 1) {
        // S promises fewer cells than the bytes hold: the room's size splits them when they hold
        // its cells; otherwise the bytes past S's cells stay unread, and the load says so.
        result.Clamped = true;
        if (roomCells && *roomCells > promised && HoldsCells(block.size(), *roomCells)) {
            cells = *roomCells;
            btsAt = kSizeWordBytes + 2 * cells;
            result.Message = "The level data's size word gives " + std::to_string(promised) +
                             " cells, but its bytes hold the room's " + std::to_string(cells) +
                             " cells, which were read";
        } else {
            result.UnreadBytes = unread;
            result.Message = "The level data's size word gives " + std::to_string(promised) + " cells; the " +
                             std::to_string(unread) + " bytes after them were not read";
        }
    }
    level.Layer1.resize(cells);
    level.BTS.resize(cells);
    size_t at = kSizeWordBytes;
    for (size_t i = 0; i < cells; ++i, at += 2)
        level.Layer1[i].Word = WordAt(block, at);
    at = btsAt;
    for (size_t i = 0; i < cells; ++i)
        level.BTS[i] = block[at++];

    if (cells > 0 && block.size() >= at + 2) {
        level.Layer2.assign(cells, kNewLevelTile);
        const size_t words = std::min(cells, (block.size() - at) / 2);
        for (size_t i = 0; i < words; ++i, at += 2)
            level.Layer2[i].Word = WordAt(block, at);
        if (words < cells) {
            result.Clamped = true;
            result.Message =
                "Layer 2 holds " + std::to_string(words) + " of its " + std::to_string(cells) + " cells";
        }
        level.Layer2TailByte = block.size() > at;
    }
    result.Data = std::move(level);
    return result;
}

std::vector<uint8_t> EncodeLevelData(const LevelData& level) {
    const size_t cells = level.Layer1.size();
    std::vector<uint8_t> out;
    out.reserve(kSizeWordBytes + cells * (level.HasLayer2() ? 5 : 3));
    AppendWord(out, static_cast<uint16_t>(cells * 2));
    for (const LevelTile& tile : level.Layer1)
        AppendWord(out, tile.Word);
    for (size_t i = 0; i < cells; ++i)
        out.push_back(i < level.BTS.size() ? level.BTS[i] : 0);
    if (level.HasLayer2()) {
        for (size_t i = 0; i < cells; ++i)
            AppendWord(out, i < level.Layer2.size() ? level.Layer2[i].Word : kNewLevelTile.Word);
    }
    return out;
}
