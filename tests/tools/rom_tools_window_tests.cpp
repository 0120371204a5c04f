// "Expand ROM", the "ROM Data" buttons and the "MDB Tools" room export and import through the
// real main window on the sample ROM: the menu item and buttons clicked, the boxes typed into,
// the modal windows driven, and the ROM file checked whole afterwards.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "core/alerts.h"
#include "core/hex_address.h"
#include "core/rom_access.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "mainwindow/menu_clicks.h"
#include "platform/codec.h"
#include "support/failing_rom_writes.h"
#include "support/main_window_driver.h"
#include "support/outside_writer.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_rooms.h"
#include "support/scripted_messages.h"
#include "support/system_input.h"
#include "support/test_faults.h"
#include "support/typing.h"
#include "tools/ExpandForm.h"
#include "tools/ImportRoomForm.h"
#include "tools/room_export.h"
#include "widgets/control_habits.h"
#include <QMenu>

namespace fs = std::filesystem;

namespace {

// Bytes in one bank, used to work out how much 0xFF filling an expansion should append.
constexpr int64_t kBank = 0x8000;

// Common ground for the window tests: Open loads a sample and keeps its bytes, WithModal drives a
// dialog that blocks its opener, and LastLine reads the newest task log entry.
class RomToolsWindow : public SampleProgramTest {
  protected:
    void Open(const SampleRomOptions& options = {}) {
        OpenSample({.options = options, .scriptMessages = true});
        // Read once the program has the ROM open, this is the baseline for the later whole-file
        // checks. A test that changes the file on purpose has to read it again.
        original_ = ReadFile(romPath_);
    }
    // Runs `act` on the modal window of type W that `start` opens.
    template <typename W>
    bool WithModal(const std::function<void()>& start, const std::function<void(W&)>& act) {
        bool ran = false;
        // The timer is set before start because start blocks inside the dialog's own event loop,
        // and the timer fires in that loop. If the active modal window is not a W, act is skipped
        // and the result is false.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
            if (!window) return;
            ran = true;
            act(*window);
            // A window that act left open is rejected, otherwise start would not return and the
            // test would hang. State that depends on the open window must be read inside act.
            if (window->isVisible()) window->reject();
        });
        start();
        return ran;
    }
    bool Logged(const std::string& line) const {
        const auto& lines = program_->State.Log.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::string LastLine() const {
        const auto& lines = program_->State.Log.Lines();
        // An empty log gives an empty string, so a comparison fails with a readable message
        // instead of calling back() on an empty container.
        return lines.empty() ? std::string() : lines.back();
    }

    std::vector<uint8_t> original_;
};

// --- Expand ROM

TEST_F(RomToolsWindow, ExpandRomFromItsMenuItem) {
    Open();
    ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuExpandRom")->isEnabled());
    const bool ran = WithModal<ExpandForm>([this] { Drive(Main()).Find<QAction>("mnuExpandRom")->trigger(); },
                                           [](ExpandForm& form) {
                                               // The dialog opens with one bank entered, as the new
                                               // size is 0x8000 above the old one.
                                               EXPECT_EQ(form.ROMSize->text(), "$300000");
                                               EXPECT_EQ(form.NewROMSize->text(), "$308000");
                                               TypeInto(*form.Banks, "0g");
                                               EXPECT_EQ(form.Banks->text(), "0") << "the hex filter drops g";
                                               TypeInto(*form.Banks, "ff");
                                               EXPECT_EQ(form.Banks->text(), "FF");
                                               // 0xFF banks would make 0x300000 + 0x7F8000 =
                                               // 0xAF8000 bytes, so the preview stops at 0x800000.
                                               EXPECT_EQ(form.NewROMSize->text(), "$800000")
                                                   << "capped at 8 MB";
                                               // 0x20 banks bring the file to exactly 0x400000
                                               // bytes. That reaches the limit without passing it,
                                               // so no alert is expected at the end.
                                               TypeInto(*form.Banks, "20");
                                               EXPECT_EQ(form.NewROMSize->text(), "$400000");
                                               form.ExpandROM->click();
                                           });
    // False here would mean that the dialog did not open and none of the checks inside it ran.
    ASSERT_TRUE(ran);
    std::vector<uint8_t> expected = original_;
    expected.insert(expected.end(), 0x20 * kBank, 0xFF);
    EXPECT_EQ(ReadFile(romPath_), expected);
    EXPECT_EQ(LastLine().substr(0, 27), "Expanded ROM to Bank $FF   ");
    EXPECT_TRUE(alerts_->Asked.empty());
}

