// The contract of every document of the ROM, run against the Palette Editor's and the Tileset
// Editor's documents on the sample.
#include <gtest/gtest.h>

#include "core/compression.h"
#include "core/hex_address.h"
#include "graphics/palette_document.h"
#include "graphics/tileset_block_save.h"
#include "graphics/tileset_document.h"
#include "support/rom_document_contract.h"
#include "support/sample_rom.h"
#include "support/sample_rom_tilesets.h"

namespace {

// The Tavra "Default" palette: 16 colours at $0D9400.
constexpr int64_t kDefaultPalettePc = 0x0D9400;

DocumentContractCase PaletteCase() {
    return {.Name = "Palette",
            .Build = [] { return BuildDefaultSampleRom(); },
            .Make =
                [](const RomProfile&) {
                    auto document = std::make_unique<PaletteDocument>();
                    document->SetLayout({kDefaultPalettePc, 15, 16, 0});
                    return document;
                },
            .Edit =
                [](RomDocument& document) {
                    auto& palette = static_cast<PaletteDocument&>(document);
                    // Red one step up or down: the word's low byte changes.
                    palette.SetColour(1, palette.Colour(1) ^ 0x08);
                },
            .EditedPc = kDefaultPalettePc + 2,
            .UntouchedPc = kDefaultPalettePc + 2 * 4};
}

// A palette with a gap after each line: the gap bytes are no field.
TEST(PaletteDocument, TheLayoutsWordsAreItsFieldsAndBit15IsKept) {
    SampleRom rom = BuildDefaultSampleRom();
    TempAppFolder folder(rom);
    const auto path = folder.WriteRom(rom);
    const RomProfile profile = ProfileOfWrittenRom(rom, path);
    PaletteDocument document;
    document.SetLayout({kDefaultPalettePc, 5, 2, 3});
    ASSERT_TRUE(document.Reload(profile));
    ASSERT_EQ(document.Base().size(), 6U);
    EXPECT_EQ(document.Base()[2].Start, kDefaultPalettePc + 4 + 3);
    EXPECT_EQ(document.Base()[5].Start, kDefaultPalettePc + 2 * 5 + 2 * 3);
    // Bit 15 as read goes back with the user's colour.
    const std::vector<uint8_t> before = ReadFile(path);
    const size_t high = static_cast<size_t>(profile.FileOffset(document.Base()[5].Start + 1));
    std::vector<uint8_t> marked = before;
    marked[high] |= 0x80;
    WriteFileBytes(path, marked);
    ASSERT_TRUE(document.Reload(profile));
    document.SetColour(5, 0xF8F8F8);
    ASSERT_EQ(document.Save(profile, {}).Outcome, DocumentSaveOutcome::Written);
    const std::vector<uint8_t> after = ReadFile(path);
    EXPECT_EQ(after[high], 0xFF);
    EXPECT_EQ(after[high - 1], 0xFF);
}

// The tileset document of the sample's tileset 0 over a tileset of its own.
class SampleTilesetDocument : public TilesetDocument {
  public:
    SampleTilesetDocument() : TilesetDocument(tileset_) {}

