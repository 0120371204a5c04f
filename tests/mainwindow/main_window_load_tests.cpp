#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>

#include "leveleditor/LevelEditor.h"
#include "main_window_fixture.h"

using MainWindowLoad = MainWindowTest;

TEST_F(MainWindowLoad, CreatesOneMarkerPerEnemyAndPlmEntry) {
    LevelEditor& editor = Windows().LevelEditorWindow();
    ASSERT_EQ(editor.EnemyBox.size(), 32u);
    ASSERT_EQ(editor.EnemyIndexInfo.size(), 32u);
    ASSERT_EQ(editor.PLMBox.size(), 40u);
    ASSERT_EQ(editor.PLMIndexInfo.size(), 40u);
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
    const QObjectList& onCanvas = editor.RoomLevel->children();
    EXPECT_EQ(onCanvas.last(), editor.Target[1]);
}

TEST_F(MainWindowLoad, StartsWithItsCaptionMenusAndFirstPage) {
    EXPECT_EQ(Main().windowTitle(), " Vorna Ko");
    EXPECT_TRUE(Main().isVisible());
    EXPECT_TRUE(Main().mnuMainHelp->isEnabled());
    EXPECT_FALSE(State().IsLoading);
    EXPECT_FALSE(State().ReopenAtStart); // no ROM was reopened
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(Main().mnuLayers[i]->isChecked(), i <= 5) << "Layers item " << i;
    EXPECT_EQ(Main().findChild<QAction*>("mnuSaveRoom"), Main().mnuSaveRoom);
    EXPECT_EQ(Main().findChild<QMenu*>("mnuMainWindow"), Main().mnuMainWindow);
    EXPECT_FALSE(Main().mnuSwitchView->isEnabled());
    EXPECT_FALSE(Main().mnuApplyLastPatch->isVisible());
}

TEST_F(MainWindowLoad, CheckMarkItemsToggleOnlyThroughTheirHandler) {
    // (It starts as the settings left it: on for a fresh install.)
    const bool before = Main().mnuSaveWarning->isChecked();
    Main().mnuSaveWarning->trigger();
    EXPECT_NE(Main().mnuSaveWarning->isChecked(), before);
    Main().mnuSaveWarning->trigger();
    EXPECT_EQ(Main().mnuSaveWarning->isChecked(), before);
    Main().mnuPaletteType[2]->trigger();
    Main().mnuPaletteType[2]->trigger(); // a radio item stays chosen
    EXPECT_FALSE(Main().mnuPaletteType[0]->isChecked());
    EXPECT_TRUE(Main().mnuPaletteType[2]->isChecked());
}

TEST_F(MainWindowLoad, ThePageOptionsSwitchPages) {
    Main().PageOption[2]->click();
    EXPECT_EQ(Main().RFContainer->currentIndex(), 2);
    Main().PageOption[0]->click();
    EXPECT_EQ(Main().RFContainer->currentIndex(), 0);
    EXPECT_EQ(Main().PageOption[1]->text(), "Room MDB");
}
