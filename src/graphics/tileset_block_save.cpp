/*
 * Packs tileset blocks and stages them into one ROM write transaction, skipping a block that
 * already holds the given bytes. StageTilesetBlock goes from that comparison through compression
 * and the space check to staging, while StageRawTilesetBlock compares and stages without the two
 * steps between. Neither touches the file: TilesetBlockSaving::Commit hands over the whole
 * transaction, so the blocks of a save go together. All reading and staging has to come before
 * Commit, which gives up the reader.
 */
#include "graphics/tileset_block_save.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "graphics/tileset_as_read.h"

namespace {

[[nodiscard]] TilesetBlockResult Failed(std::string why) {
    TilesetBlockResult result;
    result.Status = TilesetBlockStatus::Failed;
    result.Message = std::move(why);
    return result;
}

} // namespace

// Members are initialised in the order the class declares them, so rom_, alerts_, sizes_ and
// entries_ must stay declared ahead of context_, which is built from them.
TilesetBlockSaving::TilesetBlockSaving(AppState& state, AlertPresenter& presenter, RomReader rom,
                                       bool savePointersRunning, const WindowAsRead* asRead)
    : rom_(std::move(rom)), alerts_(state.Alerts, presenter),
      entries_(state.Tables.Paths.TilesetEntriesPath), context_{.Profile = state.Rom,
                                                                .Rom = *rom_,
                                                                .Alerts = alerts_,
                                                                .Windows = state.WindowServices,
                                                                .TilesetSpace = state.RoomSaving.TilesetSpace,
                                                                .TilesetEntriesPath = entries_,
                                                                .Sizes = sizes_,
                                                                .SavePointersRunning = savePointersRunning},
      tx_(state.Rom), asRead_(asRead) {}

std::optional<WriteStatus> TilesetBlockSaving::Commit() {
    // The reader goes even when nothing was staged, so Rom() must not be called after Commit,
    // whatever it returned.
    if (tx_.Empty()) {
        rom_.reset();
        return std::nullopt;
    }
    if (!asRead_) {
        // A reader still viewing the kept image would make the commit read the file into a new buffer.
        rom_.reset();
        return tx_.Commit();
    }
    // The staged writes are matched with what the window read while the reader is still there; it
    // is let go right after, ahead of the commit, for the same reason as above.
    RomBytesAsRead read = AsReadOfWrites(asRead_->Read, tx_, *rom_);
    rom_.reset();
    const AsReadCommit commit = CommitAsRead(tx_, asRead_->Window, std::move(read), asRead_->Ask);
    // Set on this path only: after a plain or an empty commit Answer() stays nullopt.
    answer_ = commit.Answer;
    return commit.Status;
}

std::vector<uint8_t> TilesetBlockInRom(const RomReader& rom, int32_t pc) {
    // Offset 0 means "no block" here, as it does in TilesetPlaces, so it is turned away along with
    // negative offsets.
    if (pc <= 0 || !rom.InRange(pc)) return {};
    const CompressionSession session(rom);
    std::vector<uint8_t> data;
    int32_t size = 0;
    CompressionSizes sizes;
    DecompressAt(session, rom.RomBase() + int64_t{pc}, data, size, sizes);
    // A size of 0 counts as no block whatever the buffer holds, so callers need only test for an
    // empty vector.
    if (size == 0) return {};
    return data;
}

