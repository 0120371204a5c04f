/*
 * Writes three one-byte operands into the image, the first two from one shared bank value and the
 * third from its own.
 */
#include "support/sample_rom_banks.h"

#include <array>

void AddSampleCodeBanks(SampleRom& rom) {
    const std::array<uint8_t, 1> objectBank{kSampleObjectBank};
    const std::array<uint8_t, 1> scrollOperand{kSampleScrollDataOperand};
    rom.Place(kSamplePlmBankPc, objectBank, "PLM bank operand");
    rom.Place(kSampleScrollPlmBankPc, objectBank, "scroll-PLM bank operand");
    rom.Place(kSampleScrollDataBankPc, scrollOperand, "scroll-data bank operand");
}
