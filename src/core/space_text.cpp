/*
 * Words the answer to whether a growing write destroys anything, by testing the bytes it would
 * cover. The strict test for $FF runs first and the one that also accepts listed spans only when
 * it fails. Both fail when the reader returns no bytes, so an unreadable range is reported as an
 * overwrite.
 */
#include "core/space_text.h"

#include <algorithm>

#include "core/hex_address.h"
#include "core/rom_access.h"

std::string PcRangeText(int64_t start, int64_t end) {
    // The end is exclusive and the text names the last byte: start 0x100 and end 0x106 give
    // "$000100-$000105".
    return "$" + HexPad(start, 6) + "-$" + HexPad(end - 1, 6);
}

bool HoldsOnlyFreeBytes(const RomReader& rom, int64_t start, int64_t end) {
    if (end <= start) return true;
    const auto bytes = rom.Bytes(start, end - start);
    return bytes && std::all_of(bytes->begin(), bytes->end(), [](uint8_t b) { return b == 0xFF; });
}

namespace {

// Every byte of [start, end) lies in the image and holds $FF or lies inside one of `unused`.
bool FreeOrListedUnused(const RomReader& rom, int64_t start, int64_t end, std::span<const PcSpan> unused) {
    if (end <= start) return true;
    const auto bytes = rom.Bytes(start, end - start);
    if (!bytes) return false;
    for (int64_t pc = start; pc < end; ++pc) {
        if ((*bytes)[static_cast<size_t>(pc - start)] == 0xFF) continue;
        // Each byte is looked up by itself, so the spans may be unsorted or overlap.
        if (std::none_of(unused.begin(), unused.end(),
                         [pc](const PcSpan& s) { return pc >= s.Start && pc < s.End; }))
            return false;
    }
    return true;
}

} // namespace

std::string GrowthTakesText(const RomReader& rom, int64_t start, int64_t end,
                            std::span<const PcSpan> listedUnused) {
    const std::string taken =
        "The " + std::to_string(end - start) + " bytes it would take (" + PcRangeText(start, end) + ")";
    if (HoldsOnlyFreeBytes(rom, start, end)) return taken + " hold only $FF, so nothing is overwritten.";
    if (FreeOrListedUnused(rom, start, end, listedUnused))
        return taken + " hold only $FF or bytes the block list shows unused, so nothing is overwritten.";
    return "It would overwrite " + PcRangeText(start, end) + ", after its end.";
}
