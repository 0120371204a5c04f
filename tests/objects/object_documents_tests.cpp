// The object editors' documents: the contract every document of the ROM passes (FX list, doors,
// PLM instructions, the species' record, drops, weakness row and palette), and the FX list's save
// of a list whose shape changed.
#include <gtest/gtest.h>

#include "objects/door_document.h"
#include "objects/enemy_gfx_set_document.h"
#include "objects/fx_document.h"
#include "objects/plm_document.h"
#include "objects/species_documents.h"
#include "objects/species_palette.h"
#include "objects/species_tables.h"
#include "support/rom_document_contract.h"
#include "support/sample_rom_door_editor.h"
#include "support/sample_rom_fx.h"
#include "support/sample_rom_plm_headers.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_species.h"

namespace {

// The PC offset of a LoROM address of the sample.
int64_t LoRomPc(uint8_t bank, uint16_t address) {
    // Each bank maps $8000 bytes at $8000 to $FFFF, and the mask drops the bank's top bit:
    // $83:8A2C gives 3 * $8000 + $0A2C = $018A2C. The address must be $8000 or higher, or the
    // result falls before the bank's start.
    return int64_t{bank & 0x7F} * 0x8000 + (address - 0x8000);
}

DocumentContractCase FXCase() {
    return {.Name = "FXList",
            .Build = [] { return BuildDefaultSampleRom(); },
            .Make =
                [](const RomProfile&) {
                    auto fx = std::make_unique<FXListDocument>();
                    // Only the place is set here; the entries are there once the document has been
                    // loaded from a ROM.
                    fx->SetPointer(kSampleFXTwoDoors);
                    return fx;
                },
            .Edit =
                [](RomDocument& document) {
                    auto& fx = static_cast<FXListDocument&>(document);
                    FX1Entry entry = fx.Entries()[0];
                    // XOR changes both bytes of the target whatever the sample holds, so the edit
                    // can never be equal to the stored value. The target is the word at offset 4,
                    // and the surface at offset 2 is left alone.
                    entry.TargetY ^= 0x0101;
                    fx.SetEntry(0, entry);
                },
            .EditedPc = SampleFXPc(kSampleFXTwoDoors) + 4,
            .UntouchedPc = SampleFXPc(kSampleFXTwoDoors) + 2};
}

DocumentContractCase DoorCase() {
    constexpr int64_t kDoor1 = 0x018A2C; // door 1 at $83:8A2C
    return {.Name = "Doors",
            .Build =
                [] {
                    SampleRom rom = BuildDefaultSampleRom();
                    AddDoorEditorDoors(rom);
                    return rom;
                },
            .Make =
                [](const RomProfile& profile) {
                    auto doors = std::make_unique<DoorDocument>();
                    doors->SetRoom(profile, kSampleRoom3x2Pc);
                    return doors;
                },
            .Edit =
                [](RomDocument& document) {
                    auto& doors = static_cast<DoorDocument&>(document);
                    DoorEntry door = doors.Doors().RoomDoors[1];
                    // The cap's Y is the single byte at offset 5 of the door, so its neighbour at
                    // offset 4 shows whether the write stayed inside the field.
                    door.CapY ^= 0x11;
                    doors.SetDoor(1, door);
                },
            .EditedPc = kDoor1 + 5,
            .UntouchedPc = kDoor1 + 4};
}

DocumentContractCase PLMCase() {
    // The place is looked up in a sample built just for this, and it holds for the one Build
    // returns because both come from the same call.
    const int64_t list = SamplePlmListPc(BuildDefaultSampleRom(), kSamplePlmSkipUpgrade);
    return {.Name = "PLMInstructions",
            .Build = [] { return BuildDefaultSampleRom(); },
            .Make =
                [](const RomProfile&) {
                    auto plm = std::make_unique<PLMInstructionsDocument>();
                    plm->SetId(kSamplePlmSkipUpgrade);
                    return plm;
                },
            .Edit =
                [](RomDocument& document) {
                    auto& plm = static_cast<PLMInstructionsDocument&>(document);
                    // The argument is the little-endian word at offset 4 of the list, 34 12, or
                    // $1234. The XOR makes it $1335, so both of its bytes change.
                    plm.SetArgument(static_cast<uint16_t>(plm.Argument() ^ 0x0101));
                },
            // C1 86 F3 88 34 12: the suit flag's word after the upgrade word; the header's first
            // byte is read by nothing the document shows.
            .EditedPc = list + 4,
            .UntouchedPc = LoRomPc(0x84, kSamplePlmSkipUpgrade)};
}

// A run of the species documents at `pc`: `edited` and `untouched` are offsets into the run.
DocumentContractCase RunCase(const char* name, std::function<std::unique_ptr<FieldRunDocument>()> make,
                             int64_t pc, int edited, int untouched) {
    return {.Name = name,
            .Build = [] { return BuildDefaultSampleRom(); },
            .Make =
                [make, pc](const RomProfile&) {
                    // The case keeps a factory and not a document, since a unique_ptr cannot be
                    // copied along with the case and each call needs a fresh document of its own.
                    std::unique_ptr<FieldRunDocument> run = make();
                    run->SetPlace(pc);
                    return run;
                },
            .Edit =
                [edited](RomDocument& document) {
                    auto& run = static_cast<FieldRunDocument&>(document);
                    std::vector<uint8_t> bytes = run.Bytes();
                    // One byte alone is flipped, and the whole run is handed back. The document
                    // has to find by itself which field differs.
                    bytes[static_cast<size_t>(edited)] ^= 0x24;
                    run.SetBytes(bytes);
                },
            .EditedPc = pc + edited,
            .UntouchedPc = pc + untouched};
}

std::vector<DocumentContractCase> SpeciesCases() {
    // The two offsets of each case must lie in different fields, or writing the edited field would
    // also touch the byte that is to stay.
    return {RunCase(
                "SpeciesRecord",
                [] { return std::make_unique<FieldRunDocument>("Enemy Editor", SpeciesRecordLayout()); },
                SampleSpeciesRecordPc(kSampleF353), 0x3C, 0x3A),
            RunCase(
                "SpeciesDrops",
                [] {
                    return std::make_unique<FieldRunDocument>("Enemy Editor",
                                                              EvenFieldRun("drop", kDropCount, 1));
                },
                SampleB4Pc(kSampleOwnDropsPointer), 2, 4),
            RunCase(
                "SpeciesPalette",
                [] {
                    // Colours are two bytes wide, so byte 3 is the high half of colour 1 and byte
                    // 8 belongs to colour 4.
                    return std::make_unique<FieldRunDocument>(
                        "Enemy Editor", EvenFieldRun("colour", kSpeciesPaletteColours, 2));
                },
                kSampleSpeciesPalettePc, 3, 8)};
}

DocumentContractCase GfxSetCase() {
    const int64_t set = SampleB4Pc(kSampleGfxSetPointer); // F353 0001 F4BF 0002 FFFF
    return {.Name = "EnemyGfxSet",
            .Build = [] { return BuildDefaultSampleRom(); },
            .Make =
                [](const RomProfile& profile) {
                    auto gfx = std::make_unique<EnemyGfxSetDocument>();
                    gfx->SetPlace(profile, kSampleGfxSetPointer, 4, 0, 0);
                    return gfx;
                },
            .Edit =
                [](RomDocument& document) {
                    auto& gfx = static_cast<EnemyGfxSetDocument&>(document);
                    std::vector<EnemyGFXEntry> entries = gfx.Entries();
                    // The set is made of pairs of words, a species and its palette. Offset 2 is
                    // the first pair's palette, where $0001 becomes $0100 and both bytes change;
                    // offset 6 is the second pair's palette.
                    entries[0].PaletteIndex ^= 0x0101;
                    gfx.SetEntries(entries);
                },
            .EditedPc = set + 2,
            .UntouchedPc = set + 6};
}

std::vector<DocumentContractCase> AllCases() {
    std::vector<DocumentContractCase> cases{FXCase(), DoorCase(), PLMCase(), GfxSetCase()};
    // The vector returned by SpeciesCases lives until the loop ends, so its cases can be moved out
    // instead of copied.
    for (DocumentContractCase& c : SpeciesCases())
        cases.push_back(std::move(c));
    return cases;
}

} // namespace

