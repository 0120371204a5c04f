// Enter typed into a box of any of the program's dialogs is the box's: no button is the dialog's
// default, none is pressed and the dialog stays open, also after a button has had the focus.
// (The alert window and "Level Editor Size" answer Enter with their button: not among them.)
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/hex_address.h"
#include "core/program_version.h"
#include "document/AppState.h"
#include "leveleditor/TileTableVal.h"
#include "mainwindow/AboutKo.h"
#include "objects/DoorForm1.h"
#include "objects/PLMForm.h"
#include "objects/SpeciesForm.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/sample_rom_door_editor.h"
#include "support/scripted_messages.h"
#include "testroom/QuickLox1.h"
#include "tools/DecompressionSearch.h"
#include "tools/ExpandForm.h"
#include "tools/ImportRoomForm.h"
#include "tools/ReportForm1.h"
#include "tools/room_export.h"
#include "widgets/control_habits.h"

namespace {

// Builds each dialog from a table of factories, straight from its constructor and not through a
// menu, and puts the same key presses through all of them. SetUp has to finish first, because the
// factories read the open ROM, the chosen room and the fixture's alerts and folder. Each pass
// creates one dialog, shows it, types into its boxes before and after its buttons take the focus,
// checks the outcome and destroys it before the next is made.
class DialogEnter : public SampleProgramTest {
  protected:
    void SetUp() override {
        Prepare({}, "Sample.sfc", [](SampleRom& rom) { AddDoorEditorDoors(rom); });
        Start();
        // Stored before the open, so that the answer is ready if the question comes up during it.
        alerts_->Buttons[11] = AlertButton::OK; // the PAL question
        OpenThroughMenu(romPath_);
        // The 3x2 room: it has enemies, PLMs and the door editor's doors.
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no factory runs without
        // a room.
        ASSERT_TRUE(State().Document.Room().HasRoom);
    }
};

struct DialogCase {
    const char* Name;
    // Called when the case's turn comes, not when the table is built; the caller owns the dialog.
    std::function<std::unique_ptr<QDialog>()> Make;
};

TEST_F(DialogEnter, EnterInABoxPressesNoButtonOfAnyDialog) {
    ScriptedMessages messages;
    const DialogCase cases[] = {
        {"door editor",
         [&]() -> std::unique_ptr<QDialog> {
             DoorEditorContext context;
             context.Saved = &State().SavedDoorList;
             context.Rom = &State().Rom;
             // The entry's text is parsed as hex, so the address follows the room that SetUp
             // chose.
             context.RoomPc =
                 HexValue(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText().toStdString());
             return std::make_unique<DoorForm1>(std::move(context), &Main());
         }},
        {"enemy editor",
         [&]() -> std::unique_ptr<QDialog> {
             SpeciesFormHost host;
             host.Link = &Main();
             host.EnemyIndex = [] { return 0; };
             return std::make_unique<SpeciesForm>(State(), std::move(host), nullptr);
         }},
        {"PLM editor",
         [&]() -> std::unique_ptr<QDialog> {
             PLMFormHost host;
             host.PLMIndex = [] { return 0; };
             return std::make_unique<PLMForm>(State(), std::move(host), nullptr);
         }},
        {"tile table defaults",
         [&]() -> std::unique_ptr<QDialog> {
             return std::make_unique<TileTableVal>(folder_->Path() / "defaults.bin", 0, nullptr);
         }},
        {"test room settings",
         [&]() -> std::unique_ptr<QDialog> { return std::make_unique<QuickLox1>(State()); }},
        {"about",
         [&]() -> std::unique_ptr<QDialog> { return std::make_unique<AboutKo>(nullptr, RunningVersion()); }},
        {"compressed data search",
         [&]() -> std::unique_ptr<QDialog> {
             return std::make_unique<DecompressionSearch>(
                 nullptr, romPath_.string(), [] { return size_t{0}; }, [](const std::string&) {});
         }},
        {"feedback report",
         [&]() -> std::unique_ptr<QDialog> {
             return std::make_unique<ReportForm1>(nullptr, messages, State().Log, NetworkAddresses{});
         }},
        {"import room",
         [&]() -> std::unique_ptr<QDialog> {
             return std::make_unique<ImportRoomForm>(nullptr, RoomFile{}, QStringList{"Area 0"},
                                                     QStringList{"Tileset 0"}, QStringList{"CRE 0"});
         }},
        {"expand ROM",
         [&]() -> std::unique_ptr<QDialog> {
             return std::make_unique<ExpandForm>(State(), *alerts_, nullptr);
         }},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<QDialog> dialog = c.Make();
        ASSERT_TRUE(dialog);
        // A box whose Enter brought up a window of its own must not hold the test.
        QTimer guard;
        // keyClick returns only after the key is handled, so a modal window run from the handler
        // would block here. Its nested event loop still fires this timer, which closes the window
        // and lets the test go on. The dialog itself is exempt, as it may be modal too.
        QObject::connect(&guard, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != dialog.get()) {
                ADD_FAILURE() << "Enter opened " << modal->windowTitle().toStdString();
                modal->close();
            }
        });
        guard.start(200);
        dialog->show();
        int clicks = 0;
        const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
        for (QPushButton* button : buttons)
            QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        const auto pressEnterInEachBox = [&] {
            // Looked up afresh in each round and through all levels of children, so the line edits
            // inside editable combo boxes count as well.
            for (QLineEdit* box : dialog->findChildren<QLineEdit*>()) {
                if (!box->isVisible() || !box->isEnabled() || box->isReadOnly()) continue;
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Return);
                // Qt gives the main and the keypad Enter different key codes, and QDialog answers
                // either by clicking its default button.
                QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
            }
        };
        pressEnterInEachBox();
        // A button that has had the focus does not become the default either.
        for (QPushButton* button : buttons)
            if (button->isVisible() && button->isEnabled() && button->focusPolicy() != Qt::NoFocus)
                button->setFocus();
        // An auto-default button becomes the default on getting the focus, which the first round
        // alone could miss.
        pressEnterInEachBox();
        for (QPushButton* button : buttons) {
            EXPECT_FALSE(button->isDefault()) << button->text().toStdString();
            // QPushButtons in a dialog start out auto-default, so isDefault() being false now
            // would not rule out a later change.
            EXPECT_FALSE(button->autoDefault()) << button->text().toStdString();
        }
        // Counts both rounds and catches a button whose action leaves the dialog open; the
        // visibility check catches a close without any button.
        EXPECT_EQ(clicks, 0);
        EXPECT_TRUE(dialog->isVisible());
        // hide() skips closeEvent(), so no close handling of the dialog runs here.
        dialog->hide();
        guard.stop();
    }
}

} // namespace