// " Expand ROM" is centred on the screen, not on the narrow main window at its edge.
TEST_F(RomToolsWindow, ExpandRomOpensCentredOnTheScreen) {
    Open();
    const QRect area = Main().screen()->availableGeometry();
    // With the main window in the corner, a dialog centred on it would be far from the middle of
    // the screen, so the two placements cannot be confused.
    Main().move(area.topLeft());
    QRect frame;
    ASSERT_TRUE(WithModal<ExpandForm>([this] { Drive(Main()).Find<QAction>("mnuExpandRom")->trigger(); },
                                      [&frame](ExpandForm& form) { frame = form.frameGeometry(); }));
    EXPECT_TRUE(area.contains(frame));
    // One pixel of slack allows for the halves that whole-number centring rounds away.
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1);
    EXPECT_EQ(ReadFile(romPath_), original_) << "closed without expanding";
}

TEST_F(RomToolsWindow, Alert20AsksWithTheBankCountsAndCancelKeepsTheBanksAdded) {
    Open({.size = 0x380000});
    // The answer is stored under the alert's number and has to be in place before the dialog runs,
    // as the alert is raised inside the click.
    alerts_->Buttons[20] = AlertButton::Cancel;
    WithModal<ExpandForm>([this] { Drive(Main()).Find<QAction>("mnuExpandRom")->trigger(); },
                          [](ExpandForm& form) {
                              TypeInto(*form.Banks, "20");
                              form.ExpandROM->click();
                          });
    ASSERT_EQ(alerts_->Asked, std::vector<int>{20});
    // 0x380000 bytes are 0x70 banks, so 0x10 of the 0x20 fit below 0x80 and 0x10 are left. The
    // text gives both counts in hex.
    EXPECT_EQ(alerts_->Texts[0],
              "Added $10 banks to the ROM. To add the remaining $10 banks, the ROM format must be changed.");
    EXPECT_EQ(ReadFile(romPath_).size(), 0x400000u);
    EXPECT_EQ(LastLine().substr(0, 27), "Expanded ROM to Bank $FF   ");
}

// Expand ROM adds its banks to the file as it stands once its question is answered: a byte
// another program writes while alert 20 is open, and one written while the new file is being
// written (before the rename), are both in the expanded file.
TEST_F(RomToolsWindow, ExpandRomKeepsWhatAnotherProgramWritesMeanwhile) {
    Open({.size = 0x380000});
    std::vector<uint8_t> expected = original_;
    alerts_->Buttons[20] = AlertButton::Cancel; // the banks added so far are written
    // Runs while the question is open. The file and expected are changed together, so the final
    // comparison fails if the expansion writes bytes it read earlier.
    alerts_->WhileAsked = [&](int) {
        EXPECT_TRUE(WriteByteInPlace(romPath_, 0x100, 0x77));
        expected[0x100] = 0x77;
    };
    bool written = false;
    TestFaults().duringRomWrite = [&] {
        // The hook can run again when the write is repeated with the newer bytes. The flag keeps
        // the outside change to one, or each attempt would be overtaken by another.
        if (std::exchange(written, true)) return;
        EXPECT_TRUE(WriteByteInPlace(romPath_, 0x101, 0x78));
        expected[0x101] = 0x78;
    };
    WithModal<ExpandForm>([this] { Drive(Main()).Find<QAction>("mnuExpandRom")->trigger(); },
                          [](ExpandForm& form) {
                              TypeInto(*form.Banks, "20");
                              form.ExpandROM->click();
                          });
    // The hook holds references to locals of this test, so it is removed before they go out of
    // scope.
    TestFaults().duringRomWrite = nullptr;
    ASSERT_EQ(alerts_->Asked, std::vector<int>{20});
    // Cancel leaves out the remaining banks, so only the 0x10 that fit are appended to the bytes
    // with both outside changes.
    expected.insert(expected.end(), 0x10 * kBank, 0xFF);
    EXPECT_EQ(ReadFile(romPath_), expected);
    EXPECT_EQ(LastLine().substr(0, 27), "Expanded ROM to Bank $FF   ");
}

