// The "Clipboard" section of the main window driven through the real program: clips copied on
// the canvas with the mouse, the slot boxes and Ctrl+1..4, the flip boxes, cells switched off in
// the preview, the paste options and the .CLP commands, with the room and the files checked.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Vorna.h"
#include "room/clp_file.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_rooms.h"
#include "widgets/control_habits.h"
#include <QAction>

namespace fs = std::filesystem;

namespace {

// Fixture that opens the sample ROM on a known room and turns tile coordinates into mouse and key
// events on the canvas and the preview, so the tests go through the program's own handlers.
class ClipboardSectionTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        OpenSample({.romFileName = "Sample.sfc", .beforeOpen = [this] { Editor().BTSTimer.Stop(); }});
        ASSERT_TRUE(State().Document.Room().HasRoom);
        // Picks entry 1 of the room list and runs its click handler. The cell arithmetic in Cell
        // fits this room, so the next check stops the test if another one opened.
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
        State().Housekeeping.IgnoreNextClick = false;
    }

    // The middle of a tile in canvas pixels. With a tile size of 16, tile (4, 2) gives (72, 40),
    // well away from the tile borders.
    QPoint TilePoint(int column, int row) const {
        const int t = program_->State.Geometry.TileSize;
        return {column * t + t / 2, row * t + t / 2};
    }
    // Here `button` is the one whose state changes and `buttons` are those held once the event has
    // happened, as Qt defines them: a drag move has no `button`, and a release no longer lists the
    // released one.
    void Send(QWidget& to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // sendEvent delivers synchronously, so the handlers have finished when Send returns and a
        // test can check the state at once.
        QMouseEvent event(type, QPointF(at), to.mapToGlobal(QPointF(at)), button, buttons, modifiers);
        QApplication::sendEvent(&to, &event);
    }
    // A press-drag-release on the canvas from one tile to another.
    void Stroke(QPoint from, QPoint to, Qt::MouseButton button) {
        QWidget& canvas = *Editor().RoomLevel;
        // A move with no button held comes first, so the canvas knows the pointer's tile before
        // the press arrives, as it would with a real mouse.
        Send(canvas, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        Send(canvas, QEvent::MouseButtonPress, from, button, button);
        Send(canvas, QEvent::MouseMove, to, Qt::NoButton, button);
        Send(canvas, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }
    // Copies the tiles from (column, row) over columns x rows with a right drag.
    void CopyFromRoom(int column, int row, int columns, int rows) {
        // The drag ends on the last tile included, hence the minus one: 3 columns from column 4
        // end on column 6.
        Stroke(TilePoint(column, row), TilePoint(column + columns - 1, row + rows - 1), Qt::RightButton);
        // A failed ASSERT leaves only this helper, not the calling test, which then carries on
        // with the wrong clip.
        ASSERT_EQ(ClipColumns(Clip()), columns);
        ASSERT_EQ(ClipRows(Clip()), rows);
    }
    // A left click without movement. The clip's first cell lands on this tile and the others
    // spread right and down from it.
    void Paste(int column, int row) {
        Stroke(TilePoint(column, row), TilePoint(column, row), Qt::LeftButton);
    }
    // Sent straight to the canvas, so the shortcut does not depend on which widget has the focus.
    void CtrlDigit(Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(Editor().RoomLevel, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
        QApplication::sendEvent(Editor().RoomLevel, &release);
    }
    void ClickPreview(int column, int row) {
        QLabel& preview = *Drive(Main()).Find<QLabel>("PreviewClip", State().Clipboard.ActiveClipSlot);
        // The preview draws each clip cell 14 pixels wide and high, and 5 pixels in is inside the
        // cell: cell (1, 0) is pressed at (19, 5). The press alone toggles the cell, so no release
        // is sent.
        const QPoint at(column * 14 + 5, row * 14 + 5);
        Send(preview, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    }

    ClipboardSlot& Clip() { return State().Clipboard.Active; }
    // A reference into the open room, so tests can plant tiles directly and read back what a paste
    // wrote.
    LevelData& Level() { return State().Document.RoomInPlace().Room.Level; }
    // Tiles are stored row by row, 48 to a row in the room opened by SetUp: tile (21, 8) is 8 * 48
    // + 21 = 405. A room of another width would need another factor.
    size_t Cell(int column, int row) const { return static_cast<size_t>(row * 48 + column); }
    // Writes words base + column to the room's row so that every copied cell differs.
    void NumberRow(int column, int row, int columns, uint16_t base) {
        for (int c = 0; c < columns; ++c)
            Level().Layer1[Cell(column + c, row)] = LevelTile{static_cast<uint16_t>(base + c)};
    }
};

// Checks the state before any input, then the layout: captions must fit their buttons, buttons
// must stay inside the section, and the page must be tall enough for it.
TEST_F(ClipboardSectionTest, TheSectionStartsWithItsDefaultsAndSitsOnTheFirstPage) {
    Vorna& main = Main();
    ASSERT_EQ(Drive(main).FindAll<QCheckBox>("ClipboardCopy").size(), 4u);
    EXPECT_TRUE(Drive(main).Find<QCheckBox>("ClipboardCopy", 0)->isChecked());
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(Drive(main).Find<QCheckBox>("ClipboardCopy", i)->isChecked()) << i;
    EXPECT_EQ(Drive(main).Find<QCheckBox>("ClipboardCopy", 2)->text(), "Clip 3");
    EXPECT_EQ(Drive(main).Find<QLineEdit>("MaskWriteValue")->text(), "0000");
    EXPECT_EQ(Drive(main).Find<QCheckBox>("CopyOptions", 1)->text(), "BTS Only");
    EXPECT_EQ(Drive(main).Find<QPushButton>("ClipCommand1", 1)->text(), "Load Clip");
    EXPECT_TRUE(
        Drive(main).Find<QFrame>("PageFrame", 0)->isAncestorOf(Drive(main).Find<QFrame>("ClipboardBody")));
    EXPECT_FALSE(Drive(main).Find<QCheckBox>("HFlip")->isChecked());
    // isVisibleTo asks whether the frame would show if the section did, so the result does not
    // depend on the section itself being on screen.
    EXPECT_FALSE(
        Drive(main).Find<QFrame>("Mode7ClipMask")->isVisibleTo(Drive(main).Find<QFrame>("ClipboardBody")));
    // Every caption of the section fits its box at the default font, and no two boxes overlap.
    const QList<QAbstractButton*> buttons =
        Drive(main).Find<QFrame>("ClipboardBody")->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        // A check box needs room for its indicator, which its size hint includes. A push button's
        // hint also counts the style's padding, so only the text width plus 4 pixels is demanded
        // of it.
        const int needed = qobject_cast<QCheckBox*>(button)
                               ? button->sizeHint().width()
                               : button->fontMetrics().horizontalAdvance(button->text()) + 4;
        EXPECT_LE(needed, button->width()) << button->text().toStdString();
        EXPECT_LE(button->geometry().right(), Drive(main).Find<QFrame>("ClipboardBody")->width())
            << button->text().toStdString();
        for (QAbstractButton* other : buttons) {
            // Geometry is relative to the parent, so only siblings can be compared; buttons in
            // different frames may have equal coordinates without touching.
            if (other != button && other->parentWidget() == button->parentWidget()) {
                EXPECT_FALSE(button->geometry().intersects(other->geometry()))
                    << button->text().toStdString() << " / " << other->text().toStdString();
            }
        }
    }
    // A page with a smaller minimum height could be squeezed until the lower part of the section
    // is cut off.
    EXPECT_GE(Drive(main).Find<QFrame>("PageFrame", 0)->minimumHeight(),
              Drive(main).Find<QFrame>("ClipboardBody")->geometry().bottom());
}

// The flip is applied to the stored tiles and the box state belongs to the slot. Returning to a
// slot must therefore restore the box without flipping the tiles again, which would undo the
// mirroring.
TEST_F(ClipboardSectionTest, CtrlOneToFourShowTheirSlotsAndEachSlotKeepsItsFlips) {
    // Writes 0x0101, 0x0102 and 0x0103 to columns 4 to 6 of row 2. With distinct words, a mirrored
    // order can be told from the original.
    NumberRow(4, 2, 3, 0x0101);
    CopyFromRoom(4, 2, 3, 1);
    EXPECT_EQ(Drive(Main()).Find<QLabel>("PreviewClip", 0)->width(), 3 * 14);
    Drive(Main()).Find<QCheckBox>("HFlip")->click();
    ASSERT_TRUE(State().Clipboard.HFlip);
    EXPECT_EQ(Clip().ClipTiles[0].Word, 0x0103) << "X flip of 3 columns swaps 0 and 2";
    EXPECT_EQ(Clip().ClipTiles[1].Word, 0x0102);
    EXPECT_EQ(Clip().ClipTiles[2].Word, 0x0101);

    // Ctrl+3 selects the third slot, which has index 2 in the control arrays.
    CtrlDigit(Qt::Key_3);
    EXPECT_TRUE(Drive(Main()).Find<QCheckBox>("ClipboardCopy", 2)->isChecked());
    EXPECT_FALSE(Drive(Main()).Find<QCheckBox>("ClipboardCopy", 0)->isChecked());
    EXPECT_TRUE(Drive(Main())
                    .Find<QFrame>("ClipboardContainer", 2)
                    ->isVisibleTo(Drive(Main()).Find<QFrame>("ClipboardContainerFrame")));
    EXPECT_FALSE(Drive(Main())
                     .Find<QFrame>("ClipboardContainer", 0)
                     ->isVisibleTo(Drive(Main()).Find<QFrame>("ClipboardContainerFrame")));
    EXPECT_FALSE(Drive(Main()).Find<QCheckBox>("HFlip")->isChecked()) << "slot 3 shows its own boxes";
    // Nothing was copied while this slot was active, so it has no columns.
    EXPECT_EQ(ClipColumns(Clip()), 0);

    CtrlDigit(Qt::Key_1);
    EXPECT_TRUE(Drive(Main()).Find<QCheckBox>("ClipboardCopy", 0)->isChecked());
    EXPECT_TRUE(Drive(Main()).Find<QCheckBox>("HFlip")->isChecked());
    EXPECT_EQ(Clip().ClipTiles[0].Word, 0x0103) << "not mirrored a second time";
    // Clicking the checked box leaves it checked and the clip as it was.
    Drive(Main()).Find<QCheckBox>("ClipboardCopy", 0)->click();
    EXPECT_TRUE(Drive(Main()).Find<QCheckBox>("ClipboardCopy", 0)->isChecked());
    EXPECT_EQ(Clip().ClipTiles[0].Word, 0x0103);
}

// A two-column clip is pasted with its second cell switched off: the first cell must be written
// and the tile under the second must survive.
TEST_F(ClipboardSectionTest, ASwitchedOffCellIsNotPasted) {
    NumberRow(4, 2, 2, 0x0111);
    CopyFromRoom(4, 2, 2, 1);
    // Taken as an image because images compare by pixel content, which shows whether the press
    // changed the drawing.
    const QImage before = Drive(Main()).Find<QLabel>("PreviewClip", 0)->pixmap().toImage();
    ClickPreview(1, 0);
    EXPECT_EQ(Clip().ClipMask[1], kClipCellOff);
    EXPECT_NE(Drive(Main()).Find<QLabel>("PreviewClip", 0)->pixmap().toImage(), before)
        << "the cell is marked";
    // The tile under the clip's second cell when pasting at (20, 8), remembered by value before
    // the paste.
    const LevelTile kept = Level().Layer1[Cell(21, 8)];

    Paste(20, 8);
    EXPECT_EQ(Level().Layer1[Cell(20, 8)].Word, 0x0111);
    EXPECT_EQ(Level().Layer1[Cell(21, 8)], kept);

    ClickPreview(1, 0);
    EXPECT_EQ(Clip().ClipMask[1], kClipCellInUse) << "a second press switches it on again";
}

// The mask compares the word already in the room with the typed value, not the word in the clip.
// Normal mode skips cells that hold the value; inverted mode writes only those.
TEST_F(ClipboardSectionTest, MaskedTileDataLeavesCellsOfTheValueAndInvertedWritesOnlyThem) {
    // One target holds the mask value and its neighbour does not, so the two pastes below must end
    // differently.
    Level().Layer1[Cell(10, 4)] = LevelTile{0x8000};
    Level().Layer1[Cell(11, 4)] = LevelTile{0x0001};
    NumberRow(2, 1, 1, 0x0222);
    CopyFromRoom(2, 1, 1, 1);
    Drive(Main()).Find<QCheckBox>("MaskWriteTiles", 0)->click();
    Drive(Main()).Find<QLineEdit>("MaskWriteValue")->clear();
    Drive(Main()).Find<QLineEdit>("MaskWriteValue")->setFocus();
    // Typed as real keys so that the box's own filtering runs: z and g are dropped, and 8, 0, 0, 0
    // remain.
    QTest::keyClicks(Drive(Main()).Find<QLineEdit>("MaskWriteValue"), "80z0g0");
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("MaskWriteValue")->text(), "8000")
        << "only hex digits reach the box";
    EXPECT_EQ(State().Clipboard.Options.MaskWriteValue, "8000");

    Paste(10, 4);
    Paste(11, 4);
    EXPECT_EQ(Level().Layer1[Cell(10, 4)].Word, 0x8000) << "the masked word is left alone";
    EXPECT_EQ(Level().Layer1[Cell(11, 4)].Word, 0x0222);

    // Tile (10, 4) still holds 0x8000 because the masked paste left it alone, so it now serves as
    // the matching target, while 0x0003 at (12, 4) does not match.
    Drive(Main()).Find<QCheckBox>("MaskWriteTiles", 1)->click();
    Level().Layer1[Cell(12, 4)] = LevelTile{0x0003};
    Paste(10, 4);
    Paste(12, 4);
    EXPECT_EQ(Level().Layer1[Cell(10, 4)].Word, 0x0222) << "inverted: only cells of the value";
    EXPECT_EQ(Level().Layer1[Cell(12, 4)].Word, 0x0003);
}

// Checking one option clears the other, but both may be off: unchecking the active one must not
// switch its partner on.
TEST_F(ClipboardSectionTest, TheCopyOptionsExcludeEachOther) {
    Drive(Main()).Find<QCheckBox>("CopyOptions", 0)->click();
    Drive(Main()).Find<QCheckBox>("CopyOptions", 1)->click();
    EXPECT_FALSE(Drive(Main()).Find<QCheckBox>("CopyOptions", 0)->isChecked());
    EXPECT_TRUE(State().Clipboard.Options.BtsOnly);
    EXPECT_FALSE(State().Clipboard.Options.GraphicOnly);
    Drive(Main()).Find<QCheckBox>("CopyOptions", 1)->click();
    EXPECT_FALSE(State().Clipboard.Options.BtsOnly);
    EXPECT_FALSE(Drive(Main()).Find<QCheckBox>("CopyOptions", 0)->isChecked())
        << "unchecking one leaves the other";
}

// Round trip through a file, then two loads that must leave the clip alone: a file of the wrong
// size and a cancelled dialog.
TEST_F(ClipboardSectionTest, SaveClipThenLoadClipGivesTheSameClipAndABadFileIsRefused) {
    NumberRow(6, 3, 4, 0x0301);
    CopyFromRoom(6, 3, 4, 2);
    Drive(Main()).Find<QCheckBox>("HFlip")->click(); // saved in its mirrored order
    ClickPreview(0, 1);                              // switched off: on again after loading
    // A copy by value, since Clip() refers to the live slot, which the next copy and the load
    // overwrite.
    const ClipboardSlot saved = Clip();
    const fs::path file = folder_->Path() / "Files" / "Clipboard" / "two.CLP";
    fs::create_directories(file.parent_path());

    // This scripted answer stays in place, so the load further down gets the same path as the
    // save.
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(file.string()), 0};
    Drive(Main()).Find<QPushButton>("ClipCommand1", 0)->click();
    ASSERT_EQ(fs::file_size(file), kClpFileSize);
    ASSERT_FALSE(dialogs_->Requests.empty());
    EXPECT_EQ(dialogs_->Requests.back().kind, FileDialogRequest::Save);

    // Another clip meanwhile, then the file back.
    State().Housekeeping.IgnoreNextClick = false; // the click that closed the dialog is long gone
    // Replaces the clip with a single tile. Without it the comparisons below would pass even if
    // loading did nothing.
    CopyFromRoom(0, 0, 1, 1);
    Drive(Main()).Find<QPushButton>("ClipCommand1", 1)->click();
    EXPECT_EQ(dialogs_->Requests.back().kind, FileDialogRequest::Open);
    EXPECT_EQ(Clip().ClipTiles, saved.ClipTiles);
    EXPECT_EQ(Clip().ClipBTS, saved.ClipBTS);
    EXPECT_EQ(Clip().ClipPreviewWidth, 4 * 14);
    // The file brings back tiles and BTS but not the switched-off state, so cell (0, 1) is in use
    // again although it was off when saved.
    EXPECT_EQ(Clip().ClipMask[ClipCellIndex(0, 1)], kClipCellInUse);
    // The tiles were stored already mirrored, so the loaded clip starts with its flip box clear
    // and the mirrored order counts as its normal one.
    EXPECT_FALSE(Drive(Main()).Find<QCheckBox>("HFlip")->isChecked());
    EXPECT_EQ(Drive(Main()).Find<QLabel>("PreviewClip", 0)->size(), QSize(4 * 14, 2 * 14));

    // A file of 700 bytes is refused with a message; the clip stays.
    const fs::path shortFile = file.parent_path() / "short.CLP";
    std::ofstream(shortFile, std::ios::binary) << std::string(700, '\x01');
    const ClipboardSlot before = Clip();
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(shortFile.string()), 0};
    // Counted relative to the alerts so far, so that earlier ones do not matter.
    const size_t asked = alerts_->Asked.size();
    Drive(Main()).Find<QPushButton>("ClipCommand1", 1)->click();
    EXPECT_EQ(Clip(), before);
    EXPECT_EQ(alerts_->Asked.size(), asked + 1) << "a message says why";
    // The refused load must not have written to the file either.
    EXPECT_EQ(fs::file_size(shortFile), 700u);

    // Cancel changes nothing.
    dialogs_->Answer.reset();
    Drive(Main()).Find<QPushButton>("ClipCommand1", 1)->click();
    EXPECT_EQ(Clip(), before);
}

