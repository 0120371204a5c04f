// The door editor: opened from the level editor's Ctrl+D and the main window's door options,
// the field rules as typed and as the window fills them, linking saved doors, and saving the
// room's doors with the ROM file checked whole afterwards.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <functional>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "objects/DoorForm1.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_door_editor.h"
#include "support/sample_rom_rooms.h"
#include "support/typing.h"
#include "widgets/control_habits.h"

namespace {

constexpr int64_t kDoor1Pc = 0x018A2C;

class DoorEditorWindow : public SampleProgramTest {
  protected:
    void Open() {
        OpenSample({.romFileName = "Sample.sfc", .change = [](SampleRom& rom) { AddDoorEditorDoors(rom); }});
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
        ASSERT_TRUE(State().Document.Room().HasRoom);
        ASSERT_EQ(State().Document.Room().Doors.DoorCount(), static_cast<size_t>(kDoorEditorDoorCount));
        // Door tiles on the room's first row: BTS 0, 1, 2 and 5 in columns 1 to 4.
        LevelData& level = State().Document.RoomInPlace().Room.Level;
        const int bts[] = {0, 1, 2, 5};
        for (int i = 0; i < 4; ++i) {
            level.Layer1[static_cast<size_t>(i + 1)].SetType(BlockType::Door);
            level.BTS[static_cast<size_t>(i + 1)] = static_cast<uint8_t>(bts[i]);
        }
        level.Layer1[0].SetType(BlockType::Air);
    }
    // Runs `drive` on the door editor that Ctrl+D opens with the cursor on `cell`; false when
    // no editor opened.
    bool CtrlD(int cell, const std::function<void(DoorForm1&)>& drive) {
        bool opened = false;
        Main().SetDoorEditorHook([&](DoorForm1& form) {
            opened = true;
            form.show();
            drive(form);
        });
        State().Document.SetCursorTile(cell);
        const int width = State().Geometry.RoomWidthTiles;
        State().Document.SetSelection(TileBox{cell % width, cell / width, 1, 1});
        Press(Qt::Key_D);
        Main().SetDoorEditorHook({});
        return opened;
    }
    // The main window's door option 2, which does not check the tile.
    void FromMenu(int cell, const std::function<void(DoorForm1&)>& drive) {
        Main().SetDoorEditorHook([&](DoorForm1& form) {
            form.show();
            drive(form);
        });
        State().Document.SetCursorTile(cell);
        Main().mnuDoorPopOptions_Click(2);
        Main().SetDoorEditorHook({});
    }
    void Press(Qt::Key key) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::ControlModifier);
            QApplication::sendEvent(Editor().RoomLevel, &event);
        }
    }
    static QStringList Fields(const DoorForm1& form) {
        QStringList texts;
        for (QLineEdit* box : form.DoorProp1)
            texts << box->text();
        return texts;
    }
    static int Checked(const DoorForm1& form) {
        for (int i = 0; i < 4; ++i)
            if (form.Door1[static_cast<size_t>(i)]->isChecked()) return i;
        return -1;
    }
    static QString Picture(const DoorForm1& form) { return form.Bubble1->property("PictureName").toString(); }
    std::vector<uint8_t> RomFile() const { return ReadFile(romPath_); }
    int64_t FileOffset(int64_t pc) const { return program_->State.Rom.RomBase - 1 + pc; }
};

TEST_F(DoorEditorWindow, OpeningSelectsTheDoorOfTheCursorTileAndKeepsItsStoredFields) {
    Open();
    // Another tile type: the main window's path opens door 0.
    FromMenu(0, [](DoorForm1& form) {
        EXPECT_EQ(form.windowTitle(), " Door Editor");
        EXPECT_EQ(form.DoorList1->currentRow(), 0);
        EXPECT_EQ(form.DoorList1->count(), kDoorEditorDoorCount);
        EXPECT_EQ(form.DoorList1->item(1)->text(), "Door $01 - $8A2C");
        // "00": Right, the open picture 0, the stored caps and distance untouched.
        EXPECT_EQ(Fields(form), (QStringList{"8000", "40", "00", "1E", "06", "01", "00", "1234", "0000"}));
        EXPECT_EQ(Checked(form), 0);
        EXPECT_EQ(Picture(form), "vorna_no_bubble_0.gif");
        EXPECT_EQ(form.BubbleTag(), "0");
    });
    EXPECT_TRUE(CtrlD(2, [](DoorForm1& form) {
        EXPECT_EQ(form.DoorList1->currentRow(), 1);
        EXPECT_EQ(form.DoorProp1[2]->text(), "05");
        EXPECT_EQ(form.DoorProp1[7]->text(), "0123");
        EXPECT_EQ(Checked(form), 1);
        EXPECT_EQ(Picture(form), "vorna_bubble_1.gif");
        EXPECT_EQ(form.BubbleTag(), "1");
    }));
    EXPECT_TRUE(CtrlD(3, [](DoorForm1& form) { EXPECT_EQ(form.DoorList1->currentRow(), 2); }));
    // BTS 5 lies past the four doors: Ctrl+D refuses, the menu path shows door 0.
    EXPECT_FALSE(CtrlD(4, [](DoorForm1&) {}));
    FromMenu(4, [](DoorForm1& form) { EXPECT_EQ(form.DoorList1->currentRow(), 0); });
}

