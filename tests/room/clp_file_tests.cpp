/*
 * Checks saving a clip to a .CLP file and loading it back. The first test fixes the byte layout,
 * and later ones use EncodeClipFile or that layout to build files and expected contents. Cell
 * words, BTS bytes and the preview size go through the file; the cell mask and flip boxes do not,
 * so a successful load resets them. A refused load must leave the clipboard alone and name the
 * file in its message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "room/clp_file.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace {

// A 3 x 2 clip with distinct cells everywhere, also outside its rectangle.
TileClipboard SampleClip() {
    TileClipboard clip;
    SetClipRectangle(clip.Active, 3, 2);
    for (size_t cell = 0; cell < kClipCellCount; ++cell) {
        // Word and BTS both encode the cell index, so a shifted or swapped cell is noticed: cell
        // 17 holds $C411 and $EE.
        clip.Active.ClipTiles[cell].Word = static_cast<uint16_t>(0xC400 + cell);
        clip.Active.ClipBTS[cell] = static_cast<uint8_t>(0xFF - cell);
    }
    return clip;
}

TEST(ClipFileLayout, FieldsAtTheirOffsetsLittleEndian) {
    const TileClipboard clip = SampleClip();
    const auto bytes = EncodeClipFile(clip.Active);
    // 256 words take 512 bytes, 256 BTS bytes follow up to 768, and two 16-bit sizes end the file
    // at 772.
    ASSERT_EQ(bytes.size(), 772u);
    EXPECT_EQ(bytes[0], 0x00); // cell 0: $C400
    EXPECT_EQ(bytes[1], 0xC4);
    EXPECT_EQ(bytes[2 * 17], 0x11); // cell 17: $C411
    EXPECT_EQ(bytes[2 * 255 + 1], 0xC4);
    EXPECT_EQ(bytes[512], 0xFF); // BTS of cell 0
    EXPECT_EQ(bytes[767], 0x00); // BTS of cell 255
    // Sizes are stored in preview units of 14 per cell: 3 columns give 42 and 2 rows give 28.
    EXPECT_EQ(bytes[768], 42);
    EXPECT_EQ(bytes[769], 0);
    EXPECT_EQ(bytes[770], 28);
    EXPECT_EQ(bytes[771], 0);
}

TEST(ClipFileRoundTrip, MirroredOrderKeptFlipsClearedCellsOnAgain) {
    TempFolder folder;
    const auto path = folder / "brush.CLP";
    TileClipboard saved = SampleClip();
    SwitchClipSlot(saved, 2);
    // Filled again after the switch, so the test does not depend on what slot 2 held.
    saved.Active = SampleClip().Active;
    SetClipFlipBox(saved, FlipAxis::X, true);
    ToggleClipCell(saved, 0, 0);

    ASSERT_TRUE(SaveClip(saved, path).ok);
    EXPECT_EQ(std::filesystem::file_size(path), 772u);

    TileClipboard loaded = saved; // loading into the same clipboard, still mirrored
    ClipboardSlot& active = loaded.Active;
    // Wiping the words makes sure that the equality below comes from the file and not from the
    // copy.
    active.ClipTiles.fill(LevelTile{});
    const WriteStatus result = LoadClip(loaded, path);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(active.ClipTiles, saved.Active.ClipTiles); // all 256 cells, in the mirrored order
    EXPECT_EQ(active.ClipBTS, saved.Active.ClipBTS);
    // The first row's columns 0 to 2 were mirrored before saving, so cell 0 now holds the word
    // that began in cell 2.
    EXPECT_EQ(active.ClipTiles[0].Word, 0xC402);
    EXPECT_EQ(active.ClipPreviewWidth, 42);
    EXPECT_EQ(active.ClipPreviewHeight, 28);
    // The loaded cells already stand in mirrored order and become the new unflipped state, so the
    // boxes go off, as does the X flip stored for slot 2.
    EXPECT_FALSE(loaded.HFlip);
    EXPECT_FALSE(loaded.VFlip);
    EXPECT_EQ(loaded.StoredClipSlots[2].XFlip, 0);
    // Resetting the mask on a copy gives the expected mask for the loaded rectangle.
    ClipboardSlot fresh = active;
    ResetClipMask(fresh);
    EXPECT_EQ(active.ClipMask, fresh.ClipMask); // the switched-off cell is on again
    EXPECT_EQ(active.ClipMask[0], kClipCellInUse);
}

TEST(ClipFileSave, ReplacesALongerFileWithExactly772Bytes) {
    TempFolder folder;
    const auto path = folder / "old.CLP";
    // Longer than a clip, so a save that wrote over the front would leave old $AA bytes at the
    // end.
    WriteFileBytes(path, std::vector<uint8_t>(2000, 0xAA));
    const TileClipboard clip = SampleClip();
    ASSERT_TRUE(SaveClip(clip, path).ok);
    const std::vector<uint8_t> bytes = ReadFile(path);
    const auto expected = EncodeClipFile(clip.Active);
    EXPECT_EQ(bytes, std::vector<uint8_t>(expected.begin(), expected.end()));
    EXPECT_FALSE(std::filesystem::exists(folder / "old.CLP.tmp"));
}

TEST(ClipFileSave, EmptyClipIsNotSaved) {
    TempFolder folder;
    const auto path = folder / "empty.CLP";
    const WriteStatus result = SaveClip(TileClipboard{}, path);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ClipFileSave, UnwritableFolderIsReported) {
    TempFolder folder;
    // The parent folder does not exist, so the file cannot be created.
    const WriteStatus result = SaveClip(SampleClip(), folder / "missing" / "a.CLP");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("a.CLP"), std::string::npos);
}

struct BadFile {
    const char* Name;
    size_t Size;
    int16_t Width;
    int16_t Height;
};

class ClipFileRefusal : public testing::TestWithParam<BadFile> {};

// A refused file leaves the clip and its boxes as they were and says why.
TEST_P(ClipFileRefusal, ChangesNothing) {
    const BadFile bad = GetParam();
    TempFolder folder;
    const auto path = folder / "bad.CLP";
    std::vector<uint8_t> bytes(bad.Size, 0x11);
    // The 0 and 771 byte cases have no room for the size fields, so their Width and Height are
    // unused.
    if (bad.Size >= 772) {
        // Low byte first: -14 is $FFF2 and is written as $F2, $FF.
        bytes[768] = static_cast<uint8_t>(bad.Width & 0xFF);
        bytes[769] = static_cast<uint8_t>((bad.Width >> 8) & 0xFF);
        bytes[770] = static_cast<uint8_t>(bad.Height & 0xFF);
        bytes[771] = static_cast<uint8_t>((bad.Height >> 8) & 0xFF);
    }
    WriteFileBytes(path, bytes);

    TileClipboard clip = SampleClip();
    // A successful load clears this box, so finding it still set proves that the refusal came
    // before any reset.
    SetClipFlipBox(clip, FlipAxis::Y, true);
    const TileClipboard before = clip;
    const WriteStatus result = LoadClip(clip, path);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("bad.CLP"), std::string::npos) << result.message;
    EXPECT_EQ(clip.Active, before.Active);
    EXPECT_TRUE(clip.VFlip);
    EXPECT_EQ(clip.StoredClipSlots, before.StoredClipSlots);
}

// Valid sizes are multiples of 14 from 14 to 224, which is 16 cells. 238 is a multiple, but of 17
// cells.
INSTANTIATE_TEST_SUITE_P(
    Files, ClipFileRefusal,
    testing::Values(BadFile{"Empty", 0, 0, 0}, BadFile{"OneShort", 771, 0, 0},
                    BadFile{"EmptyClipSaved", 772, 0, 0}, BadFile{"WidthNotCells", 772, 15, 14},
                    BadFile{"WidthTooSmall", 772, 13, 14}, BadFile{"WidthTooLarge", 772, 238, 14},
                    BadFile{"WidthNegative", 772, -14, 14}, BadFile{"HeightNotCells", 772, 14, 27},
                    BadFile{"HeightTooLarge", 772, 14, 0x7FFE}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.Name); });

TEST(ClipFileLoad, LargestClipAndTrailingBytesAccepted) {
    TempFolder folder;
    const auto path = folder / "big.CLP";
    ClipboardSlot slot;
    SetClipRectangle(slot, 16, 16);
    const auto encoded = EncodeClipFile(slot);
    std::vector<uint8_t> bytes(encoded.begin(), encoded.end());
    // 773 bytes load while 771 are refused: 772 is a minimum, not an exact size.
    bytes.push_back(0x99); // bytes past a clip are ignored
    WriteFileBytes(path, bytes);
    TileClipboard clip;
    ASSERT_TRUE(LoadClip(clip, path).ok);
    EXPECT_EQ(ClipColumns(clip.Active), 16);
    EXPECT_EQ(ClipRows(clip.Active), 16);
    // A 16 x 16 clip uses the whole grid, so its last cell must be switched on.
    EXPECT_EQ(clip.Active.ClipMask[255], kClipCellInUse);
}

TEST(ClipFileLoad, MissingFileIsReported) {
    TempFolder folder;
    TileClipboard clip = SampleClip();
    const WriteStatus result = LoadClip(clip, folder / "nothing.CLP");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("nothing.CLP"), std::string::npos);
    EXPECT_EQ(ClipColumns(clip.Active), 3);
}

TEST(ClipFileFolderPath, LiesInTheProgramsClipboardFolder) {
    TempAppFolder app;
    // Both paths are resolved before comparing, which also works when the folder does not exist
    // yet.
    EXPECT_EQ(std::filesystem::weakly_canonical(ClipFileFolder()),
              std::filesystem::weakly_canonical(app.FilePath("Clipboard/")));
}

} // namespace
