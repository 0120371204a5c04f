// The load station editor on the sample ROM: from its menu item and opened for a PLM's
// station, the entry read and save with the limit question, the door search and the entry of
// the save-station PLM.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "core/hex_address.h"
#include "mainwindow/WindowRegistry.h"
#include "mainwindow/registry_special_editor_host.h"
#include "special/SaveEditor.h"
#include "special/load_stations.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_stations.h"

namespace {

// Drives the load station editor window against a sample ROM file and compares the file's bytes
// before and after each save. The fixture starts the program, opens the ROM through the menu and
// wraps the window's boxes and buttons, so a test calls Open before any other helper. An entry is
// seven little-endian words, 14 bytes, found from its area's list address. Expected files are
// built from a copy of the original bytes, so a stray write anywhere fails the comparison. Program
// state such as the remembered door and the alert masks carries over from step to step within a
// test.
TEST(LoadStations, ThePlmGivesScreenAndPosition) {
    // Block $23 is pixel $230: screen $0200, with $30 left over, and $30 - $70 gives $FFC0. Block
    // $15 is pixel $150: screen $0100, with $50 left over, and $50 - $18 gives $0038.
    EXPECT_EQ(StationFromPlm(0x92FD, 0x23, 0x15, 0x8A00),
              (StationWords{0x92FD, 0x8A00, 0x0000, 0x0200, 0x0100, 0x0038, 0xFFC0}));
    // Column 7 is pixel $70, which cancels the horizontal $70 to 0. Row 0 leaves 0 - $18, which
    // wraps to $FFE8 as a 16-bit word.
    const StationWords corner = StationFromPlm(0x92FD, 7, 0, 0);
    EXPECT_EQ(corner[6], 0x0000);
    EXPECT_EQ(corner[5], 0xFFE8);
    EXPECT_EQ(StationCount(2), 23);
    EXPECT_EQ(StationCount(7), 17);
    EXPECT_EQ(StationCount(8), 0);
    EXPECT_EQ(DoorAddress(0x18ABC), 0x8ABC);
}

class SaveEditorTest : public SampleProgramTest {
  protected:
    // An ASSERT in a helper returns from the helper alone, so a test carries on after a failed
    // open.
    void Open() {
        Prepare();
        Start();
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Rom.IsOpen());
    }
    // The menu action returns no window, so the editor is looked up in the registry by name. The
    // result can be null, which is why callers assert it before use.
    SaveEditor* FromMenu() {
        Drive(Main()).Find<QAction>("mnuSaveEditor")->trigger();
        return static_cast<SaveEditor*>(Windows().OpenSpecialEditor("SaveEditor"));
    }
    // The area comes first because its handler refills the index list, whose length differs by
    // area. The handlers are called by hand since setting a combo box's index from code does not
    // count as a user's choice.
    void Choose(SaveEditor& ed, int area, int index) {
        ed.SaveArea->setCurrentIndex(area);
        ed.SaveArea_Click();
        ed.SaveIndex->setCurrentIndex(index);
        ed.SaveIndex_Click();
    }
    uint16_t Box(SaveEditor& ed, int k) {
        return static_cast<uint16_t>(HexValue(ed.SaveRoomData[k]->text().toStdString()));
    }
    // The room's ID is taken from the last four characters of the combo's current text, read as
    // hex.
    uint16_t RoomId() {
        return static_cast<uint16_t>(
            HexValue(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText().right(4).toStdString()));
    }
    // Changes the limit word in the file directly, low byte first, without going through the
    // editor. Opening for both reading and writing keeps the rest of the file, where writing alone
    // would truncate it.
    void SetLimit(uint16_t value) {
        std::fstream file(romPath_, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(kStationLimitPc);
        const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
        file.write(bytes, 2);
    }
    // The program's host of the special editors, as the PLM editor's link makes it.
    SpecialEditorHost& Host() {
        // Built at the first call, not with the fixture, because it needs the window registry of
        // the started program.
        if (!host_) host_ = std::make_unique<RegistrySpecialEditorHost>(Windows());
        return *host_;
    }
    std::unique_ptr<RegistrySpecialEditorHost> host_;
};

TEST_F(SaveEditorTest, TheMenuShowsTheAreasStationsAndReadsEntries) {
    Open();
    SaveEditor* ed = FromMenu();
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->windowTitle(), " Save Station Editor");
    EXPECT_FALSE(ed->PlmButtonShown());
    EXPECT_EQ(ed->SaveArea->count(), 8);
    EXPECT_EQ(ed->SaveArea->itemText(0), Drive(Main()).Find<QComboBox>("RegionCombo1")->itemText(0));
    Choose(*ed, 2, 0);
    ASSERT_EQ(ed->SaveIndex->count(), 23);
    EXPECT_EQ(ed->SaveIndex->itemText(0), "Save $00");
    EXPECT_EQ(ed->SaveIndex->itemText(22), "Save $16");
    Choose(*ed, 7, 16);
    EXPECT_EQ(ed->SaveIndex->count(), 17);
    // Index 16 is the last of area 7's 17 stations, so this also checks the far end of the list.
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(Box(*ed, k), SampleStationWord(7, 16, k));
    EXPECT_EQ(ed->ListPc(), SampleStationListPc(7));
}