// The system's file dialogs: a name typed without an extension is saved as a .CLP file, which
// Load Clip's dialog lists and loads.
TEST_F(ClipboardSectionTest, SaveClipAddsTheClpExtensionToATypedName) {
    NumberRow(6, 3, 3, 0x0301);
    CopyFromRoom(6, 3, 3, 1);
    const ClipboardSlot saved = Clip();
    const fs::path folder = folder_->Path() / "Files" / "Clipboard";
    fs::create_directories(folder);
    // Puts the real dialogs in place of the scripted ones for the rest of this test, because the
    // added extension and the name filter are to be seen in a real QFileDialog.
    program_->Windows.SetFileDialogRunner(std::make_unique<QtFileDialogRunner>());
    // Once the dialog is up: `answer` runs on it, and the dialog must have closed after it.
    const auto whenShown = [](std::function<void(QFileDialog&)> answer) {
        // Must be armed before the click that opens the dialog, since that click does not return
        // until the dialog closes. The zero timer then fires in the dialog's event loop. `answer`
        // is captured by value because whenShown has returned by then.
        QTimer::singleShot(0, [answer] {
            // The program creates the dialog itself, so the test finds it among the visible
            // top-level widgets.
            QFileDialog* dialog = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<QFileDialog*>(widget); shown && shown->isVisible())
                    dialog = shown;
            ASSERT_NE(dialog, nullptr) << "no file dialog is shown";
            answer(*dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                // Closing it by force lets the waiting click return, so the test fails instead of
                // hanging.
                dialog->reject();
            }
        });
    };
    const auto typeName = [](QFileDialog& dialog, const char* name) {
        // The object name of the name box in Qt's own file dialog. A native system dialog has no
        // such child widget, and the check below would fail.
        auto* box = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(box, nullptr);
        QTest::keyClicks(box, name);
        QTest::keyClick(box, Qt::Key_Return);
    };

    whenShown([&](QFileDialog& dialog) { typeName(dialog, "ledge"); });
    QTest::mouseClick(Drive(Main()).Find<QPushButton>("ClipCommand1", 0), Qt::LeftButton);
    // Only the name with the extension may exist; a second file under the bare name would mean
    // that the typed name was used as well.
    EXPECT_FALSE(fs::exists(folder / "ledge"));
    ASSERT_TRUE(fs::exists(folder / "ledge.CLP"));
    EXPECT_EQ(fs::file_size(folder / "ledge.CLP"), kClpFileSize);

    State().Housekeeping.IgnoreNextClick = false;
    // Overwrites the clip so that the load has something to restore.
    CopyFromRoom(0, 0, 1, 1);
    whenShown([&](QFileDialog& dialog) {
        // "Clipboards (*.CLP *.clp)": the patterns between the brackets.
        const QString patterns = dialog.selectedNameFilter().section('(', 1).section(')', 0, 0);
        // From "Clipboards (*.CLP *.clp)" the text between the brackets splits into "*.CLP" and
        // "*.clp". Listing the dialog's folder with them shows which files the dialog would offer.
        const QStringList shown =
            QDir(dialog.directory()).entryList(patterns.split(' ', Qt::SkipEmptyParts), QDir::Files);
        EXPECT_TRUE(shown.contains("ledge.CLP")) << shown.join(", ").toStdString();
        typeName(dialog, "ledge.CLP");
    });
    QTest::mouseClick(Drive(Main()).Find<QPushButton>("ClipCommand1", 1), Qt::LeftButton);
    EXPECT_EQ(Clip().ClipTiles, saved.ClipTiles);
    EXPECT_EQ(Clip().ClipPreviewWidth, 3 * 14);
}

