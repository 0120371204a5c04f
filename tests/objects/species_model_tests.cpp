// The species record, its tables, the enemy graphics set and the tile preview without a window.
#include <gtest/gtest.h>

#include "core/hex_address.h"
#include "document/species_record.h"
#include "objects/enemies_folder.h"
#include "objects/enemy_gfx_set.h"
#include "objects/enemy_tile_preview.h"
#include "objects/species_tables.h"
#include "support/read_file.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_species.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Numbers lie low byte first: 00 04 shows as "0400", and the three pointer bytes 00 80 AD as
// "AD8000". The way back must give the same whole record, including the fields left at zero.
TEST(SpeciesRecord, FieldsShowHighDigitsFirstAndPointerAsBankHighLow) {
    SpeciesHeaderBytes bytes{};
    bytes[0] = 0x00;
    bytes[1] = 0x04;
    bytes[2] = 0x20;
    bytes[3] = 0x01;
    bytes[0x0C] = 0xA2;
    bytes[0x36] = 0x00;
    bytes[0x37] = 0x80;
    bytes[0x38] = 0xAD;
    const SpeciesFieldTexts texts = SpeciesTextsFromBytes(bytes);
    EXPECT_EQ(texts[kFieldGfxSize], "0400");
    EXPECT_EQ(texts[kFieldPalette], "0120");
    EXPECT_EQ(texts[kFieldAiBank], "A2");
    EXPECT_EQ(texts[kFieldGfxPointer], "AD8000");
    EXPECT_EQ(SpeciesBytesFromTexts(texts), bytes);
    // $3E is the last word of the 64-byte record.
    EXPECT_EQ(SpeciesFields()[kFieldName].Offset, 0x3E);
    EXPECT_STREQ(SpeciesFields()[kFieldGfxPointer].Box, "EnemyGFX1");
}

// Padding to the full width comes before the text is cut into pairs: "5" becomes "0005" and is
// stored as 05 00. An empty text is stored as zero.
TEST(SpeciesRecord, ShortAndEmptyTextsArePaddedOnTheLeft) {
    SpeciesFieldTexts texts;
    texts[kFieldGfxSize] = "5";       // word
    texts[kFieldAiBank] = "";         // byte
    texts[kFieldGfxPointer] = "8000"; // pointer: 00 80 00
    texts[kFieldPalette] = "1G";      // a pair stops at its first non-hex character
    const SpeciesHeaderBytes bytes = SpeciesBytesFromTexts(texts);
    EXPECT_EQ(bytes[0], 0x05);
    EXPECT_EQ(bytes[1], 0x00);
    EXPECT_EQ(bytes[0x0C], 0x00);
    EXPECT_EQ(bytes[0x36], 0x00);
    EXPECT_EQ(bytes[0x37], 0x80);
    EXPECT_EQ(bytes[0x38], 0x00);
    EXPECT_EQ(bytes[2], 0x01); // "1G" padded to "001G": high "00", low "1G" = $01
    EXPECT_EQ(bytes[3], 0x00);
}

TEST(SpeciesRecord, AddressesAndPointerTexts) {
    RomProfile profile; // no file: LoROM
    // The record always lies in the upper half of the bank, so $1234 and $9234 give the same
    // offset: $20 * $8000 + $1234 = $101234.
    EXPECT_EQ(SpeciesRecordPc(0x1234, profile), 0x101234) << "$A0:9234";
    EXPECT_EQ(SpeciesRecordPc(0x9234, profile), 0x101234);
    EXPECT_EQ(SpeciesDataPc(0x0000, profile), 0x1A0000) << "$B4:8000";
    // The high byte is the first two characters and the low byte the last two, so in a short text
    // they overlap: "123" gives 12 and 23, "12" gives 12 twice.
    EXPECT_EQ(BoxAddress("123"), 0x1223);
    EXPECT_EQ(BoxAddress("12"), 0x1212);
    EXPECT_EQ(BoxAddress("F353"), 0xF353);
    EXPECT_EQ(CompletePointer("123"), std::nullopt);
    // Four characters are not enough; each must be a hex digit. CompletePointer refuses what
    // BoxAddress would still turn into some address.
    EXPECT_EQ(CompletePointer("12.4"), std::nullopt);
    EXPECT_EQ(CompletePointer("F010"), 0xF010);
}

