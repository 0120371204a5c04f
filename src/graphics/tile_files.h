#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "room/entries_file.h"

// The tileset editor's files beside the ROM: raw tile tables (.TTB, 8-byte block records),
// raw graphics sheets (.GFX, 32 bytes a tile) and the special graphics list.

inline constexpr size_t kCreTableFileBytes = 2048;
inline constexpr size_t kCreSheetFileBytes = 0x3000;
inline constexpr size_t kMaxSheetFileBytes = 0x10000; // the largest block the game decompresses
inline constexpr size_t kMaxSpecialCompressedBytes = 0x8000;
inline constexpr int64_t kSpecialAskBelowPc = 0x8000; // the image's first bank holds code and headers

// rom = the ROM path less its last four characters; CRE: rom + " CRE $ss.TTB" when the CRE-set
// list is on, else rom + " CRE.TTB"; SCE: rom + " SCE $tt.TTB" (tt: the tileset's list index).
std::string TileTableFileName(std::string_view romPath, bool cre, bool creSetsOn, int creSet, int tileset);
// romFolder + romBaseName + "_" + the address box's text + ".GFX".
std::string SpecialGraphicsFileName(std::string_view romFolder, std::string_view romBaseName,
                                    std::string_view addressText);

// Upper-case hex without leading zeros ("0" for 0).
std::string HexNoZeros(uint64_t value);

// The question asked before an imported special graphics block of newSize bytes is written
// over the block of oldSize bytes at pc (oldSize 0: no block decompresses there): both sizes,
// then the growth sentence about [pc + oldSize, pc + newSize): free, or overwritten.
struct SpecialGraphicsQuestion {
    std::string Line1;
    std::string Line2;
};
SpecialGraphicsQuestion SpecialGraphicsGrowthQuestion(const RomReader& rom, int64_t pc, int64_t oldSize,
                                                      int64_t newSize, const BlockStartLists& lists);

// A table file's length: CRE exactly 2048 bytes; SCE a non-zero multiple of 8 other than 2048
// (the table then takes the file's length).
bool TableFileLengthOk(bool cre, size_t length);
// A sheet file's length: CRE exactly $3000 bytes; SCE 1 to $10000 bytes.
bool SheetFileLengthOk(bool cre, size_t length);

// special_gfx.txt: items "'" name "'" + one separator + six hex digits (a PC offset); anything
// outside an item is skipped. An item cut short by the end of the text is dropped.
struct SpecialGfxItem {
    std::string Name;
    int32_t PcOffset = 0;
    bool operator==(const SpecialGfxItem&) const = default;
};
std::vector<SpecialGfxItem> ParseSpecialGfx(std::string_view text);
