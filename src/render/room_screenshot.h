#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "platform/bitmap32.h"
#include "room/room_header.h"

// Screenshots of rooms and areas beside the ROM: the open room as the level editor draws it,
// and every room of an area at its map place, 8 or 16 pixels a tile, on a 64 x 32 screen
// picture built in its file (platform/bmp_canvas.h).

inline constexpr int kAreaScreensWide = 64;
inline constexpr int kAreaScreensHigh = 32;

// The room picture: the canvas on a black picture 2 pixels wider and higher.
Bitmap32 RoomScreenshotPicture(const Bitmap32& canvas);

// The canvas scaled to pixelsPerTile (8 or 16) nearest-neighbour: rows and columns are dropped
// or repeated, never blended. The size follows the canvas's whole tiles at tileSize.
Bitmap32 ScaledRoomPicture(const Bitmap32& canvas, int tileSize, int pixelsPerTile);

// A room of the area to draw: its place in the room list and on the map (in screens).
struct AreaRoom {
    size_t ListIndex = 0;
    int MapX = 0;
    int MapY = 0;
};

// The rooms whose header names `area`, in list order: the Area byte, or on the '?' layout the
// low digit of the Index byte. Headers are read in the 11-byte layout; a key outside the image
// is skipped.
std::vector<AreaRoom> RoomsOfArea(const RomReader& rom, std::span<const std::string> roomKeys, int area,
                                  bool variantLayout);

// The file names beside the ROM.
std::string RoomScreenshotPath(const RomProfile& profile, const std::string& roomKey);
// pixelsPerTile 8 gives "_NN_Area_8x8.BMP", 16 "_NN_Area_16x16.BMP"; NN the area as 2 digits.
std::string AreaScreenshotPath(const RomProfile& profile, int area, int pixelsPerTile);
std::string MapScreenshotPath(const RomProfile& profile, int area);
