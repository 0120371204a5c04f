/*
 * Turns a drawn room canvas into a picture to save, finds the rooms that belong to an area and
 * builds the output file names. The public functions share no state and do not call one another,
 * so they need no order of calls. The two canvas functions return new bitmaps and leave their
 * input as it was.
 */
#include "render/room_screenshot.h"

#include <algorithm>

#include "core/file_services.h"
#include "core/hex_address.h"
#include "room/room_header.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000;

std::string AreaDigits(int area) {
    return HexPad(area, 2);
}

} // namespace

Bitmap32 RoomScreenshotPicture(const Bitmap32& canvas) {
    // Each canvas row goes to the start of its picture row, so the two spare columns lie at the
    // right and the two spare rows at the bottom.
    Bitmap32 picture(canvas.Width() + 2, canvas.Height() + 2, kBlack);
    for (int y = 0; y < canvas.Height(); ++y)
        std::copy(canvas.Row(y), canvas.Row(y) + canvas.Width(), picture.Row(y));
    return picture;
}

Bitmap32 ScaledRoomPicture(const Bitmap32& canvas, int tileSize, int pixelsPerTile) {
    if (tileSize <= 0 || pixelsPerTile <= 0 || canvas.Empty()) return {};
    const int tilesWide = canvas.Width() / tileSize;
    const int tilesHigh = canvas.Height() / tileSize;
    Bitmap32 scaled(tilesWide * pixelsPerTile, tilesHigh * pixelsPerTile);
    const int64_t sourceWidth = static_cast<int64_t>(tilesWide) * tileSize;
    const int64_t sourceHeight = static_cast<int64_t>(tilesHigh) * tileSize;
    // The source column of each target column, worked out once since every row uses the same ones.
    // From 24 to 16 pixels a tile, x = 0, 1, 2, 3 reads columns 0, 1, 3, 4: every third is
    // dropped.
    std::vector<int> columns(static_cast<size_t>(scaled.Width()));
    for (int x = 0; x < scaled.Width(); ++x)
        columns[static_cast<size_t>(x)] = static_cast<int>(x * sourceWidth / scaled.Width());
    for (int y = 0; y < scaled.Height(); ++y) {
        const uint32_t* source = canvas.Row(static_cast<int>(y * sourceHeight / scaled.Height()));
        uint32_t* target = scaled.Row(y);
        for (int x = 0; x < scaled.Width(); ++x)
            target[x] = source[columns[static_cast<size_t>(x)]];
    }
    return scaled;
}

std::vector<AreaRoom> RoomsOfArea(const RomReader& rom, std::span<const std::string> roomKeys, int area,
                                  bool variantLayout) {
    std::vector<AreaRoom> rooms;
    for (size_t i = 0; i < roomKeys.size(); ++i) {
        const std::optional<RoomHeaderRecord> header = ReadRoomHeader(rom, HexValue(roomKeys[i]), false);
        if (!header) continue;
        const int roomArea = variantLayout ? (header->Index & 0x0F) : header->Area;
        // The index kept is the place in roomKeys, not in the result, so skipped keys do not shift
        // it.
        if (roomArea == area) rooms.push_back(AreaRoom{i, header->MapX, header->MapY});
    }
    return rooms;
}

std::string RoomScreenshotPath(const RomProfile& profile, const std::string& roomKey) {
    return RomSiblingPath(profile, "_" + roomKey + "_Room.BMP");
}

std::string AreaScreenshotPath(const RomProfile& profile, int area, int pixelsPerTile) {
    const std::string size = pixelsPerTile == 8 ? "8x8" : "16x16";
    return RomSiblingPath(profile, "_" + AreaDigits(area) + "_Area_" + size + ".BMP");
}

std::string MapScreenshotPath(const RomProfile& profile, int area) {
    return RomSiblingPath(profile, "_" + AreaDigits(area) + "_Map.BMP");
}
