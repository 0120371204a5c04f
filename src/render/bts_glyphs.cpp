/*
 * Marks level tiles by their block type and BTS byte, with a slope shape, a door frame, a special
 * icon or the BTS value as text. LookUpSpecialIcon picks the icon from one of two layouts, chosen
 * by a byte of the ROM. DrawTileBtsGlyph draws all marks of one tile, the text standing in where
 * no icon was drawn. RedrawSpecialBtsIcons calls it for the tiles a canvas shows, with icons
 * alone.
 */
#include "render/bts_glyphs.h"

#include <algorithm>

#include "core/rom_profile.h"

#include "platform/draw.h"
#include "render/special_bts_icons.h"
#include "render/tileset_pictures.h"

namespace {

// Crumble, shot and bomb blocks with BTS $00-$07 cover 1 x 1, 2 x 1, 1 x 2 or 2 x 2 tiles by
// BTS AND 3; the yellow frame marks the ones that come back ($00-$03).
SpecialIconEntry SizedBlock(int firstIcon, uint8_t bts) {
    // Bit 0 doubles the width and bit 1 the height. Shot block $06 has size 2: icon 9 + 2 = 11,
    // one tile wide and two high, without the yellow frame.
    const int size = bts & 3;
    return {firstIcon + size, (size & 1) ? 2 : 1, (size & 2) ? 2 : 1, bts < 4, false};
}

SpecialIconEntry Single(int icon, bool yellow) {
    return {icon, 1, 1, yellow, false};
}

// Each first icon is followed by the other three sizes, so shot blocks use icons 9-12, bomb blocks
// 13-16 and crumble blocks 17-20.
constexpr int kCrumbleFirstIcon = 17;
constexpr int kShotFirstIcon = 9;
constexpr int kBombFirstIcon = 13;

// Where two BTS values share an icon, the yellow frame tells them apart. A value without an icon
// gives nullopt, which leaves the tile to the text.
std::optional<SpecialIconEntry> StandardIcon(BlockType type, uint8_t bts) {
    switch (type) {
    case BlockType::Treadmill:
        if (bts == 0x08) return Single(4, false);
        if (bts == 0x09) return Single(5, false);
        if (bts == 0x81 || bts == 0x82 || bts == 0x83 || bts == 0x85) return Single(6, false);
        return std::nullopt;
    case BlockType::Spike:
        if (bts == 0x0F) return Single(7, false);
        return std::nullopt;
    case BlockType::Crumble:
        if (bts <= 0x07) return SizedBlock(kCrumbleFirstIcon, bts);
        if (bts == 0x0B) return Single(8, false);
        if (bts == 0x0E) return Single(2, true);
        if (bts == 0x0F) return Single(2, false);
        return std::nullopt;
    case BlockType::Shot:
        if (bts <= 0x07) return SizedBlock(kShotFirstIcon, bts);
        if (bts == 0x08) return Single(1, true);
        if (bts == 0x09) return Single(1, false);
        if (bts == 0x0A) return Single(0, true);
        if (bts == 0x0B) return Single(0, false);
        return std::nullopt;
    case BlockType::Grapple:
        if (bts == 0x01) return Single(3, true);
        if (bts == 0x02) return Single(3, false);
        return std::nullopt;
    case BlockType::Bomb:
        if (bts <= 0x07) return SizedBlock(kBombFirstIcon, bts);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The '?' layout frames crumble blocks $00-$08 and shot blocks $00-$11, by BTS mod 3: 0 plain,
// 1 yellow and cyan, 2 yellow.
constexpr uint8_t kVantorelLastCrumble = 0x08;
constexpr uint8_t kVantorelLastShot = 0x11;

std::optional<SpecialIconEntry> VantorelIcon(BlockType type, uint8_t bts) {
    const bool framed = (type == BlockType::Crumble && bts <= kVantorelLastCrumble) ||
                        (type == BlockType::Shot && bts <= kVantorelLastShot);
    if (!framed) return std::nullopt;
    // BTS $04 gives kind 1 (both frames), $05 kind 2 (yellow only) and $06 kind 0, which still
    // returns an entry, with neither frame set, rather than nullopt.
    const int kind = bts % 3;
    return SpecialIconEntry{-1, 1, 1, kind != 0, kind == 1};
}

} // namespace

std::optional<SpecialIconEntry> LookUpSpecialIcon(BlockType type, uint8_t bts, bool vantorelLayout) {
    return vantorelLayout ? VantorelIcon(type, bts) : StandardIcon(type, bts);
}

void DrawDoorFrame(Bitmap32& canvas, int tileSize, int x, int y) {
    // The last pixel column inside the tile: for 16 pixels at x = 0 it is 15, so the squares span
    // 1 to 14 and 3 to 12.
    const int right = x + tileSize - 1;
    const int bottom = y + tileSize - 1;
    DrawSquare(canvas, x + 1, y + 1, right - 1, bottom - 1, kDoorFrameColour);
    DrawSquare(canvas, x + 3, y + 3, right - 3, bottom - 3, kDoorFrameColour);
}

void DrawTileBtsGlyph(Bitmap32& canvas, const BtsGlyphSources& sources, int index, int x, int y,
                      bool iconsOnly) {
    // A negative index has to go before the cast to size_t, which would turn it into a huge
    // number.
    if (index < 0 || sources.TileSize <= 0) return;
    const auto at = static_cast<size_t>(index);
    if (at >= sources.Level.BTS.size() || at >= sources.Level.Layer1.size()) return;
    const BlockType type = sources.Level.Layer1[at].Type();
    const uint8_t bts = sources.Level.BTS[at];
    const int s = sources.TileSize;

    if (!iconsOnly) {
        if (type == BlockType::Slope)
            DrawSlopeGlyph(canvas, bts, SlopeShapeSetOf(sources.RomFlagBits), s, x, y);
        else if (type == BlockType::Door)
            DrawDoorFrame(canvas, s, x, y);
    }

    // Stays false when the lookup finds no icon, so the text below is drawn.
    bool iconDrawn = false;
    const bool vantorel = sources.RomVariantByte == kVariantLayoutByte;
    if (const auto icon = LookUpSpecialIcon(type, bts, vantorel))
        DrawSpecialBtsIcon(canvas, sources.IconSheet, s, sources.ShowSpecialBtsIcons, x, y, icon->Width,
                           icon->Height, icon->YellowFrame, icon->CyanFrame, icon->Icon, iconDrawn);

    // A slope is left out because its shape already shows the BTS; a door gets its frame and, for
    // a BTS other than 0, the text too.
    if (!iconsOnly && bts != 0 && type != BlockType::Slope && !iconDrawn)
        sources.Text.DrawBtsText(canvas, x, y, s, bts);
}

void RedrawSpecialBtsIcons(Bitmap32& canvas, const BtsGlyphSources& sources, int originX, int originY) {
    const int s = sources.TileSize;
    const int width = sources.RoomWidthTiles;
    if (s <= 0 || width <= 0) return;
    // An icon covers at most its own tile and the ones right of and below it.
    const int firstColumn = std::max(originX / s - 1, 0);
    // Held within the room's width, as a larger column would make the index below name a tile of
    // the next row.
    const int lastColumn = std::min((originX + canvas.Width()) / s, width - 1);
    const int firstRow = std::max(originY / s - 1, 0);
    const int lastRow = (originY + canvas.Height()) / s;
    const int count = static_cast<int>(sources.Level.Layer1.size());
    // Runs from the bottom right to the top left, so that an icon wider or higher than its tile is
    // painted after the neighbours it covers and lies over their icons.
    for (int row = lastRow; row >= firstRow; --row) {
        for (int column = lastColumn; column >= firstColumn; --column) {
            const int index = row * width + column;
            // lastRow is not limited to the room's height; this test drops the rows past the
            // level's end.
            if (index >= count) continue;
            int x = 0;
            int y = 0;
            Figure_RoomTileXY(x, y, index, s, s * width);
            DrawTileBtsGlyph(canvas, sources, index, x - originX, y - originY, true);
        }
    }
}
