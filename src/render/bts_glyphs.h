#pragma once
#include <cstdint>
#include <optional>

#include "platform/bitmap32.h"
#include "render/bts_text.h"
#include "render/slope_shapes.h"
#include "room/level_data.h"

// The block-type layer of the room view: over each layer-1 tile, while "BTS" is shown, a slope
// tile gets the outline of its slope shape, a door tile a double frame, a special block an icon
// of the special-BTS sheet framed to the tiles it covers, and any other tile with a nonzero BTS
// byte the byte as two hex digits. Everything is drawn in the tile's own coordinates, so it
// scales with the tile size.

inline constexpr uint32_t kDoorFrameColour = 0xFFB4FFFF; // 180, 255, 255

// What a special block shows: an icon of the special-BTS sheet (-1: frames only) over
// Width x Height tiles, and the inner frames.
struct SpecialIconEntry {
    int Icon = -1;
    int Width = 1;
    int Height = 1;
    bool YellowFrame = false;
    bool CyanFrame = false;
    bool operator==(const SpecialIconEntry&) const = default;
};

// The entry of a block type and BTS byte; nullopt for a tile that is no special block. On a ROM
// of the '?' layout (vantorelLayout) only crumble and shot blocks get frames, and no icons.
std::optional<SpecialIconEntry> LookUpSpecialIcon(BlockType type, uint8_t bts, bool vantorelLayout);

// What the glyph painter reads; all owned elsewhere.
struct BtsGlyphSources {
    const LevelData& Level;
    int TileSize = 16;
    int RoomWidthTiles = 0;
    uint8_t RomFlagBits = 0;         // bit 5 chooses slope shape set B
    uint8_t RomVariantByte = 0;      // '?' marks the layout with its own special-block table
    bool ShowSpecialBtsIcons = true; // "Show Special BTS Tiles"
    const Bitmap32& IconSheet;       // BuildSpecialBtsIconSheet()
    const BtsTextPainter& Text;
};

// Paints the glyph of tile `index`, whose top-left pixel is (x, y): the slope or door glyph, the
// special icon with its frames, then the BTS text when the byte is not 0, the tile is no slope
// and no icon was drawn. With iconsOnly only the special icon and its frames are drawn. An index
// outside Layer1 or BTS draws nothing.
void DrawTileBtsGlyph(Bitmap32& canvas, const BtsGlyphSources& sources, int index, int x, int y,
                      bool iconsOnly);

// The icon pass: the special icons of every tile, last tile first, so that an icon two tiles wide
// or high lies over the tiles right of and below its anchor. The canvas's (0, 0) is room pixel
// (originX, originY); only the tiles whose icons may reach the canvas are visited.
void RedrawSpecialBtsIcons(Bitmap32& canvas, const BtsGlyphSources& sources, int originX = 0,
                           int originY = 0);

// The door frame: boxes one and three pixels inside the tile.
void DrawDoorFrame(Bitmap32& canvas, int tileSize, int x, int y);
