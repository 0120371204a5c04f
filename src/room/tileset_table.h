#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"

// The tileset table. Each tileset number has a 9-byte TilesetEntry: the LongPointers of its
// compressed tile table, compressed graphics and compressed palette, in this order. The
// entries are reached through a table of 16-bit pointers in one bank, which has no count and
// no terminator: it ends at the first pointer or entry that is not valid. The table has no
// fixed place; it is found by reading the game's tileset-loading code, or, on the '?' layout,
// through a fixed pointer.

// The 16-bit address at this PC offset is where, in bank $82, the loading code starts.
inline constexpr int64_t kTilesetCodePointerPc = 0x1677E;
inline constexpr uint8_t kTilesetCodeBank = 0x82;
// The '?' layout keeps the table's LongPointer here.
inline constexpr int64_t kVariantTilesetTablePointerPc = 0x15F03;

inline constexpr int kTilesetEntrySize = 9;
// The walk stops after this many tilesets, whatever follows in the ROM.
inline constexpr int kMaxTilesets = 256;

// Opcodes the code walk decodes.
inline constexpr uint8_t kOpPea = 0xF4;
inline constexpr uint8_t kOpLdaImmediate = 0xA9;
inline constexpr uint8_t kOpLdxImmediate = 0xA2;
inline constexpr uint8_t kOpLdyImmediate = 0xA0;
inline constexpr uint8_t kOpLdaAbsX = 0xBD;
inline constexpr uint8_t kOpLdaAbsY = 0xB9;
inline constexpr uint8_t kOpLdxAbsY = 0xBE;
inline constexpr uint8_t kOpLdyAbsX = 0xBC;

struct TilesetTableLocation {
    int64_t Pc = 0;   // where the pointer of tileset 0 lies
    uint8_t Bank = 0; // the bank of every pointer in the table
    bool operator==(const TilesetTableLocation&) const = default;
};

// Finds the table. '?' layout: the LongPointer at kVariantTilesetTablePointerPc. Otherwise the
// code from the address at kTilesetCodePointerPc (bank $82) is walked byte by byte: a PEA sets
// the bank to the high byte of its value; a 16-bit immediate LDA/LDX/LDY is stepped over; the
// first indexed absolute load (LDA abs,X / abs,Y, LDX abs,Y, LDY abs,X) whose operand is $8000
// or more names the table, in the bank of the last PEA before it (0 when there was none).
// Any other byte, and an indexed load of a lower operand, advances one byte. nullopt when the
// walk reaches the end of the image first, or a pointer lies outside it.
std::optional<TilesetTableLocation> LocateTilesetTable(const RomReader& rom, uint8_t romVariantByte);

// The PC offset of tileset n's entry (n 0-based), or 0 when tileset n does not exist: a table
// pointer of $FFFF or below $8000, or an entry with a LongPointer whose bank or address is
// below $80xx or whose address is $FFFF, ends the table.
int32_t FindTilesetEntry(const RomReader& rom, const TilesetTableLocation& table, int n);
int32_t FindTilesetEntry(const RomReader& rom, uint8_t romVariantByte, int n);

// Three PC offsets per tileset, in tileset order: tile table, graphics, palette. Positions are
// 1-based as the loaders count them: with the 1-based tileset number t, 3t-2, 3t-1 and 3t.
struct TilesetOffsetList {
    std::vector<int32_t> Offsets; // position p at index p - 1
    int LastTileset = -1;         // the number of tilesets less one; -1 when there is none

    int Count() const { return LastTileset + 1; }
    // The offset at a 1-based position; 0 outside the list.
    int32_t Position(int position) const;
    int32_t TileTableOffset(int tileset1) const { return Position(3 * tileset1 - 2); }
    int32_t GraphicsOffset(int tileset1) const { return Position(3 * tileset1 - 1); }
    int32_t PaletteOffset(int tileset1) const { return Position(3 * tileset1); }
};

// Every tileset from 0 up to the first that does not exist, at most kMaxTilesets.
TilesetOffsetList ReadTilesetTable(const RomReader& rom, uint8_t romVariantByte);

// Six hex digits, bank BB then address AAAA, to a PC offset: (AAAA - $8000) + (BB - $80) * $8000
// for banks $80 and up, AAAA - $8000 below (no ExLoROM case). Each part reads as unsigned hex.
int32_t LoRomTextToPc(std::string_view text);