TEST_F(RomToolsWindow, AFullRomGetsAlert21AndNoBank) {
    Open({.size = 0x800000});
    WithModal<ExpandForm>([this] { Drive(Main()).Find<QAction>("mnuExpandRom")->trigger(); },
                          [](ExpandForm& form) {
                              TypeInto(*form.Banks, "40");
                              // 0x40 more banks would give 0xA00000 bytes. The file is at the cap
                              // already, so the preview shows its present size.
                              EXPECT_EQ(form.NewROMSize->text(), "$800000") << "the preview is capped";
                              form.ExpandROM->click();
                          });
    EXPECT_EQ(alerts_->Asked, std::vector<int>{21});
    EXPECT_EQ(LastLine(), "ROM Size limit already reached - No banks added");
    EXPECT_EQ(ReadFile(romPath_), original_);
}

// A failed Expand ROM or Reset Checksum (every ROM write failing, as on a full disk) is shown, not
// only written to the task log: Expand ROM in the refused-save alert with its dialog left open,
// Reset Checksum in a message. The ROM file stays as it was.
TEST_F(RomToolsWindow, AFailedExpandOrChecksumIsShownAndTheFileKept) {
    Open();
    // Stays in force until the test ends, so it covers the checksum part as well as the expansion.
    const FailingRomWrites failing(0);
    bool stayed = false;
    ASSERT_TRUE(WithModal<ExpandForm>([this] { Drive(Main()).Find<QAction>("mnuExpandRom")->trigger(); },
                                      [&](ExpandForm& form) {
                                          TypeInto(*form.Banks, "01");
                                          EXPECT_TRUE(system_input::Click(*form.ExpandROM));
                                          // Read straight after the click, because WithModal
                                          // rejects a dialog that is still open and would hide the
                                          // difference.
                                          stayed = form.isVisible();
                                      }));
    EXPECT_TRUE(stayed) << "the dialog closed as on success";
    ASSERT_EQ(alerts_->Asked, std::vector<int>{kRefusedSaveNotice});
    EXPECT_TRUE(alerts_->Texts[0].starts_with("Not expanded - ")) << alerts_->Texts[0];
    // The alert and the task log must carry the same text, so the user and the log give the same
    // reason.
    EXPECT_EQ(LastLine(), alerts_->Texts[0]);
    EXPECT_EQ(ReadFile(romPath_), original_);

    // A checksum word out of step, so that Reset Checksum has something to write.
    ASSERT_TRUE(WriteByteInPlace(romPath_, 0x7FDE, static_cast<uint8_t>(original_[0x7FDE] ^ 0xFF)));
    // The byte was changed on purpose, so the baseline is taken again. WriteByteInPlace gets
    // through although the program's own ROM writes are made to fail.
    original_ = ReadFile(romPath_);
    // Messages from the first part are dropped so that the count of one below belongs to the
    // checksum alone.
    messages_->Shown.clear();
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                    Drive(Main()).Find<QAction>("mnuCheckSum"));
    ASSERT_EQ(messages_->Shown.size(), 1u) << LastLine();
    EXPECT_EQ(messages_->Shown[0].title, "CheckSum not reset");
    EXPECT_EQ(messages_->Shown[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(LastLine().starts_with("CheckSum not reset - ")) << LastLine();
    // The prefix "CheckSum not reset - " is 21 characters long, so this looks for just the reason
    // in the message, whose title already says the rest.
    EXPECT_NE(messages_->Shown[0].text.find(LastLine().substr(21)), std::string::npos)
        << messages_->Shown[0].text;
    EXPECT_EQ(ReadFile(romPath_), original_);
}

// --- ROM Data

TEST_F(RomToolsWindow, BinExportAndImportThroughTheButtons) {
    Open();
    // Typed as a SNES address: bank $8F at $8000 is file offset 0x0F * 0x8000 = 0x78000, where the
    // exported bytes are expected to come from.
    TypeInto(*Drive(Main()).Find<QLineEdit>("ImportExportBinText", 0), "8f8000");
    TypeInto(*Drive(Main()).Find<QLineEdit>("ImportExportBinText", 1), "0020");
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("ImportExportBinText", 0)->text(), "8F8000");
    Drive(Main()).Find<QPushButton>("ImportExportBin", 1)->click();
    // The file name keeps the address as typed, while the log line gives the file offset $078000.
    const fs::path exported = romPath_.parent_path() / "Sample Data $8F8000 (Size $0020).bin";
    ASSERT_TRUE(fs::exists(exported)) << LastLine();
    EXPECT_EQ(ReadFile(exported),
              std::vector<uint8_t>(original_.begin() + 0x78000, original_.begin() + 0x78020));
    EXPECT_EQ(LastLine(),
              "Exported $078000 (Size $0020 to " + ShortenText(exported.string(), kShortenMediumPath));

    const fs::path patch = folder_->Path() / "patch.bin";
    WriteFileBytes(patch, std::vector<uint8_t>(0x100, 0x5A));
    // This address is a plain file offset, so the box takes both kinds. The size box still says
    // 0020, yet 0x100 bytes are imported, because the length comes from the chosen file.
    TypeInto(*Drive(Main()).Find<QLineEdit>("ImportExportBinText", 0), "0A0000");
    // The scripted dialog returns this choice when it opens, so it has to be set before the button
    // is clicked.
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(patch.string()), 0};
    Drive(Main()).Find<QPushButton>("ImportExportBin", 0)->click();
    ASSERT_FALSE(dialogs_->Requests.empty());
    EXPECT_TRUE(dialogs_->Requests.back().nameFilters.join(";").contains("*.bin"));
    std::vector<uint8_t> expected = original_;
    std::fill_n(expected.begin() + 0x0A0000, 0x100, 0x5A);
    EXPECT_EQ(ReadFile(romPath_), expected);
    EXPECT_EQ(LastLine(),
              "Imported " + ShortenText(patch.string(), kShortenMediumPath) + " to $0A0000 (Size $0100)");

    // Cancel in the dialog writes nothing; an import past the end is refused.
    dialogs_->Answer = std::nullopt;
    Drive(Main()).Find<QPushButton>("ImportExportBin", 0)->click();
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(patch.string()), 0};
    // 0x2FFFF0 + 0x100 ends at 0x3000F0, past the 0x300000 bytes of the ROM.
    TypeInto(*Drive(Main()).Find<QLineEdit>("ImportExportBinText", 0), "2FFFF0");
    Drive(Main()).Find<QPushButton>("ImportExportBin", 0)->click();
    EXPECT_EQ(LastLine().rfind("Not imported - ", 0), 0u) << LastLine();
    // One comparison covers both attempts: a write after Cancel or a partial import at the end
    // would show here.
    EXPECT_EQ(ReadFile(romPath_), expected);
}