TEST_F(DoorEditorWindow, TypedFieldsFollowTheThreeRules) {
    Open();
    FromMenu(0, [this](DoorForm1& form) {
        // One digit changes nothing; the second re-derives both caps.
        TypeInto(form.DoorProp1[5], "0");
        EXPECT_EQ(form.DoorProp1[3]->text(), "1E");
        TypeInto(form.DoorProp1[5], "03");
        EXPECT_EQ(form.DoorProp1[3]->text(), "3E");
        EXPECT_EQ(form.DoorProp1[4]->text(), "06");
        // Screens 02/01, Up.
        TypeInto(form.DoorProp1[5], "02");
        TypeInto(form.DoorProp1[6], "01");
        form.Door1[3]->click();
        EXPECT_EQ(Fields(form).mid(2, 6), (QStringList{"03", "26", "1D", "02", "01", "01C0"}));
        EXPECT_EQ(Picture(form), "vorna_no_bubble_3.gif");
        // Right sets 8000 over 01C0.
        form.Door1[0]->click();
        EXPECT_EQ(Fields(form).mid(2, 6), (QStringList{"00", "22", "16", "02", "01", "8000"}));
        // Typing "06" over Right selects Down and applies its rule, with the closing picture.
        TypeInto(form.DoorProp1[2], "06");
        EXPECT_EQ(Checked(form), 2);
        EXPECT_EQ(form.BubbleTag(), "1");
        EXPECT_EQ(Fields(form).mid(2, 6), (QStringList{"06", "26", "12", "02", "01", "8000"}));
        EXPECT_EQ(Picture(form), "vorna_bubble_2.gif");
        // The picture toggles "06" and "02"; Up with the flag set gives 07.
        QTest::mouseClick(form.Bubble1, Qt::LeftButton);
        EXPECT_EQ(form.DoorProp1[2]->text(), "02");
        EXPECT_EQ(Picture(form), "vorna_no_bubble_2.gif");
        QTest::mouseClick(form.Bubble1, Qt::LeftButton);
        EXPECT_EQ(form.DoorProp1[2]->text(), "06");
        form.Door1[3]->click();
        EXPECT_EQ(form.DoorProp1[2]->text(), "07");
        // Another door asks; No gives the edits up, and back they are gone.
        alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::No;
        form.DoorList1->setCurrentRow(1);
        emit form.DoorList1->itemClicked(form.DoorList1->item(1));
        form.DoorList1->setCurrentRow(0);
        emit form.DoorList1->itemClicked(form.DoorList1->item(0));
        EXPECT_EQ(Fields(form), (QStringList{"8000", "40", "00", "1E", "06", "01", "00", "1234", "0000"}));
        EXPECT_EQ(Checked(form), 0);
    });
}

TEST_F(DoorEditorWindow, VariantRomOptionsSetOneCapOnly) {
    Open();
    DoorEditorContext context;
    context.Saved = &State().SavedDoorList;
    context.Rom = &State().Rom;
    context.VariantLayout = true;
    DoorForm1 form(context);
    form.show();
    TypeInto(form.DoorProp1[5], "02");
    TypeInto(form.DoorProp1[6], "01");
    const QString capX = form.DoorProp1[3]->text();
    form.Door1[3]->click();
    EXPECT_EQ(form.DoorProp1[3]->text(), capX);
    EXPECT_EQ(form.DoorProp1[4]->text(), "1D");
    form.Door1[1]->click();
    EXPECT_EQ(form.DoorProp1[3]->text(), "2D");
}

