/*
 * Places the load opcode at each listed address, one byte apiece.
 */
#include "support/sample_rom_expansion.h"

#include <array>

void AddSampleExpansionCode(SampleRom& rom) {
    const std::array<uint8_t, 1> load{kSampleLongIndirectLoad};
    for (const int64_t pc : kSampleIndirectLoadPcs)
        rom.Place(pc, load, "long-indirect load of the boot code");
}
