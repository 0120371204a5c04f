#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/alerts.h"
#include "core/compression.h"
#include "core/managed_windows.h"
#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "core/window_service_rules.h"

// The check made before recompressed tileset data is written back over the block it came from:
// the room of a block is the distance to the next block listed in tileset_entries.txt.

// The data being written; it chooses the caption words and the variant of alert 4.
enum class SpaceCheckKind : uint8_t {
    CreTileTable = 0,
    SceTileTable = 1,
    CreGraphics = 2,
    SceGraphics = 3,
    Palette = 4,
    Mode7Tilemap = 5, // the Mode 7 save; its sizes go to the level editor's caption
};

inline constexpr int kTilesetSpaceAlert = 4;
// The Tileset Editor's caption with the gap before a status.
inline const std::string kTilesetEditorCaptionHead = ManagedWindowTitle(kManagedTilesetEditor) + "    ";
inline constexpr const char* kUnknownTilesetSpace = " / ??? (Unknown Size Available - Invalid Tileset Entry)";

// Kept while the program runs: the tileset editor's status text, built up over one or several
// checks, and the old compressed size of the last refused block.
struct TilesetSpaceState {
    std::string TilesetStatusText;
    int32_t OldCompressedSize = 0;
};

// What a save that stages one of the tileset's compressed blocks (a tile table, a tile sheet, the
// palette, the Mode 7 block) works with.
struct TilesetBlockSaveContext {
    const RomProfile& Profile;
    const RomReader& Rom; // the ROM as it is before this save
    AlertService& Alerts;
    WindowServicesState& Windows;
    TilesetSpaceState& TilesetSpace;
    const std::filesystem::path& TilesetEntriesPath;
    CompressionSizes& Sizes;
    bool SavePointersRunning = false;
};

struct SpaceCheckRequest {
    int32_t PcOffset = 0; // the block that will be overwritten
    SpaceCheckKind Kind = SpaceCheckKind::CreTileTable;
    bool KeepText = false;          // append to TilesetStatusText instead of starting it afresh
    int32_t LastCompressedSize = 0; // the new data's compressed size; 0: the compression failed
    std::filesystem::path TilesetEntriesPath;
    bool SavePointersRunning = false; // the pointer save shows the text itself at its end
};

// The captions to show; nullopt leaves a caption as it is.
struct SpaceCheckOutcome {
    bool MayWrite = false;
    std::optional<std::string> TilesetEditorCaption;
    std::optional<std::string> LevelEditorCaption;
};

// A block whose new size is larger than its room asks alert 4 (always shown, variant = kind);
// only OK lets it be written. A block without a known room (not listed, a comment or nothing on
// the line after it) asks the same alert when it is larger than the old compressed block.
// Resets the tileset caption's restore count. The refused path, and every block without a known
// room, reads the old block's compressed size from the profile's ROM.
[[nodiscard]] SpaceCheckOutcome CheckTilesetDataSpace(const SpaceCheckRequest& request,
                                                      const RomProfile& profile, TilesetSpaceState& state,
                                                      WindowServicesState& windows, AlertService& alerts);
