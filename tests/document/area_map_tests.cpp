// The area map's places and formats: the tilemap exchange of areas 0 and 1, the '?' layout,
// reveal packing, cell geometry, palettes and the rooms under a map point.
#include <gtest/gtest.h>

#include "core/hex_address.h"
#include "document/area_map.h"
#include "room/room_header.h"
#include "support/sample_rom.h"
#include "support/sample_rom_areamap.h"

namespace {

RomReader ReaderOf(const SampleRom& rom) {
    return RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase());
}

// The offsets expected for one area in one of the two layouts; variant chooses the '?' layout.
struct PlaceCase {
    int area;
    bool variant;
    int64_t tilemap;
    int64_t reveal;
};

// Standard tilemaps lie $1000 apart from $1A8000, with areas 0 and 1 exchanged: area 2 is at
// $1A8000 + 2 * $1000 = $1AA000, but area 0 is at $1A9000. The reveal bytes are not exchanged:
// area 7 is at $11727 + 7 * $100 = $11E27. The '?' layout counts from $170000 and $17E000 in plain
// area order.
TEST(AreaMapPlaces, StandardAndVariantLayouts) {
    for (const PlaceCase c : {PlaceCase{0, false, 0x1A9000, 0x11727},
                              {1, false, 0x1A8000, 0x11827},
                              {2, false, 0x1AA000, 0x11927},
                              {7, false, 0x1AF000, 0x11E27},
                              {0, true, 0x170000, 0x17E000},
                              {1, true, 0x171000, 0x17E100},
                              {3, true, 0x173000, 0x17E300}}) {
        const MapPlaces places = MapPlacesOf(c.area, c.variant);
        EXPECT_EQ(places.Tilemap, c.tilemap) << c.area << " " << c.variant;
        EXPECT_EQ(places.Reveal, c.reveal) << c.area << " " << c.variant;
    }
    // The '?' layout takes the area from the room index box.
    EXPECT_EQ(MapAreaOf(true, 5, "23"), 3);
    // In the standard layout the text of the box is ignored and the area passed in comes back.
    EXPECT_EQ(MapAreaOf(false, 5, "23"), 5);
    // By the '?' layout's spacing, a tilemap for area 14 would start at $170000 + 14 * $1000 =
    // $17E000, exactly where area 0's reveal bytes start. The standard layout gives no reason
    // against the same number.
    EXPECT_FALSE(UneditableAreaReason(14, true).empty());
    EXPECT_TRUE(UneditableAreaReason(14, false).empty());
}

TEST(AreaMapReveal, BitOrderAndRoundTrip) {
    std::array<uint8_t, kMapRevealBytes> bytes{};
    // The highest bit of a byte is its first cell: $80 in byte 0 sets flag 0, and $01 in byte 1
    // sets flag 8 + 7 = 15.
    bytes[0] = 0x80;
    bytes[1] = 0x01;
    std::array<uint8_t, kMapCells> flags{};
    UnpackRevealBytes(bytes, flags);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(flags[i], (i == 0 || i == 15) ? 1 : 0) << i;
    // The factor is odd, so 256 consecutive values of k give every byte value once. The cast keeps
    // the low 8 bits: k = 4 gives 297, stored as 41.
    for (int k = 0; k < kMapRevealBytes; ++k)
        bytes[k] = static_cast<uint8_t>(k * 73 + 5);
    // The flags of the first unpacking are still in the array. Byte 0 is now 5, whose top bit is
    // clear, so flag 0 must be written back to 0 and not just left alone.
    UnpackRevealBytes(bytes, flags);
    EXPECT_EQ(PackRevealFlags(flags), bytes);
}

TEST(AreaMapRead, AreasOfTheSampleImage) {
    const SampleRom rom = BuildDefaultSampleRom();
    const RomReader reader = ReaderOf(rom);
    for (int area : {0, 1, 2}) {
        AreaMapState map;
        ASSERT_TRUE(ReadAreaMap(reader, area, false, map)) << map.Problem;
        EXPECT_EQ(map.LoadedArea, area);
        // The expected words depend on the area, so reading areas 0 and 1 without their exchange
        // would show up here. Cell 2047 is the last one of the map.
        for (int cell : {0, 1, 7, 100, 2047})
            EXPECT_EQ(map.Tiles[cell], SampleAreaMapWord(area, cell)) << area << " " << cell;
        EXPECT_EQ(map.RevealBytes[100], SampleRevealByte(area, 100));
        EXPECT_EQ(map.TilemapOffset, MapPlacesOf(area, false).Tilemap);
    }
    SampleRomOptions options;
    options.variantLayout = true;
    const SampleRom variant = BuildDefaultSampleRom(options);
    AreaMapState map;
    ASSERT_TRUE(ReadAreaMap(ReaderOf(variant), 3, true, map));
    EXPECT_EQ(map.TilemapOffset, 0x173000);
    EXPECT_EQ(map.RevealOffset, 0x17E300);
    EXPECT_EQ(map.Tiles[2], SampleVariantAreaMapWord(3, 2));
    // The sample's reveal bytes for the '?' layout are generated with the area number plus 16, so
    // area 3 uses 19.
    EXPECT_EQ(map.RevealBytes[9], SampleRevealByte(3 + 16, 9));

    // Area 14 of the '?' layout: no map, and the arrays stay.
    map.Tiles[0] = 0x1234;
    // The same state is used again after a good read, with a marker in cell 0. A refused read must
    // set Problem but leave that marker in place.
    EXPECT_FALSE(ReadAreaMap(ReaderOf(variant), 14, true, map));
    EXPECT_FALSE(map.Problem.empty());
    EXPECT_EQ(map.Tiles[0], 0x1234);
}

