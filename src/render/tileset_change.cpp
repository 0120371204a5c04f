/*
 * Narrows a tileset change to the room tiles that need redrawing. Pixels are compared first,
 * giving one flag per block; the window's tiles are then looked up against those flags on both
 * layers, and neighbouring hits are gathered into runs. The function keeps no state and works on
 * the two drawings the caller passes.
 */
#include "render/tileset_change.h"

#include <algorithm>

#include "platform/draw.h"
#include "render/tileset_image.h"

std::optional<std::vector<TileRun>> TilesetChangedTiles(const TilesetDrawing& before,
                                                        const TilesetDrawing& after, const LevelData& level,
                                                        const RoomViewGeometry& geometry,
                                                        const PixelRect& window) {
    // Equal picture sizes are also what lets the loops below read the same rows and columns from
    // both pictures.
    if (before.CRETable != after.CRETable || before.SCETable != after.SCETable ||
        before.TileNotBlank != after.TileNotBlank || before.Picture.Width() != after.Picture.Width() ||
        before.Picture.Height() != after.Picture.Height())
        return std::nullopt;
    // The blocks whose 16 x 16 cells differ.
    const int blocksDown = after.Picture.Height() / kTilesetBlockSide;
    std::vector<bool> changed(static_cast<size_t>(kTilesetCellsPerRow * blocksDown), false);
    bool any = false;
    for (int y = 0; y < blocksDown * kTilesetBlockSide; ++y) {
        const uint32_t* a = before.Picture.Row(y);
        const uint32_t* b = after.Picture.Row(y);
        for (int block = 0;
             block < kTilesetCellsPerRow && (block + 1) * kTilesetBlockSide <= after.Picture.Width();
             ++block) {
            const int x = block * kTilesetBlockSide;
            // One differing pixel row is enough to flag a block, and no later row clears the flag.
            if (!std::equal(a + x, a + x + kTilesetBlockSide, b + x)) {
                changed[static_cast<size_t>((y / kTilesetBlockSide) * kTilesetCellsPerRow + block)] = true;
                any = true;
            }
        }
    }
    if (!any) return std::vector<TileRun>{};
    // A tile index past the layer's end, or a block number past the picture, counts as unchanged,
    // so a missing or shorter layer 2 needs no special case.
    const auto shows = [&](const std::vector<LevelTile>& layer, size_t index) {
        if (index >= layer.size()) return false;
        const size_t block = layer[index].BlockNumber();
        return block < changed.size() && changed[block];
    };
    const int width = geometry.RoomWidthTiles;
    const TileSpan tiles = TilesOf(window, geometry.TileSize);
    std::vector<TileRun> runs;
    for (int row = tiles.FirstRow; row < tiles.EndRow; ++row) {
        // Starting each row closed keeps a run from crossing the window's edge into the next row.
        bool open = false;
        for (int column = tiles.FirstColumn; column < tiles.EndColumn; ++column) {
            const int index = row * width + column;
            if (!shows(level.Layer1, static_cast<size_t>(index)) &&
                !shows(level.Layer2, static_cast<size_t>(index))) {
                open = false;
                continue;
            }
            // In a room 16 tiles wide, hits at columns 4, 5 and 7 of row 2 give the runs {36, 2}
            // and {39, 1}.
            if (open)
                ++runs.back().Count;
            else
                runs.push_back({index, 1});
            open = true;
        }
    }
    return runs;
}
