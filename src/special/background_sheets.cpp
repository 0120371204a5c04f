/*
 * Draws the tile sheets, the canvas made from them, and pastes level blocks into the tilemap
 * words. A BGSheetFamily holds one picture of the sheet per palette row, so DrawBGCanvas can
 * colour a cell just by choosing the picture to copy from. The family must therefore be drawn
 * before the canvas, and again when its tiles or colours change. Its Sheet and Tileset also decide
 * how sheet positions and tile numbers map to each other, which keeps drawing and lookup in step.
 * PasteClipIntoBG changes only the words; the canvas shows them after its next drawing.
 */
#include "special/background_sheets.h"

#include <algorithm>

#include "core/hex_address.h"
#include "platform/draw.h"
#include "platform/snes_colour.h"
#include "render/tileset_loader.h"

namespace {

struct FixedSheetSource {
    int Tiles;
    int64_t TilePc; // -1: the intro graphics block
    TileFormat Format;
};

FixedSheetSource SourceOf(BGSheet sheet) {
    switch (sheet) {
    case BGSheet::Menu4bpp:
        return {768, 0x070000, TileFormat::Planar4bpp};
    case BGSheet::Hexagon2bpp:
        return {256, 0x075600, TileFormat::Planar2bpp};
    case BGSheet::Map4bpp:
        return {768, 0x1B0000, TileFormat::Planar4bpp};
    case BGSheet::Intro4bpp:
    case BGSheet::Roomstate:
        break;
    }
    // The intro sheet ends here; the negative offset sends DrawFixedBGSheet to the compressed
    // graphics block. The room state sheet does not come this way, as DrawRoomstateBGSheet is
    // given its tiles.
    return {1024, -1, TileFormat::Planar4bpp};
}

// Draws `count` tiles, sheet position s showing tile tileOf(s), into each row's picture.
template <typename TileOf, typename ColourOf>
void DrawFamily(BGSheetFamily& family, const PixelMap& tiles, int count, TileOf tileOf, ColourOf colourOf) {
    // Rounds up, so a last row with fewer than 16 tiles still gets its 8 pixel lines.
    const int rows = (count + 15) / 16;
    for (int p = 0; p < kBGPaletteRows; ++p) {
        Bitmap32& picture = family.Rows[static_cast<size_t>(p)];
        picture.Resize(kBGSheetWidth, 8 * rows, 0);
        for (int s = 0; s < count; ++s) {
            const int tile = tileOf(s);
            const int left = 8 * (s & 15);
            const int top = 8 * (s / 16);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const uint8_t value = tiles.Pixel(tile, x, y);
                    // Value 0 is the transparent pixel of a SNES tile and is stored as 0 in each
                    // palette row, without asking for a colour.
                    picture.SetPixel(left + x, top + y, value == 0 ? 0 : colourOf(p, value));
                }
        }
    }
}

} // namespace

// Meant for the fixed sheets, since the tile and palette places come from SourceOf and
// BGPaletteRowPc, which have none for Roomstate.
BGSheetFamily DrawFixedBGSheet(BGSheet sheet, const RomReader& rom, const CompressionSession& session) {
    BGSheetFamily family;
    family.Sheet = sheet;
    const FixedSheetSource source = SourceOf(sheet);
    std::vector<uint8_t> bytes;
    const int tileBytes = TileByteCount(source.Format);
    if (source.TilePc >= 0) {
        // Bytes past the image read as 0, as the painters read them.
        bytes.assign(static_cast<size_t>(source.Tiles * tileBytes), 0);
        const std::span<const uint8_t> image = rom.Image();
        for (size_t i = 0; i < bytes.size(); ++i)
            if (source.TilePc + static_cast<int64_t>(i) < static_cast<int64_t>(image.size()))
                bytes[i] = image[static_cast<size_t>(source.TilePc) + i];
    } else {
        const EditedBlock block =
            LoadEditedBlock("Background graphics", session, rom.RomBase(), kBGIntroGraphicsPc, 0);
        // A failed block is only noted in Problem; drawing goes on with the data it returned, so
        // the caller has to look at Problem.
        if (!block.Ok) family.Problem = block.Failure;
        bytes = block.Data;
    }
    const PixelMap tiles(bytes, source.Format, source.Tiles);
    // This byte tells the two ROM layouts apart; only the map sheet's palette place depends on it.
    const bool variant = rom.Byte(0x7FBF).value_or(0) == '?';
    // A 2bpp sheet fills just the first 4 entries of a row; reading 16 would run into the colours
    // of the rows after it.
    const int colours = ColoursPerLine(source.Format);
    std::array<std::array<uint32_t, 16>, kBGPaletteRows> palette{};
    for (int p = 0; p < kBGPaletteRows; ++p) {
        const int64_t at = BGPaletteRowPc(sheet, p, variant);
        for (int c = 0; c < colours; ++c)
            palette[static_cast<size_t>(p)][static_cast<size_t>(c)] =
                LibraryRgbFromSnes(rom.Word(at + 2 * c).value_or(0));
    }
    DrawFamily(
        family, tiles, source.Tiles, [](int s) { return s; },
        [&palette](int p, uint8_t v) { return palette[static_cast<size_t>(p)][v & 15]; });
    return family;
}

