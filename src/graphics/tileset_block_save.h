#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/compression.h"
#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "core/window_service_rules.h"
#include "room/tileset_space_check.h"

// Writing one of the tileset's compressed blocks (a tile table, a tile sheet, the palette) back
// over the block it was read from: compressed, checked against the block's room, and staged
// into the save's transaction, which commits every block of one command together.

struct AppState;

// One save of tileset blocks over the program's state: the ROM as it stood when the save began,
// alerts through `presenter`, the open ROM's tileset entries file, sizes of its own,
// and the one transaction every block of the save is staged into. Commit lets the reader go before
// it commits, so that the commit reads the file into the kept image's own buffer instead of a new
// one; nothing is read or staged through the saving after it.
class TilesetBlockSaving {
  public:
    // `asRead`: what the window read, which the commit compares with the file (none: no compare).
    TilesetBlockSaving(AppState& state, AlertPresenter& presenter, RomReader rom,
                       bool savePointersRunning = false, const WindowAsRead* asRead = nullptr);
    TilesetBlockSaving(const TilesetBlockSaving&) = delete;
    TilesetBlockSaving& operator=(const TilesetBlockSaving&) = delete;

    const RomReader& Rom() const { return *rom_; }
    TilesetBlockSaveContext& Context() { return context_; }
    RomWriteTransaction& Transaction() { return tx_; }
    // Closes the reader, then commits what was staged; nullopt when nothing was, so nothing written.
    [[nodiscard]] std::optional<WriteStatus> Commit();
    // The user's answer when the commit found the file changed where the window read.
    std::optional<AsReadAnswer> Answer() const { return answer_; }

  private:
    std::optional<RomReader> rom_;
    AlertService alerts_;
    CompressionSizes sizes_;
    const std::filesystem::path entries_;
    TilesetBlockSaveContext context_;
    RomWriteTransaction tx_;
    const WindowAsRead* asRead_;
    std::optional<AsReadAnswer> answer_;
};

enum class TilesetBlockStatus : uint8_t {
    Staged,    // compressed and staged at the block's place
    Unchanged, // the block already decompresses to these bytes: nothing staged
    Refused,   // the space check said no
    Failed,    // no block there, nothing to compress, or the block would run off the image
};

struct TilesetBlockResult {
    TilesetBlockStatus Status = TilesetBlockStatus::Failed;
    int32_t CompressedSize = 0;
    std::optional<std::string> Caption; // the tileset editor's caption, when it changes
    std::string Message;                // why it failed
};

inline constexpr const char* kTilesetBlockUnchanged = " Unchanged.";

// The caption words of a kind ("CRE Table", "SCE Tiles", "Palette", ...).
const char* TilesetBlockName(SpaceCheckKind kind);

// The block at PC `pc` as the ROM holds it, decompressed; empty when it does not decompress.
std::vector<uint8_t> TilesetBlockInRom(const RomReader& rom, int32_t pc);

// A block left as it is (it holds the bytes already, or the user did not change it): its report.
[[nodiscard]] TilesetBlockResult UnchangedTilesetBlock(SpaceCheckKind kind, bool keepText,
                                                       TilesetBlockSaveContext& context);

// Stages `data` compressed at PC `pc` (the block's start) when the space check lets it, allowing
// exactly the compressed bytes. keepText adds the report to the one of the block before.
[[nodiscard]] TilesetBlockResult StageTilesetBlock(std::span<const uint8_t> data, int32_t pc,
                                                   SpaceCheckKind kind, bool keepText,
                                                   TilesetBlockSaveContext& context, RomWriteTransaction& tx);

// Stages raw bytes in place (the variant palettes, which the game reads uncompressed): no
// compression and no space check, exactly data.size() bytes at pc.
[[nodiscard]] TilesetBlockResult StageRawTilesetBlock(std::span<const uint8_t> data, int32_t pc,
                                                      const RomReader& rom, RomWriteTransaction& tx);