TEST_F(SaveEditorTest, SavingAStationAboveTheLimitAsksAlert10) {
    Open();
    SaveEditor* ed = FromMenu();
    ASSERT_TRUE(ed);
    const std::vector<uint8_t> original = ReadFile(romPath_);
    const auto entryPc = [](int index) { return SampleStationListPc(3) + 14 * index; };
    // Mirrors what type() enters: word k is $A000 + $11 * (k + 1), so k = 2 is $A033, stored as
    // $33 then $A0.
    const auto expectEntry = [&](std::vector<uint8_t>& expected, int index) {
        for (int k = 0; k < 7; ++k) {
            expected[entryPc(index) + 2 * k] = static_cast<uint8_t>(0x11 * (k + 1));
            expected[entryPc(index) + 2 * k + 1] = 0xA0;
        }
    };
    const auto type = [&] {
        for (int k = 0; k < 7; ++k)
            ed->SaveRoomData[k]->setText(QString::fromStdString(HexPad(0xA000 + 0x11 * (k + 1), 4)));
    };

    // Cancel: nothing written.
    Choose(*ed, 3, 8);
    type();
    alerts_->Buttons[10] = AlertButton::Cancel;
    ed->SaveCancel[0]->click();
    // The count runs on through the whole test: one for each of Cancel, No and Yes makes 3, and it
    // must stay there afterwards.
    EXPECT_EQ(alerts_->Count(10), 1);
    EXPECT_EQ(ReadFile(romPath_), original);
    // No: the entry only.
    alerts_->Buttons[10] = AlertButton::No;
    ed->SaveCancel[0]->click();
    std::vector<uint8_t> expected = original;
    expectEntry(expected, 8);
    EXPECT_EQ(ReadFile(romPath_), expected);
    // Yes: $001F at $20D0D and the entry.
    alerts_->Buttons[10] = AlertButton::Yes;
    ed->SaveCancel[0]->click();
    expected[kStationLimitPc] = 0x1F;
    expected[kStationLimitPc + 1] = 0x00;
    EXPECT_EQ(ReadFile(romPath_), expected);
    EXPECT_EQ(alerts_->Count(10), 3);
    // With the limit raised, or for index 7, nothing is asked.
    ed->SaveCancel[0]->click();
    // Index 7 equals the new limit, so the question belongs to indexes above the limit and not to
    // the limit itself. The expected file keeps 7, which shows that the save leaves the limit word
    // alone.
    SetLimit(7);
    Choose(*ed, 3, 7);
    type();
    ed->SaveCancel[0]->click();
    EXPECT_EQ(alerts_->Count(10), 3);
    expectEntry(expected, 7);
    expected[kStationLimitPc] = 7;
    EXPECT_EQ(ReadFile(romPath_), expected);

    // Switched off after No: the entry only, unasked.
    State().Alerts.AlertSuppressMask |= 1 << 9;
    // Alert n uses bit n - 1, so bit 9 is alert 10. The cleared answer bit stands for No; a Yes
    // would have put $1F back in the limit word, which is 7 by now.
    State().Alerts.AlertAnswerMask &= ~(1 << 9);
    Choose(*ed, 3, 9);
    type();
    ed->SaveCancel[0]->click();
    EXPECT_EQ(alerts_->Count(10), 3);
    expectEntry(expected, 9);
    EXPECT_EQ(ReadFile(romPath_), expected);

    // Cancel closes the window and writes nothing.
    type();
    // The boxes now differ from the entry in the file, so a write on closing would show up in the
    // comparison.
    ed->SaveRoomData[0]->setText("0000");
    QPointer<SaveEditor> guard = ed;
    ed->SaveCancel[1]->click();
    // Deferred deletion waits for the event loop, so it is forced here before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(ReadFile(romPath_), expected);
}