TEST_F(RomToolsWindow, DecompressThenRecompressTheOpenRoomsLevelData) {
    Open();
    // The room stores a SNES pointer, while the codec and the file comparison need an offset into
    // the file.
    const int64_t pc = SnesLongToPc(State().Document.Room().Room.StateData.LevelDataPointer, false);
    const std::string address = HexPad(pc, 6);
    const std::vector<uint8_t> block = DecompressToVector(original_, static_cast<size_t>(pc));
    // An empty block would let the later comparisons pass without showing anything.
    ASSERT_FALSE(block.empty());
    TypeInto(*Drive(Main()).Find<QLineEdit>("ImportExportBinText", 0), QString::fromStdString(address));
    Drive(Main()).Find<QPushButton>("ImportExportBinComp", 1)->click();
    const fs::path out = romPath_.parent_path() / ("Sample Decompressed Data $" + address + ".bin");
    ASSERT_TRUE(fs::exists(out)) << LastLine();
    EXPECT_EQ(ReadFile(out), block);
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(out.string()), 0};
    Drive(Main()).Find<QPushButton>("ImportExportBinComp", 0)->click();
    EXPECT_EQ(LastLine().rfind("Recompressed ", 0), 0u) << LastLine();
    const std::vector<uint8_t> after = ReadFile(romPath_);
    // The compressed bytes may differ from the original ones, so the check is that they unpack to
    // the same block.
    EXPECT_EQ(DecompressToVector(after, static_cast<size_t>(pc)), block);
    // Only the bytes before the block are compared, as the block itself may be packed differently.
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + pc, original_.begin()));
}

// --- MDB Tools

