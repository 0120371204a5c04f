#include "support/sample_rom_intro_graphics.h"

namespace {

void PutWord(std::vector<uint8_t>& out, size_t at, uint16_t w) {
    out[at] = static_cast<uint8_t>(w & 0xFF);
    out[at + 1] = static_cast<uint8_t>(w >> 8);
}

} // namespace

std::vector<uint8_t> SampleIntroFont() {
    // 160 tiles of 16 bytes: tile t has plane 0 = t on every row and plane 1 set on its top row,
    // so every tile differs and the block stays small.
    std::vector<uint8_t> font(160 * 16, 0);
    for (int t = 0; t < 160; ++t)
        for (int row = 0; row < 8; ++row) {
            font[static_cast<size_t>(16 * t + 2 * row)] = static_cast<uint8_t>(t);
            font[static_cast<size_t>(16 * t + 2 * row + 1)] = row == 0 ? 0xFF : 0x00;
        }
    return font;
}

std::vector<uint8_t> SampleIntroTilemapBlock() {
    std::vector<uint8_t> block(2048 + kSampleIntroTilemapTail, 0);
    for (int i = 0; i < 5; ++i)
        PutWord(block, 2 * static_cast<size_t>(2 + i + 32 * 5), static_cast<uint16_t>(1 + i));
    PutWord(block, 2 * static_cast<size_t>(4 + 32 * 8), 0xC121); // both flips, tile bits 8-9 = 1
    for (size_t i = 0; i < kSampleIntroTilemapTail; ++i)
        block[2048 + i] = static_cast<uint8_t>(i * 7);
    return block;
}

void AddSampleIntroGraphics(SampleRom& rom) {
    rom.PlaceCompressedAt(kSampleIntroFontPc, BlockKind::Other, SampleIntroFont(), "intro font");
    const std::vector<uint8_t> colours = {0x00, 0x00, 0x1F, 0x00, 0xE0, 0x03, 0xFF, 0x7F};
    rom.Place(kSampleIntroFontColoursPc, colours, "intro font colours");
    rom.PlaceCompressedAt(kSampleIntroTilemapPc, BlockKind::Other, SampleIntroTilemapBlock(), "intro tilemap",
                          kSampleIntroTilemapSpace);
}