TEST_F(SaveEditorTest, TheDoorSearchTakesTheRememberedDoorOrScansBank83) {
    Open();
    SaveEditor* ed = FromMenu();
    ASSERT_TRUE(ed);
    const uint16_t room = RoomId();
    const RomReader rom = *RomReader::Open(State().Rom);
    const std::optional<int64_t> first = FindDoorInto(rom, room, 0);
    ASSERT_TRUE(first) << "the sample has a door into its first room";
    // None remembered: the scan's result is shown and kept.
    State().EditorKeys.PickedDoorOffset = 0;
    ed->SaveDoorSearch->click();
    EXPECT_EQ(State().EditorKeys.PickedDoorOffset, *first);
    EXPECT_EQ(Box(*ed, 1), DoorAddress(*first));
    // A remembered door into the room is taken as it is, even past the first.
    int64_t other = 0;
    // Steps by single bytes, as a door entry can start at any address. The range ends at $20000,
    // the end of bank $83 in the file. When the sample holds no second match, other stays 0 and
    // the next check is skipped.
    for (int64_t pc = *first + 1; pc < 0x20000; ++pc)
        if (rom.Word(pc) == room) {
            other = pc;
            break;
        }
    if (other != 0) {
        State().EditorKeys.PickedDoorOffset = other;
        ed->SaveDoorSearch->click();
        EXPECT_EQ(State().EditorKeys.PickedDoorOffset, other);
        EXPECT_EQ(Box(*ed, 1), DoorAddress(other));
    }
    // One that leads elsewhere starts the scan.
    State().EditorKeys.PickedDoorOffset = 0x18000 + 0x7FF0;
    ed->SaveDoorSearch->click();
    EXPECT_EQ(State().EditorKeys.PickedDoorOffset, *first);
    // No door into a room: nothing found (the window then asks alert 18 and changes nothing).
    uint16_t absent = 0xF00D;
    const auto occurs = [&](uint16_t value) {
        for (int64_t pc = 0x18000; pc < 0x20000; ++pc)
            if (rom.Word(pc) == value) return true;
        return false;
    };
    // The loop must end: the bank has 32768 start positions, too few to hold all 65536 word
    // values, and absent wraps to 0 after $FFFF.
    while (occurs(absent))
        ++absent;
    EXPECT_FALSE(FindDoorInto(rom, absent, 0));
    // A remembered door into a different room must not be handed back when the scan finds nothing.
    EXPECT_FALSE(FindDoorInto(rom, absent, *first));
}

TEST_F(SaveEditorTest, OpenedForAPlmsStationTheEntryComesFromThePlm) {
    Open();
    // The open state's save-station PLM (as the PLM editor shows it).
    PLMEntry plm;
    plm.Id = kSaveStationPlmId;
    plm.X = 0x23;
    plm.Y = 0x15;
    plm.Parameter = 0x0005;
    State().Document.RoomInPlace().PLMs.Entries.push_back(plm);
    const std::vector<uint8_t> original = ReadFile(romPath_);
    // Without this flag, a hook that was not called would let its checks pass unnoticed.
    bool ran = false;
    SaveEditorShownHook() = [&](SaveEditor& ed) {
        ran = true;
        EXPECT_TRUE(ed.isModal());
        EXPECT_TRUE(ed.PlmButtonShown());
        EXPECT_EQ(ed.SaveIndex->currentIndex(), 5);
        // The search runs first because a PLM holds no door; the entry read back below must still
        // carry the door found here.
        ed.SaveDoorSearch->click();
        ed.ReadPLMSave->click();
        EXPECT_EQ(ed.SaveRoomData[0]->text().toStdString(), HexPad(RoomId(), 4));
        EXPECT_EQ(ed.SaveRoomData[3]->text(), "0200");
        EXPECT_EQ(ed.SaveRoomData[4]->text(), "0100");
        EXPECT_EQ(ed.SaveRoomData[5]->text(), "0038");
        EXPECT_EQ(ed.SaveRoomData[6]->text(), "FFC0");
        ed.SaveCancel[0]->click();
        // The modal call returns once the window closes, so the hook has to close it or the test
        // would hang.
        ed.SaveCancel[1]->click();
    };
    RunSaveEditorModal(State(), Windows().Documents().Special.Station, Windows(), Host(), 5);
    // The hook is global and captures locals by reference, so it is cleared before they go out of
    // scope.
    SaveEditorShownHook() = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ran);
    EXPECT_EQ(Windows().OpenSpecialEditor("SaveEditor"), nullptr);
    // The 14 bytes read back.
    const int area = Drive(Main()).Find<QComboBox>("RegionCombo1")->currentIndex();
    const std::vector<uint8_t> entry = ReadFile(romPath_, SampleStationListPc(area) + 14 * 5, 14);
    const uint16_t door = DoorAddress(State().EditorKeys.PickedDoorOffset);
    const StationWords words = StationFromPlm(RoomId(), 0x23, 0x15, door);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(entry[2 * k] | (entry[2 * k + 1] << 8), words[k]) << k;
    // Nothing else changed.
    std::vector<uint8_t> expected = original;
    // Station 5 starts 70 bytes into the area's list. Taking over just these 14 bytes also proves
    // that the limit word was left as it was.
    std::copy(entry.begin(), entry.end(), expected.begin() + SampleStationListPc(area) + 14 * 5);
    EXPECT_EQ(ReadFile(romPath_), expected);

    // A PLM whose station passes the count: entry 0, the PLM button covered.
    SaveEditorShownHook() = [&](SaveEditor& ed) {
        EXPECT_FALSE(ed.PlmButtonShown());
        EXPECT_EQ(ed.SaveIndex->currentIndex(), 0);
        ed.SaveCancel[1]->click();
    };
    RunSaveEditorModal(State(), Windows().Documents().Special.Station, Windows(), Host(), 0x40);
    SaveEditorShownHook() = nullptr;
}

} // namespace
