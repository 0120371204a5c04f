#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "core/alerts.h"
#include "core/compression.h"
#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "core/window_service_rules.h"
#include "room/save_status.h"
#include "room/tileset_space_check.h"

// Saving a Mode 7 room's tilemap: the map and the tile pixels live interleaved in the tileset's
// graphics block (byte 2i map cell i, byte 2i + 1 pixel byte i), so the whole block is rebuilt,
// recompressed and written over the tileset's graphics after the tileset space check.

inline constexpr int kMode7Cells = 128 * 128;
inline constexpr uint8_t kMode7PriorityBit = 0x80; // bit 7 of a pixel byte is not colour
inline constexpr const char* kMode7StagingFile = "Temp/var.bin";

// What tileset loading left of a Mode 7 graphics block (the loaded tileset's IsMode7Room,
// Mode7Map and Mode7Pixels): 128 x 128 map cells and 256 tiles of 64 pixel bytes.
struct Mode7Tilemap {
    bool IsMode7Room = false;
    std::span<const uint8_t> Map;
    std::span<const uint8_t> Pixels;
};

struct Mode7SaveResult {
    SaveStatus Status = SaveStatus::Failed;
    int32_t CompressedSize = 0;
    int64_t GraphicsOffset = 0; // PC offset of the tileset's graphics block; 0 when not found
    SaveReport Report;          // the captions of the space check
    std::string Message;        // why it failed
};

// Stages the Mode 7 block of `mode7` (its pixels' priority bit set from `priority`, or kept as
// the pixels hold it when nullopt) at the
// graphics block of tileset number `tilesetNumber` (0-based), allowing exactly its bytes. The
// block is never padded. The space check may refuse it (alert 4); a missing map, a failed
// compression, an unknown tileset or a block off the image fail it. Files/Temp/var.bin is
// rewritten with the uncompressed block.
[[nodiscard]] Mode7SaveResult StageMode7Tilemap(const Mode7Tilemap& mode7, int tilesetNumber,
                                                std::optional<bool> priority,
                                                TilesetBlockSaveContext& context, RomWriteTransaction& tx);
