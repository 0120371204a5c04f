/*
 * Builds a small credits sequence, a script with its tilemap, graphics and palettes, and places it
 * in the image. The three builders take no input, so calling them again gives the placed bytes.
 * The graphics use only colours 0-3, and AddSampleCredits fills just colours 1-3 of each palette
 * row to match.
 */
#include "support/sample_rom_credits.h"

#include "platform/planar_tile.h"
#include "support/tile_encoding.h"

namespace {

void PutWord(std::vector<uint8_t>& out, uint16_t w) {
    out.push_back(static_cast<uint8_t>(w & 0xFF));
    out.push_back(static_cast<uint8_t>(w >> 8));
}

} // namespace

std::vector<uint8_t> SampleCreditsScript() {
    std::vector<uint8_t> script;
    // The list start + 4 is the address of the third word, past the first two, so this operand
    // points back into the script itself.
    for (const uint16_t w : {0x9A17, 3, 0x0000, 8 * kSampleCreditsLineA, 0x9A0D, kSampleCreditsListStart + 4,
                             0x0000, 8 * kSampleCreditsLineB, 0xF6FE, 0x99FE})
        PutWord(script, static_cast<uint16_t>(w));
    return script;
}

std::vector<uint8_t> SampleCreditsTilemap() {
    std::vector<uint8_t> map(8192, 0);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 32; ++column) {
            const int cell = row * 32 + column;
            // The palette sits in bits 2-4 of the high byte, so 4 * row gives each row its own:
            // row 2, column 3 is $0843.
            map[2 * cell] = static_cast<uint8_t>(row * 32 + column);
            map[2 * cell + 1] = static_cast<uint8_t>(4 * row);
        }
    // One cell with unusual attributes: $E710 is tile $310, palette 1, with priority and both
    // flips.
    map[2 * (3 * 32 + 5)] = 0x10;
    map[2 * (3 * 32 + 5) + 1] = 0xE7;
    // The first cell below the four filled rows.
    map[2 * (4 * 32)] = 0x7F;
    return map;
}

std::vector<uint8_t> SampleCreditsGraphics() {
    std::vector<uint8_t> graphics(16384, 0);
    for (int t = 0; t < 256; ++t) {
        TilePixels pixels;
        pixels.fill(static_cast<uint8_t>(1 + t % 3));
        pixels[0] = 0;
        const std::vector<uint8_t> bytes = EncodeTile(pixels, TileFormat::Planar4bpp);
        // The first 8192 bytes stay zero, so these are sheet tiles 256-511.
        std::copy(bytes.begin(), bytes.end(), graphics.begin() + 8192 + 32 * t);
    }
    return graphics;
}

void AddSampleCredits(SampleRom& rom) {
    std::vector<uint8_t> palettes(256, 0);
    for (int row = 0; row < 8; ++row)
        for (int c = 1; c < 4; ++c) {
            // Row r colour c: a distinct colour of red r * 4 + c, green c * 8, blue 31 - r.
            const uint16_t colour =
                static_cast<uint16_t>((row * 4 + c) | ((c * 8) << 5) | ((31 - row) << 10));
            // Row 2 colour 3 has red 11, green 24 and blue 29, the word $770B. Rows are 32 bytes
            // apart, 16 colours each.
            palettes[32 * row + 2 * c] = static_cast<uint8_t>(colour & 0xFF);
            palettes[32 * row + 2 * c + 1] = static_cast<uint8_t>(colour >> 8);
        }
    rom.Place(0x0669E9, palettes, "credits palettes");
    std::vector<uint8_t> start;
    PutWord(start, kSampleCreditsListStart);
    rom.Place(0x05F6FC, start, "credits script address");
    const std::vector<uint8_t> script = SampleCreditsScript();
    rom.Place(kSampleCreditsScriptPc, script, "credits script");
    // Taken from the script's real length, so the claimed range follows when the script changes.
    const int64_t scriptEnd = kSampleCreditsScriptPc + static_cast<int64_t>(script.size());
    rom.Claim({scriptEnd, kSampleCreditsScriptPc + kSampleCreditsScriptSpace},
              "free space after the credits script");
    rom.PlaceCompressedAt(0x0BEEFF, BlockKind::Other, SampleCreditsTilemap(), "credits tilemap",
                          kSampleCreditsTilemapSpace);
    rom.PlaceCompressedAt(0x0C0304, BlockKind::Other, SampleCreditsGraphics(), "credits graphics",
                          kSampleCreditsGraphicsSpace);
}
