/*
 * Writes the tileset editor's tables, sheets, palette and pointers into the ROM. The block saves
 * read the ROM afresh, hand it to a TilesetBlockSaving, stage into that object's one transaction
 * and commit at most once, so a return before the commit leaves the file as it was.
 * SaveTilesetPointers adds the pointers to the same transaction as the blocks, then updates the
 * list of block starts from the ROM it has just written. WriteSpecialGraphics stands apart, with a
 * transaction of its own.
 */
#include "graphics/tileset_saves.h"

#include <algorithm>
#include <vector>

#include "core/app_paths.h"
#include "core/hex_address.h"
#include "core/task_log.h"
#include "document/AppState.h"
#include "graphics/tileset_palette_edit.h"
#include "platform/file_read.h"
#include "render/cre_offsets.h"
#include "render/tileset_files.h"
#include "render/tileset_loader.h"
#include "room/tileset_table.h"

namespace {

// The ROM as the save begins; nullopt, and why in `write.ReadError`, when it cannot be read.
std::optional<RomReader> OpenRom(const AppState& state, TilesetWrite& write) {
    std::string error;
    std::optional<RomReader> rom = RomReader::Open(state.Rom, &error);
    if (!rom) write.ReadError = error;
    return rom;
}

} // namespace

TilesetTablesSave SaveTilesetTables(AppState& state, AlertPresenter& presenter, bool savePointersRunning,
                                    const WindowAsRead* asRead, std::pair<bool, bool> edited) {
    TilesetTablesSave save;
    std::optional<RomReader> rom = OpenRom(state, save);
    if (!rom) return save;
    TilesetBlockSaving saving(state, presenter, *std::move(rom), savePointersRunning, asRead);
    const TilesetData& tileset = state.LevelView.Tileset;
    // Only an edited table is staged; the other still gets a result, so the caller has an outcome
    // for both. One commit then covers the two.
    save.Cre = edited.first ? StageTilesetBlock(tileset.CRETileTable, state.Choice.CRETableOffset,
                                                SpaceCheckKind::CreTileTable, false, saving.Context(),
                                                saving.Transaction())
                            : UnchangedTilesetBlock(SpaceCheckKind::CreTileTable, false, saving.Context());
    save.Sce = edited.second ? StageTilesetBlock(tileset.SCETileTable, tileset.SCETableOffset,
                                                 SpaceCheckKind::SceTileTable, true, saving.Context(),
                                                 saving.Transaction())
                             : UnchangedTilesetBlock(SpaceCheckKind::SceTileTable, true, saving.Context());
    save.Written = saving.Commit();
    save.Answer = saving.Answer();
    return save;
}

TilesetSheetImport ImportTilesetSheet(AppState& state, AlertPresenter& presenter,
                                      std::span<const uint8_t> sheet, bool cre, const WindowAsRead* asRead) {
    TilesetSheetImport imported;
    std::optional<RomReader> rom = OpenRom(state, imported);
    if (!rom) return imported;
    TilesetBlockSaving saving(state, presenter, *std::move(rom), false, asRead);
    const int32_t pc = cre ? state.Choice.CREGraphicsOffset : state.LevelView.Tileset.SCEGraphicsOffset;
    imported.Result =
        StageTilesetBlock(sheet, pc, cre ? SpaceCheckKind::CreGraphics : SpaceCheckKind::SceGraphics, false,
                          saving.Context(), saving.Transaction());
    // Any status but Staged leaves `Written` empty, which tells the caller that the file was not
    // touched.
    if (imported.Result.Status == TilesetBlockStatus::Staged) imported.Written = saving.Commit();
    imported.Answer = saving.Answer();
    return imported;
}