// The names become part of the test names, so gtest needs them to be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Objects, RomDocumentContract, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return info.param.Name; });

namespace {

// The FX list with a door removed or added changes shape: it is one field, written whole; where
// another program changed a byte of it the question says that No puts the whole list back, and
// each answer does as it says.
TEST(FXListDocumentShape, AListOfAnotherShapeIsWrittenWholeAndItsQuestionSaysSo) {
    const SampleRom rom = BuildDefaultSampleRom();
    for (const AsReadAnswer answer :
         {AsReadAnswer::WriteOver, AsReadAnswer::WriteNothing, AsReadAnswer::ReadAgain}) {
        SCOPED_TRACE(static_cast<int>(answer));
        // Each answer gets its own folder and ROM file, because one of them writes to the file and
        // the next has to start from the unchanged sample.
        TempAppFolder folder(rom);
        const std::filesystem::path path = folder.WriteRom(rom);
        const RomProfile profile = ProfileOfWrittenRom(rom, path);
        FXListDocument fx;
        fx.SetPointer(kSampleFXTwoDoors);
        ASSERT_TRUE(fx.Reload(profile));
        const int64_t list = SampleFXPc(kSampleFXTwoDoors);
        ASSERT_EQ(fx.ListRead().LoadedBytes, 2 * kFX1EntrySize);

        std::vector<FX1Entry> entries = fx.Entries();
        // The $0000 entry that is left still ends the list, so the new list is valid with 16 bytes
        // where 32 were read.
        entries.erase(entries.begin()); // the "any door" entry alone is left
        fx.SetEntries(entries);
        ASSERT_TRUE(fx.Reshaped());
        // Removing the first entry shifts the other one, so comparing field by field would pair
        // different doors. The list therefore counts as one edit, marked as a block.
        ASSERT_EQ(fx.Edits().size(), 1U);
        EXPECT_TRUE(fx.Edits()[0].Block);

        // Another program changes the first entry's palette blend.
        ASSERT_TRUE(WriteByteInPlace(path, static_cast<size_t>(profile.FileOffset(list + 15)), 0x77));
        // Taken after the outside change, so it is what the file must still be when the answer
        // leads to no write.
        const std::vector<uint8_t> outside = ReadFile(path);
        int asked = 0;
        // The first callback answers for bytes that changed since the read; the second answers the
        // question about a longer list with yes.
        const DocumentSaveResult saved = fx.SaveList(
            profile,
            [&](const RomChangedSinceRead& changed) {
                ++asked;
                EXPECT_TRUE(std::ranges::all_of(changed.Parts, [](const auto& part) { return part.Block; }));
                return answer;
            },
            [](const std::string&) { return true; });
        EXPECT_EQ(asked, 1);
        std::vector<uint8_t> expected = outside;
        if (answer == AsReadAnswer::WriteOver) {
            // The new list covers the first 16 bytes, the outside $77 at offset 15 among them. The
            // old second entry behind it is not cleared, so the rest of the file is compared as it
            // was.
            const std::vector<uint8_t> bytes = FXListBytes(entries);
            std::copy(bytes.begin(), bytes.end(), expected.begin() + profile.FileOffset(list));
            EXPECT_EQ(saved.Outcome, DocumentSaveOutcome::Written) << saved.Message;
            EXPECT_FALSE(fx.Modified());
            EXPECT_EQ(fx.Entries().size(), 1U);
        }
        EXPECT_EQ(ReadFile(path), expected);
        if (answer == AsReadAnswer::WriteNothing) {
            // Writing nothing keeps the removal as an unsaved edit, so the user can still save it
            // later.
            EXPECT_TRUE(fx.Modified());
        }
        if (answer == AsReadAnswer::ReadAgain) {
            EXPECT_FALSE(fx.Modified());
            // Reading again drops the removal: entry 0 is the removed door once more, now with the
            // blend the other program wrote.
            EXPECT_EQ(fx.Entries()[0].PaletteBlend, 0x77);
        }
    }
}

// "Save Room Pointers" moved the list: the document reads its place there and keeps its entries.
TEST(FXListDocumentShape, AFollowedListKeepsTheEditsAndSavesThemAtTheNewPlace) {
    SampleRom rom = BuildDefaultSampleRom();
    constexpr uint16_t kCopy = kSampleFXNoFX; // the copy takes the place of the "no FX" list
    const int64_t list = SampleFXPc(kSampleFXTwoDoors);
    // The 32 bytes are copied before the file is written, so the list already lies at both places
    // when the document reads the first one.
    for (int i = 0; i < 2 * kFX1EntrySize; ++i)
        rom.PutByte(SampleFXPc(kCopy) + i, rom.Byte(list + i));
    TempAppFolder folder(rom);
    const std::filesystem::path path = folder.WriteRom(rom);
    const RomProfile profile = ProfileOfWrittenRom(rom, path);
    FXListDocument fx;
    fx.SetPointer(kSampleFXTwoDoors);
    ASSERT_TRUE(fx.Reload(profile));
    FX1Entry entry = fx.Entries()[1];
    entry.Delay = 0x3C;
    fx.SetEntry(1, entry);
    const std::optional<RomReader> reader = RomReader::Open(profile);
    ASSERT_TRUE(reader);
    // Follow changes the place while the edit is still unsaved. Setting the pointer and reloading
    // would read the entries anew and lose the delay.
    fx.Follow(*reader, kCopy);
    EXPECT_EQ(fx.ListRead().ListPc, SampleFXPc(kCopy));
    EXPECT_TRUE(fx.Modified());
    std::vector<uint8_t> expected = ReadFile(path);
    // The delay is byte 8 of the second entry, so it lies 16 + 8 = 24 bytes into the copy. The
    // list at the old place is expected to keep its value.
    expected[static_cast<size_t>(profile.FileOffset(SampleFXPc(kCopy) + kFX1EntrySize + 8))] = 0x3C;
    // Both callbacks are empty because there is nothing to ask: the list has its old length, and
    // the file has not changed since it was read.
    ASSERT_EQ(fx.SaveList(profile, {}, {}).Outcome, DocumentSaveOutcome::Written);
    EXPECT_EQ(ReadFile(path), expected);
}

} // namespace
