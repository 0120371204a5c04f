#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rom_access.h"

// The background screens the background editor edits: ten fixed screens at known places and
// the one a room state loads through its BG command list (bank $8F). A tilemap is 32 x 32
// words shown and edited (2048 bytes); only those bytes are ever written back.

constexpr int kRoomstateBGType = -1;
constexpr int kFixedBGTypes = 10;
constexpr int kBGShownWords = 1024;
constexpr int kBGShownBytes = 2 * kBGShownWords;
constexpr int kSkyParts = 7;
constexpr int64_t kSkyPc = 0x053180;
constexpr int64_t kSkyPartBytes = 2048;
constexpr uint32_t kSkyLong = 0x8AB180;

// Which tile sheet family draws a type.
enum class BGSheet { Roomstate, Menu4bpp, Map4bpp, Hexagon2bpp, Intro4bpp };

struct BGTypeInfo {
    const char* Text; // the type list's text
    uint32_t Source;  // bank:address
    int64_t Pc;       // tilemap, or the compressed block's start
    bool Compressed;
    int SceneOffset; // byte offset in the decompressed block
    BGSheet Sheet;
    int SheetScrollMax;
};
const BGTypeInfo& FixedBGType(int type); // 0..9

// Sky part n (0-6) of the sky tilemap.
int64_t BGSkyPartPc(int part);
// The ROM offset of palette row p (0-7) of a fixed sheet; the map sheet's colours move to
// $1B7E00 on the '?' layout.
int64_t BGPaletteRowPc(BGSheet sheet, int row, bool variantLayout);

// A canvas cell painted with the brush: the tile byte, and the attribute byte with bit 5 (the
// priority) taken from the priority box.
uint16_t PaintedBGCell(uint8_t tile, uint8_t attr, bool priority);

// Where a state's BG command list leads.
enum class BGListOutcome { Found, NoPointer, Invalid, OutsideImage };
struct BGListResult {
    BGListOutcome Outcome = BGListOutcome::Invalid;
    uint32_t Source = 0; // bank:address
    bool Compressed = false;
    bool Sky = false;
};
// Walks the list at $8F:pointer: $0006, $000A and $000C are passed over; $0002/$0008 give a
// raw tilemap, $0004 a compressed block (3 bytes after the word), $000E the sky.
[[nodiscard]] BGListResult ResolveBGList(const RomReader& rom, uint16_t pointer);

// The tilemap read for editing.
struct BGLoad {
    bool Failed = false;
    std::string Problem;
    int64_t SourcePc = 0; // tilemap (raw) or block start (compressed)
    bool Compressed = false;
    int SceneOffset = 0;
    std::vector<uint8_t> Block; // the whole decompressed block (compressed sources)
    int64_t OldBlockSize = 0;   // the compressed block's bytes in the ROM, end mark included
    std::array<uint16_t, kBGShownWords> Words{};
};
// Raw: the 2048 bytes at pc + offset. Compressed: the block at pc, decompressed, and the
// 2048 bytes at sceneOffset in it. A short image or a failed or short block is a failure.
BGLoad ReadBackground(const RomReader& rom, int64_t pc, bool compressed, int sceneOffset);

// The bytes a save writes: for a raw source the shown 2048 bytes at pc; for a compressed one
// the block with the shown words put in, recompressed. `Longer` is set when the new block is
// longer than the old one (the caller asks before writing).
struct BGSavePlan {
    bool Ok = false;
    std::string Problem;
    int64_t Pc = 0;
    std::vector<uint8_t> Bytes;
    int64_t OldSize = 0;
    bool Longer() const { return static_cast<int64_t>(Bytes.size()) > OldSize; }
};
BGSavePlan PlanBackgroundSave(const BGLoad& load);

// The roomstate sheet: tileset $1A holds tiles 0-1023 in rows 0-63; any other tileset omits
// tiles 576-639 (rows 0-35 tiles 0-575, rows 36-59 tiles 640-1023).
bool RoomstateSheetHasCre(uint8_t tileset);
int RoomstateSheetRows(uint8_t tileset);
int RoomstateSheetTile(int position, uint8_t tileset);
int RoomstateSheetRowOfTile(int tile, uint8_t tileset);