TEST(AreaMapRead, AShortImageReadsNoMap) {
    SampleRomOptions options;
    // Area 0's tilemap starts at $1A9000 and needs 2048 words, $1000 bytes, of which only $800 are
    // there. Area 1's ends at $1A9000, so it still fits and is read below.
    options.size = 0x1A9800; // area 0's tilemap is cut
    SampleRom rom(options);
    AreaMapState map;
    EXPECT_FALSE(ReadAreaMap(ReaderOf(rom), 0, false, map));
    EXPECT_FALSE(map.Problem.empty());
    EXPECT_TRUE(ReadAreaMap(ReaderOf(rom), 1, false, map));
    // Palettes outside the image are black.
    const auto colours = ReadMapPalettes(ReaderOf(rom), false);
    for (uint32_t colour : colours)
        EXPECT_EQ(colour, 0u);
}

TEST(AreaMapGeometry, CellsAndOutline) {
    // The map is two screens of 32 x 32 cells side by side, each cell 8 pixels wide and high.
    // Pixel x 256 therefore starts the second screen at cell 1024, and (8, 16) is row 2, column 1:
    // 2 * 32 + 1 = 65.
    EXPECT_EQ(MapCellAt(0, 0), 0);
    EXPECT_EQ(MapCellAt(255, 0), 31);
    EXPECT_EQ(MapCellAt(256, 0), 1024);
    EXPECT_EQ(MapCellAt(511, 255), 2047);
    EXPECT_EQ(MapCellAt(8, 16), 65);
    int x = 0;
    int y = 0;
    // The way back: cell 33 of the second screen is row 1, column 1, so x is 256 + 8 = 264 and y
    // is 8.
    MapCellPosition(1024 + 33, x, y);
    EXPECT_EQ(x, 264);
    EXPECT_EQ(y, 8);
    // The outline sits one cell lower than the room's map row: (6 + 1) * 8 = 56. Each side is 8
    // pixels per screen plus one, so a single screen gives 9.
    EXPECT_EQ(OutlineOf(4, 6, 1, 1), (MapOutline{32, 56, 9, 9}));
    std::array<uint16_t, kMapCells> tiles{};
    tiles.fill(0x1F);
    tiles[3] = 0x0020;
    tiles[9] = 0x1C1F; // another palette of the empty tile is still empty
    EXPECT_EQ(CountMapScreens(tiles, 0x1F), 1);
}

TEST(AreaMapPalettes, ChannelsShiftedIntoWindowsColours) {
    const SampleRom rom = BuildDefaultSampleRom();
    const auto colours = ReadMapPalettes(ReaderOf(rom), false);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 4; ++c) {
            const uint16_t snes = SampleMapColour(r, c);
            // Each 5-bit channel moves to the top of its own byte, with red lowest, and the low
            // three bits stay 0. White, $7FFF, thus becomes $F8F8F8 and not $FFFFFF.
            const uint32_t expected = (snes & 31) << 3 | ((snes >> 5) & 31) << 11 | ((snes >> 10) & 31) << 19;
            EXPECT_EQ(colours[4 * r + c], expected) << r << " " << c;
        }
}

TEST(AreaMapRooms, RoomsUnderAPoint) {
    const SampleRom rom = BuildDefaultSampleRom();
    const RomReader reader = ReaderOf(rom);
    // The second and last keys turn up in none of the results: a key that does not match the point
    // is passed over without ending the search. The matches keep the order of this list.
    const std::vector<std::string> keys = {"78000", "78040", HexPad(kSampleMapOverlapRoomPc, 5), "FFFFFF"};
    // The 1x1 room lies at (4, 6); the overlap room covers (3-4, 5-6).
    EXPECT_EQ(RoomsUnderMapPoint(reader, keys, 0, false, false, 4, 6),
              (std::vector<std::string>{"78000", HexPad(kSampleMapOverlapRoomPc, 5)}));
    EXPECT_EQ(RoomsUnderMapPoint(reader, keys, 0, false, false, 3, 5),
              (std::vector<std::string>{HexPad(kSampleMapOverlapRoomPc, 5)}));
    // The point where two rooms were found above gives none for area 1, since a room counts only
    // for its own area.
    EXPECT_TRUE(RoomsUnderMapPoint(reader, keys, 1, false, false, 4, 6).empty());
    EXPECT_TRUE(RoomsUnderMapPoint(reader, keys, 0, false, true, 4, 6).empty());
}

} // namespace
