// Every window the menus open on the sample, shown as the user shows it: each caption of a label,
// button, check box, option button and frame fits the room its widget gives it in the font in
// use, each control lies inside its window, and no sibling covers a control.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "document/AppState.h"
#include "layout_check.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "objects/PLMForm.h"
#include "objects/SpeciesForm.h"
#include "room/level_data.h"
#include "room/plm_list.h"
#include "special/SaveEditor.h"
#include "special/load_stations.h"
#include "support/program_fixture.h"
#include "support/sample_rom_door_editor.h"
#include "support/sample_rom_plm_headers.h"
#include "widgets/control_habits.h"

namespace {

class EveryWindowLayout : public SampleProgramTest {
  protected:
    void SetUp() override {
        Prepare({}, "Sample.sfc", [](SampleRom& rom) { AddDoorEditorDoors(rom); });
        Start();
        alerts_->Buttons[11] = AlertButton::OK; // the PAL question
        OpenThroughMenu(romPath_);
        // The 3x2 room: it has enemies, PLMs and the door editor's doors.
        SetListIndex(*Main().MDBCombo, 1, [this] { Main().MDBCombo_Click(); });
        ASSERT_TRUE(State().Room.HasRoom);
        State().Housekeeping.IgnoreNextClick = false;
    }

    static void ExpectTidy(QWidget& window, const std::string& what) {
        ProcessEvents();
        const std::vector<std::string> problems = LayoutProblems(window);
        EXPECT_TRUE(problems.empty()) << what << " (" << window.windowTitle().toStdString() << "):\n"
                                      << JoinLines(problems);
    }

    // Checks the modal window that `open` brings up, while it is up, and closes it. The menus
    // that lead to it run events of their own, so the check waits for the window to be up.
    void ExpectTidyModal(const std::string& what, const std::function<void()>& open,
                         const std::function<void(QDialog&)>& alsoCheck = {}) {
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            poll.stop();
            seen = true;
            ExpectTidy(*dialog, what);
            if (alsoCheck) alsoCheck(*dialog);
            dialog->reject();
        });
        poll.start(0);
        // A window that never comes up, or does not close, must not hold the test.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
        });
        guard.start(10000);
        open();
        poll.stop();
        EXPECT_TRUE(seen) << what << " did not open";
        ProcessEvents();
    }

    // A right press on a marker of the level editor, as the user opens an object's editor.
    static void RightClick(QWidget* marker) {
        ASSERT_TRUE(marker->isEnabled());
        const QPointF at(2, 2);
        QMouseEvent move(QEvent::MouseMove, at, marker->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(marker, &move);
        QMouseEvent press(QEvent::MouseButtonPress, at, marker->mapToGlobal(at), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(marker, &press);
    }

    void ShowLevelEditor() {
        if (!Main().mnuWindows[0]->isChecked())
            ChooseFromMenus(Main(), {Main().mnuMainWindow}, Main().mnuWindows[0]);
        ASSERT_TRUE(Editor().isVisible());
    }
};

TEST_F(EveryWindowLayout, TheMainWindowsPages) {
    for (int page = 0; page < static_cast<int>(Main().PageOption.size()); ++page) {
        QTest::mouseClick(Main().PageOption[static_cast<size_t>(page)], Qt::LeftButton);
        ExpectTidy(Main(), "page " + Main().PageOption[static_cast<size_t>(page)]->text().toStdString());
    }
}

TEST_F(EveryWindowLayout, TheWindowsOfTheWindowsMenu) {
    for (int i = 0; i < static_cast<int>(Main().mnuWindows.size()); ++i) {
        QAction* item = Main().mnuWindows[static_cast<size_t>(i)];
        if (item->isSeparator()) continue;
        if (!item->isChecked()) ChooseFromMenus(Main(), {Main().mnuMainWindow}, item);
        QWidget* window = Windows().LoadedManagedWindowAt(i);
        ASSERT_NE(window, nullptr) << item->text().toStdString();
        ASSERT_TRUE(window->isVisible()) << item->text().toStdString();
        ExpectTidy(*window, item->text().toStdString());
    }
}

TEST_F(EveryWindowLayout, TheSpecialEditors) {
    for (QAction* item : Main().mnuSpecialEditors->actions()) {
        if (item->isSeparator() || !item->isVisible()) continue;
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        ChooseFromMenus(Main(), {Main().mnuMainWindow, Main().mnuSpecialEditors}, item);
        QWidget* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible()) shown = w;
        ASSERT_NE(shown, nullptr) << item->text().toStdString();
        ExpectTidy(*shown, item->text().toStdString());
        shown->close();
        ProcessEvents();
    }
}

