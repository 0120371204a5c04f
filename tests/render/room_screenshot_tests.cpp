/*
 * Checks three steps in making an area picture: room pictures are ORed into a BMP canvas that
 * becomes a file only on Finish, a room canvas is scaled down to smaller tiles, and the rooms of
 * one area are picked from a list of keys. The BMP tests read the finished file back byte by byte;
 * the room test works on a sample ROM.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/bmp_canvas.h"
#include "render/room_screenshot.h"
#include "support/sample_rom.h"
#include "support/sample_rom_area_room.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"

namespace {

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes of pixel (x, y) from the top in a 24-bit BMP: blue, green, red.
uint32_t PixelOf(const std::vector<uint8_t>& file, int width, int height, int x, int y) {
    // BMP rows are stored bottom up, so y is turned round: in a picture 5 high, y = 4 is the first
    // row after the header.
    const size_t at =
        static_cast<size_t>(BmpCanvas::kHeaderBytes + (height - 1 - y) * BmpCanvas::RowBytes(width) + x * 3);
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16;
}

TEST(BmpCanvas, OverlappingPicturesCombineByOr) {
    TempFolder folder;
    const auto target = folder / "area.BMP";
    std::optional<BmpCanvas> canvas = BmpCanvas::Create(target, 7, 5);
    ASSERT_TRUE(canvas);
    EXPECT_FALSE(std::filesystem::exists(target)) << "built beside the target";
    ASSERT_TRUE(canvas->OrPicture(1, 1, Bitmap32(4, 3, 0xFF102030)));
    // Only columns 3 to 6 and rows 2 to 4 of the 7 x 5 canvas can take this 6 x 6 picture, and the
    // call must still succeed.
    ASSERT_TRUE(canvas->OrPicture(3, 2, Bitmap32(6, 6, 0xFF0A0B0C))); // runs off the right and bottom
    ASSERT_TRUE(canvas->Finish());
    const std::vector<uint8_t> file = FileBytes(target);
    ASSERT_EQ(file.size(), static_cast<size_t>(BmpCanvas::kHeaderBytes + BmpCanvas::RowBytes(7) * 5));
    EXPECT_EQ(PixelOf(file, 7, 5, 0, 0), 0u);
    EXPECT_EQ(PixelOf(file, 7, 5, 1, 1), 0x102030u);
    // Both pictures cover this pixel, so it holds $1A2B3C, which neither has alone.
    EXPECT_EQ(PixelOf(file, 7, 5, 3, 2), 0x102030u | 0x0A0B0Cu);
    EXPECT_EQ(PixelOf(file, 7, 5, 6, 4), 0x0A0B0Cu);
    EXPECT_EQ(PixelOf(file, 7, 5, 2, 4), 0u);
}

TEST(BmpCanvas, AnAbandonedPictureLeavesNoFile) {
    TempFolder folder;
    const auto target = folder / "area.BMP";
    {
        // The canvas goes out of scope without Finish, and that must also clear away whatever
        // Create put in the folder.
        std::optional<BmpCanvas> canvas = BmpCanvas::Create(target, 16, 16);
        ASSERT_TRUE(canvas);
        ASSERT_TRUE(canvas->OrPicture(0, 0, Bitmap32(4, 4, 0xFFFFFFFF)));
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(ScaledRoomPicture, TakesEveryTileToItsPixelsWithoutBlending) {
    Bitmap32 canvas(2 * 32, 1 * 32);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            canvas.SetPixel(x, y, (x / 16) % 2 == 0 ? 0xFFFF0000 : 0xFF0000FF);
    // Four canvas pixels become one, so each 16-pixel stripe shrinks to 4; a blended edge would be
    // neither pure red nor pure blue.
    const Bitmap32 scaled = ScaledRoomPicture(canvas, 32, 8);
    ASSERT_EQ(scaled.Width(), 16);
    ASSERT_EQ(scaled.Height(), 8);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(scaled.Pixel(x, 3), (x / 4) % 2 == 0 ? 0xFFFF0000u : 0xFF0000FFu) << x;
}

// On the '?' layout rooms group by the low digit of their index byte.
TEST(RoomsOfArea, GroupByAreaOrByIndexOnTheVariantLayout) {
    SampleRom rom;
    AddSampleRooms(rom);
    AddSampleAreaRoom(rom);
    const RomReader reader = RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase());
    const std::vector<std::string> keys = {"78000", "78040", "79780"};
    const std::vector<AreaRoom> area2 = RoomsOfArea(reader, keys, 2, false);
    ASSERT_EQ(area2.size(), 1u);
    // ListIndex is the room's place in keys, counted from 0.
    EXPECT_EQ(area2[0].ListIndex, 2u);
    EXPECT_EQ(area2[0].MapX, 3);
    EXPECT_EQ(area2[0].MapY, 5);
    const std::vector<AreaRoom> byIndex = RoomsOfArea(reader, keys, 5, true);
    ASSERT_EQ(byIndex.size(), 1u) << "index $85";
    EXPECT_EQ(byIndex[0].ListIndex, 1u);
    EXPECT_TRUE(RoomsOfArea(reader, keys, 5, false).empty());
}

} // namespace
