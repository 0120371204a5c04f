#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "graphics/tileset_block_save.h"
#include "graphics/tileset_pointers.h"
#include "platform/write_status.h"
#include "render/cre_offsets.h" // CrePlaces

// The Tileset Editor's writes to the ROM: each stages its blocks into one transaction and commits
// it; the window shows what they came to.

struct AppState;

// What a write of tileset blocks came to. `ReadError`: the ROM could not be read and nothing was
// staged. `Written`: the commit's status; nullopt when nothing was staged, so nothing written.
// `Answer`: the user's answer when the file had changed where the window read (Written then
// holds the status of a write over, or ok with nothing written).
struct TilesetWrite {
    std::optional<std::string> ReadError;
    std::optional<WriteStatus> Written;
    std::optional<AsReadAnswer> Answer;
    // Yes or Cancel to the question: nothing was written, and nothing is to be said.
    bool Unwritten() const {
        return Answer == AsReadAnswer::ReadAgain || Answer == AsReadAnswer::WriteNothing;
    }
};

// "Save Table": the CRE and SCE tile tables held in memory over the blocks they were read from.
struct TilesetTablesSave : TilesetWrite {
    TilesetBlockResult Cre;
    TilesetBlockResult Sce;
};
// Each save takes what its window read (`asRead`, may be null: nothing compared). `edited`: the
// CRE and the SCE table differ from what the window read; a table not edited is not written.
[[nodiscard]] TilesetTablesSave SaveTilesetTables(AppState& state, AlertPresenter& presenter,
                                                  bool savePointersRunning,
                                                  const WindowAsRead* asRead = nullptr,
                                                  std::pair<bool, bool> edited = {true, true});

// An imported tile sheet (`cre`: the CRE sheet, else the SCE sheet) over the open tileset's
// graphics block; written only when it was staged.
struct TilesetSheetImport : TilesetWrite {
    TilesetBlockResult Result;
};
[[nodiscard]] TilesetSheetImport ImportTilesetSheet(AppState& state, AlertPresenter& presenter,
                                                    std::span<const uint8_t> sheet, bool cre,
                                                    const WindowAsRead* asRead = nullptr);

// "Save Palette": the tileset's colours over the palette block they were read from; on a ROM of
// variant palettes (marked 'i'), raw over the variant palette chosen (`variantPaletteOffset`),
// which must be the tileset's. `Refusal`: why nothing was staged (not the caption's head).
struct TilesetPaletteSave : TilesetWrite {
    bool Variant = false; // written raw over a variant palette
    std::string Refusal;
    TilesetBlockResult Result;
};
// `edited`: the colours differ from what the window read; unedited, nothing is written.
[[nodiscard]] TilesetPaletteSave SaveTilesetPalette(AppState& state, AlertPresenter& presenter,
                                                    std::optional<int32_t> variantPaletteOffset,
                                                    bool savePointersRunning,
                                                    const WindowAsRead* asRead = nullptr, bool edited = true);

// "Save Pointers": the five slots' places as the boxes hold them, new and as loaded.
struct TilesetPointersRequest {
    std::array<int64_t, kPointerSlots> NewPc{};
    std::array<int64_t, kPointerSlots> OldPc{};
    int Tileset = 0;        // the tileset whose entry holds three of the pointers
    int CreSet = 0;         // the CRE set whose entry holds the CRE pair (modes 1-2)
    int TilesetCount = 0;   // entries of the tileset list, for the pointers still in use
    bool Overwrite = false; // the loaded blocks are written at their new places first
    // The tile sheets as the window read them, which Overwrite writes at their new places.
    std::span<const uint8_t> CreTiles;
    std::span<const uint8_t> SceTiles;
    const WindowAsRead* AsRead = nullptr; // what the window read (null: nothing compared)
    std::function<void()> BeforeBlocks;   // with Overwrite, just before the blocks are staged
};
// `Refusal`: nothing was written, and why. Otherwise the pointers as written (a slot whose block
// was refused keeps its old place: !MoveOk) and the places of the entry and the CRE pair; the
// block starts list follows the pointers that moved.
struct TilesetPointersSave {
    std::string Refusal;
    std::optional<AsReadAnswer> Answer; // as TilesetWrite's
    bool Unwritten() const {
        return Answer == AsReadAnswer::ReadAgain || Answer == AsReadAnswer::WriteNothing;
    }
    int32_t Entry = 0;
    CrePlaces Cre;
    std::array<bool, kPointerSlots> MoveOk{};
    std::array<int64_t, kPointerSlots> Written{};
};
[[nodiscard]] TilesetPointersSave SaveTilesetPointers(AppState& state, AlertPresenter& presenter,
                                                      const TilesetPointersRequest& request);

// The compressed special graphics, `size` bytes at PC `pc`, in one transaction allowing them.
[[nodiscard]] WriteStatus WriteSpecialGraphics(const RomProfile& profile, int64_t pc, int64_t size,
                                               std::span<const uint8_t> compressed);