TilesetPaletteSave SaveTilesetPalette(AppState& state, AlertPresenter& presenter,
                                      std::optional<int32_t> variantPaletteOffset, bool savePointersRunning,
                                      const WindowAsRead* asRead, bool edited) {
    TilesetPaletteSave save;
    const TilesetData& tileset = state.LevelView.Tileset;
    std::optional<RomReader> rom = OpenRom(state, save);
    if (!rom) return save;
    TilesetBlockSaving saving(state, presenter, *std::move(rom), savePointersRunning, asRead);
    if (!edited) {
        // Another program's change to the palette is the file's to keep.
        save.Variant = state.RomPaletteMark == kRomVariantPaletteMark;
        save.Result = save.Variant ? TilesetBlockResult{.Status = TilesetBlockStatus::Unchanged,
                                                        .CompressedSize = 0,
                                                        .Caption = {},
                                                        .Message = {}}
                                   : UnchangedTilesetBlock(SpaceCheckKind::Palette, false, saving.Context());
        if (save.Variant) save.Written = WriteStatus{};
        return save;
    }
    if (state.RomPaletteMark == kRomVariantPaletteMark) {
        // The variant palettes are read raw: the same 256 bytes go back in place, no space check,
        // and never over the tileset's compressed palette.
        save.Variant = true;
        // The chosen variant must lie where the loaded colours came from; at any other offset they
        // would replace a different palette.
        if (!variantPaletteOffset || *variantPaletteOffset != tileset.PaletteOffset) {
            save.Refusal = "Palette Not Saved: no variant palette is chosen";
            return save;
        }
        // The bytes now in place are passed along for bit 15: a stored word $8000 keeps its top
        // bit whatever colour goes over it. If they cannot be read, an empty vector is passed and
        // bit 15 is written clear.
        const std::vector<uint8_t> bytes = PaletteRomBytes(
            tileset.TruePalette,
            saving.Rom().Bytes(*variantPaletteOffset, kPaletteRomBytes).value_or(std::vector<uint8_t>{}));
        save.Result = StageRawTilesetBlock(bytes, *variantPaletteOffset, saving.Rom(), saving.Transaction());
        if (save.Result.Status == TilesetBlockStatus::Failed) return save;
        // Commit gives no status when nothing was staged; a default one stands in, so `Written` is
        // set on this path.
        save.Written = saving.Commit().value_or(WriteStatus{});
        save.Answer = saving.Answer();
        return save;
    }
    // Colours that were neither read from the block nor edited say nothing about it, so writing
    // them would destroy what it holds.
    if (PaletteUnreadAndUnedited(tileset)) {
        save.Refusal = "Palette Not Saved: " + UnreadPaletteText(tileset.PaletteOffset);
        return save;
    }
    const std::vector<uint8_t> bytes =
        PaletteRomBytes(tileset.TruePalette, TilesetBlockInRom(saving.Rom(), tileset.PaletteOffset));
    save.Result = StageTilesetBlock(bytes, tileset.PaletteOffset, SpaceCheckKind::Palette, false,
                                    saving.Context(), saving.Transaction());
    // An unchanged block still goes on to Commit here, unlike in ImportTilesetSheet, where only
    // Staged does.
    const TilesetBlockStatus status = save.Result.Status;
    if (status != TilesetBlockStatus::Failed && status != TilesetBlockStatus::Refused)
        save.Written = saving.Commit();
    save.Answer = saving.Answer();
    return save;
}

