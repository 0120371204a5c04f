// The enemy editor's species record, drops and weaknesses, driven through the window and checked
// in the ROM file.
#include "species_form_fixture.h"

namespace {

// Adds one check to the shared form fixture: that a save changed the record it was meant for and
// left the rest of the ROM file as it was.
class SpeciesRecordWindow : public SpeciesFormTest {
  protected:
    // The whole file but the given ranges equals `before`; the ranges hold `expected`.
    void ExpectOnlyChanged(const std::vector<uint8_t>& before, int64_t pc,
                           const std::vector<uint8_t>& expected) {
        // The old file with the expected bytes laid over it is the whole expectation, so one
        // comparison catches a wrong byte inside the range and a stray write outside it. The range
        // must end within the file, because std::copy does not grow the vector.
        std::vector<uint8_t> wanted = before;
        // RomBase counts from one, hence the - 1: with a RomBase of 1, pc 0 is index 0 of the
        // file, and with $201 it is index $200.
        const int64_t at = State().Rom.RomBase - 1 + pc;
        std::copy(expected.begin(), expected.end(), wanted.begin() + at);
        EXPECT_TRUE(RomFile() == wanted) << "only $" << HexPad(pc, 6) << " changed";
    }
};

TEST_F(SpeciesRecordWindow, CopyInOneOpeningPasteInAnotherAndSaveDnaToTheSpeciesShown) {
    Open();
    // The ids are set before the forms are made, because a form loads its boxes from the species
    // its entry has at that moment.
    Entry(0).Species = 0xCEBF;
    Entry(1).Species = 0xD93F;
    SpeciesFieldTexts copied;
    {
        auto first = Form(0);
        TypeInto(first->Field(3), "77"); // damage, edited but not saved
        Click(first->cmdCopyDNA);
        for (int i = 0; i < kSpeciesFieldCount; ++i)
            copied[static_cast<size_t>(i)] = first->Field(i)->text().toStdString();
        Click(first->cmdCancelEnemy);
    }
    auto second = Form(1);
    // In the sample this field is made from the id: $D93F >> 4 is $0D93, so the box reads 0D93.
    // The 77 copied from the first form must not show here before the paste.
    EXPECT_EQ(second->Field(3)->text().toStdString(), HexPad(uint16_t{0xD93F >> 4}, 4));
    // Taken before the paste, this copy of the file serves twice: unchanged after Paste, and as
    // the base for the bytes that Save DNA writes.
    const std::vector<uint8_t> before = RomFile();
    Click(second->cmdPasteDNA);
    for (int i = 0; i < kSpeciesFieldCount; ++i)
        EXPECT_EQ(second->Field(i)->text().toStdString(), copied[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(second->EnemySpecies->text(), "D93F");
    EXPECT_TRUE(RomFile() == before) << "Paste writes nothing";

    TypeInto(second->EnemySpecies, "CE"); // a half-typed id: Save DNA keeps to the id last loaded
    Click(second->cmdSaveDNA);
    std::vector<uint8_t> record = SampleSpeciesRecord(0xCEBF);
    // The field is a word stored low byte first at offsets 6 and 7, so the typed 77 becomes 77 00.
    // The copy took it from the box, as the record in the ROM never held it.
    record[6] = 0x77;
    record[7] = 0x00;
    // The record of D93F now holds CEBF's fields; the name, drops and weaknesses stay.
    ExpectOnlyChanged(before, SampleSpeciesRecordPc(0xD93F), record);
}

TEST_F(SpeciesRecordWindow, PasteBeforeAnyCopyEmptiesTheBoxes) {
    Open();
    auto form = Form();
    Click(form->cmdPasteDNA);
    // The boxes do not keep the record they were loaded with: with nothing copied, Paste still
    // replaces every text, by an empty one.
    for (int i = 0; i < kSpeciesFieldCount; ++i)
        EXPECT_EQ(form->Field(i)->text(), "") << i;
}

TEST_F(SpeciesRecordWindow, SaveDnaPadsShortTextsAndNeverWritesTheName) {
    Open();
    Entry().Species = 0xCEBF;
    auto form = Form();
    const std::vector<uint8_t> before = RomFile();
    // A short text counts as a number with leading zeros: 5 is saved as $0005, which is 05 00 in
    // the file, and the empty bank box is saved as 00 at offset $0C.
    TypeInto(form->Field(kFieldGfxSize), "5");
    TypeInto(form->Field(kFieldAiBank), "");
    // The expected record has no change for this text, so a save that wrote the name would fail
    // the whole-file comparison.
    form->EnemyName2->setText("CHANGED");
    Click(form->cmdSaveDNA);
    std::vector<uint8_t> record = SampleSpeciesRecord(0xCEBF);
    record[0] = 0x05;
    record[1] = 0x00;
    record[0x0C] = 0x00;
    ExpectOnlyChanged(before, SampleSpeciesRecordPc(0xCEBF), record);
}

TEST_F(SpeciesRecordWindow, PalImageAddressesTheRecordAtTheImagesId) {
    SampleRomOptions pal;
    pal.pal = true;
    Open(pal);
    ASSERT_TRUE(State().Rom.IsPal);
    Entry().Species = 0xCEBF; // NTSC id in memory; the image holds CEDF
    auto form = Form();
    EXPECT_EQ(form->EnemySpecies->text(), "CEBF");
    EXPECT_EQ(form->Field(kFieldGfxSize)->text(), "0400") << "read at the image's id";
    const std::vector<uint8_t> before = RomFile();
    TypeInto(form->Field(3), "0042");
    Click(form->cmdSaveDNA);
    // The PAL image keeps the same record contents under another id, so the expected bytes are
    // those of CEBF while the address below is that of CEDF.
    std::vector<uint8_t> record = SampleSpeciesRecord(0xCEBF);
    record[6] = 0x42;
    record[7] = 0x00;
    ExpectOnlyChanged(before, SampleSpeciesRecordPc(0xCEDF), record);
}

// A row keeps its byte until the user changes what its controls show (typing the digit shown
// again changes nothing); a changed row saves the byte the controls give ($3A and $9C, which the
// controls cannot show, lose their high digit).
TEST_F(SpeciesRecordWindow, WeaknessRowsShowAndSaveTheirBytes) {
    Open();
    Entry().Species = 0xCEBF;
    auto form = Form();
    struct Row {
        int Index;
        const char* Damage;
        bool Freeze;
        bool Kill;
        const char* Typed;
        uint8_t SavedWhenChanged;
    };
    // Row 2 shows 4 with Kill, which stands for $80 + 4 = $84. In row 3 Freeze decides the byte,
    // so typing 5 still gives $FF. Row 4 holds $3A and shows A; typing A again is no change and
    // keeps $3A. Row 5 holds $9C and shows C; typing D is a change and gives $0D.
    const Row rows[] = {{0, "2", false, false, "2", 0x02}, {1, "8", false, false, "9", 0x09},
                        {2, "4", false, true, "4", 0x84},  {3, "0", true, false, "5", 0xFF},
                        {4, "A", false, false, "A", 0x3A}, {5, "C", false, false, "D", 0x0D}};
    const int64_t table = SampleB4Pc(kSampleWeaknessPointer);
    Click(form->EnemyExtraPage[2]);
    for (const Row& r : rows) {
        ChooseRow(form->EnemyWeaknessType, r.Index);
        EXPECT_EQ(form->EnemyDamageValue->text(), r.Damage) << r.Index;
        EXPECT_EQ(form->EnemyIceWeak[0]->isChecked(), r.Freeze) << r.Index;
        EXPECT_EQ(form->EnemyIceWeak[1]->isChecked(), r.Kill) << r.Index;
        // Read anew for each row, since the rows before it have already changed the file.
        const std::vector<uint8_t> before = RomFile();
        Click(form->cmdSaveWeak);
        EXPECT_EQ(RomFile(), before) << r.Index << ": the row as read stays";
        TypeInto(form->EnemyDamageValue, r.Typed);
        Click(form->cmdSaveWeak);
        EXPECT_EQ(RomBytes(table + r.Index, 1)[0], r.SavedWhenChanged) << r.Index;
    }
    // The freeze boxes exclude each other; an empty damage with Kill saves $80.
    Click(form->EnemyIceWeak[0]);
    EXPECT_TRUE(form->EnemyIceWeak[0]->isChecked());
    Click(form->EnemyIceWeak[1]);
    EXPECT_FALSE(form->EnemyIceWeak[0]->isChecked());
    TypeInto(form->EnemyDamageValue, "");
    Click(form->cmdSaveWeak);
    // Row 5 is still the chosen one after the loop, hence table + 5. The empty damage counts as 0
    // and Kill adds $80.
    EXPECT_EQ(RomBytes(table + 5, 1)[0], 0x80);
}

// "Save DNA" without an edit leaves the whole file as it was, the shown weakness row $3A too.
TEST_F(SpeciesRecordWindow, UneditedSaveDnaKeepsEveryByte) {
    Open();
    Entry().Species = 0xCEBF;
    auto form = Form();
    Click(form->EnemyExtraPage[2]);
    ChooseRow(form->EnemyWeaknessType, 4);
    // The box shows only the low digit of $3A. A save that built the byte from the controls would
    // write $0A, and the comparison below would fail.
    ASSERT_EQ(form->EnemyDamageValue->text(), "A");
    const std::vector<uint8_t> before = RomFile();
    Click(form->cmdSaveDNA);
    EXPECT_EQ(RomFile(), before);
}

TEST_F(SpeciesRecordWindow, ExtendedRowsReadMissilesAtPointerPlus22) {
    Open({}, [](SampleRom& rom) { SetSampleExtendedWeaponRows(rom); });
    Entry().Species = 0xCEBF;
    auto form = Form();
    const int missiles = form->EnemyWeaknessType->findText("Missiles");
    // The row's index is also its byte offset from the weakness pointer, so the address checked at
    // the end depends on this number.
    ASSERT_EQ(missiles, 22);
    Click(form->EnemyExtraPage[2]);
    ChooseRow(form->EnemyWeaknessType, missiles);
    EXPECT_EQ(form->EnemyDamageValue->text(), "7");
    TypeInto(form->EnemyDamageValue, "3");
    Click(form->cmdSaveWeak);
    EXPECT_EQ(RomBytes(SampleB4Pc(kSampleWeaknessPointer) + 22, 1)[0], 0x03);
}

TEST_F(SpeciesRecordWindow, DropsFollowTheirPointerAndSaveAllSix) {
    Open();
    Entry(0).Species = 0xCEBF;
    Entry(1).Species = 0xD93F;
    const int64_t shared = SampleB4Pc(kSampleSharedDropsPointer);
    {
        auto form = Form(0);
        Click(form->EnemyExtraPage[3]);
        EXPECT_EQ(form->EnemyDrop1[0]->text(), "10");
        EXPECT_EQ(form->EnemyDrop1[5]->text(), "60");
        TypeInto(form->Field(kFieldDrops), "F01");
        EXPECT_EQ(form->EnemyDrop1[0]->text(), "10") << "three characters change nothing";
        // The keys are added to the text already there, taking the box from F01 to F018, and the
        // drops are read again only at the fourth digit.
        QTest::keyClicks(form->Field(kFieldDrops), "8");
        EXPECT_EQ(form->EnemyDrop1[0]->text(), "01") << "the fourth reloads";
        TypeInto(form->Field(kFieldDrops), "0000");
        EXPECT_EQ(form->EnemyDrop1[0]->text(), "FF") << "0000 reads $B4:8000";
        // The shared pointer has to be back before the drops are edited: a complete pointer
        // reloads the six boxes and would overwrite anything typed earlier.
        TypeInto(form->Field(kFieldDrops), HexPad(kSampleSharedDropsPointer, 4).c_str());
        TypeInto(form->EnemyDrop1[2], "");
        TypeInto(form->EnemyDrop1[3], "AB");
        Click(form->cmdSaveDrops);
        // All six bytes are written together: the untouched boxes give their old values, the
        // emptied third gives $00 and the fourth gives $AB.
        EXPECT_EQ(RomBytes(shared, 6), (std::vector<uint8_t>{0x10, 0x20, 0x00, 0xAB, 0x50, 0x60}));
    }
    // The other species of the shared table shows the edit.
    auto other = Form(1);
    EXPECT_EQ(other->EnemyDrop1[3]->text(), "AB");
}

TEST_F(SpeciesRecordWindow, ShortPointerBoxesRefuseTheirSaves) {
    Open();
    Entry().Species = 0xCEBF;
    auto form = Form();
    const std::vector<uint8_t> before = RomFile();
    Click(form->EnemyExtraPage[3]);
    TypeInto(form->Field(kFieldDrops), "F01");
    // An edited drop gives the refused save something to write, so the unchanged file shows that
    // the short pointer stopped it.
    TypeInto(form->EnemyDrop1[0], "99");
    Click(form->cmdSaveDrops);
    Click(form->EnemyExtraPage[2]);
    TypeInto(form->Field(kFieldWeakness), "F0");
    Click(form->cmdSaveWeak);
    EXPECT_TRUE(RomFile() == before) << "the ROM file is byte-identical";
    const std::vector<std::string>& lines = State().Log.Lines();
    // The lines are searched by content, not by position, so other log lines may stand before,
    // between or after them.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Drops not saved: the drops pointer needs 4 hex digits"),
              lines.end());
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "Weakness not saved: the weakness pointer needs 4 hex digits"),
        lines.end());
}

} // namespace
