#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "room/enemy_population.h"
#include "room/plm_list.h"

// Enemy and PLM markers on the room canvas: one picture per species or PLM id, named by the id
// as 4 upper-case hex digits and ".gif", with "unknown.gif" for ids without their own picture.
inline constexpr char kUnknownMarkerPicture[] = "unknown.gif";

// Markers are hidden in the scroll view, whose tiles are this size.
inline constexpr int kScrollViewTileSize = 8;

struct MarkerPicture {
    std::filesystem::path File; // empty when neither the id's picture nor unknown.gif can be read
    int Width = 16;             // the picture's own size in pixels (one 16-pixel tile without a file)
    int Height = 16;
};

struct MarkerPlacement {
    MarkerPicture Picture;
    int Left = 0; // canvas pixels at the placement's tile size; the picture is stretched to
    int Top = 0;  // Width x Height
    int Width = 0;
    int Height = 0;
    bool Shown = true; // false in the scroll view; otherwise the window's layer item decides
};

// The picture for an id in a picture folder: "<ID>.gif" when it can be read, else unknown.gif.
// An empty picture file is deleted as it is tested.
MarkerPicture FindMarkerPicture(const std::filesystem::path& folder, uint16_t id);

// An enemy's marker is centred on its position: (X / 16 x tileSize, Y / 16 x tileSize), with the
// position words signed.
MarkerPlacement EnemyMarkerPlacement(const EnemyPopulationEntry& entry, int tileSize,
                                     const std::filesystem::path& enemiesFolder);

// A PLM's marker has its top-left corner on the PLM's tile (X or Y of $F8 and above count as
// -8..-1), moved left and up by the tiles its plm_offset.txt line gives.
MarkerPlacement PLMMarkerPlacement(const PLMEntry& entry, int tileSize,
                                   const std::filesystem::path& plmFolder,
                                   const std::vector<std::string>& offsetLines);
