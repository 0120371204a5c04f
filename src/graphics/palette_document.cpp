/*
 * Holds a palette as two parallel lists, the shown colour and bit 15 of each word, and converts
 * between them and the ROM's 2-byte words. ReadFields fills both lists, SetColour changes only the
 * shown colour, and HeldFields joins them again. Both directions compute offsets from the layout,
 * so it must be set before a load and stay the same until the held fields are taken.
 */
#include "graphics/palette_document.h"

#include <algorithm>

namespace {

std::string ColourName(int index) {
    return "colour " + std::to_string(index);
}

} // namespace

PaletteDocument::PaletteDocument() : RomDocument("Palette Editor") {}

uint32_t PaletteDocument::Colour(int index) const {
    if (index < 0 || index >= ColourCount()) return 0;
    return colours_[static_cast<size_t>(index)];
}

void PaletteDocument::SetColour(int index, uint32_t colour) {
    if (index < 0 || index >= ColourCount() || colours_[static_cast<size_t>(index)] == colour) return;
    colours_[static_cast<size_t>(index)] = colour;
    Announce(kColours);
}

std::optional<std::vector<DocumentField>> PaletteDocument::ReadFields(const RomReader& rom, std::string&) {
    // The last index is inclusive: 15 gives 16 colours, and a negative one still gives a single
    // colour.
    const int last = std::clamp(layout_.LastColorIndex, 0, kPaletteMaxColours - 1);
    std::vector<DocumentField> fields;
    colours_.assign(static_cast<size_t>(last + 1), 0);
    highBits_.assign(static_cast<size_t>(last + 1), 0);
    for (int i = 0; i <= last; ++i) {
        const int64_t pc = PaletteColourOffset(layout_, i);
        DocumentField field{ColourName(i), pc, {}, 2};
        for (int64_t k = 0; k < 2; ++k) {
            const std::optional<uint8_t> byte = rom.Byte(pc + k);
            // At the image's end the field keeps fewer than its 2 bytes, and the colour stays 0.
            if (!byte) break;
            field.Bytes.push_back(*byte);
        }
        if (const std::optional<uint16_t> word = rom.Word(pc)) {
            colours_[static_cast<size_t>(i)] = ShownColourOfWord(*word);
            highBits_[static_cast<size_t>(i)] = *word & 0x8000;
        }
        fields.push_back(std::move(field));
    }
    return fields;
}

std::vector<DocumentField> PaletteDocument::HeldFields() const {
    std::vector<DocumentField> fields;
    for (size_t i = 0; i < colours_.size(); ++i) {
        // Bit 15 is put back and the low byte goes first: colour word 001F with the bit set
        // becomes 801F, held as 1F 80.
        const auto word = static_cast<uint16_t>(WordOfShownColour(colours_[i]) | highBits_[i]);
        const int index = static_cast<int>(i);
        fields.push_back({ColourName(index),
                          PaletteColourOffset(layout_, index),
                          {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)},
                          2});
    }
    return fields;
}

void PaletteDocument::ClearValues() {
    colours_.clear();
    highBits_.clear();
}