  private:
    TilesetData tileset_;
};

struct TilesetNumbers {
    TilesetPlaces Places;
    int64_t EditedPc = 0;    // the byte of the SCE table's block the edit changes
    int64_t UntouchedPc = 0; // a literal byte of the graphics block
    size_t EditedByte = 0;   // the table byte the edit flips (bit $40)
};

// The first literal or fill value of the compressed block at `pc`.
int64_t DataByteOfBlock(std::span<const uint8_t> image, int64_t pc) {
    size_t at = static_cast<size_t>(pc);
    while (at < image.size() && image[at] != 0xFF) {
        int command = image[at] >> 5;
        size_t header = 1;
        if (command == 7) {
            command = (image[at] >> 2) & 7;
            header = 2;
        }
        if (command <= 3) return static_cast<int64_t>(at + header);
        at += header + (command == 4 || command == 5 ? 2 : 1);
    }
    return pc;
}

const TilesetNumbers& SampleTileset() {
    static const TilesetNumbers numbers = [] {
        TilesetNumbers n;
        const SampleRom rom = BuildDefaultSampleRom();
        const std::vector<uint8_t>& image = rom.Image();
        // Tileset 0's entry: the tile table's, the graphics' and the palette's long pointers.
        const auto pointer = [&](int k) {
            const size_t at = static_cast<size_t>(kSampleTilesetEntriesPc + 3 * k);
            const uint32_t snes = image[at] | image[at + 1] << 8 | image[at + 2] << 16;
            return static_cast<int32_t>(SnesLongToPc(snes, false));
        };
        n.Places.SceTable = pointer(0);
        n.Places.SceTiles = pointer(1);
        n.Places.Palette = pointer(2);
        n.UntouchedPc = DataByteOfBlock(image, n.Places.SceTiles);
        // A flip whose table packs to as many bytes, differing in one: the edit fits its place.
        const RomReader reader = RomReader::FromFileBytes(image, 1);
        const CompressionSession session(reader);
        CompressionSizes sizes;
        const int32_t size = GetCompressedSize(session, reader.RomBase() + n.Places.SceTable, sizes);
        std::vector<uint8_t> table = TilesetBlockInRom(reader, n.Places.SceTable);
        const std::vector<uint8_t> packed(image.begin() + n.Places.SceTable,
                                          image.begin() + n.Places.SceTable + size);
        for (size_t i = 1; i < table.size(); i += 2) {
            table[i] ^= 0x40;
            std::vector<uint8_t> again;
            int32_t m = 0;
            RecompressData(table, again, m, sizes);
            table[i] ^= 0x40;
            if (m != size) continue;
            size_t differ = 0;
            size_t at = 0;
            for (size_t k = 0; k < packed.size(); ++k)
                if (packed[k] != again[k]) ++differ, at = k;
            if (differ != 1) continue;
            n.EditedByte = i;
            n.EditedPc = n.Places.SceTable + static_cast<int64_t>(at);
            break;
        }
        return n;
    }();
    return numbers;
}

DocumentContractCase TilesetCase() {
    return {.Name = "TilesetTable",
            .Build = [] { return BuildDefaultSampleRom(); },
            .Make =
                [](const RomProfile&) {
                    auto document = std::make_unique<SampleTilesetDocument>();
                    document->SetPlaces(SampleTileset().Places);
                    return document;
                },
            .Edit =
                [](RomDocument& document) {
                    auto& tileset = static_cast<TilesetDocument&>(document);
                    std::vector<uint8_t> sce = tileset.SceTableRead();
                    ASSERT_GT(sce.size(), SampleTileset().EditedByte);
                    sce[SampleTileset().EditedByte] ^= 0x40;
                    tileset.SetTables(tileset.CreTableRead(), sce);
                },
            .EditedPc = SampleTileset().EditedPc,
            .UntouchedPc = SampleTileset().UntouchedPc};
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Graphics, RomDocumentContract, ::testing::Values(PaletteCase(), TilesetCase()),
                         [](const auto& info) { return info.param.Name; });

// A compressed block is one field: the question about it says that No puts it back whole.
TEST(TilesetDocument, ItsBlocksAreWholeFieldsAndItsTablesDeriveTheEdits) {
    SampleRom rom = BuildDefaultSampleRom();
    TempAppFolder folder(rom);
    const auto path = folder.WriteRom(rom);
    const RomProfile profile = ProfileOfWrittenRom(rom, path);
    SampleTilesetDocument document;
    document.SetPlaces(SampleTileset().Places);
    ASSERT_TRUE(document.Reload(profile));
    for (const DocumentField& field : document.Base()) {
        if (field.What == kSceTableBytes || field.What == kSceTilesBytes || field.What == kPaletteBytes) {
            EXPECT_TRUE(field.Block) << field.What;
        }
    }
    EXPECT_FALSE(document.Modified());
    std::vector<uint8_t> sce = document.SceTableRead();
    sce[SampleTileset().EditedByte] ^= 0x40;
    document.SetTables({}, sce);
    EXPECT_TRUE(document.Edited(kSceTableBytes));
    sce[SampleTileset().EditedByte] ^= 0x40;
    document.SetTables({}, sce);
    EXPECT_FALSE(document.Modified());
}
