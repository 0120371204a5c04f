#pragma once
#include <cstdint>
#include <vector>

#include "document/rom_document.h"
#include "graphics/suit_palettes.h"

// The colours of one palette of the ROM as the Palette Editor edits them: colour words
// 0..LastColorIndex of a layout, each word one field. A colour is held as the window shows it
// (Windows RGB); its word keeps bit 15 as read. A word past the image's end reads as black and is
// no edit until the user changes it (its save is then refused).
class PaletteDocument : public RomDocument {
    Q_OBJECT
  public:
    // The parts a change names.
    static constexpr unsigned kColours = 1;

    PaletteDocument();

    // The layout the next load reads (the window's list, address, count, line size and gap).
    void SetLayout(const PaletteLayout& layout) { layout_ = layout; }
    const PaletteLayout& Layout() const { return layout_; }

    int ColourCount() const { return static_cast<int>(colours_.size()); }
    // Colour `index` as shown (Windows RGB); black outside the palette.
    uint32_t Colour(int index) const;
    const std::vector<uint32_t>& Colours() const { return colours_; }
    // The user's colour at `index` (inside the palette; others are ignored); announces kColours
    // when it differs.
    void SetColour(int index, uint32_t colour);

  protected:
    std::optional<std::vector<DocumentField>> ReadFields(const RomReader& rom, std::string& error) override;
    std::vector<DocumentField> HeldFields() const override;
    void ClearValues() override;

  private:
    PaletteLayout layout_;
    std::vector<uint32_t> colours_;  // as shown
    std::vector<uint16_t> highBits_; // bit 15 of each word as read
};