// A right press on a picker tile makes a one-tile brush and switches BTS Only on. The check box
// must show that forced state and still let the user clear it.
TEST_F(ClipboardSectionTest, APickerBrushLeavesBtsOnlyShownAndTheUserCanClearIt) {
    BlockBrushPanel& brush = *Drive(Main()).Find<BlockBrushPanel>("BlockBrushPanel");
    QLabel& special = *brush.Special1[0];
    Send(special, QEvent::MouseMove, {3, 3}, Qt::NoButton, Qt::NoButton);
    Send(special, QEvent::MouseButtonPress, {3, 3}, Qt::RightButton, Qt::RightButton);
    ASSERT_TRUE(State().Clipboard.Options.BtsOnly);
    EXPECT_TRUE(Drive(Main()).Find<QCheckBox>("CopyOptions", 1)->isChecked())
        << "the forced option is in view";
    EXPECT_EQ(Drive(Main()).Find<QLabel>("PreviewClip", 0)->size(), QSize(14, 14));

    brush.VScroll1->setValue(3); // returns the picker; the options stay
    ASSERT_TRUE(State().Clipboard.Options.BtsOnly);
    Drive(Main()).Find<QCheckBox>("CopyOptions", 1)->click();
    EXPECT_FALSE(State().Clipboard.Options.BtsOnly);
}

