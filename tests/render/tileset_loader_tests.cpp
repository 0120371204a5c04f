/*
 * Loads tilesets from a sample ROM and checks what the load leaves in memory, in the picture of
 * blocks and in the temporary files. A load takes a request, finds the tileset's three blocks,
 * joins its tile table and graphics with the CRE half, and draws the picture. Expected values come
 * from the sample data itself, through a small reference renderer. One LoadedTileset is carried
 * through the loads of a test, and several results depend on the load before it. Later tests call
 * the separate steps directly: joining arrays, reading table entries, converting palettes, showing
 * the picture and finding the CRE offsets.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <sys/stat.h>
#include <vector>

#include "core/app_paths.h"
#include "platform/codec.h"
#include "platform/file_replace.h"
#include "platform/planar_tile.h"
#include "platform/snes_colour.h"
#include "render/cre_offsets.h"
#include "render/tileset_files.h"
#include "render/tileset_loader.h"
#include "render/tileset_pictures.h"
#include "room/entries_file.h"
#include "support/dib_pictures.h"
#include "support/sample_rom_showrooms.h"
#include "support/temp_folder.h"
#include "tileset_test_rom.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000;

// Reads up to 1 MiB, more than the 128 KiB filler files used below, so a leftover tail would be
// seen.
std::vector<uint8_t> FileBytes(const char* tempName) {
    return ReadFilePrefix(FilesPath(tempName), 1 << 20);
}

// Block n of a sample tileset drawn from the sample data itself: CRE blocks below 256, then the
// tileset's own blocks; a block past both tables draws nothing.
struct ReferenceTileset {
    explicit ReferenceTileset(int tileset0)
        : Tileset0(tileset0), CreTable(SampleCreTileTable()), SceTable(SampleTilesetTileTable(tileset0)),
          CreGraphics(SampleCreGraphics()), SceGraphics(SampleTilesetGraphics(tileset0)) {}

    // Goes from block to quarter, to tilemap word, to tile, to pixel value, to colour. Returns 0,
    // fully transparent, wherever nothing is drawn.
    uint32_t Pixel(int n, int px, int py) const {
        const std::vector<uint8_t>& table = n < kSampleCreBlocks ? CreTable : SceTable;
        // A block is eight bytes, four words for its quarters in the order top left, top right,
        // bottom left, bottom right. Pixel (9, 3) lies in quarter 1, so its word is at byte 2 of
        // the block.
        const size_t offset = static_cast<size_t>(n < kSampleCreBlocks ? n : n - kSampleCreBlocks) * 8 +
                              2 * static_cast<size_t>((py / 8) * 2 + px / 8);
        if (offset + 1 >= table.size()) return 0;
        const uint16_t word = static_cast<uint16_t>(table[offset] | (table[offset + 1] << 8));
        const int tile = TilemapTileNumber(word);
        // Low tile numbers belong to the tileset's own graphics; the CRE graphics are numbered
        // from kSampleCreFirstTile.
        const bool own = tile < kSampleTilesetGraphicsTiles;
        const std::vector<uint8_t>& graphics = own ? SceGraphics : CreGraphics;
        // For a tile in the gap between the two ranges the subtraction goes below zero, and the
        // next line returns before start is used.
        const size_t start = static_cast<size_t>(own ? tile : tile - kSampleCreFirstTile) * 32;
        if (!own && tile < kSampleCreFirstTile) return 0;
        const TilePixels pixels = DecodeTile(std::span(graphics).subspan(start, 32), TileFormat::Planar4bpp);
        // A flip mirrors within the 8 x 8 tile only: column 2 reads column 5. The quarters keep
        // their places because each has its own word.
        const int x = TilemapXFlip(word) ? 7 - px % 8 : px % 8;
        const int y = TilemapYFlip(word) ? 7 - py % 8 : py % 8;
        const uint8_t value = pixels[y * 8 + x];
        // Value 0 is transparent in every palette line, so it must return before the opaque bits
        // are added.
        if (value == 0) return 0;
        return kOpaque |
               LibraryRgbFromSnes(SampleTilesetColour(Tileset0, TilemapPaletteLine(word) * 16 + value));
    }

    int Tileset0;
    std::vector<uint8_t> CreTable, SceTable, CreGraphics, SceGraphics;
};

class TilesetLoaderTest : public ::testing::Test {
  protected:
    TilesetTestRom rom;
    TempAppFolder app;
    // Keeps its data, undo ring and Mode 7 state from one Load to the next, which the tests on
    // view changes and on the edit hook rely on.
    LoadedTileset loaded;
};

TEST_F(TilesetLoaderTest, JoinsTheTileTablesWithTheSceBlocksFromBlock256) {
    // Requests count tilesets from 1 and the sample arrays from 0, so request 2 is compared with
    // sample 1.
    loaded.Load(rom, rom.Request(2));
    ASSERT_TRUE(loaded.Result.Loaded);
    const std::vector<uint8_t> cre = SampleCreTileTable();
    const std::vector<uint8_t> sce = SampleTilesetTileTable(1);
    // 2048 bytes at eight bytes a block is 256 blocks, which is why the SCE blocks begin at block
    // 256 here.
    ASSERT_EQ(cre.size(), 2048u);
    std::vector<uint8_t> joined = cre;
    joined.insert(joined.end(), sce.begin(), sce.end());
    EXPECT_EQ(loaded.Data.CRETileTable, cre);
    EXPECT_EQ(loaded.Data.SCETileTable, sce);
    EXPECT_EQ(loaded.Data.JoinedTileTable, joined);
    EXPECT_EQ(FileBytes(kJoinedTileTableFile), joined);
    EXPECT_EQ(loaded.Data.SCETableOffset, rom.Tilesets[1].TileTablePc);
    EXPECT_EQ(loaded.Data.PaletteOffset, rom.Tilesets[1].PalettePc);
    EXPECT_EQ(loaded.Data.SCEGraphicsOffset, rom.Tilesets[1].GraphicsPc);
}

TEST_F(TilesetLoaderTest, SceBlocksFollowACreTableOfAnyLength) {
    std::vector<uint8_t> shortCre = SampleCreTileTable();
    // Half the usual table: 1024 / 8 = 128 blocks.
    shortCre.resize(1024);
    const PlacedBlock* shortBlock = rom.Rom.PlaceCompressed(BlockKind::Tileset, shortCre, "short CRE table");
    ASSERT_NE(shortBlock, nullptr);
    const struct {
        const char* name;
        int32_t creTable;
        size_t sceStart;
    } cases[] = {
        {"a 1024-byte CRE table: the SCE table starts at block 128", static_cast<int32_t>(shortBlock->pc),
         1024},
        {"a CRE table that does not decompress: the SCE table starts at block 0", 0x7FC0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TilesetLoadRequest request = rom.Request(1);
        request.CRETableOffset = c.creTable;
        loaded.Load(rom, request);
        const std::vector<uint8_t> sce = SampleTilesetTileTable(0);
        // The SCE table follows whatever the CRE table really yields, with no padding up to block
        // 256. When nothing decompresses, the joined table is the SCE table alone.
        ASSERT_EQ(loaded.Data.JoinedTileTable.size(), c.sceStart + sce.size());
        EXPECT_TRUE(std::equal(sce.begin(), sce.end(), loaded.Data.JoinedTileTable.begin() + c.sceStart));
    }
}

TEST_F(TilesetLoaderTest, JoinsTheCreGraphicsAtSheetByte5000AndWritesTheGraphicsFiles) {
    loaded.Load(rom, rom.Request(1));
    const std::vector<uint8_t> sce = SampleTilesetGraphics(0);
    const std::vector<uint8_t> cre = SampleCreGraphics();
    const std::vector<uint8_t>& sheet = loaded.Data.TileSheet;
    // $5000 bytes are 640 tiles of 32 bytes, so the CRE graphics begin at tile 640 whatever the
    // length of the tileset's own graphics.
    ASSERT_EQ(sheet.size(), 0x5000 + cre.size());
    EXPECT_TRUE(std::equal(sce.begin(), sce.end(), sheet.begin()));
    // The gap between the two halves must be zeros, not bytes left over from another load.
    EXPECT_TRUE(std::all_of(sheet.begin() + static_cast<ptrdiff_t>(sce.size()), sheet.begin() + 0x5000,
                            [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::equal(cre.begin(), cre.end(), sheet.begin() + 0x5000));
    // Each temporary file holds its own half without the padding of the sheet.
    EXPECT_EQ(FileBytes(kSceGraphicsFile), sce);
    EXPECT_EQ(FileBytes(kCreGraphicsFile), cre);
    EXPECT_FALSE(loaded.Data.IsMode7Room);
    EXPECT_FALSE(loaded.Result.Mode7ViewChanged);
}

TEST_F(TilesetLoaderTest, RendersEveryBlockWithColourZeroTransparent) {
    const ReferenceTileset reference(1);
    loaded.Load(rom, rom.Request(2));
    const cDIBSection& image = loaded.Image.TilesetImage;
    // 512 pixels are 32 blocks of 16, so the picture has room for 32 * 32 = 1024 blocks.
    ASSERT_EQ(image.Width(), 512);
    ASSERT_EQ(image.Height(), 512);
    // Blank CRE block, CRE blocks with each flip, SCE blocks with each flip, blocks past the table.
    int transparent = 0;
    for (int n : {0, 1, 9, 17, 25, 255, 256, 257, 258, 259, 287, 288, 1023}) {
        SCOPED_TRACE(n);
        for (int py = 0; py < 16; ++py) {
            for (int px = 0; px < 16; ++px) {
                const uint32_t expected = reference.Pixel(n, px, py);
                // Blocks run 32 to a row: block 257 is in column 1 of row 8, so its corner is at
                // (16, 128).
                ASSERT_EQ(PicturePixel(image, (n % 32) * 16 + px, (n / 32) * 16 + py), expected)
                    << px << "," << py;
                if (expected == 0) ++transparent;
            }
        }
    }
    EXPECT_GT(transparent, 3 * 256); // blocks 0, 288, 1023 and colour-0 pixels elsewhere
}

// The sample's picture blocks show what they are: air is blank, a solid block has its lit top
// edge and a shaded bottom edge, a 45-degree slope is filled below its diagonal like the shape of
// its BTS ($12: rising to the right), a gentle slope's halves meet, a platform is open below its
// deck, a door is opaque all over, and the background pattern covers its block.
TEST_F(TilesetLoaderTest, ThePictureBlocksShowTheirShapes) {
    loaded.Load(rom, rom.Request(1));
    ASSERT_TRUE(loaded.Result.Loaded);
    const cDIBSection& image = loaded.Image.TilesetImage;
    // Reads pixel (x, y) of a block as it appears in the rendered picture.
    const auto pixel = [&](int block, int x, int y) {
        return PicturePixel(image, (block % 32) * 16 + x, (block / 32) * 16 + y);
    };
    const auto opaque = [&](int block, int x, int y) { return pixel(block, x, y) != 0; };
    const auto opaqueCount = [&](int block) {
        int count = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                count += opaque(block, x, y) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(opaqueCount(kSampleAirBlock), 0);
    EXPECT_EQ(opaqueCount(kSampleSolidBlock), 256);
    EXPECT_NE(pixel(kSampleSolidBlock, 7, 0), pixel(kSampleSolidBlock, 7, 15)) << "lit top, shaded bottom";
    // The left edge is lit in the same colour as the top one.
    EXPECT_EQ(pixel(kSampleSolidBlock, 7, 0), pixel(kSampleSolidBlock, 0, 7));
    EXPECT_EQ(opaqueCount(kSampleBrickBlock), 256);
    EXPECT_EQ(opaqueCount(kSampleDoorBlock), 256);
    EXPECT_EQ(opaqueCount(kSampleBackgroundBlock), 256);
    for (int x = 0; x < 16; ++x) {
        SCOPED_TRACE(x);
        for (int y = 0; y < 16; ++y) {
            // Column 0 is filled only in row 15 and column 15 from row 0 down, which is the rise
            // to the right.
            EXPECT_EQ(opaque(kSampleSlopeBlock, x, y), x + y >= 15) << y;
            // The low half climbs one row every two columns, from row 15 at the left to row 8 at
            // the right.
            EXPECT_EQ(opaque(kSampleGentleLowBlock, x, y), y >= 15 - x / 2) << y;
            // The high half goes on from row 7 at the left to row 0 at the right, one row above
            // where the low half ends.
            EXPECT_EQ(opaque(kSampleGentleHighBlock, x, y), y >= 7 - x / 2) << y;
        }
        EXPECT_TRUE(opaque(kSamplePlatformBlock, x, 0)) << "the deck";
        // A column passes when at least one of the rows 5, 10 and 12 is transparent, so parts
        // below the deck may be drawn.
        EXPECT_FALSE(opaque(kSamplePlatformBlock, x, 5) && opaque(kSamplePlatformBlock, x, 10) &&
                     opaque(kSamplePlatformBlock, x, 12))
            << "open below the deck";
    }
}

TEST_F(TilesetLoaderTest, BrightensTheDisplayPaletteOnly) {
    // Modes 2 and 3 lift a channel towards 255, and dark ones most: in mode 3 a 0 gains 42, a 200
    // gains 9 and 255 stays. The cases for modes 0, 1 and 4 come back unchanged.
    const struct {
        int mode;
        uint8_t in;
        uint8_t out;
    } cases[] = {
        {1, 0, 0},  {1, 200, 200}, {2, 0, 21},    {2, 200, 204}, {2, 255, 255},
        {3, 0, 42}, {3, 200, 209}, {3, 255, 255}, {0, 100, 100}, {4, 100, 100},
    };
    for (const auto& c : cases) {
        const uint32_t in = LibraryRgb(c.in, c.in, c.in);
        EXPECT_EQ(BrightenColour(in, c.mode), LibraryRgb(c.out, c.out, c.out)) << c.mode << " " << int{c.in};
    }
    // Each channel is brightened by itself, without regard to the other two.
    EXPECT_EQ(BrightenColour(LibraryRgb(0, 200, 255), 3), LibraryRgb(42, 209, 255));

    TilesetLoadRequest request = rom.Request(1);
    request.LightBulbMode = kLightBulbBrightest;
    loaded.Load(rom, request);
    // 128 colours and one spare entry, which must be 0.
    ASSERT_EQ(loaded.Data.TruePalette.size(), 129u);
    for (int i = 0; i < 128; ++i) {
        const uint32_t colour = LibraryRgbFromSnes(SampleTilesetColour(0, i));
        EXPECT_EQ(loaded.Data.TruePalette[i], colour);
        // The true palette stays as read from the ROM; only its display copy is brightened.
        EXPECT_EQ(loaded.Data.DisplayPalette[i], BrightenColour(colour, kLightBulbBrightest));
    }
    EXPECT_EQ(loaded.Data.TruePalette[128], 0u);
}

// A brightness is drawn from what the tileset holds: the tables and the true palette as edited
// stay, the display palette follows the true one, and the blocks show the edited table.
TEST_F(TilesetLoaderTest, DrawingAtABrightnessKeepsWhatWasEditedAndShowsIt) {
    loaded.Load(rom, rom.Request(1));
    TilesetData& data = loaded.Data;
    constexpr size_t kBlock = 3; // a CRE block; its first quarter's word gets an X flip
    ASSERT_GT(data.CRETileTable.size(), kBlock * 8 + 1);
    // The second byte is the high half of the little-endian word, so $40 there is bit 14 of the
    // word, the X flip.
    data.CRETileTable[kBlock * 8 + 1] ^= 0x40;
    // Flips the upper five bits of each channel, so the edited colour is certain to differ from
    // the loaded one.
    data.TruePalette[5] ^= 0x00F8F8F8;
    // Taken after both edits and before the drawing, so it shows whether drawing puts back
    // anything from the ROM.
    const TilesetData edited = data;

    DrawHeldTileset(data, loaded.Image, kLightBulbBrightest);
    EXPECT_EQ(data.CRETileTable, edited.CRETileTable);
    EXPECT_EQ(data.SCETileTable, edited.SCETileTable);
    EXPECT_EQ(data.TruePalette, edited.TruePalette);
    ASSERT_EQ(data.DisplayPalette.size(), data.TruePalette.size());
    for (size_t i = 0; i < data.TruePalette.size(); ++i)
        EXPECT_EQ(data.DisplayPalette[i], BrightenColour(data.TruePalette[i], kLightBulbBrightest)) << i;

    // The tileset with the colour edited alone, at the same brightness: the quarter mirrored.
    LoadedTileset reference;
    reference.Load(rom, rom.Request(1));
    // Gets the colour edit but not the flip, so the flip is the only difference left between the
    // two pictures.
    reference.Data.TruePalette[5] = edited.TruePalette[5];
    DrawHeldTileset(reference.Data, reference.Image, kLightBulbBrightest);
    const int left = (kBlock % 32) * 16;
    const int top = (kBlock / 32) * 16;
    const auto shown = [&](const LoadedTileset& tileset, int x, int y) {
        return PicturePixel(tileset.Image.TilesetImage, left + x, top + y);
    };
    // A quarter that is its own mirror image would pass the comparison below even if the flip were
    // ignored, so at least one pixel must differ from its mirrored partner.
    bool mirrorDiffers = false;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            mirrorDiffers = mirrorDiffers || shown(reference, x, y) != shown(reference, 7 - x, y);
    ASSERT_TRUE(mirrorDiffers) << "the quarter looks the same flipped";
    // Only the top left quarter is compared, since only its word was changed.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(shown(loaded, x, y), shown(reference, 7 - x, y)) << x << "," << y;
}

TEST_F(TilesetLoaderTest, SplitsAMode7BlockAndSwitchesTheViewOnlyOnAChange) {
    const std::vector<uint8_t> block = SampleTilesetGraphics(kSampleMode7Tileset);
    std::vector<uint8_t> map, pixels;
    // The block interleaves two arrays: even bytes are the tile map and odd bytes are the pixels.
    for (size_t i = 0; i < block.size(); i += 2) {
        map.push_back(block[i]);
        pixels.push_back(block[i + 1]);
    }
    // The test's first load goes from the ordinary state to Mode 7, so it must report a change of
    // view.
    loaded.Load(rom, rom.Request(kSampleMode7Tileset + 1));
    EXPECT_TRUE(loaded.Data.IsMode7Room);
    EXPECT_TRUE(loaded.Result.Mode7Loaded);
    EXPECT_TRUE(loaded.Result.Mode7ViewChanged);
    EXPECT_EQ(loaded.Data.Mode7Map, map);
    EXPECT_EQ(loaded.Data.Mode7Pixels, pixels);
    EXPECT_EQ(FileBytes(kMode7TilemapFile), map);
    EXPECT_EQ(FileBytes(kMode7GraphicsFile), pixels);
    // The graphics file receives the block as decompressed, still interleaved; the split halves go
    // to files of their own.
    EXPECT_EQ(FileBytes(kSceGraphicsFile), block);
    EXPECT_EQ(loaded.Undo.Mode7UndoIndex, 0);
    EXPECT_EQ(loaded.Undo.Mode7UndoNewest, 0);
    // The ring starts with the freshly loaded map in slot 0, so an undo can return to it.
    EXPECT_TRUE(std::equal(map.begin(), map.end(), loaded.Undo.Slots.begin()));

    // Another Mode 7 load restarts the ring but leaves the view.
    loaded.Undo.Mode7UndoNewest = 5;
    loaded.Load(rom, rom.Request(kSampleMode7Tileset + 1));
    EXPECT_FALSE(loaded.Result.Mode7ViewChanged);
    EXPECT_EQ(loaded.Undo.Mode7UndoNewest, 0);

    // Going back to an ordinary tileset is a change of view as well, though no Mode 7 data is
    // loaded.
    loaded.Load(rom, rom.Request(1));
    EXPECT_FALSE(loaded.Data.IsMode7Room);
    EXPECT_TRUE(loaded.Result.Mode7ViewChanged);
    EXPECT_FALSE(loaded.Result.Mode7Loaded);
    EXPECT_EQ(loaded.Data.Mode7Map, map); // kept until the next Mode 7 tileset
    // The second ordinary load in a row changes nothing about the view.
    loaded.Load(rom, rom.Request(1));
    EXPECT_FALSE(loaded.Result.Mode7ViewChanged);
}

// 27 tilesets, all ordinary but the last two, which share the Mode 7 graphics block.
TEST_F(TilesetLoaderTest, Tileset27IsNotMode7AndTakesTheWholeSheet) {
    TilesetTestRom wide;
    std::vector<SampleTilesetBlocks> tilesets(kWideSceTileset, wide.Tilesets[0]);
    // The last two tilesets share one graphics block, so whatever differs between their loads
    // comes from the tileset number alone.
    tilesets[kWideSceTileset - 2] = wide.Tilesets[kSampleMode7Tileset];
    tilesets[kWideSceTileset - 1] = wide.Tilesets[kSampleMode7Tileset];
    SampleRom& image = wide.Rom;
    // The table was placed once; rewrite pointers and entries in place for 27 tilesets.
    for (int n = 0; n < kWideSceTileset; ++n) {
        // Entries are nine bytes, with three-byte pointers to the tile table, the graphics and the
        // palette.
        const int64_t entry = kSampleTilesetEntriesPc + 9 * n;
        image.PutWord(kSampleTilesetTablePc + 2 * n, image.PcToSnes(entry).Address());
        int64_t pcs[3] = {tilesets[n].TileTablePc, tilesets[n].GraphicsPc, tilesets[n].PalettePc};
        for (int k = 0; k < 3; ++k)
            image.PutLong(entry + 3 * k, image.PcToSnes(pcs[k]).value);
    }
    // Ends the list after the last pointer written above.
    image.PutWord(kSampleTilesetTablePc + 2 * kWideSceTileset, 0xFFFF);

    // Loaded first so that the Mode 7 flag is set and the next load has to clear it.
    loaded.Load(wide, wide.Request(kWideSceTileset - 1));
    EXPECT_TRUE(loaded.Data.IsMode7Room);

    loaded.Load(wide, wide.Request(kWideSceTileset));
    ASSERT_TRUE(loaded.Result.Loaded);
    EXPECT_FALSE(loaded.Data.IsMode7Room);
    EXPECT_FALSE(loaded.Result.Mode7Loaded);
    const std::vector<uint8_t> block = SampleTilesetGraphics(kSampleMode7Tileset);
    const std::vector<uint8_t> cre = SampleCreGraphics();
    const std::vector<uint8_t>& sheet = loaded.Data.TileSheet;
    // The tileset's own graphics get $8000 bytes, or 1024 tiles, before the CRE half, instead of
    // the usual $5000.
    ASSERT_EQ(sheet.size(), 0x8000 + cre.size());
    EXPECT_TRUE(std::equal(block.begin(), block.end(), sheet.begin()));
    EXPECT_TRUE(std::equal(cre.begin(), cre.end(), sheet.begin() + 0x8000));
    // Tile 700 of the pixel map comes from the tileset's own graphics, not from the CRE.
    const TilePixels own = DecodeTile(std::span(block).subspan(700 * 32, 32), TileFormat::Planar4bpp);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(loaded.Data.TilePixelMap.Pixel(700, i % 8, i / 8), own[i]);
}

TEST_F(TilesetLoaderTest, AMode7BlockCutAtTheEndOfAShortSheet) {
    // Mode 7 graphics with a CRE block of only $100 bytes: the sheet is $5100 bytes.
    const std::vector<uint8_t> shortCre(0x100, 0x11);
    const PlacedBlock* creBlock = rom.Rom.PlaceCompressed(BlockKind::Tileset, shortCre, "short CRE graphics");
    ASSERT_NE(creBlock, nullptr);
    TilesetLoadRequest request = rom.Request(kSampleMode7Tileset + 1);
    request.CREGraphicsOffset = static_cast<int32_t>(creBlock->pc);
    loaded.Load(rom, request);
    ASSERT_EQ(loaded.Data.TileSheet.size(), 0x5100u);
    // The Mode 7 block is longer than $5000 bytes and would cover this place too. The CRE byte
    // must win there.
    EXPECT_EQ(loaded.Data.TileSheet[0x5000], 0x11);
    // $5100 bytes hold only 648 tiles, yet the pixel map keeps its full 1024.
    EXPECT_EQ(loaded.Data.TilePixelMap.TileCount(), 1024);
}

TEST_F(TilesetLoaderTest, ShiftArmsTheMode7EditHookAndTheNextShiftLoadFiresIt) {
    int prompts = 0;
    TilesetLoadRequest request = rom.Request(kSampleMode7Tileset + 1);
    // Stands in for the user's edit: it rewrites the pixel file while the load is waiting, and the
    // load then reads the file back.
    request.Mode7EditPrompt = [&](const std::filesystem::path& file) {
        ++prompts;
        EXPECT_EQ(file, FilesPath(kMode7GraphicsFile));
        (void)ReplaceOrCreateFile(file, std::vector<uint8_t>(16, 0x42)); // a shorter edit replaces the start
    };
    loaded.Load(rom, request); // no Shift: nothing
    EXPECT_FALSE(loaded.Data.Mode7EditArmed);
    // The hook takes two loads with Shift held. The first only arms it; the second calls the
    // prompt and disarms it again.
    request.ShiftHeld = true;
    loaded.Load(rom, request);
    EXPECT_TRUE(loaded.Data.Mode7EditArmed);
    EXPECT_EQ(prompts, 0);
    loaded.Load(rom, request);
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(loaded.Data.Mode7EditArmed);
    EXPECT_EQ(loaded.Data.Mode7Pixels[0], 0x42);
    EXPECT_EQ(loaded.Data.Mode7Pixels[15], 0x42);
    // Past the sixteen edited bytes the loaded pixels remain. Pixel byte 16 is the odd byte 2 * 16
    // + 1 = 33 of the interleaved block.
    EXPECT_EQ(loaded.Data.Mode7Pixels[16], SampleTilesetGraphics(kSampleMode7Tileset)[33]);
}

TEST_F(TilesetLoaderTest, TemporaryFilesLoseTheTailOfAnOlderLongerFile) {
    // 128 KiB of filler is longer than what the load writes, so overwriting in place would leave
    // $EE bytes at the end.
    for (const char* name : {kJoinedTileTableFile, kSceGraphicsFile, kCreGraphicsFile})
        ASSERT_TRUE(ReplaceOrCreateFile(FilesPath(name), std::vector<uint8_t>(0x20000, 0xEE)).ok);
    loaded.Load(rom, rom.Request(1));
    EXPECT_EQ(FileBytes(kJoinedTileTableFile).size(), 2048u + SampleTilesetTileTable(0).size());
    EXPECT_EQ(FileBytes(kSceGraphicsFile), SampleTilesetGraphics(0));
    EXPECT_EQ(FileBytes(kCreGraphicsFile), SampleCreGraphics());
}

// A load that gives a temporary file the bytes it already holds leaves that file alone (each
// write is a new file renamed over the old one); one whose bytes differ is written anew.
TEST_F(TilesetLoaderTest, TemporaryFilesAreWrittenOnlyWhenTheirBytesChange) {
    // Compares files by inode number. The new file exists beside the old one until the rename, so
    // a rewritten file cannot have its predecessor's number.
    const auto inode = [](const char* name) {
        struct stat info {};
        EXPECT_EQ(::stat(FilesPath(name).c_str(), &info), 0) << name;
        return info.st_ino;
    };
    loaded.Load(rom, rom.Request(1));
    const auto table = inode(kJoinedTileTableFile);
    const auto sce = inode(kSceGraphicsFile);
    std::vector<uint8_t> edited = FileBytes(kCreGraphicsFile);
    ASSERT_FALSE(edited.empty());
    // With the length unchanged, only a comparison of the contents can notice the edit.
    edited[0] ^= 0xFF; // same length, one byte changed
    ASSERT_TRUE(ReplaceOrCreateFile(FilesPath(kCreGraphicsFile), edited).ok);
    // Read after the edit, because the edit itself puts a new file in place.
    const auto cre = inode(kCreGraphicsFile);
    loaded.Load(rom, rom.Request(1));
    EXPECT_EQ(inode(kJoinedTileTableFile), table);
    EXPECT_EQ(inode(kSceGraphicsFile), sce);
    EXPECT_NE(inode(kCreGraphicsFile), cre);
    EXPECT_EQ(FileBytes(kCreGraphicsFile), SampleCreGraphics());
    // Shows that a file left alone so far is still replaced once its contents need to differ.
    loaded.Load(rom, rom.Request(2)); // another tileset's own graphics
    EXPECT_NE(inode(kSceGraphicsFile), sce);
    EXPECT_EQ(FileBytes(kSceGraphicsFile), SampleTilesetGraphics(1));
}

TEST_F(TilesetLoaderTest, ATilesetOutsideTheTableChangesNothing) {
    loaded.Load(rom, rom.Request(1));
    const std::vector<uint8_t> joined = loaded.Data.JoinedTileTable;
    // A pixel at (3, 3) inside block 1, remembered to show that the picture is not redrawn.
    const uint32_t pixel = PicturePixel(loaded.Image.TilesetImage, 16 * 1 + 3, 3);
    // Request numbers start at 1, so 0 and the count plus one are the nearest numbers outside.
    for (int t : {0, kSampleTilesetCount + 1}) {
        loaded.Load(rom, rom.Request(t));
        EXPECT_FALSE(loaded.Result.Loaded);
        EXPECT_FALSE(loaded.Result.Problems.empty());
        // The checks look at the data of the earlier load: a refused request must return before it
        // clears or replaces anything.
        EXPECT_EQ(loaded.Data.JoinedTileTable, joined);
        EXPECT_EQ(PicturePixel(loaded.Image.TilesetImage, 16 * 1 + 3, 3), pixel);
    }
}

// The program's own Temp folder is made anew when it is gone, and the load writes its caches.
TEST_F(TilesetLoaderTest, AMissingTempFolderIsMadeAgainAndTheLoadGoesOn) {
    std::filesystem::remove_all(app.FilePath("Temp"));
    loaded.Load(rom, rom.Request(1));
    EXPECT_TRUE(loaded.Result.Loaded);
    // A folder that had to be made again is not reported as a problem.
    EXPECT_TRUE(loaded.Result.Problems.empty());
    EXPECT_TRUE(std::filesystem::is_directory(app.FilePath("Temp")));
    EXPECT_EQ(FileBytes(kCreGraphicsFile), SampleCreGraphics());
    EXPECT_EQ(loaded.Data.SCETileTable, SampleTilesetTileTable(0));
}

TEST(TilesetSteps, JoinByteArrays) {
    const std::vector<uint8_t> a = {1, 2, 3, 4};
    const std::vector<uint8_t> b = {9, 8};
    const struct {
        const char* name;
        // The result ends where b ends: offset B plus the bytes of b really copied. With a at
        // offset 1, b at 4 and a count of 0, that is four bytes, {0, 1, 2, 0}. Since b is placed
        // over a, it wins where they overlap.
        size_t countA, countB, offsetA, offsetB;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"b after a with a gap", 4, 2, 0, 6, {1, 2, 3, 4, 0, 0, 9, 8}},
        {"b wins where they overlap", 4, 2, 0, 2, {1, 2, 9, 8}},
        {"a is cut at the end of the result", 4, 1, 0, 1, {1, 9}},
        {"counts beyond the arrays are cut", 9, 9, 0, 4, {1, 2, 3, 4, 9, 8}},
        {"a count of 0 copies nothing", 0, 2, 0, 1, {0, 9, 8}},
        {"a at an offset", 2, 0, 1, 4, {0, 1, 2, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinByteArrays(a, b, c.countA, c.countB, c.offsetA, c.offsetB), c.expected) << c.name;
}

TEST(TilesetSteps, ReadTileTableEntryStopsAtTheEndOfTheTable) {
    // Eleven bytes: one full entry of eight, one more word, and a lone byte.
    const std::vector<uint8_t> table = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B};
    std::array<uint16_t, 4> words{};
    EXPECT_EQ(ReadTileTableEntry(0, words, table), 4);
    EXPECT_EQ(words, (std::array<uint16_t, 4>{0x0201, 0x0403, 0x0605, 0x0807}));
    // Entry 1 starts at byte 8 and has one whole word left. The odd byte is not used, and the
    // other words are cleared, not left over from entry 0.
    EXPECT_EQ(ReadTileTableEntry(1, words, table), 1);
    EXPECT_EQ(words, (std::array<uint16_t, 4>{0x0A09, 0, 0, 0}));
    // 1024 wraps to entry 0, so it reads four words again.
    EXPECT_EQ(ReadTileTableEntry(1024, words, table), 4); // n AND $3FF
    // Entry 5 would start at byte 40, past the end, so no word is read.
    EXPECT_EQ(ReadTileTableEntry(5, words, table), 0);
}

TEST(TilesetSteps, ConvertPaletteToRgbAddsASpareEntry) {
    const std::vector<uint8_t> bytes = {0xFF, 0x7F, 0x1F, 0x00, 0xAA};
    const std::vector<uint32_t> palette = ConvertPaletteToRgb(bytes);
    // $7FFF is white and $001F pure red, with full channels widened to 255. The single byte at the
    // end makes no colour, and the third entry is the spare 0.
    EXPECT_EQ(palette, (std::vector<uint32_t>{0xFFFFFF, 0xFF0000, 0}));
    // Without any input the spare entry is still there.
    EXPECT_EQ(ConvertPaletteToRgb({}), std::vector<uint32_t>{0});
}

class TilesetPicturesTest : public TilesetLoaderTest {
  protected:
    // Each test starts from the picture of the first tileset and only changes how it is shown.
    void SetUp() override { loaded.Load(rom, rom.Request(1)); }
};

TEST_F(TilesetPicturesTest, ShowsTheImageWholeOrFromBlock256) {
    // Area 6 hides the first 256 blocks, which are eight rows, and so both scroll maxima drop by
    // 8. The variant byte turns that off. A table size of 32 doubles the side of the picker.
    const struct {
        const char* name;
        int area;
        uint8_t variant;
        int tableSize;
        bool shifted;
        int editorMax, pictureMax, pickerSide;
    } cases[] = {
        {"area 0 at 16", 0, 0, 16, false, 16, 16, 512},
        {"area 0 at 32", 0, 0, 32, false, 16, 24, 1024},
        {"area 6 at 16", 6, 0, 16, true, 8, 8, 512},
        {"area 6 at 32", 6, 0, 32, true, 8, 16, 1024},
        {"area 6 on the '?' layout", 6, kVariantLayoutByte, 16, false, 16, 16, 512},
    };
    const cDIBSection& image = loaded.Image.TilesetImage;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TileTablePictures pictures;
        ShowTilesetImage(loaded.Image, pictures, c.area, c.variant, c.tableSize);
        EXPECT_EQ(pictures.TilesetEditorVScrollMax, c.editorMax);
        EXPECT_EQ(pictures.PictureVScrollMax, c.pictureMax);
        ASSERT_EQ(pictures.MenuPicture1.Width(), c.pickerSide);
        ASSERT_EQ(pictures.MenuPicture1.Height(), c.pickerSide);
        // Eight rows of 16 pixels are 128, the distance down to block 256.
        const int shift = c.shifted ? 128 : 0;
        // With the shift, row 383 reads the last picture row, 383 + 128 = 511, and row 384 is the
        // first one beyond it.
        for (int y : {0, 5, 127, 200, 383, 384, 511}) {
            for (int x : {0, 7, 100, 511}) {
                // Rows that would come from below the picture must be 0.
                const uint32_t expected = y + shift < 512 ? PicturePixel(image, x, y + shift) : 0;
                ASSERT_EQ(pictures.MenuPicture2.Pixel(x, y), expected) << x << "," << y;
                const int scale = c.pickerSide / 512;
                // At double size this takes the right-hand pixel of each enlarged pair, (2x + 1,
                // 2y), so a picker that fills only the first pixel fails.
                ASSERT_EQ(pictures.MenuPicture1.Pixel(x * scale + scale - 1, y * scale), expected);
            }
        }
    }
}

TEST(CreOffsets, FromTheLoadingCodeOrTheCreSetTable) {
    TilesetTestRom built;
    SampleRom& image = built.Rom;
    // A CRE-set table at $2D0000 ($DA:8000): set 1 names the tileset 0 blocks as its CRE half.
    const int64_t setTable = 0x2D0000;
    // The pointers must be in the image before the reader is built from its bytes further down.
    image.PutLong(kCreSetTablePointerPc, image.PcToSnes(setTable).value);
    // The set table holds a 16-bit address for each set: set 0 points to the entry at +$10 and set
    // 1 to the one at +$20.
    image.PutWord(setTable, image.PcToSnes(setTable + 0x10).Address());
    image.PutWord(setTable + 2, image.PcToSnes(setTable + 0x20).Address());
    const SnesAddress table = image.PcToSnes(built.Tilesets[0].TileTablePc);
    const SnesAddress graphics = image.PcToSnes(built.Tilesets[0].GraphicsPc);
    // A set's entry is six bytes, two little-endian long addresses: the tile table first, then the
    // graphics.
    const std::vector<uint8_t> entry = {static_cast<uint8_t>(table.Address()),
                                        static_cast<uint8_t>(table.Address() >> 8),
                                        table.Bank(),
                                        static_cast<uint8_t>(graphics.Address()),
                                        static_cast<uint8_t>(graphics.Address() >> 8),
                                        graphics.Bank()};
    image.PutBytes(setTable + 0x20, entry);
    // Six bytes of $80 read as $80:8080 for both addresses, which is offset $80 in the image.
    image.PutBytes(setTable + 0x10, std::vector<uint8_t>(6, 0x80));
    const RomReader rom = RomReader::FromFileBytes(image.FileBytes(), image.RomBase());

    const CreOffsets sampleCre{static_cast<int32_t>(built.Cre.TileTablePc),
                               static_cast<int32_t>(built.Cre.GraphicsPc)};
    const CreOffsets setOne{static_cast<int32_t>(built.Tilesets[0].TileTablePc),
                            static_cast<int32_t>(built.Tilesets[0].GraphicsPc)};
    // Flag values 0 and 3 take the offsets from the loading code and ignore the set number; 1 and
    // 2 go through the set table.
    EXPECT_EQ(FindCreOffsets(rom, 0x00, 1), sampleCre);
    EXPECT_EQ(FindCreOffsets(rom, 0x03, 1), sampleCre);
    EXPECT_EQ(FindCreOffsets(rom, 0x01, 1), setOne);
    EXPECT_EQ(FindCreOffsets(rom, 0x02, 1), setOne);
    EXPECT_EQ(FindCreOffsets(rom, 0x01, 0), (CreOffsets{0x80, 0x80})) << "set 0's entry names $80:8080";
    // A negative set number is treated as set 0.
    EXPECT_EQ(FindCreOffsets(rom, 0x01, -3), FindCreOffsets(rom, 0x01, 0));

    image.PutLong(kCreSetTablePointerPc, 0xFFFFFF); // a set table outside the image
    // A new reader is built for the changed pointer. The lookup must return nothing instead of
    // offsets made from an address outside the image.
    EXPECT_EQ(FindCreOffsets(RomReader::FromFileBytes(image.FileBytes(), 1), 0x01, 0), std::nullopt);
}

} // namespace

namespace {

TEST(DefaultSampleRom, CarriesTheCreHalfAndListsEveryTilesetBlock) {
    const SampleRom rom = BuildDefaultSampleRom();
    ASSERT_TRUE(rom.Errors().empty());
    const RomReader reader = RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase());
    // The flag comes from the ROM itself, so the lookup takes whichever route the sample declares.
    const std::optional<CreOffsets> cre = FindCreOffsets(reader, rom.Byte(kFlagBytePc), 0);
    ASSERT_TRUE(cre);
    EXPECT_EQ(DecompressToVector(rom.Image(), cre->CRETableOffset), SampleCreTileTable());
    EXPECT_EQ(DecompressToVector(rom.Image(), cre->CREGraphicsOffset), SampleCreGraphics());

    const SampleFiles tree = rom.FilesTree();
    // Points into tree, which therefore has to outlive it.
    const std::string* entries = tree.Find("Data/tileset_entries.txt");
    ASSERT_NE(entries, nullptr);
    const std::vector<PlacedBlock> blocks = rom.BlocksOfKind(BlockKind::Tileset);
    // Three blocks for each tileset, namely tile table, graphics and palette, and two more for the
    // CRE tile table and graphics.
    EXPECT_EQ(blocks.size(), 3u * kSampleTilesetCount + 2);
    // The entries file must give each block the same space as was set aside when it was placed.
    for (const PlacedBlock& block : blocks)
        EXPECT_EQ(LookUpEntry(*entries, block.pc).Space, block.space) << block.label;
}

} // namespace