class RoomTransferWindow : public RomToolsWindow {
  protected:
    // The combo box's click handler is passed along, so that the choice opens the room as it does
    // for a user.
    void ChooseRoom(int index) {
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), index, [this] { Main().MDBCombo_Click(); });
    }
    // Clicks the export button and works out the expected path from the ROM path and the chosen
    // room's text. It checks the log line but not that the file exists, which the callers find out
    // when they use it.
    fs::path ExportOpenRoom() {
        Drive(Main()).Find<QPushButton>("RoomImportExport", 1)->click();
        const fs::path file = RoomFilePath(
            romPath_.string(), Drive(Main()).Find<QComboBox>("MDBCombo")->currentText().toStdString());
        // The export says in the task log what it wrote where.
        const std::string& line = State().Log.Lines().back();
        EXPECT_NE(line.find("exported to " + file.string()), std::string::npos) << line;
        return file;
    }
    // Imports `file` through the button and the window; `act` may change the window first.
    bool Import(const fs::path& file, const std::function<void(ImportRoomForm&)>& act = {}) {
        dialogs_->Answer = FileDialogChoice{QString::fromStdString(file.string()), 0};
        // True means that the import window opened, not that the room was accepted: a refused
        // import leaves the window up and WithModal closes it. Callers have to check the document
        // for the outcome.
        return WithModal<ImportRoomForm>(
            [this] { Drive(Main()).Find<QPushButton>("RoomImportExport", 0)->click(); },
            [&](ImportRoomForm& form) {
                if (act) act(form);
                form.ImportRoom[0]->click();
            });
    }
};

// " Import Room" is centred on the level editor; a level editor half off the screen's top left
// corner leaves it on the screen, title bar and all.
TEST_F(RoomTransferWindow, ImportRoomOpensOnTheScreen) {
    Open();
    const fs::path file = ExportOpenRoom();
    QWidget& editor = Windows().LevelEditorWindow();
    editor.show();
    // The editor's corner lies left of and above the visible area, so a window simply centred on
    // it could lose its title bar.
    editor.setGeometry(QRect(QPoint(-300, -10), editor.size()));
    const QRect area = editor.screen()->availableGeometry();
    QRect frame;
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(file.string()), 0};
    ASSERT_TRUE(
        WithModal<ImportRoomForm>([this] { Drive(Main()).Find<QPushButton>("RoomImportExport", 0)->click(); },
                                  [&frame](ImportRoomForm& form) { frame = form.frameGeometry(); }));
    EXPECT_TRUE(area.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
}

TEST_F(RoomTransferWindow, ExportThenImportIntoItselfLeavesTheRoom) {
    Open();
    // A copy, because the import changes the open room in place and a reference would compare the
    // room with itself.
    const OpenRoom before = State().Document.Room();
    const fs::path file = ExportOpenRoom();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(file.filename(), "Sample_v1.sfc_Room_78000.room");
    ASSERT_TRUE(Import(file, [](ImportRoomForm& form) {
        EXPECT_EQ(form.windowTitle(), " Import Room");
        EXPECT_EQ(form.ImportSize[0]->text(), "0300") << "one screen without layer 2";
        EXPECT_EQ(form.ImportSize[1]->text(), "0001");
        EXPECT_EQ(form.WidthText->text(), "1");
        for (QCheckBox* tick : form.ImportData)
            EXPECT_TRUE(tick->isChecked());
    }));
    EXPECT_EQ(dialogs_->Requests.back().title, "Choose Import Room");
    EXPECT_EQ(State().Document.Room().Room.RoomHeader, before.Room.RoomHeader);
    EXPECT_EQ(State().Document.Room().Room.Level, before.Room.Level);
    EXPECT_EQ(State().Document.Room().PLMs.Entries, before.PLMs.Entries);
    EXPECT_EQ(State().Document.Room().Enemies.Entries, before.Enemies.Entries);
    EXPECT_TRUE(RoomHoldsEdits(State())) << "an import asks to be saved";
    // The room went back in at the size it had, so no resize of its level data is waiting, though
    // the import still counts as an edit.
    EXPECT_FALSE(State().Document.LevelDataResizePending());
    EXPECT_EQ(ReadFile(romPath_), original_);
}

