// The pointer panel's rules without the window: box texts, the converter and the upkeep of the
// block space list.
#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/tileset_pointers.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace {

TEST(PointerConverter, LoRomAndPcBothWays) {
    const struct {
        bool fromLoRom;
        const char* text;
        bool exLoRom;
        std::optional<std::string> other;
    } cases[] = {
        {true, "808000", false, "000000"},     {true, "8FFFFF", false, "07FFFF"},
        {true, "7F8000", false, ""},           {true, "008000", true, "400000"},
        {true, "807FFF", false, ""},           {true, "80800", false, std::nullopt},
        {false, "000000", false, "808000"},    {false, "400000", false, ""},
        {false, "400000", true, "008000"},     {false, "0F8000", false, "9F8000"},
        {false, "12345", false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fromLoRom ? ConvertLoRomText(c.text, c.exLoRom) : ConvertPcText(c.text, c.exLoRom),
                  c.other)
            << c.text << " exLoRom " << c.exLoRom;
}

TEST(PointerBoxes, EntrySlotsRefuseWhatEndsTheTableWalk) {
    EXPECT_EQ(PointerBoxText(0x0F8000), "9F8000");
    EXPECT_EQ(PointerBoxPc("9F8000", kSlotSceTiles, false), 0x0F8000);
    EXPECT_EQ(PointerBoxPc("408000", kSlotSceTiles, true), std::nullopt); // ExLoROM too
    EXPECT_EQ(PointerBoxPc("408000", kSlotCreTiles, true), 0x600000);
    EXPECT_EQ(PointerBoxPc("408000", kSlotCreTiles, false), std::nullopt);
    EXPECT_EQ(PointerBoxPc("9F7000", kSlotPalette, false), std::nullopt); // high byte below $80
    EXPECT_EQ(PointerBoxPc("9F800", kSlotPalette, false), std::nullopt);  // five characters
    EXPECT_EQ(PointerBoxPc("9F80G0", kSlotPalette, false), std::nullopt);
}

TEST(TilesetEntryUpkeep, OldLinesGoOnlyWhenUnusedAndNewOnesAreInsertedInOrder) {
    const std::vector<std::string> lines = {"; tileset blocks", "1D0000", "1D0100 tile table",
                                            "; graphics",       "1D0400", "1D0800"};
    // Unmoved: the same list.
    EXPECT_EQ(FixTilesetEntryLines(lines, {}, 0x1D0100, 0x1D0100), lines);
    // 1D0100 moves to 1D0600: the old line goes (nothing points there), the new one comes in
    // address order; the comment lines stay where they were.
    EXPECT_EQ(
        FixTilesetEntryLines(lines, {0x1D0000}, 0x1D0600, 0x1D0100),
        (std::vector<std::string>{"; tileset blocks", "1D0000", "; graphics", "1D0400", "1D0600", "1D0800"}));
    // Still pointed at (by a CRE set, say): the old line stays.
    EXPECT_EQ(FixTilesetEntryLines(lines, {0x1D0100}, 0x1D0600, 0x1D0100).size(), lines.size() + 1);
    // Onto a listed address: no second line.
    EXPECT_EQ(FixTilesetEntryLines(lines, {0x1D0100}, 0x1D0400, 0x1D0100), lines);
    // Below every line, and with leading zeros.
    const std::vector<std::string> low = FixTilesetEntryLines(lines, {0x1D0100}, 0x0F8000, 0x1D0100);
    EXPECT_EQ(low[1], "0F8000");
    // An empty list takes the new line.
    EXPECT_EQ(FixTilesetEntryLines({}, {}, 0x0F8000, 0x1D0000), (std::vector<std::string>{"0F8000"}));
}

TEST(TilesetEntryUpkeep, TheFileIsReadMissingAndWrittenWhole) {
    TempFolder folder;
    const std::string path = (folder.Path() / "tileset_entries.txt").string();
    EXPECT_TRUE(ReadEntryLines(path).empty());
    EXPECT_EQ(WriteEntryLines(path, {"; x", "0F8000"}), "");
    const std::vector<uint8_t> bytes = ReadFile(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "; x\r\n0F8000\r\n");
    EXPECT_EQ(ReadEntryLines(path), (std::vector<std::string>{"; x", "0F8000"}));
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

} // namespace