// The palette is one flat run of 16 colours per row: row 2, value 5 is index 37. An index past the
// end of the span gives 0, so a short palette does no harm. The sheet has 960 positions, or 1024
// for tileset $1A.
BGSheetFamily DrawRoomstateBGSheet(const PixelMap& tiles, std::span<const uint32_t> palette,
                                   uint8_t tileset) {
    BGSheetFamily family;
    family.Sheet = BGSheet::Roomstate;
    family.Tileset = tileset;
    DrawFamily(
        family, tiles, 16 * RoomstateSheetRows(tileset),
        [tileset](int s) { return RoomstateSheetTile(s, tileset); },
        [palette](int p, uint8_t v) {
            const size_t index = static_cast<size_t>(16 * p + (v & 15));
            return index < palette.size() ? palette[index] : 0u;
        });
    return family;
}

int BGSheetTile(const BGSheetFamily& family, int position) {
    if (family.Sheet == BGSheet::Roomstate) return RoomstateSheetTile(position, family.Tileset);
    return position;
}

// Gives only the row. The column is tile & 15 for both kinds of sheet, because the room state
// sheet leaves out whole rows of 16.
int BGSheetRowOfTile(const BGSheetFamily& family, int tile) {
    if (family.Sheet == BGSheet::Roomstate) return RoomstateSheetRowOfTile(tile, family.Tileset);
    return tile / 16;
}

// The type picks the rule, not family.Sheet; for the room state type the family must already carry
// the right Tileset. The lower limit of 0 covers a sheet that fits the view.
int BGSheetScrollMax(const BGSheetFamily& family, int type) {
    if (type == kRoomstateBGType) return std::max(0, RoomstateSheetRows(family.Tileset) - kBGSheetViewRows);
    return FixedBGType(type).SheetScrollMax;
}

void DrawBGCanvas(Bitmap32& canvas, std::span<const uint16_t> words, const BGSheetFamily& family) {
    if (canvas.Width() != kBGCanvasSize || canvas.Height() != kBGCanvasSize)
        canvas.Resize(kBGCanvasSize, kBGCanvasSize);
    // Cells without a word, when fewer than 1024 are passed, stay 0.
    canvas.Fill(0);
    const int cells = std::min<int>(static_cast<int>(words.size()), kBGShownWords);
    for (int k = 0; k < cells; ++k) {
        const uint16_t word = words[static_cast<size_t>(k)];
        const int high = word >> 8;
        // A word holds the tile in bits 0-9, the palette row in bits 10-12 and the flips in bits
        // 14 and 15; priority, bit 13, does not affect the picture. $4A05 has high byte $4A: tile
        // 5 + 256 * 2 = 517, palette row 2, flipped in x.
        const int tile = (word & 0xFF) + 256 * (high & 3);
        const int row = (high >> 2) & 7;
        int x = kBGCanvasCell * (k & 31);
        int y = kBGCanvasCell * (k / 32);
        int w = kBGCanvasCell;
        int h = kBGCanvasCell;
        // A negative width draws leftwards, so the start moves to the cell's last pixel column;
        // otherwise the mirrored tile would land in the cell to the left. The y flip works the
        // same way.
        if (high & 0x40) {
            x += kBGCanvasCell - 1;
            w = -w;
        }
        if (high & 0x80) {
            y += kBGCanvasCell - 1;
            h = -h;
        }
        StretchBlt(canvas, x, y, w, h, family.Rows[static_cast<size_t>(row)], 8 * (tile & 15),
                   8 * BGSheetRowOfTile(family, tile), 8, 8);
    }
}

// Each clip cell is a level block of 2 x 2 tiles, so 16 clip columns fill the 32 columns of the
// screen. Cells with a zero mask leave the words beneath as they are.
void PasteClipIntoBG(std::span<uint16_t> words, const ClipboardSlot& clip,
                     std::span<const uint8_t> joinedTileTable, bool priority) {
    for (int i = 0; i < kClipCellCount; ++i) {
        if (clip.ClipMask[static_cast<size_t>(i)] == 0) continue;
        const LevelTile tile = clip.ClipTiles[static_cast<size_t>(i)];
        std::array<uint16_t, 4> quarter{}; // top-left, top-right, bottom-left, bottom-right
        ReadTileTableEntry(tile.BlockNumber(), quarter, joinedTileTable);
        // Mirroring a block takes two steps: its quarters change places here, and each quarter is
        // itself mirrored through these flip bits further down.
        uint8_t flip = 0;
        if (tile.XFlip() && tile.YFlip()) {
            std::swap(quarter[0], quarter[3]);
            std::swap(quarter[1], quarter[2]);
            flip = 0xC0;
        } else if (tile.XFlip()) {
            std::swap(quarter[0], quarter[1]);
            std::swap(quarter[2], quarter[3]);
            flip = 0x40;
        } else if (tile.YFlip()) {
            std::swap(quarter[0], quarter[2]);
            std::swap(quarter[1], quarter[3]);
            flip = 0x80;
        }
        // One block row is two tilemap rows, 64 words. Clip cell 17, column 1 of row 1, gives k =
        // 2 + 64 = 66 and fills words 66, 67, 98 and 99.
        const int k = 2 * (i & 15) + 64 * (i / 16);
        const int places[4] = {k, k + 1, k + 32, k + 33};
        for (int q = 0; q < 4; ++q) {
            const uint16_t word = quarter[static_cast<size_t>(q)];
            // XOR, not OR, because a quarter that the tile table already flips must turn back: $40
            // ^ $40 is 0. The table's own priority bit is masked out, so the argument alone sets
            // it.
            uint8_t high = static_cast<uint8_t>(((word >> 8) & 0xDF) ^ flip);
            if (priority) high |= 0x20;
            // Drops quarters that fall below the end of the words; the column cannot overflow, as
            // 2 * 15 + 1 is 31.
            if (places[q] < static_cast<int>(words.size()))
                words[static_cast<size_t>(places[q])] = static_cast<uint16_t>((word & 0xFF) | high << 8);
        }
    }
}
