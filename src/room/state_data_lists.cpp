/*
 * Finds the byte length of room lists that do not store one, by stepping from a PC offset to the
 * end mark. The three walking functions check the start, take the end of the bank as their limit
 * and advance entry by entry. The door list is instead counted by ReadDoorPointerWords, and its
 * extent is checked afterwards. Success gives a length and an empty message; failure gives no
 * length and the reason.
 */
#include "room/state_data_lists.h"

#include <algorithm>

#include "core/hex_address.h"
#include "room/doors.h"

namespace {

// The first PC offset past the bank that holds pc (and never past the image).
int64_t BankEnd(const RomReader& rom, int64_t pc) {
    // The division rounds down to the bank's number, so a pc on a bank's first byte gives the
    // start of the next bank, not pc itself.
    const int64_t end = (pc / kBankBytes + 1) * kBankBytes;
    return std::min(end, static_cast<int64_t>(rom.ImageSize()));
}

std::string At(int64_t pc) {
    return "$" + HexPad(pc, 6);
}

MeasuredList Unmeasurable(std::string message) {
    return {std::nullopt, std::move(message)};
}

} // namespace

std::optional<int> BGDataCommandLength(uint16_t command) {
    switch (command) {
    case 0x0000:
    case 0x0006:
    case 0x000A:
    case 0x000C:
        return 2;
    case 0x0002:
    case 0x0008:
        return 9;
    case 0x0004:
        return 7;
    case 0x000E:
        return 11;
    default:
        return std::nullopt;
    }
}

MeasuredList MeasureBGDataList(const RomReader& rom, int64_t pc) {
    if (!rom.InRange(pc, 2))
        return Unmeasurable("The background list at " + At(pc) + " lies outside the ROM.");
    const int64_t end = BankEnd(rom, pc);
    int64_t k = 0;
    // Only the command word must fit here. Operands that cross the limit push k past it, which
    // ends the loop without a length.
    while (pc + k + 2 <= end) {
        const uint16_t command = *rom.Word(pc + k);
        const std::optional<int> length = BGDataCommandLength(command);
        if (!length) {
            return Unmeasurable("The background list at " + At(pc) + " has the unknown command $" +
                                HexPad(command, 4) + " at " + At(pc + k) + ".");
        }
        // With command $0004 (7 bytes) followed by $0000, k is 7 here and the list measures 9
        // bytes.
        if (command == kBGDataListEnd) return {k + 2, ""};
        k += *length;
    }
    return Unmeasurable("The background list at " + At(pc) + " has no end before the end of its bank.");
}

MeasuredList MeasureFXList(const RomReader& rom, int64_t pc) {
    if (!rom.InRange(pc, 2)) return Unmeasurable("The FX list at " + At(pc) + " lies outside the ROM.");
    // Tested before the loop, which demands room for a full 16-byte entry: a lone $FFFF may stand
    // in the last 2 bytes of a bank.
    if (*rom.Word(pc) == kFXNone) return {2, ""};
    const int64_t end = BankEnd(rom, pc);
    for (int64_t k = 0; pc + k + kFXEntrySize <= end; k += kFXEntrySize) {
        const uint16_t door = *rom.Word(pc + k);
        // The closing entry counts in full: one ordinary entry and a closing one give 16 + 16 = 32
        // bytes.
        if (door == kFXAnyDoor || door == kFXNone) return {k + kFXEntrySize, ""};
    }
    return Unmeasurable("The FX list at " + At(pc) + " has no closing entry before the end of its bank.");
}

MeasuredList MeasureEnemyGraphicsSet(const RomReader& rom, int64_t pc) {
    if (!rom.InRange(pc, 2))
        return Unmeasurable("The enemy graphics set at " + At(pc) + " lies outside the ROM.");
    const int64_t end = BankEnd(rom, pc);
    // Only the first word of an entry has to fit, since the end mark has no second word. One entry
    // and the mark measure 4 + 2 = 6 bytes.
    for (int64_t k = 0; pc + k + 2 <= end; k += kEnemyGraphicsEntrySize) {
        if (*rom.Word(pc + k) == kEnemyGraphicsEnd) return {k + 2, ""};
    }
    return Unmeasurable("The enemy graphics set at " + At(pc) +
                        " has no $FFFF end before the end of its bank.");
}

MeasuredList MeasureDoorList(const RomReader& rom, int64_t pc) {
    const auto words = static_cast<int64_t>(ReadDoorPointerWords(rom, pc).size());
    // Below the maximum, the end word is counted too: 3 pointer words, if fewer than kMaxDoors,
    // give 2 * (3 + 1) = 8 bytes. The range check below covers that added word.
    const int64_t length = 2 * (words < kMaxDoors ? words + 1 : words);
    if (!rom.InRange(pc, length) || pc + length > BankEnd(rom, pc))
        return Unmeasurable("The door list at " + At(pc) +
                            " runs past the end of its bank without its end word.");
    return {length, ""};
}
