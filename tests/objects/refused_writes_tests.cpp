// Writes of the enemy and PLM editors that would land where the boxes do not point: an address
// box with fewer digits than its width, and a record, table or argument that runs past the end
// of its bank. Each is refused through the real window: the ROM file stays byte-identical and
// the task log says why.
#include <QGroupBox>
#include <QScrollBar>
#include <QStackedWidget>

#include "objects/PLMForm.h"
#include "species_form_fixture.h"
#include "support/sample_rom_plm_headers.h"

namespace {

// A header at $84:80EE, the id a half-typed "EE" names, leading to the list of an upgrade PLM.
constexpr uint16_t kHalfTypedIdHeader = 0x80EE;
// A header whose list starts at $84:FFFE with an upgrade word: its argument lies in bank $85.
constexpr uint16_t kArgumentPastBankHeader = 0x8F00;
// The word at $FFFE fills the last two bytes of bank $84, so whatever follows it in the list would
// start in bank $85.
constexpr uint16_t kListAtBankEnd = 0xFFFE;

// Writes just the word at offset 2 of each header, the list pointer. It runs as the change of
// Open, so the headers are in the image before an editor reads them.
void AddPlmHeadersNearBankEdges(SampleRom& rom) {
    const int64_t upgradeList = SamplePlmListPc(rom, kSamplePlmSkipUpgrade);
    rom.PutWord(SnesAddress{0x840000u + kHalfTypedIdHeader + 2}, rom.PcToSnes(upgradeList).Address());
    rom.PutWord(SnesAddress{0x840000u + kArgumentPastBankHeader + 2}, kListAtBankEnd);
    rom.PutWord(SnesAddress{0x840000u + kListAtBankEnd}, 0x88F3);
}

class RefusedWrites : public SpeciesFormTest {
  protected:
    // Makes a PLM editor on entry 0, the index its host reports. The entry is reset first, so
    // values of an earlier case don't leak in, and its id is set before the form is made.
    std::unique_ptr<PLMForm> PlmForm(uint16_t id) {
        auto& entries = State().Document.RoomInPlace().PLMs.Entries;
        if (entries.empty()) entries.resize(1);
        entries[0] = PLMEntry{};
        entries[0].Id = id;
        PLMFormHost host;
        host.PLMIndex = [] { return 0; };
        auto form = std::make_unique<PLMForm>(State(), std::move(host), nullptr);
        form->show();
        return form;
    }
};

struct RefusedCase {
    const char* Name;
    std::function<void()> Drive;
    const char* Logged; // part of the log line
};

TEST_F(RefusedWrites, EachLeavesTheFileAsItWasAndSaysWhy) {
    Open({}, AddPlmHeadersNearBankEdges);
    Entry().Species = 0xCEBF; // palette $A2:0120, drops $B4:F010, weaknesses $B4:F020
    // Both windows live outside the lambdas, so they are still open when the loop compares the
    // file and reads the log.
    std::unique_ptr<SpeciesForm> form;
    std::unique_ptr<PLMForm> plm;
    const RefusedCase cases[] = {
        {"AI bank \"A\"",
         [&] {
             form = Form();
             Click(form->EnemyExtraPage[1]);
             // One digit of two. The palette pointer keeps the full text loaded with the species,
             // so only the bank is short.
             TypeInto(form->Field(kFieldAiBank), "A");
             Click(form->PaletteCommand1[0]);
         },
         "Enemy palette not saved: the palette pointer needs 4 hex digits and the AI bank 2"},
        {"palette pointer \"12\"",
         [&] {
             form = Form();
             Click(form->EnemyExtraPage[1]);
             // Two digits must not be taken as an address: BoxAddress, for one, makes $1212 of
             // "12".
             TypeInto(form->Field(kFieldPalette), "12");
             Click(form->PaletteCommand1[0]);
         },
         "Enemy palette not saved: the palette pointer needs 4 hex digits and the AI bank 2"},
        {"palette pointer $FFF0",
         [&] {
             form = Form();
             Click(form->EnemyExtraPage[1]);
             // $A2:FFF0 is PC $117FF0. The bank ends at $117FFF, so 16 of the 32 palette bytes
             // would fit.
             TypeInto(form->Field(kFieldPalette), "FFF0");
             StepBar(form->ColorScroll[0], -1);
             Click(form->PaletteCommand1[0]);
         },
         "Enemy palette not saved: The data at $117FF0 (32 bytes) would run past the end of its bank"},
        {"species $FFE0",
         [&] {
             form = Form();
             // The id is complete, so the length is what fails: a 64-byte record at $A0:FFE0 has
             // 32 bytes left in its bank.
             TypeInto(form->EnemySpecies, "FFE0");
             TypeInto(form->Field(2), "0001"); // energy
             Click(form->cmdSaveDNA);
         },
         "Species $FFE0 not saved: The data at $107FE0 (64 bytes) would run past the end of its bank"},
        {"drops pointer $FFFC",
         [&] {
             form = Form();
             Click(form->EnemyExtraPage[3]);
             // Six bytes from $B4:FFFC: four fit and two would land in the next bank.
             TypeInto(form->Field(kFieldDrops), "FFFC");
             TypeInto(form->EnemyDrop1[0], "12");
             Click(form->cmdSaveDrops);
         },
         "Drops not saved: The data at $1A7FFC (6 bytes) would run past the end of its bank"},
        {"weakness row 16 of the table at $FFF0",
         [&] {
             form = Form();
             Click(form->EnemyExtraPage[2]);
             TypeInto(form->Field(kFieldWeakness), "FFF0");
             // The table's start is inside the bank, but row 16 is the byte at $1A7FF0 + 16 =
             // $1A8000, the first of the next bank. Hence the 17 bytes in the message: rows 0 to
             // 16.
             ChooseRow(form->EnemyWeaknessType, 16);
             TypeInto(form->EnemyDamageValue, "3");
             Click(form->cmdSaveWeak);
         },
         "Weakness not saved: The data at $1A7FF0 (17 bytes) would run past the end of its bank"},
        {"graphics set at $FFFC",
         [&] {
             State().Document.RoomInPlace().Room.StatePointerValues.EnemyGFXPointer = 0xFFFC;
             form = Form();
             // Answers yes to the question about a grown set, so that a refusal can come from the
             // bank check alone.
             form->ConfirmGrownSet = [](const std::string&) { return true; };
             QTest::mouseDClick(form->EnemySpecies, Qt::LeftButton);
             // One entry takes 4 bytes and the end mark 2, the 6 bytes of the message. A failed
             // ASSERT here leaves only the lambda; the loop still makes its checks.
             ASSERT_EQ(form->AllowedSpecies->count(), 1);
             Click(form->cmdSaveEnemy);
         },
         "Enemy graphics set not saved: The data at $1A7FFC (6 bytes) would run past the end of its bank"},
        {"PLM id \"EE\"",
         [&] {
             plm = PlmForm(kSamplePlmDoor);
             ASSERT_EQ(plm->PLMTypeFrames->currentIndex(), 3);
             // $84:80EE has a header with a real list in this image, so a save that took "EE" for
             // that id would have somewhere to write and the file comparison would show it.
             TypeInto(plm->PLMType, "EE");
             TypeInto(plm->PLMDoorHits, "07");
             Click(plm->SavePLMData[0]);
         },
         "PLM instructions not saved: the PLM id needs 4 hex digits"},
        {"PLM argument in the next bank",
         [&] {
             plm = PlmForm(kArgumentPastBankHeader);
             ASSERT_EQ(plm->PLMTypeFrames->currentIndex(), 1);
             // The upgrade word at $84:FFFE is followed by its argument, so the save spans 4 bytes
             // from PC $027FFE and the last two lie past the bank.
             TypeInto(plm->PLMUpgFlag, "1111");
             Click(plm->SavePLMData[1]);
         },
         "PLM instructions not saved: The data at $027FFE (4 bytes) would run past the end of its bank"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Read anew for each case, so a write in one case is not blamed on the next.
        const std::vector<uint8_t> before = RomFile();
        c.Drive();
        EXPECT_TRUE(RomFile() == before) << "the ROM file is byte-identical";
        EXPECT_TRUE(LoggedPart(c.Logged)) << (State().Log.Lines().empty() ? "" : State().Log.Lines().back());
        // Closes this case's window before the next Drive builds its own.
        form.reset();
        plm.reset();
    }
}

} // namespace
