/*
 * Finds where the ROM keeps the addresses of the CRE tile table and graphics, then turns those
 * addresses into PC offsets. The ROM's flag bits choose between fixed places and an entry picked
 * by CRE set, and a failed read along the way gives nullopt.
 */
#include "render/cre_offsets.h"

#include <algorithm>

namespace {

constexpr int kCreSetEntryBytes = 6;

std::optional<int32_t> PcOf(const RomReader& rom, int64_t addressPc, int64_t bankPc) {
    const std::optional<uint16_t> address = rom.Word(addressPc);
    const std::optional<uint8_t> bank = rom.Byte(bankPc);
    if (!address || !bank) return std::nullopt;
    return static_cast<int32_t>(rom.SnesToPc(*address, *bank));
}

} // namespace

std::optional<CrePlaces> FindCrePlaces(const RomReader& rom, uint8_t romFlagBits, int creSet) {
    const uint8_t mode = romFlagBits & kCreModeMask;
    if (mode != 1 && mode != 2)
        return CrePlaces{kCreTableAddressPc, kCreTableBankPc, kCreGraphicsAddressPc, kCreGraphicsBankPc};
    const std::optional<uint32_t> setTable = rom.Long(kCreSetTablePointerPc);
    if (!setTable) return std::nullopt;
    // The pointer's top byte is the bank of the set table and also of the entries its words point
    // to.
    const uint8_t bank = static_cast<uint8_t>(*setTable >> 16);
    const int64_t setTablePc = rom.SnesToPc(static_cast<uint16_t>(*setTable), bank);
    // Set 3 reads the word 6 bytes into the table; a negative set counts as set 0.
    const std::optional<uint16_t> entry = rom.Word(setTablePc + 2 * int64_t{std::max(creSet, 0)});
    if (!entry) return std::nullopt;
    const int64_t entryPc = rom.SnesToPc(*entry, bank);
    if (!rom.InRange(entryPc, kCreSetEntryBytes)) return std::nullopt;
    // An entry is two 3-byte pointers, each an address word followed by its bank: the table's
    // first, then the graphics'.
    return CrePlaces{entryPc, entryPc + 2, entryPc + 3, entryPc + 5};
}

std::optional<CreOffsets> FindCreOffsets(const RomReader& rom, uint8_t romFlagBits, int creSet) {
    const std::optional<CrePlaces> places = FindCrePlaces(rom, romFlagBits, creSet);
    if (!places) return std::nullopt;
    const std::optional<int32_t> table = PcOf(rom, places->TableAddress, places->TableBank);
    const std::optional<int32_t> graphics = PcOf(rom, places->TilesAddress, places->TilesBank);
    if (!table || !graphics) return std::nullopt;
    return CreOffsets{*table, *graphics};
}