TEST_F(RoomTransferWindow, AWiderRoomImportsIntoTheOneScreenRoom) {
    Open();
    ChooseRoom(1);
    ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
    // Copied before the other room is chosen, since that replaces the document's open room.
    const LevelData wide = State().Document.Room().Room.Level;
    const fs::path file = ExportOpenRoom();
    ChooseRoom(0);
    // Confirms the small starting size, so that the width of 3 seen later can only come from the
    // import.
    ASSERT_EQ(State().Document.Room().Room.RoomHeader.Width, 1);
    ASSERT_TRUE(Import(file));
    EXPECT_EQ(State().Document.Room().Room.RoomHeader.Width, 3);
    EXPECT_EQ(State().Document.Room().Room.RoomHeader.Height, 2);
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("WidthText1")->text(), "3");
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("HeightText1")->text(), "2");
    // Three screens of 16 tiles each make 48, which shows that the view follows the imported
    // header and not the old width of one screen.
    EXPECT_EQ(State().Geometry.RoomWidthTiles, 48) << "the view is sized anew";
    EXPECT_EQ(State().Document.Room().Room.Level.Layer1, wide.Layer1);
    EXPECT_TRUE(RoomHoldsEdits(State()));
    // The level data changed size, unlike when a room is imported into itself, so the document has
    // to remember the resize until the save.
    EXPECT_TRUE(State().Document.LevelDataResizePending());
    // The scroll bar has to follow the imported PLM list, as its old value belonged to the room
    // that was replaced.
    EXPECT_EQ(Drive(Main()).Find<QScrollBar>("PLMEnemyScroll", 0)->value(),
              static_cast<int>(State().Document.Room().PLMs.Entries.size()));
    EXPECT_EQ(ReadFile(romPath_), original_) << "nothing is written until saved";
}

TEST_F(RoomTransferWindow, ACreByteOf255ClearsTheCreChoice) {
    Open();
    const fs::path file = ExportOpenRoom();
    // The reader takes the lengths of the two combo boxes as limits, so a choice stored in the
    // file can be checked against the lists it has to select from.
    RoomFileLimits limits{8, Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->count(),
                          Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->count()};
    RoomFile room = *ReadRoomFile(file, limits).File;
    // The exported file is rewritten with this one field changed, so what the window does
    // differently comes from it alone.
    room.CreSet = kRoomFileNoChoice;
    ASSERT_TRUE(WriteRoomFile(file, room).ok);
    ASSERT_TRUE(
        Import(file, [](ImportRoomForm& form) { EXPECT_FALSE(form.StateCRESetCombo1->isEnabled()); }));
    // -1 is Qt's index for no selection, so the old choice is cleared and not kept or replaced by
    // the first entry.
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->currentIndex(), -1);
}

TEST_F(RoomTransferWindow, DamagedFilesAreRefusedWithAMessage) {
    Open();
    const fs::path file = ExportOpenRoom();
    std::vector<uint8_t> bytes = ReadFile(file);
    // One missing byte at the end is enough for the file to be refused.
    bytes.pop_back();
    WriteFileBytes(file, bytes);
    const OpenRoom before = State().Document.Room();
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(file.string()), 0};
    // Clicked directly, without WithModal, because the file is refused with a message before an
    // import window opens.
    Drive(Main()).Find<QPushButton>("RoomImportExport", 0)->click();
    ASSERT_EQ(messages_->Shown.size(), 1u);
    EXPECT_EQ(messages_->Shown[0].title, "Room not imported");
    EXPECT_EQ(State().Document.Room().Room.Level, before.Room.Level);
    EXPECT_FALSE(RoomHoldsEdits(State()));

    // A header the level data does not fit is refused in the window, which stays open.
    bytes.push_back(0);
    WriteFileBytes(file, bytes);
    messages_->Shown.clear();
    bool stayedOpen = false;
    Import(file, [&](ImportRoomForm& form) {
        TypeInto(*form.WidthText, "2");
        // The callback clicks to read the window's state after the refusal, and Import clicks once
        // more afterwards. There can be more than one message, so the check below asks only that
        // there are some.
        form.ImportRoom[0]->click();
        stayedOpen = form.isVisible();
    });
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(messages_->Shown.empty());
    // The header is compared as well as the level, since a width of 2 applied before the size
    // check would leave the room half changed.
    EXPECT_EQ(State().Document.Room().Room.RoomHeader, before.Room.RoomHeader);
    EXPECT_EQ(State().Document.Room().Room.Level, before.Room.Level);
    EXPECT_FALSE(RoomHoldsEdits(State()));
}

} // namespace