// Follows one block from the tile table through the clip and the room to the saved level,
// comparing its number at every stage.
TEST_F(ClipboardSectionTest, ATilePickedOnTheTileTableIsPaintedAndSaved) {
    Drive(Main()).Find<QAction>("mnuWindows", 1)->trigger();
    QWidget* table = Windows().LoadedManagedWindowAt(1);
    ASSERT_NE(table, nullptr);
    QWidget* sheet = table->findChild<QWidget*>("MenuPicture1");
    ASSERT_NE(sheet, nullptr);
    // The sheet draws blocks at 32 or 16 pixels, and the click point has to follow that size.
    const int z = State().Geometry.TableTileSize == 32 ? 32 : 16;
    // The centre of the sixth block in the top row: with 16-pixel blocks that is (5 * 16 + 8, 8) =
    // (88, 8).
    const QPoint block5(5 * z + z / 2, z / 2);
    Send(*sheet, QEvent::MouseMove, block5, Qt::NoButton, Qt::NoButton);
    Send(*sheet, QEvent::MouseButtonPress, block5, Qt::LeftButton, Qt::LeftButton);
    Send(*sheet, QEvent::MouseButtonRelease, block5, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(ClipColumns(Clip()), 1);
    // The low ten bits hold the block number; the mask keeps the word's upper bits out of the
    // comparison.
    EXPECT_EQ(Clip().ClipTiles[0].Word & 0x3FF, 5);
    EXPECT_EQ(Drive(Main()).Find<QLabel>("PreviewClip", 0)->size(), QSize(14, 14));

    Paste(7, 9);
    EXPECT_EQ(Level().Layer1[Cell(7, 9)].Word & 0x3FF, 5);
    // Set before the trigger, because an alert raised by the save is answered while the trigger is
    // still running.
    alerts_->Buttons[1] = AlertButton::OK;
    Drive(Main()).Find<QAction>("mnuSaveRoom")->trigger();
    EXPECT_FALSE(RoomHoldsEdits(State()));
    // Reads the level back from what was saved, not from the room in memory, which already held
    // the block after the paste.
    EXPECT_EQ(SavedLevel().Layer1.at(Cell(7, 9)).Word & 0x3FF, 5);
}

} // namespace