struct WeaknessCase {
    uint8_t Byte;
    // In order: the damage, "kill, don't freeze" and "freeze, don't kill".
    WeaknessView View;
    uint8_t SavedWhenChanged; // the byte the shown controls give
};

// A row the user has not changed saves its byte as read; a changed row saves what its controls
// show, so $3A and $9C (which they cannot show) become $0A and $0C only then.
TEST(SpeciesTables, WeaknessBytesShowAndSaveByTheTable) {
    // The low digit is the damage, a high digit of 8 checks the kill box, and $FF as a whole is
    // the freeze box. Other high digits have no control: $9C shows as plain 12 although its top
    // bit is set.
    const WeaknessCase cases[] = {
        {0x02, {2, false, false}, 0x02}, {0x08, {8, false, false}, 0x08},  {0x84, {4, true, false}, 0x84},
        {0xFF, {0, false, true}, 0xFF},  {0x3A, {10, false, false}, 0x0A}, {0x9C, {12, false, false}, 0x0C},
    };
    for (const WeaknessCase& c : cases) {
        const WeaknessView view = DecodeWeakness(c.Byte);
        EXPECT_EQ(view, c.View) << int(c.Byte);
        // One hex digit, as the damage box holds it: 10 becomes "A".
        const std::string damage = HexPad(view.Damage, 1);
        EXPECT_EQ(EncodeWeakness(damage, view.KillDontFreeze, view.FreezeDontKill), c.SavedWhenChanged)
            << int(c.Byte);
        // With the changed flag false the controls are ignored, so $3A stays $3A and does not
        // shrink to $0A.
        EXPECT_EQ(WeaknessByteToSave(c.Byte, false, damage, view.KillDontFreeze, view.FreezeDontKill), c.Byte)
            << int(c.Byte);
        EXPECT_EQ(WeaknessByteToSave(c.Byte, true, damage, view.KillDontFreeze, view.FreezeDontKill),
                  c.SavedWhenChanged)
            << int(c.Byte);
    }
    // An empty damage text counts as 0.
    EXPECT_EQ(EncodeWeakness("", true, false), 0x80);
    // The freeze box wins over the damage and over the kill box.
    EXPECT_EQ(EncodeWeakness("7", true, true), 0xFF);
}

TEST(SpeciesTables, WeaponRowsOfBothLayouts) {
    const std::vector<std::string> standard = WeaponRows(false);
    const std::vector<std::string> extended = WeaponRows(true);
    ASSERT_EQ(standard.size(), 22u);
    ASSERT_EQ(extended.size(), 26u);
    EXPECT_EQ(standard[12], "Missiles");
    EXPECT_EQ(extended[12], "Splitter / Plasma");
    EXPECT_EQ(extended[15], "Wave / Ice / Splitter / Plasma");
    // The extended layout puts new weapons in rows 12 to 15 and moves the four rows they replace
    // to its end.
    EXPECT_EQ(std::vector<std::string>(extended.begin() + 22, extended.end()),
              std::vector<std::string>(standard.begin() + 12, standard.begin() + 16));
    EXPECT_EQ(extended[21], "Unused");
}

TEST(EnemyGfxSet, NextPaletteIndexIsTheFirstFreeOfTheSix) {
    const auto next = [](std::initializer_list<uint16_t> held) {
        std::vector<EnemyGFXEntry> entries;
        for (uint16_t p : held)
            entries.push_back({0xF353, p});
        return NextEnemyPaletteIndex(entries);
    };
    EXPECT_EQ(next({1, 2}), 3);
    // After 3 the next index is 7: 4 to 6 are never offered.
    EXPECT_EQ(next({1, 2, 3}), 7);
    // A gap is filled first; the result is not the highest index plus one.
    EXPECT_EQ(next({2}), 1);
    EXPECT_EQ(next({1, 2, 3, 7, 8}), 9);
}

// A tile takes $20 bytes, and a part of a tile is not counted: $7FFF / $20 gives 1023. The top bit
// of the size is ignored, so $8040 counts as $40, two tiles.
TEST(EnemyTilePreview, TileCountsOfGraphicsSizes) {
    EXPECT_EQ(EnemyPreviewTileCount(0x001F), 0);
    EXPECT_EQ(EnemyPreviewTileCount(0x0020), 1);
    EXPECT_EQ(EnemyPreviewTileCount(0x0800), 64);
    EXPECT_EQ(EnemyPreviewTileCount(0x8040), 2);
    EXPECT_EQ(EnemyPreviewTileCount(0x8000), 0);
    EXPECT_EQ(EnemyPreviewTileCount(0x7FFF), 1023);
}