TilesetPointersSave SaveTilesetPointers(AppState& state, AlertPresenter& presenter,
                                        const TilesetPointersRequest& request) {
    // A refusal carries only its reason; the other fields keep their defaults and mean nothing to
    // the caller.
    const auto refuse = [](const std::string& why) {
        TilesetPointersSave refused;
        refused.Refusal = why;
        return refused;
    };
    std::string error;
    std::optional<RomReader> opened = RomReader::Open(state.Rom, &error);
    if (!opened) return refuse(error);
    TilesetBlockSaving saving(state, presenter, *std::move(opened), true, request.AsRead);
    // The entry, the CRE places and all five new offsets are checked before anything is staged, so
    // a bad request ends with nothing begun.
    const int32_t entry = FindTilesetEntry(saving.Rom(), state.Rom.RomVariantByte, request.Tileset);
    if (entry == 0)
        return refuse("the entry of tileset $" + HexPad(request.Tileset, 2) +
                      " is not found; nothing was written");
    const std::optional<CrePlaces> cre = FindCrePlaces(saving.Rom(), state.Rom.RomFlagBits, request.CreSet);
    if (!cre) return refuse("the CRE set's entry does not lie in the ROM; nothing was written");
    for (size_t i = 0; i < kPointerSlots; ++i)
        if (!saving.Rom().InRange(request.NewPc[i]))
            return refuse(std::string(kPointerSlotNames[i]) + " lies past the end of the ROM");

    RomWriteTransaction& tx = saving.Transaction();
    // True means that the slot takes its new place. With Overwrite, two slots that both move to
    // $100000 both lose the move; when one moves onto the place of a slot that stays, only the
    // mover loses it. Two slots that swap places have different new offsets and pass.
    std::array<bool, kPointerSlots> moveOk{};
    moveOk.fill(true);
    const bool variantRom = state.RomPaletteMark == kRomVariantPaletteMark;
    if (request.Overwrite) {
        // Overwrite: the loaded blocks at their new places, each after its space check. A block
        // that is refused keeps its old pointer.
        TilesetData& data = state.LevelView.Tileset;
        // Called before the tile tables and the palette are taken from `data`, so what it leaves
        // there is what gets staged.
        if (request.BeforeBlocks) request.BeforeBlocks();
        TilesetBlockSaveContext& context = saving.Context();
        // The sheets as the window read them: never a cache file another load may have rewritten.
        const std::vector<uint8_t> creTiles(request.CreTiles.begin(), request.CreTiles.end());
        const std::vector<uint8_t> sceTiles(request.SceTiles.begin(), request.SceTiles.end());
        // Bit 15 of each word comes from the palette the colours were read from.
        const std::vector<uint8_t> palette =
            variantRom
                ? std::vector<uint8_t>{}
                : PaletteRomBytes(data.TruePalette, TilesetBlockInRom(saving.Rom(), data.PaletteOffset));
        // Bytes is borrowed: the local vectors and the loaded tile tables must stay in place until
        // the loop over the blocks has ended.
        struct Block {
            size_t Slot;
            const std::vector<uint8_t>* Bytes;
            SpaceCheckKind Kind;
        };
        std::vector<Block> blocks = {{kSlotCreTiles, &creTiles, SpaceCheckKind::CreGraphics},
                                     {kSlotSceTiles, &sceTiles, SpaceCheckKind::SceGraphics},
                                     {kSlotCreTable, &data.CRETileTable, SpaceCheckKind::CreTileTable},
                                     {kSlotSceTable, &data.SCETileTable, SpaceCheckKind::SceTileTable}};
        // The variant palettes are raw and lie elsewhere: they never go to the entry's pointer. A
        // palette block that could not be read is not written until a colour is edited.
        if (PaletteUnreadAndUnedited(data)) {
            // An unmoved pointer still names its old block, which is left alone; a moved one would
            // name a place that received no palette.
            if (request.NewPc[kSlotPalette] != request.OldPc[kSlotPalette]) moveOk[kSlotPalette] = false;
            state.Log.AddTaskLogLine("Palette not written: " + UnreadPaletteText(data.PaletteOffset));
        } else if (!variantRom) {
            blocks.push_back({kSlotPalette, &palette, SpaceCheckKind::Palette});
        }
        // Two slots never share a block: one moved onto another slot's place would overwrite
        // that slot's data, so it keeps its old pointer.
        for (size_t i = 0; i < kPointerSlots; ++i)
            for (size_t j = 0; j < kPointerSlots; ++j)
                if (i != j && request.NewPc[i] != request.OldPc[i] && request.NewPc[i] == request.NewPc[j])
                    moveOk[i] = false;
        // False for the first block that reaches StageTilesetBlock and true for those after it,
        // even when the first was refused.
        bool keep = false;
        for (const Block& block : blocks) {
            // Such a slot is skipped whole: its block is written at neither the new place nor the
            // old one.
            if (!moveOk[block.Slot]) continue;
            const TilesetBlockResult result = StageTilesetBlock(
                *block.Bytes, static_cast<int32_t>(request.NewPc[block.Slot]), block.Kind, keep, context, tx);
            keep = true;
            if (result.Status == TilesetBlockStatus::Refused || result.Status == TilesetBlockStatus::Failed) {
                // A refused slot that did not move needs no mark, because its old and new places
                // are equal.
                if (request.NewPc[block.Slot] != request.OldPc[block.Slot]) moveOk[block.Slot] = false;
                if (result.Status == TilesetBlockStatus::Failed) state.Log.AddTaskLogLine(result.Message);
            }
        }
    }

    // The pointers: a slot whose block was refused keeps its old value.
    std::array<int64_t, kPointerSlots> written{};
    for (size_t i = 0; i < kPointerSlots; ++i)
        written[i] = moveOk[i] ? request.NewPc[i] : request.OldPc[i];
    // A pointer that names the place it named before keeps its stored bytes: the game's code
    // and the entry may spell the bank as either mirror, and a save without a change rewrites none.
    const auto snes = [](int64_t pc) { return PcToSnes(pc) & 0xFFFFFF; };
    // A CRE pointer keeps its low word and its bank byte at separate places in the ROM. For
    // $B98000 the word $8000 goes to `address` and the byte $B9 to `bank`. Each allowed range ends
    // before its second value, so they cover two bytes and one.
    const auto writeCre = [&](size_t slot, int64_t address, int64_t bank) {
        if (written[slot] == request.OldPc[slot]) return;
        tx.Allow(address, address + 2);
        tx.Allow(bank, bank + 1);
        tx.WriteWord(address, static_cast<uint16_t>(snes(written[slot]) & 0xFFFF));
        tx.WriteByte(bank, static_cast<uint8_t>(snes(written[slot]) >> 16));
    };
    writeCre(kSlotCreTable, cre->TableAddress, cre->TableBank);
    writeCre(kSlotCreTiles, cre->TilesAddress, cre->TilesBank);
    // Nine bytes hold three pointers of three bytes. Slots 2, 3 and 4 go to entry + 0, + 3 and +
    // 6, so the order of PointerSlot must follow the order inside the entry.
    tx.AllowWithinBank(entry, int64_t{entry} + 9);
    for (size_t k = 0; k < 3; ++k)
        if (written[2 + k] != request.OldPc[2 + k])
            tx.WriteLong(entry + 3 * static_cast<int64_t>(k), snes(written[2 + k]));
    // Unchanged bytes are not rewritten: a save without a change leaves the file as it was.
    const WriteStatus status = saving.Commit().value_or(WriteStatus{});
    if (!status.ok) return refuse(status.message);
    // The write was turned down, so the list of block starts must not change either. MoveOk and
    // Written are defaults in this result; callers have to test Unwritten before reading them.
    if (saving.Answer() == AsReadAnswer::ReadAgain || saving.Answer() == AsReadAnswer::WriteNothing) {
        TilesetPointersSave unwritten;
        unwritten.Answer = saving.Answer();
        return unwritten;
    }

    // The space list follows every pointer that moved, counting every pointer still in use.
    if (const std::optional<RomReader> after = RomReader::Open(state.Rom)) {
        const std::vector<int64_t> inUse =
            PointersInUse(*after, state.Rom.RomVariantByte, state.Rom.RomFlagBits, request.TilesetCount);
        const std::string path = state.Tables.Paths.TilesetEntriesPath;
        const std::vector<std::string> before = ReadEntryLines(path);
        std::vector<std::string> lines = before;
        // The slots are applied one after another to the same lines. An old start that another
        // tileset still uses is in `inUse` and stays listed.
        for (size_t i = 0; i < kPointerSlots; ++i)
            lines = FixTilesetEntryLines(std::move(lines), inUse, written[i], request.OldPc[i]);
        if (lines != before) {
            const std::string problem = WriteEntryLines(path, lines);
            // The ROM is already written by now, so a list that cannot be saved is only logged and
            // the save still counts as done.
            if (!problem.empty()) state.Log.AddTaskLogLine(NotWrittenLogLine(path, problem));
        }
    }
    TilesetPointersSave save;
    save.Entry = entry;
    save.Cre = *cre;
    save.MoveOk = moveOk;
    save.Written = written;
    return save;
}

// `size` sets the range that may be written and `compressed` the bytes that are, so shorter data
// leaves the rest of the range untouched. No space check or comparison with what a window read is
// made here.
WriteStatus WriteSpecialGraphics(const RomProfile& profile, int64_t pc, int64_t size,
                                 std::span<const uint8_t> compressed) {
    RomWriteTransaction tx(profile);
    tx.Allow(pc, pc + size);
    tx.Write(pc, compressed);
    return tx.Commit();
}
