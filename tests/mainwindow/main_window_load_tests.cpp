/*
 * Checks the state a started program is in before a test opens any ROM: the level editor's
 * markers, the menus' check marks and enabled states, and the page options. The fixture starts a
 * program of its own for each test and stops its housekeeping tick, so what a test reads is what
 * start-up left or what the test itself clicked. Main window controls are looked up by object name
 * and index, so a renamed control fails here.
 */
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>

#include "leveleditor/LevelEditor.h"
#include "main_window_fixture.h"
#include "support/main_window_driver.h"

using MainWindowLoad = MainWindowTest;

TEST_F(MainWindowLoad, CreatesOneMarkerPerEnemyAndPlmEntry) {
    LevelEditor& editor = Windows().LevelEditorWindow();
    ASSERT_EQ(editor.EnemyBox.size(), 32u);
    ASSERT_EQ(editor.EnemyIndexInfo.size(), 32u);
    ASSERT_EQ(editor.PLMBox.size(), 40u);
    ASSERT_EQ(editor.PLMIndexInfo.size(), 40u);
    // The last entry of each list proves the numbering is hexadecimal and starts at zero: entry 31
    // reads $1F, entry 39 reads $27.
    EXPECT_EQ(editor.EnemyBox[31]->toolTip(), "Enemy Index $1F");
    EXPECT_EQ(editor.EnemyIndexInfo[31]->text(), "$1F");
    EXPECT_EQ(editor.PLMBox[39]->toolTip(), "PLM Index $27");
    EXPECT_EQ(editor.PLMIndexInfo[39]->text(), "$27");
    EXPECT_EQ(editor.EnemyBox[10]->property("Index").toInt(), 10);
    // No marker is in use before a room is loaded.
    for (QLabel* marker : editor.EnemyBox)
        EXPECT_FALSE(marker->isEnabled());
}

TEST_F(MainWindowLoad, TheCursorBoxLiesAboveTheMarkers) {
    LevelEditor& editor = Windows().LevelEditorWindow();
    // Qt keeps child widgets in stacking order, so the last child is the one drawn on top.
    const QObjectList& onCanvas = editor.RoomLevel->children();
    EXPECT_EQ(onCanvas.last(), editor.Target[1]);
}

TEST_F(MainWindowLoad, StartsWithItsCaptionMenusAndFirstPage) {
    EXPECT_EQ(Main().windowTitle(), " Vorna Ko");
    EXPECT_TRUE(Main().isVisible());
    EXPECT_TRUE(Drive(Main()).Find<QMenu>("mnuMainHelp")->isEnabled());
    EXPECT_FALSE(State().IsLoading);
    EXPECT_FALSE(State().ReopenAtStart); // no ROM was reopened
    // Items 0 to 5 start checked, 6 to 10 unchecked.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(Drive(Main()).Find<QAction>("mnuLayers", i)->isChecked(), i <= 5) << "Layers item " << i;
    EXPECT_EQ(Main().findChild<QAction*>("mnuSaveRoom"), Drive(Main()).Find<QAction>("mnuSaveRoom"));
    EXPECT_EQ(Main().findChild<QMenu*>("mnuMainWindow"), Drive(Main()).Find<QMenu>("mnuMainWindow"));
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuSwitchView")->isEnabled());
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuApplyLastPatch")->isVisible());
}

TEST_F(MainWindowLoad, CheckMarkItemsToggleOnlyThroughTheirHandler) {
    // (It starts as the settings left it: on for a fresh install.)
    const bool before = Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked();
    // Triggering a checkable action flips it by itself. If the handler flipped it too, the two
    // would cancel out and the mark would not change.
    Drive(Main()).Find<QAction>("mnuSaveWarning")->trigger();
    EXPECT_NE(Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked(), before);
    Drive(Main()).Find<QAction>("mnuSaveWarning")->trigger();
    EXPECT_EQ(Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked(), before);
    Drive(Main()).Find<QAction>("mnuPaletteType", 2)->trigger();
    Drive(Main()).Find<QAction>("mnuPaletteType", 2)->trigger(); // a radio item stays chosen
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuPaletteType", 0)->isChecked());
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuPaletteType", 2)->isChecked());
}

TEST_F(MainWindowLoad, ThePageOptionsSwitchPages) {
    // Page 2 comes first so that the click on option 0 has a real change to make.
    Drive(Main()).Find<QRadioButton>("PageOption", 2)->click();
    EXPECT_EQ(Drive(Main()).Find<QStackedWidget>("RFContainer")->currentIndex(), 2);
    Drive(Main()).Find<QRadioButton>("PageOption", 0)->click();
    EXPECT_EQ(Drive(Main()).Find<QStackedWidget>("RFContainer")->currentIndex(), 0);
    EXPECT_EQ(Drive(Main()).Find<QRadioButton>("PageOption", 1)->text(), "Room MDB");
}