TEST(EnemiesFolder, RowsAndFilesIgnoreCase) {
    TempFolder folder;
    // Each file gets a byte, because an empty picture is treated as missing further down.
    for (const char* name : {"f353.gif", "7FFF.gif", "Unknown.gif", "notes.gif", "ab12.GIF", "8000.txt"})
        std::ofstream(folder / name) << "x";
    EXPECT_EQ(SpeciesListRows(folder.Path()), (std::vector<std::string>{"$AB12", "$F353", " "}));
    // The path carries the name as it stands in the folder, so it also opens where file names are
    // case-sensitive.
    EXPECT_EQ(SpeciesPicturePath(folder.Path(), "F353"), folder / "f353.gif");
    EXPECT_EQ(SpeciesPicturePath(folder.Path(), "CEBF"), folder / "Unknown.gif");
    std::ofstream(folder / "cebf.gif"); // empty: the unknown picture
    EXPECT_EQ(SpeciesPicturePath(folder.Path(), "CEBF"), folder / "Unknown.gif");
    // The info path is built from the id alone; no such file exists here.
    EXPECT_EQ(SpeciesInfoPath(folder.Path(), "F353"), folder / "F353.txt");
}

// The set's writer on a written sample image.
class EnemyGfxSetSave : public ::testing::Test {
  protected:
    // Each test gets its own image file, so one that writes does not affect the others.
    void SetUp() override {
        rom_ = std::make_unique<SampleRom>(BuildDefaultSampleRom());
        path_ = folder_ / "set.sfc";
        ASSERT_TRUE(rom_->WriteFile(path_));
        profile_ = ProfileOfWrittenRom(*rom_, path_);
        reader_ = RomReader::Open(profile_);
        ASSERT_TRUE(reader_);
    }
    // Declared first and so destroyed last, after the reader that was opened on a file inside it.
    TempFolder folder_;
    std::unique_ptr<SampleRom> rom_;
    fs::path path_;
    RomProfile profile_;
    std::optional<RomReader> reader_;
};

TEST_F(EnemyGfxSetSave, UnchangedSetRewritesTheSameBytes) {
    const EnemyGfxSetRead read = ReadEnemyGfxSet(*reader_, profile_, kSampleGfxSetPointer, 4);
    EXPECT_EQ(read.Entries, (std::vector<EnemyGFXEntry>{{0xF353, 1}, {0xF4BF, 2}}));
    EXPECT_EQ(read.RomEntryCount, 2);
    const std::vector<uint8_t> before = ReadFile(path_);
    // The last two values of the request are the PC offset of a count byte and the byte itself.
    // Here both are 0 and the file must not change anywhere.
    const EnemyGfxSaveResult result = SaveEnemyGfxSet(
        profile_, {kSampleGfxSetPointer, read.Entries, read.RomEntryCount, 0, 0}, [](const std::string&) {
            ADD_FAILURE() << "no question for a set that keeps its size";
            return false;
        });
    EXPECT_TRUE(result.Written);
    EXPECT_EQ(ReadFile(path_), before);
}

TEST_F(EnemyGfxSetSave, GrownSetAsksAndNoWritesNothing) {
    const std::vector<uint8_t> before = ReadFile(path_);
    std::string asked;
    // One entry more than the 2 the image holds, which is what makes the writer ask.
    const std::vector<EnemyGFXEntry> grown = {{0xF353, 1}, {0xF4BF, 2}, {0xCEBF, 3}};
    const EnemyGfxSaveResult no = SaveEnemyGfxSet(profile_, {kSampleGfxSetPointer, grown, 2, 0x108010, 7},
                                                  [&](const std::string& message) {
                                                      asked = message;
                                                      return false;
                                                  });
    EXPECT_FALSE(no.Written);
    EXPECT_TRUE(no.Declined);
    // The set starts at $1A7100. Two entries and the end mark fill $1A7100-$1A7109; a third entry
    // needs 4 bytes more, the range the question names.
    EXPECT_NE(asked.find("$1A710A-$1A710D"), std::string::npos) << asked;
    // The whole file is compared, so this covers the count byte at $108010 as well as the set.
    EXPECT_EQ(ReadFile(path_), before);

    const EnemyGfxSaveResult yes = SaveEnemyGfxSet(profile_, {kSampleGfxSetPointer, grown, 2, 0x108010, 7},
                                                   [](const std::string&) { return true; });
    EXPECT_TRUE(yes.Written);
    const std::vector<uint8_t> after = ReadFile(path_);
    // Three entries of 4 bytes, species then palette index, each low byte first, and the end mark
    // FF FF: 14 bytes.
    EXPECT_EQ(ReadFile(path_, SampleB4Pc(kSampleGfxSetPointer), 14),
              (std::vector<uint8_t>{0x53, 0xF3, 1, 0, 0xBF, 0xF4, 2, 0, 0xBF, 0xCE, 3, 0, 0xFF, 0xFF}));
    EXPECT_EQ(after[0x108010], 7);
}