TEST_F(DoorEditorWindow, LinkCopiesTheSavedDoorAndClearEmptiesTheListForLaterOpenings) {
    Open();
    FromMenu(0, [](DoorForm1& form) {
        EXPECT_EQ(form.CloneDoorList1->count(), 0);
        form.TransferClone->click();
        EXPECT_EQ(Fields(form), (QStringList{"0000", "00", "00", "00", "00", "00", "00", "0000", "0000"}));
        EXPECT_EQ(Checked(form), 0);
    });
    // Ctrl+C on a screen-edge tile saves a door leading here.
    State().Document.SetCursorTile(1);
    Main().mnuDoorPopOptions_Click(0);
    ASSERT_EQ(State().SavedDoorList.Items.size(), 2u);
    const DoorEntry saved = State().SavedDoorList.Items[1].Door;
    FromMenu(0, [&](DoorForm1& form) {
        ASSERT_EQ(form.CloneDoorList1->count(), 1);
        EXPECT_EQ(form.CloneDoorList1->currentRow(), 0);
        form.TransferClone->click();
        EXPECT_EQ(HexValue(form.DoorProp1[0]->text().toStdString()), saved.RoomId);
        EXPECT_EQ(HexValue(form.DoorProp1[2]->text().toStdString()), saved.Direction);
        EXPECT_EQ(Checked(form), saved.Direction & 3);
        EXPECT_EQ(HexValue(form.DoorProp1[7]->text().toStdString()), saved.DistanceToSpawn);
        form.ClearClones->click();
        EXPECT_EQ(form.CloneDoorList1->count(), 0);
    });
    FromMenu(0, [](DoorForm1& form) { EXPECT_EQ(form.CloneDoorList1->count(), 0); });
}

TEST_F(DoorEditorWindow, SaveWritesTheShownDoorOnlyAndCloses) {
    Open();
    const std::vector<uint8_t> before = RomFile();
    FromMenu(0, [](DoorForm1& form) {
        form.cmdSaveDoors->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    });
    EXPECT_EQ(RomFile(), before) << "a save without edits writes what the ROM holds";
    EXPECT_TRUE(CtrlD(2, [](DoorForm1& form) {
        TypeInto(form.DoorProp1[8], "FFFF");
        form.cmdSaveDoors->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }));
    std::vector<uint8_t> expected = before;
    expected[static_cast<size_t>(FileOffset(kDoor1Pc + 10))] = 0xFF;
    expected[static_cast<size_t>(FileOffset(kDoor1Pc + 11))] = 0xFF;
    const std::vector<uint8_t> after = RomFile();
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], expected[i]) << "file offset " << std::hex << i;
    EXPECT_EQ(State().Document.Room().Doors.RoomDoors[1].AsmPointer, 0xFFFF);
}

// Enter in a box is the box's: a half-typed value is neither saved nor does the window close.
TEST_F(DoorEditorWindow, EnterInABoxNeitherSavesNorCloses) {
    Open();
    const std::vector<uint8_t> before = RomFile();
    const DoorEntry door = State().Document.Room().Doors.RoomDoors[1];
    EXPECT_TRUE(CtrlD(2, [](DoorForm1& form) {
        for (int field : {8, 0, 3}) {
            QLineEdit* box = form.DoorProp1[static_cast<size_t>(field)];
            TypeInto(box, "1A");
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_TRUE(form.isVisible()) << field;
            EXPECT_EQ(form.result(), 0) << field;
            EXPECT_EQ(box->text(), "1A") << field;
        }
        QTest::keyClick(form.CloneDoor1[1], Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
    }));
    EXPECT_EQ(RomFile(), before);
    EXPECT_EQ(State().Document.Room().Doors.RoomDoors[1], door);
}

// Edit, save, and open the editor again on the room as read anew: the door shows the edit, and
// the whole file differs from the original only in the edited field's bytes.
TEST_F(DoorEditorWindow, EditSaveAndReopenChangesOnlyTheEditedField) {
    Open();
    const std::vector<uint8_t> before = RomFile();
    EXPECT_TRUE(CtrlD(2, [](DoorForm1& form) {
        TypeInto(form.DoorProp1[7], "0456");
        form.cmdSaveDoors->click();
    }));
    SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1,
                 [this] { Main().MDBCombo_Click(); }); // the room read again
    FromMenu(0, [](DoorForm1& form) {
        form.DoorList1->scrollToItem(form.DoorList1->item(1)); // as the user brings the row into view
        QTest::mouseClick(form.DoorList1->viewport(), Qt::LeftButton, {},
                          form.DoorList1->visualItemRect(form.DoorList1->item(1)).center());
        EXPECT_EQ(form.DoorProp1[7]->text(), "0456");
    });
    std::vector<uint8_t> expected = before;
    expected[static_cast<size_t>(FileOffset(kDoor1Pc + 8))] = 0x56;
    expected[static_cast<size_t>(FileOffset(kDoor1Pc + 9))] = 0x04;
    EXPECT_EQ(RomFile(), expected);
}

