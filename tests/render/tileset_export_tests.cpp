/*
 * Exports the graphics of a tileset or of the shared CRE half from a ROM on disk and compares the
 * written files with the sample data. The fixture first rewrites the sample's tileset table to
 * hold eleven entries, saves the ROM and builds a profile from that path, because the export
 * functions find the ROM through the profile. Tests often put longer or different files in place
 * beforehand, so that leftovers from an earlier export would show. Both the success and the
 * failure results are checked, along with what remains on disk.
 */
#include <gtest/gtest.h>

#include "core/app_paths.h"
#include "platform/file_replace.h"
#include "render/tileset_files.h"
#include "render/tileset_graphics_export.h"
#include "support/temp_folder.h"
#include "tileset_test_rom.h"

namespace {

std::vector<uint8_t> Contents(const std::filesystem::path& path) {
    // The limit of 1 MiB is well above the largest file written here, 64 KiB, so a leftover tail
    // is read too.
    return ReadFilePrefix(path, 1 << 20);
}

// Eleven tilesets on disk, so that the tileset at list index 10 exists: the first four are the
// sample tilesets, the rest repeat tileset 1 and tileset 10 is the Mode 7 one.
class TilesetExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<SampleTilesetBlocks> tilesets(11, rom.Tilesets[1]);
        std::copy(rom.Tilesets.begin(), rom.Tilesets.begin() + 4, tilesets.begin());
        tilesets[10] = rom.Tilesets[kSampleMode7Tileset];
        SampleRom& image = rom.Rom;
        for (int n = 0; n < 11; ++n) {
            // An entry is nine bytes: three-byte pointers to the tile table, the graphics and the
            // palette, in that order. Entry 10 starts 90 bytes in.
            const int64_t entry = kSampleTilesetEntriesPc + 9 * n;
            // The table keeps only the 16-bit address; the entry's bank is dropped.
            image.PutWord(kSampleTilesetTablePc + 2 * n, image.PcToSnes(entry).Address());
            const int64_t pcs[3] = {tilesets[n].TileTablePc, tilesets[n].GraphicsPc, tilesets[n].PalettePc};
            for (int k = 0; k < 3; ++k)
                image.PutLong(entry + 3 * k, image.PcToSnes(pcs[k]).value);
        }
        // The word after eleven pointers, at 2 * 11 = 22, ends the list. Tileset 12 must then fail
        // to export.
        image.PutWord(kSampleTilesetTablePc + 22, 0xFFFF);
        // Saved only after all the patches, since the exports read this file and not the image in
        // memory.
        romPath = app.WriteRom(image, "My Hack.smc");
        profile = rom.Profile(romPath);
    }

    // Takes the tileset number counted from 1 and derives the list index from 0: Sce(11) has index
    // 10, which file names show as $0A. Sce(0) gives index -1, a request that must fail.
    GraphicsExportRequest Sce(int tileset1) const {
        GraphicsExportRequest request;
        request.Half = GraphicsHalf::Sce;
        request.Tileset = tileset1;
        request.TilesetListIndex = tileset1 - 1;
        return request;
    }

    TilesetTestRom rom;
    TempAppFolder app;
    std::filesystem::path romPath;
    RomProfile profile;
};

TEST_F(TilesetExportTest, NamesTheFilesAfterTheRomAndTheChoices) {
    const std::string base = (app.Path() / "My Hack").string();
    GraphicsExportRequest cre;
    cre.Half = GraphicsHalf::Cre;
    EXPECT_EQ(TilesetGraphicsExportPath(profile, Sce(11)), base + "_$0A.GFX");
    EXPECT_EQ(TilesetGraphicsExportPath(profile, cre), base + " CRE.GFX");
    // The set number enters the name only when the choice is enabled.
    cre.CreSetChoiceEnabled = true;
    cre.CreSetIndex = 2;
    EXPECT_EQ(TilesetGraphicsExportPath(profile, cre), base + " CRE $02.GFX");
}