// A set ended after more entries than the editor holds: a save (edited or not) asks before it
// cuts it; No writes nothing, the count included. A set within the editor's hold is not asked.
TEST_F(EnemyGfxSetSave, ASetLongerThanTheEditorHoldsIsCutOnlyAfterAYes) {
    const EnemyGfxSetRead read = ReadEnemyGfxSet(*reader_, profile_, kSampleGfxSetPointer, 4);
    ASSERT_EQ(read.RomEntryCount, 2);
    // What an editor with room for one entry would have read from this set of two.
    const std::vector<EnemyGFXEntry> held = {read.Entries[0]};
    EnemyGfxSaveRequest request{kSampleGfxSetPointer, held, 2, 0x108010, 7};
    // The entries to save equal those read, so the question comes from the set's length and not
    // from an edit.
    request.RomEntries = held;
    request.RomEntryCountNow = 2;
    request.EditorHolds = 1;
    const std::vector<uint8_t> before = ReadFile(path_);
    std::string asked;
    const EnemyGfxSaveResult no = SaveEnemyGfxSet(profile_, request, [&](const std::string& message) {
        asked = message;
        return false;
    });
    EXPECT_TRUE(no.Declined);
    EXPECT_NE(asked.find("holds 2 entries, more than the 1"), std::string::npos) << asked;
    EXPECT_EQ(ReadFile(path_), before);

    const EnemyGfxSaveResult yes =
        SaveEnemyGfxSet(profile_, request, [](const std::string&) { return true; });
    EXPECT_TRUE(yes.Written);
    // The end mark now lies where the species of the second entry was, which cuts that entry off.
    EXPECT_EQ(ReadFile(path_, SampleB4Pc(kSampleGfxSetPointer), 6),
              (std::vector<uint8_t>{0x53, 0xF3, 1, 0, 0xFF, 0xFF}));

    // Now the editor has room for both entries and saves both, so the question must not come up.
    request.EditorHolds = 2;
    request.Entries = read.Entries;
    request.RomEntries = read.Entries;
    EXPECT_TRUE(SaveEnemyGfxSet(profile_, request, [](const std::string& message) {
                    ADD_FAILURE() << "asked: " << message;
                    return false;
                }).Written);
}

TEST(EnemyGfxSetPal, IdsAreShownNtscAndStoredAsTheImageHoldsThem) {
    SampleRomOptions options;
    options.pal = true;
    const SampleRom rom = BuildDefaultSampleRom(options);
    TempFolder folder;
    const fs::path path = folder / "pal.sfc";
    ASSERT_TRUE(rom.WriteFile(path));
    const RomProfile profile = ProfileOfWrittenRom(rom, path);
    // Stops the test if the image is not recognised as PAL, since the rest would then prove
    // nothing about PAL ids.
    ASSERT_TRUE(profile.IsPal);
    const std::optional<RomReader> reader = RomReader::Open(profile);
    const EnemyGfxSetRead read = ReadEnemyGfxSet(*reader, profile, kSampleGfxSetPointer, 4);
    EXPECT_EQ(read.Entries[0].Species, 0xF333);
    const std::vector<uint8_t> before = ReadFile(path);
    // Writing back the entries just read must restore the file's own bytes, whatever the read did
    // to the ids. The question is left empty because a set that keeps its size asks nothing.
    ASSERT_TRUE(
        SaveEnemyGfxSet(profile, {kSampleGfxSetPointer, read.Entries, read.RomEntryCount, 0, 0}, {}).Written);
    EXPECT_EQ(ReadFile(path), before);
}

} // namespace
