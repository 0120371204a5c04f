#include "core/space_text.h"

#include <algorithm>

#include "core/hex_address.h"
#include "core/rom_access.h"

std::string PcRangeText(int64_t start, int64_t end) {
    return "$" + HexPad(start, 6) + "-$" + HexPad(end - 1, 6);
}

bool HoldsOnlyFreeBytes(const RomReader& rom, int64_t start, int64_t end) {
    if (end <= start) return true;
    const auto bytes = rom.Bytes(start, end - start);
    return bytes && std::all_of(bytes->begin(), bytes->end(), [](uint8_t b) { return b == 0xFF; });
}

std::string GrowthTakesText(const RomReader& rom, int64_t start, int64_t end) {
    const std::string range = PcRangeText(start, end);
    if (HoldsOnlyFreeBytes(rom, start, end))
        return "The " + std::to_string(end - start) + " bytes it would take (" + range +
               ") hold only $FF, so nothing is overwritten.";
    return "It would overwrite " + range + ", after its end.";
}
