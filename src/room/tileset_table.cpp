/*
 * Finds the tileset pointer table in a ROM and turns its entries into PC offsets. The table's
 * place comes from a fixed long pointer on the variant layout and otherwise from scanning the
 * loading code for the instruction that reads it. Each table word leads to an entry of three long
 * pointers in the table's bank, and reading stops at the first entry that fails validation.
 * Failures come back as nullopt, 0 or a shorter list, so callers must test for them.
 */
#include "room/tileset_table.h"
#include "core/rom_profile.h"

#include <algorithm>
#include <string>

#include "core/hex_address.h"

namespace {

constexpr uint16_t kNoPointer = 0xFFFF;
constexpr int kBankAddressBase = 0x8000;

bool IsValidTablePointer(uint16_t address) {
    return address != kNoPointer && address >= 0x8000;
}

// A LongPointer of an entry: bank and address high byte $80 or more, address not $FFFF.
bool IsValidEntryPointer(uint8_t low, uint8_t high, uint8_t bank) {
    return high >= 0x80 && bank >= 0x80 && !(low == 0xFF && high == 0xFF);
}

// Scans forward from the code's start without following jumps, remembering the bank from the
// latest PEA, until an indexed load has an operand of $8000 or more. Every pass moves p ahead, so
// the loop ends at a match or at a failed read.
std::optional<TilesetTableLocation> WalkLoadingCode(const RomReader& rom) {
    const std::optional<uint16_t> start = rom.Word(kTilesetCodePointerPc);
    if (!start) return std::nullopt;
    uint8_t bank = 0;
    int64_t p = rom.SnesToPc(*start, kTilesetCodeBank);
    for (;;) {
        const std::optional<uint8_t> opcode = rom.Byte(p);
        if (!opcode) return std::nullopt; // the end of the image: no table
        switch (*opcode) {
        case kOpPea: {
            // The operand is stored low byte first, so p + 2 holds its high byte: operand bytes 00
            // 8F give bank $8F.
            const std::optional<uint8_t> high = rom.Byte(p + 2);
            if (!high) return std::nullopt;
            bank = *high;
            p += 3;
            break;
        }
        case kOpLdaImmediate:
        case kOpLdxImmediate:
        case kOpLdyImmediate:
            // Steps over the opcode and a two-byte operand, so that the operand is not taken for
            // opcodes.
            p += 3;
            break;
        case kOpLdaAbsX:
        case kOpLdaAbsY:
        case kOpLdxAbsY:
        case kOpLdyAbsX: {
            const std::optional<uint16_t> operand = rom.Word(p + 1);
            if (!operand) return std::nullopt;
            if (*operand >= 0x8000) return TilesetTableLocation{rom.SnesToPc(*operand, bank), bank};
            ++p;
            break;
        }
        default:
            ++p;
            break;
        }
    }
}

} // namespace

std::optional<TilesetTableLocation> LocateTilesetTable(const RomReader& rom, uint8_t romVariantByte) {
    if (romVariantByte == kVariantLayoutByte) {
        const std::optional<uint32_t> pointer = rom.Long(kVariantTilesetTablePointerPc);
        if (!pointer) return std::nullopt;
        // A pointer of $8F9000 splits into bank $8F and address $9000; the cast to 16 bits drops
        // the bank.
        const uint8_t bank = static_cast<uint8_t>(*pointer >> 16);
        return TilesetTableLocation{rom.SnesToPc(static_cast<uint16_t>(*pointer), bank), bank};
    }
    return WalkLoadingCode(rom);
}

int32_t FindTilesetEntry(const RomReader& rom, const TilesetTableLocation& table, int n) {
    if (n < 0) return 0;
    // Table words are two bytes each, so tileset 3 is read at table.Pc + 6.
    const std::optional<uint16_t> pointer = rom.Word(table.Pc + 2 * int64_t{n});
    if (!pointer || !IsValidTablePointer(*pointer)) return 0;
    const int64_t entry = rom.SnesToPc(*pointer, table.Bank);
    const std::optional<std::vector<uint8_t>> bytes = rom.Bytes(entry, kTilesetEntrySize);
    if (!bytes) return 0;
    // One bad pointer rejects the whole entry, and the 0 returned is what ends the loop in
    // ReadTilesetTable.
    for (int i = 0; i < 3; ++i) {
        if (!IsValidEntryPointer((*bytes)[3 * i], (*bytes)[3 * i + 1], (*bytes)[3 * i + 2])) return 0;
    }
    return static_cast<int32_t>(entry);
}

int32_t FindTilesetEntry(const RomReader& rom, uint8_t romVariantByte, int n) {
    const std::optional<TilesetTableLocation> table = LocateTilesetTable(rom, romVariantByte);
    return table ? FindTilesetEntry(rom, *table, n) : 0;
}

int32_t TilesetOffsetList::Position(int position) const {
    // Positions count from 1, three to a tileset: position 4 is the first pointer of tileset 1.
    if (position < 1 || position > static_cast<int>(Offsets.size())) return 0;
    return Offsets[static_cast<size_t>(position - 1)];
}

TilesetOffsetList ReadTilesetTable(const RomReader& rom, uint8_t romVariantByte) {
    TilesetOffsetList list;
    const std::optional<TilesetTableLocation> table = LocateTilesetTable(rom, romVariantByte);
    if (!table) return list;
    int n = 0;
    for (; n < kMaxTilesets; ++n) {
        const int32_t entry = FindTilesetEntry(rom, *table, n);
        if (entry == 0) break;
        const std::vector<uint8_t> bytes =
            rom.Bytes(entry, kTilesetEntrySize).value_or(std::vector<uint8_t>{});
        if (bytes.size() != kTilesetEntrySize) break;
        for (int i = 0; i < 3; ++i) {
            // Entry bytes run low, high, bank and are turned round for the text: 00 80 C2 becomes
            // "C28000", which converts to PC $210000.
            const std::string text =
                HexPad(bytes[3 * i + 2], 2) + HexPad(bytes[3 * i + 1], 2) + HexPad(bytes[3 * i], 2);
            list.Offsets.push_back(LoRomTextToPc(text));
        }
    }
    // n is the number of entries accepted, so three good entries give 2 and a bad first entry
    // gives -1.
    list.LastTileset = n - 1;
    return list;
}

int32_t LoRomTextToPc(std::string_view text) {
    const int32_t bank = static_cast<int32_t>(HexValue(text.substr(0, std::min<size_t>(2, text.size()))));
    // The length test matters because substr throws when its start lies past the end of the text.
    const int32_t address =
        static_cast<int32_t>(HexValue(text.size() > 2 ? text.substr(2, 4) : std::string_view{}));
    // Each bank from $80 up adds $8000 bytes: "818123" gives $0123 + $8000 = $8123. For lower
    // banks the bank does not count, and an address below $8000 can make the result negative.
    if (bank >= 0x80) return (address - kBankAddressBase) + (bank - 0x80) * kBankAddressBase;
    return address - kBankAddressBase;
}
