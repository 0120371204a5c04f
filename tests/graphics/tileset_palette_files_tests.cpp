// The palette editing rules (hex box, holding rows, grid drops, ROM bytes) and the tile files
// (names, lengths, the special graphics list) without the window.
#include <gtest/gtest.h>

#include "graphics/tile_files.h"
#include "graphics/tileset_palette_edit.h"
#include "platform/snes_colour.h"

namespace {

TEST(HexBoxColour, RoundsEachChannelToTheNearestMultipleOfEight) {
    const struct {
        const char* text;
        std::optional<uint32_t> colour;
    } cases[] = {
        {"FEFEFE", 0xF8F8F8}, {"030303", 0x000000},    {"040404", 0x080808},
        {"FBFBFB", 0xF8F8F8}, {"FCFCFC", 0xF8F8F8},    {"000000", 0x000000},
        {"0C1014", 0x101018}, {"FEFEF", std::nullopt}, {"GG0000", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexBoxColour(c.text), c.colour) << c.text;
    EXPECT_EQ(HexBoxText(0xF80810), "F80810");
}

TEST(PaletteEditRules, BarsGridCellsAndRomBytes) {
    EXPECT_EQ(BarsOf(0xF80810), (std::array<int, 3>{2, 1, 31}));
    EXPECT_EQ(ColourOfBars({2, 1, 31}), 0xF80810u);
    EXPECT_EQ(GridCellAt(0, 0), 0);
    EXPECT_EQ(GridCellAt(191, 127), 127);
    EXPECT_EQ(GridCellAt(13, 17), 17);
    EXPECT_EQ(HoldingCellAt(25), 2);
    std::vector<uint32_t> palette(129, 0);
    palette[1] = LibraryRgbFromSnes(0x7FFF);
    palette[127] = LibraryRgbFromSnes(0x1234);
    const std::vector<uint8_t> bytes = PaletteRomBytes(palette);
    ASSERT_EQ(bytes.size(), 256u);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0x7F);
    EXPECT_EQ(bytes[254], 0x34);
    EXPECT_EQ(bytes[255], 0x12);
}

TEST(PaletteEditRules, DropsOnHoldingRowsAndTheGrid) {
    std::vector<uint32_t> palette(129);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint32_t>(i * 0x10101);
    HoldingRows rows{};
    // Row button 3 on holding row 1: colours 48-63.
    EXPECT_TRUE(DropOnHoldingRow(rows, 0, 3, 0, 0, palette, 0));
    for (size_t k = 0; k < 16; ++k)
        EXPECT_EQ(rows[0][k], palette[48 + k]);
    // Row 1's button on row 2 copies row 1; row 2's button on row 1 copies row 2.
    EXPECT_TRUE(DropOnHoldingRow(rows, 1, 8, 0, 0, palette, 0));
    EXPECT_EQ(rows[1], rows[0]);
    rows[1][5] = 0xABCDEF;
    EXPECT_TRUE(DropOnHoldingRow(rows, 0, 9, 0, 0, palette, 0));
    EXPECT_EQ(rows[0], rows[1]);
    // A row's own button, the grid's code and the sheet's change nothing.
    const HoldingRows before = rows;
    EXPECT_FALSE(DropOnHoldingRow(rows, 0, 8, 0, 0, palette, 0));
    EXPECT_FALSE(DropOnHoldingRow(rows, 0, kDragGrid, 0, 0, palette, 0));
    EXPECT_FALSE(DropOnHoldingRow(rows, 1, 255, 0, 0, palette, 0));
    EXPECT_EQ(rows, before);
    // A single colour: from a holding row, or the selected colour from the labels.
    EXPECT_TRUE(DropOnHoldingRow(rows, 1, kDragHoldingRow1, 5, 2, palette, 0));
    EXPECT_EQ(rows[1][2], rows[0][5]);
    EXPECT_TRUE(DropOnHoldingRow(rows, 1, kDragColourLabel, 0, 3, palette, 77));
    EXPECT_EQ(rows[1][3], palette[77]);

    // The grid: a holding colour sets the cell and leaves the selection; the labels' drag moves
    // the selection there and stores the bars' colour.
    int selected = 9;
    EXPECT_TRUE(DropOnGrid(palette, rows, kDragHoldingRow2, 3, 40, selected, 0x123456));
    EXPECT_EQ(palette[40], rows[1][3]);
    EXPECT_EQ(selected, 9);
    EXPECT_TRUE(DropOnGrid(palette, rows, kDragColourLabel, 0, 41, selected, 0x123456));
    EXPECT_EQ(selected, 41);
    EXPECT_EQ(palette[41], 0x123456u);
    EXPECT_FALSE(DropOnGrid(palette, rows, 3, 0, 42, selected, 0));
}

TEST(TileFiles, NamesBesideTheRom) {
    EXPECT_EQ(TileTableFileName("/roms/Game.smc", true, true, 2, 0), "/roms/Game CRE $02.TTB");
    EXPECT_EQ(TileTableFileName("/roms/Game.smc", true, false, 2, 0), "/roms/Game CRE.TTB");
    EXPECT_EQ(TileTableFileName("/roms/Game.smc", false, false, 0, 0x1A), "/roms/Game SCE $1A.TTB");
    EXPECT_EQ(SpecialGraphicsFileName("/roms/", "Game", "0F8000"), "/roms/Game_0F8000.GFX");
}

TEST(TileFiles, LengthsOfTablesAndSheets) {
    const struct {
        bool table;
        bool cre;
        size_t length;
        bool ok;
    } cases[] = {
        {false, true, 0x2FFF, false},   {false, true, 0x3001, false}, {false, true, 0x3000, true},
        {false, false, 0, false},       {false, false, 1, true},      {false, false, 0x10000, true},
        {false, false, 0x10001, false}, {true, true, 2047, false},    {true, true, 2049, false},
        {true, true, 2048, true},       {true, false, 2048, false},   {true, false, 2040, true},
        {true, false, 2041, false},     {true, false, 0, false},      {true, false, 6144, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.table ? TableFileLengthOk(c.cre, c.length) : SheetFileLengthOk(c.cre, c.length), c.ok)
            << c.table << c.cre << " " << c.length;
}

TEST(TileFiles, TheSpecialGraphicsListSkipsWhatIsNoItem) {
    const std::string text = "; list\r\n'Font' 0F8000\r\nnoise 'Map Tiles':1a2B3c\r\n'Bad' 12\r\n'Cut' 0F";
    EXPECT_EQ(ParseSpecialGfx(text),
              (std::vector<SpecialGfxItem>{{"Font", 0x0F8000}, {"Map Tiles", 0x1A2B3C}}));
    EXPECT_TRUE(ParseSpecialGfx("").empty());
}

} // namespace
