/*
 * Moves a species palette between the image and an array of colour words, the write going through
 * the caller's commit.
 */
#include "objects/species_palette.h"

#include <vector>

#include "core/hex_address.h"
#include "document/species_record.h"

std::optional<SpeciesPaletteWords> ReadSpeciesPalette(const RomReader& rom, int64_t pc) {
    SpeciesPaletteWords words{};
    for (int i = 0; i < kSpeciesPaletteColours; ++i) {
        const std::optional<uint16_t> word = rom.Word(pc + 2 * i);
        // One word outside the image fails the whole read, so a partly filled palette is never
        // returned.
        if (!word) return std::nullopt;
        words[static_cast<size_t>(i)] = *word;
    }
    return words;
}

WriteStatus WriteSpeciesPalette(const RomProfile& profile, int64_t pc, const SpeciesPaletteWords& words,
                                const SaveCommit& commit) {
    std::vector<uint8_t> bytes;
    for (const uint16_t word : words) {
        // Low byte first: $7C1F is stored as 1F 7C.
        bytes.push_back(static_cast<uint8_t>(word));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
    return CommitWithinBank(profile, pc, bytes, commit);
}