TEST_F(EveryWindowLayout, TheEnemyEditorOnEachOfItsPages) {
    ShowLevelEditor();
    ExpectTidyModal(
        "enemy editor", [this] { RightClick(Editor().EnemyBox[1]); },
        [](QDialog& dialog) {
            auto& form = dynamic_cast<SpeciesForm&>(dialog);
            for (QPushButton* page : form.EnemyAIPage) {
                QTest::mouseClick(page, Qt::LeftButton);
                ExpectTidy(form, "enemy editor, AI page " + page->text().toStdString());
            }
            for (QPushButton* page : form.EnemyExtraPage) {
                QTest::mouseClick(page, Qt::LeftButton);
                ExpectTidy(form, "enemy editor, page " + page->text().toStdString());
            }
        });
}

TEST_F(EveryWindowLayout, ThePLMEditor) {
    ShowLevelEditor();
    ExpectTidyModal("PLM editor", [this] { RightClick(Editor().PLMBox[0]); });
}

// Opened for the station of a save-station PLM, the station editor shows the row that its bottom
// buttons uncover.
TEST_F(EveryWindowLayout, TheStationEditorOpenedFromAStationPLM) {
    ShowLevelEditor();
    auto& plms = State().Room.PLMs.Entries;
    ASSERT_GE(plms.size(), 2u);
    plms[0].Id = kSamplePlmSave;
    plms[0].RomId = PLMIdToRom(kSamplePlmSave, State().Rom.IsPal);
    plms[0].Parameter = 0x0003;
    plms[1].Id = kSaveStationPlmId;
    plms[1].RomId = PLMIdToRom(kSaveStationPlmId, State().Rom.IsPal);
    int shown = 0;
    SaveEditorShownHook() = [&](SaveEditor& editor) {
        ++shown;
        EXPECT_TRUE(editor.PlmButtonShown());
        ExpectTidy(editor, "station editor of a PLM");
        editor.close();
    };
    ExpectTidyModal(
        "PLM editor of a station", [this] { RightClick(Editor().PLMBox[0]); },
        [](QDialog& dialog) {
            QTest::mouseClick(dynamic_cast<PLMForm&>(dialog).EditPLMSave, Qt::LeftButton);
        });
    SaveEditorShownHook() = nullptr;
    EXPECT_EQ(shown, 1);
}

TEST_F(EveryWindowLayout, TheDoorEditor) {
    ShowLevelEditor();
    // A door tile of door 1 under the cursor; Ctrl+D opens its editor.
    LevelData& level = State().Room.Room.Level;
    level.Layer1[1].SetType(BlockType::Door);
    level.BTS[1] = 1;
    State().LevelView.CursorTileIndex = 1;
    const int size = State().Geometry.TileSize;
    Editor().Target[1]->setGeometry(size, 0, size, size);
    ExpectTidyModal(
        "door editor",
        [this] {
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, Qt::Key_D, Qt::ControlModifier);
                QApplication::sendEvent(Editor().RoomLevel, &event);
            }
        },
        [](QDialog& dialog) {
            // A small tool window of a fixed size.
            EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
            EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
            EXPECT_LE(dialog.width(), 640);
            EXPECT_LE(dialog.height(), 480);
        });
}

TEST_F(EveryWindowLayout, TheLevelEditorSizeDialog) {
    ShowLevelEditor();
    auto* view = Main().findChild<QMenu*>("mnuViewSettings");
    auto* sizes = Main().findChild<QMenu*>("mnuLevelSizeMenu");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(sizes, nullptr);
    ExpectTidyModal("level editor size dialog", [&] {
        ChooseFromMenus(Main(), {Main().mnuMainPreferences, view, sizes}, Main().mnuLevelSize[4]);
    });
}

} // namespace
