#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rom_access.h"

// The tileset pointer panel without its window: the five slots (CRE table, CRE tiles, SCE table,
// SCE tiles, palette) as LoROM address boxes, the LoROM/PC converter, and the upkeep of
// tileset_entries.txt, the list of block starts that gives each block its room.

inline constexpr int kPointerSlots = 5;
enum PointerSlot : int { kSlotCreTable = 0, kSlotCreTiles, kSlotSceTable, kSlotSceTiles, kSlotPalette };
inline constexpr const char* kPointerSlotNames[kPointerSlots] = {"CRE Table", "CRE Tiles", "SCE Table",
                                                                 "SCE Tiles", "Palette"};

// The box text of a PC offset: its console address as six hex digits (banks $80-$FF; offsets
// from $400000 show as banks $00-$7F).
std::string PointerBoxText(int64_t pc);
// A box's PC offset: six hex digits BBHHLL; nullopt for any other text. The three tileset-entry
// slots also need a bank and a high byte of $80 or more (the table walk ends at anything lower,
// ExLoROM too); the CRE slots take any bank on ExLoROM.
std::optional<int64_t> PointerBoxPc(std::string_view text, int slot, bool exLoRom);

// The converter: a LoROM text of six digits to its PC text, or "" when it is no ROM address
// (below $800000 or an address below $8000; ExLoROM takes any bank); a PC text to its LoROM
// text, or "" when it lies past $400000 ($800000 on ExLoROM). Shorter texts give nullopt (the
// other box is left alone).
std::optional<std::string> ConvertLoRomText(std::string_view text, bool exLoRom);
std::optional<std::string> ConvertPcText(std::string_view text, bool exLoRom);

// Every block pointer the game holds: three per tileset entry, the CRE pair of the game's code
// and the pair of every CRE set (modes 1-2).
std::vector<int64_t> PointersInUse(const RomReader& rom, uint8_t romVariantByte, uint8_t romFlagBits,
                                   int tilesetCount);

// The list after one pointer moved from oldPc to newPc: the old start is removed when nothing in
// `inUse` points there any more; the new one is added in address order as six upper-case digits
// unless listed. Comment and other lines keep their places; only data lines (six hex digits
// first) are removed or inserted.
std::vector<std::string> FixTilesetEntryLines(std::vector<std::string> lines,
                                              const std::vector<int64_t>& inUse, int64_t newPc,
                                              int64_t oldPc);
// The file's lines (CR LF or LF); a missing or empty file is an empty list.
std::vector<std::string> ReadEntryLines(const std::string& path);
// Written beside the file and renamed over it, each line ended by CR LF. Empty when written.
std::string WriteEntryLines(const std::string& path, const std::vector<std::string>& lines);
