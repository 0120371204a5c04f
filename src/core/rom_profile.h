#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The variant marker byte ('?') of the layout that keeps its state lists and tileset table
// in other places.
inline constexpr uint8_t kVariantLayoutByte = '?';

// Bits 0-1 of the editor flag byte: how CRE sets are picked.
inline constexpr uint8_t kCreModeMask = 0x03;

// What opening a ROM records once for every other part of the program.
struct RomProfile {
    std::string RomPath;        // full path of the open ROM; empty when none is open
    int RomBase = 1;            // 1-based file position of PC offset 0: 1, or 513 with a copier header
    bool IsPal = false;         // region byte at $7FD9 says PAL
    uint8_t RomFlagBits = 0;    // editor flag byte at PC 0
    uint8_t RomVariantByte = 0; // variant marker byte at PC $7FBF ($3F: the '?' layout)
    uint8_t PlmBank = 0x8F;     // bank bytes read from the game's code when the ROM is opened
    uint8_t ScrollPlmBank = 0x8F;
    uint8_t ScrollBank = 0x8F;

    bool IsOpen() const { return !RomPath.empty(); }
    // 0-based file offset of a PC offset.
    int64_t FileOffset(int64_t pcOffset) const { return RomBase - 1 + pcOffset; }
};

// Bytes of the copier header before PC offset 0 of a ROM whose PC offset 0 is at `romBase`.
inline size_t CopierHeaderBytes(int romBase) {
    return romBase > 1 ? static_cast<size_t>(romBase - 1) : 0;
}