TEST_F(TilesetExportTest, ExportsExactlyTheDecompressedBytes) {
    const std::string sceFile = (app.Path() / "My Hack_$0A.GFX").string();
    // An older, longer export loses its tail.
    ASSERT_TRUE(ReplaceOrCreateFile(sceFile, std::vector<uint8_t>(0x9000, 0xEE)).ok);
    const GraphicsExportResult sce = ExportTilesetGraphics(profile, Sce(11));
    ASSERT_TRUE(sce.Ok) << sce.Message;
    EXPECT_EQ(sce.Path, sceFile);
    EXPECT_EQ(Contents(sceFile), SampleTilesetGraphics(kSampleMode7Tileset));
    EXPECT_EQ(sce.Caption, " Tileset Editor         SCE Graphic Sheet saved to " + sceFile);

    GraphicsExportRequest creRequest;
    creRequest.Half = GraphicsHalf::Cre;
    // An offset into the ROM image, not a SNES address. It decides which bytes are exported.
    creRequest.CREGraphicsOffset = static_cast<int32_t>(rom.Cre.GraphicsPc);
    creRequest.CreSetChoiceEnabled = true;
    creRequest.CreSetIndex = 1;
    const GraphicsExportResult cre = ExportTilesetGraphics(profile, creRequest);
    ASSERT_TRUE(cre.Ok) << cre.Message;
    EXPECT_EQ(Contents(cre.Path), SampleCreGraphics());
    EXPECT_EQ(cre.Caption, " Tileset Editor         CRE Graphic Sheet saved to " + cre.Path);
}

TEST_F(TilesetExportTest, AFailedExportLeavesTheOldFile) {
    GraphicsExportRequest bad;
    bad.Half = GraphicsHalf::Cre;
    bad.CREGraphicsOffset = 0x7FC0; // the internal header: not a compressed block
    const std::string file = TilesetGraphicsExportPath(profile, bad);
    ASSERT_TRUE(ReplaceOrCreateFile(file, std::vector<uint8_t>{1, 2, 3}).ok);
    // One request with an offset that holds no compressed block, and one tileset number past each
    // end of the list.
    for (const GraphicsExportRequest& request : {bad, Sce(12), Sce(0)}) {
        const GraphicsExportResult result = ExportTilesetGraphics(profile, request);
        EXPECT_FALSE(result.Ok);
        EXPECT_FALSE(result.Message.empty());
        EXPECT_TRUE(result.Caption.empty());
    }
    // The three bytes survive, so a failed export must not open its target for writing before it
    // has the data.
    EXPECT_EQ(Contents(file), (std::vector<uint8_t>{1, 2, 3}));

    RomProfile missing = profile;
    missing.RomPath = (app.Path() / "gone.smc").string();
    EXPECT_FALSE(ExportTilesetGraphics(missing, Sce(1)).Ok);
}

TEST_F(TilesetExportTest, ExtractsToTheTempFilesAtTheirExactLength) {
    for (const char* name : {kCreExtractFile, kSceExtractFile})
        ASSERT_TRUE(ReplaceOrCreateFile(FilesPath(name), std::vector<uint8_t>(0x10000, 0xEE)).ok);
    // Tileset 2 counts from 1, so its graphics are those of sample 1.
    GraphicsExtractResult result =
        ExtractTilesetGraphicsToTemp(profile, 2, static_cast<int32_t>(rom.Cre.GraphicsPc));
    EXPECT_TRUE(result.Ok);
    EXPECT_EQ(Contents(FilesPath(kCreExtractFile)), SampleCreGraphics());
    EXPECT_EQ(Contents(FilesPath(kSceExtractFile)), SampleTilesetGraphics(1));

    // A block that does not decompress leaves its file empty, not the older tileset's graphics.
    result = ExtractTilesetGraphicsToTemp(profile, 12, 0x7FC0);
    EXPECT_FALSE(result.Ok);
    // One problem for each half: tileset 12 is past the list and the CRE offset holds no block.
    // Neither failure stops the other half from being handled.
    EXPECT_EQ(result.Problems.size(), 2u);
    EXPECT_TRUE(Contents(FilesPath(kCreExtractFile)).empty());
    EXPECT_TRUE(Contents(FilesPath(kSceExtractFile)).empty());
}

} // namespace