const char* TilesetBlockName(SpaceCheckKind kind) {
    switch (kind) {
    case SpaceCheckKind::CreTileTable:
        return "CRE Table";
    case SpaceCheckKind::SceTileTable:
        return "SCE Table";
    case SpaceCheckKind::CreGraphics:
        return "CRE Tiles";
    case SpaceCheckKind::SceGraphics:
        return "SCE Tiles";
    case SpaceCheckKind::Palette:
        return "Palette";
    case SpaceCheckKind::Mode7Tilemap:
        return "Mode 7 Tilemap";
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new kind; until it is named it gets this word.
    return "Block";
}

TilesetBlockResult UnchangedTilesetBlock(SpaceCheckKind kind, bool keepText,
                                         TilesetBlockSaveContext& context) {
    TilesetBlockResult result;
    result.Status = TilesetBlockStatus::Unchanged;
    if (!keepText) context.TilesetSpace.TilesetStatusText.clear();
    // With keepText the reports of one command line up: two unchanged tables give "   CRE Table
    // Unchanged.   SCE Table Unchanged." when the text was empty before.
    context.TilesetSpace.TilesetStatusText +=
        std::string("   ") + TilesetBlockName(kind) + kTilesetBlockUnchanged;
    context.Windows.TilesetCaption.Age = 0;
    // While Save Pointers runs the text still grows, but Caption stays nullopt, so this result
    // asks for no caption change.
    if (!context.SavePointersRunning)
        result.Caption = kTilesetEditorCaptionHead + context.TilesetSpace.TilesetStatusText;
    return result;
}

TilesetBlockResult StageTilesetBlock(std::span<const uint8_t> data, int32_t pc, SpaceCheckKind kind,
                                     bool keepText, TilesetBlockSaveContext& context,
                                     RomWriteTransaction& tx) {
    const std::string name = TilesetBlockName(kind);
    if (pc <= 0 || !context.Rom.InRange(pc))
        return Failed("The " + name + " has no block in the ROM ($" + HexPad(int64_t{pc}, 6) + ")");
    if (data.empty()) return Failed("The " + name + " is empty: nothing to save");

    // A block that already holds these bytes is left as it is: a save writes only what changed.
    const std::vector<uint8_t> stored = TilesetBlockInRom(context.Rom, pc);
    // A block that does not decompress comes back empty and cannot equal the data, which is not
    // empty by now, so it goes on to be written.
    if (std::ranges::equal(stored, data)) return UnchangedTilesetBlock(kind, keepText, context);

    std::vector<uint8_t> compressed;
    int32_t n = 0;
    RecompressData(data, compressed, n, context.Sizes);
    TilesetBlockResult result;
    result.CompressedSize = n;
    if (n == 0) return Failed("The " + name + " could not be compressed");

    SpaceCheckRequest request;
    request.PcOffset = pc;
    request.Kind = kind;
    request.KeepText = keepText;
    request.LastCompressedSize = n;
    request.TilesetEntriesPath = context.TilesetEntriesPath;
    request.SavePointersRunning = context.SavePointersRunning;
    // The check judges the packed size n, not the size of the data, so compression has to come
    // first. Its caption is passed on even when it refuses the write.
    const SpaceCheckOutcome outcome = CheckTilesetDataSpace(request, context.Profile, context.TilesetSpace,
                                                            context.Windows, context.Alerts);
    result.Caption = outcome.TilesetEditorCaption;
    if (!outcome.MayWrite) {
        result.Status = TilesetBlockStatus::Refused;
        return result;
    }
    // The test at the top covered only the first byte. A block starting 10 bytes before the end of
    // the ROM passes there, but with n = 24 it is stopped here.
    if (!context.Rom.InRange(pc, n)) {
        TilesetBlockResult failed = Failed("The " + name + " of " + std::to_string(n) + " bytes at $" +
                                           HexPad(int64_t{pc}, 6) + " would run off the ROM");
        // Failed builds a fresh result, so the caption from the space check has to be carried over
        // by hand.
        failed.Caption = result.Caption;
        return failed;
    }
    // The end is exclusive: pc 0x1000 with n = 0x20 allows 0x1000 up to but not including 0x1020.
    // The range is opened before the write that needs it.
    tx.Allow(pc, int64_t{pc} + n);
    tx.Write(pc, compressed);
    result.Status = TilesetBlockStatus::Staged;
    return result;
}

TilesetBlockResult StageRawTilesetBlock(std::span<const uint8_t> data, int32_t pc, const RomReader& rom,
                                        RomWriteTransaction& tx) {
    const auto n = static_cast<int64_t>(data.size());
    // Unlike the compressed blocks, offset 0 is accepted here; the whole length is tested at once,
    // since it is known without packing.
    if (data.empty() || pc < 0 || !rom.InRange(pc, n))
        return Failed("The raw block at $" + HexPad(int64_t{pc}, 6) + " does not lie in the ROM");
    TilesetBlockResult result;
    const std::optional<std::vector<uint8_t>> stored = rom.Bytes(pc, n);
    if (stored && std::ranges::equal(*stored, data)) {
        result.Status = TilesetBlockStatus::Unchanged;
        return result;
    }
    tx.Allow(pc, pc + n);
    tx.Write(pc, data);
    result.Status = TilesetBlockStatus::Staged;
    // For a raw block this is simply the length of the data; an unchanged block leaves it at 0.
    result.CompressedSize = static_cast<int32_t>(n);
    return result;
}