// The image cut short before the door: the save is refused with that reason, the window and
// its edit stay, and nothing is written.
TEST_F(DoorEditorWindow, RefusedSaveKeepsTheWindowAndItsEdits) {
    Open();
    std::vector<std::string> log;
    DoorEditorContext context;
    context.Saved = &State().SavedDoorList;
    context.Rom = &State().Rom;
    context.RoomPc = HexValue(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText().toStdString());
    context.Log = [&log](const std::string& line) { log.push_back(line); };
    DoorForm1 form(context);
    form.show();
    TypeInto(form.DoorProp1[8], "FFFF");
    std::vector<uint8_t> cut = RomFile();
    cut.resize(static_cast<size_t>(FileOffset(kDoorEditorEntriesPc)));
    WriteFileBytes(romPath_, cut);
    form.cmdSaveDoors->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.DoorProp1[8]->text(), "FFFF");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with("Doors not saved: ")) << log[0];
    EXPECT_NE(log[0].find("past the end of the image"), std::string::npos) << log[0];
    EXPECT_EQ(RomFile(), cut);
    EXPECT_EQ(State().Document.Room().Doors.RoomDoors[0].AsmPointer, 0x0000);
}

// One field typed, then Escape: the question. No closes the window and writes nothing, Cancel
// keeps the window and the field, Yes writes the door as "Save" does and closes; Escape with no
// edit asks nothing.
TEST_F(DoorEditorWindow, EscapeAfterAnEditAsksAndDoesAsAnswered) {
    Open();
    const std::vector<uint8_t> before = RomFile();
    std::vector<uint8_t> expected = before;
    expected[static_cast<size_t>(FileOffset(kDoor1Pc + 8))] = 0x56;
    expected[static_cast<size_t>(FileOffset(kDoor1Pc + 9))] = 0x04;
    struct Step {
        AlertButton answer;
        bool staysOpen;
        bool written;
    };
    for (const Step& step : {Step{AlertButton::No, false, false}, Step{AlertButton::Cancel, true, false},
                             Step{AlertButton::Yes, false, true}}) {
        SCOPED_TRACE(static_cast<int>(step.answer));
        alerts_->Buttons[kSaveWindowChangesQuestion] = step.answer;
        alerts_->Asked.clear();
        EXPECT_TRUE(CtrlD(2, [&](DoorForm1& form) {
            TypeInto(form.DoorProp1[7], "0456");
            QTest::keyClick(&form, Qt::Key_Escape);
            EXPECT_EQ(alerts_->Count(kSaveWindowChangesQuestion), 1);
            EXPECT_EQ(alerts_->Texts.back(), "Save Door Editor changes?");
            EXPECT_EQ(form.isVisible(), step.staysOpen);
            if (step.staysOpen) {
                EXPECT_EQ(form.DoorProp1[7]->text(), "0456");
            }
        }));
        EXPECT_EQ(RomFile(), step.written ? expected : before);
    }
    alerts_->Asked.clear();
    EXPECT_TRUE(CtrlD(2, [](DoorForm1& form) {
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    }));
    EXPECT_EQ(alerts_->Count(kSaveWindowChangesQuestion), 0);
    EXPECT_EQ(RomFile(), expected);
}

// The eight direction pictures the program ships (copied beside the program by the build).
TEST(DoorEditorPictures, ShippedPicturesLoadWithTheirArrow) {
    const QString folder = QString::fromStdString(
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../../Files/Images/").string());
    for (const char* kind : {"vorna_no_bubble_", "vorna_bubble_"})
        for (int d = 0; d < 4; ++d) {
            const QString name = kind + QString::number(d) + ".gif";
            QImage picture(folder + name);
            ASSERT_FALSE(picture.isNull()) << name.toStdString();
            EXPECT_EQ(picture.size(), QSize(32, 32));
            EXPECT_EQ(picture.pixelColor(16, 16) == Qt::white, false) << name.toStdString();
            EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::white)) << name.toStdString();
        }
}

// A bubble picture that cannot even be looked at (a link that leads to itself): the editor
// opens with the drawn bubble instead.
TEST_F(DoorEditorWindow, ABubblePictureThatCannotBeReadIsDrawn) {
    Open();
    const std::filesystem::path picture = folder_->FilePath("Images/vorna_no_bubble_0.gif");
    std::filesystem::remove(picture);
    std::filesystem::create_directories(picture.parent_path());
    std::filesystem::create_symlink(picture.filename(), picture);
    bool shown = false;
    FromMenu(0, [&shown](DoorForm1& form) {
        shown = true;
        EXPECT_EQ(Picture(form), "vorna_no_bubble_0.gif");
        EXPECT_FALSE(form.Bubble1->pixmap().isNull());
    });
    EXPECT_TRUE(shown);
}

} // namespace
