// The view and preference menus of the main window, driven through their items, with the level
// editor showing a sample room.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "document/AppState.h"
#include "document/level_view_model.h"
#include "level_view_fixture.h"
#include "leveleditor/LevelSizeForm1.h"
#include "render/tileset_loader.h"
#include "support/main_window_driver.h"
#include "support/sample_rom_rooms.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"
#include "widgets/window_placement.h"

namespace {

using ViewMenus = LevelViewTest;

// A colour planted in the room picture at (0, 0). If it is still there after a command, the room
// was not drawn again; a redraw paints over it.
constexpr uint32_t kSentinel = 0xFF123456;

// Marks the first `count` markers of a kind in use, as the marker placement does.
void UseMarkers(std::vector<QLabel*>& markers, int count) {
    // Enabled is the flag for a marker in use, and it survives hiding, so it decides which markers
    // come back when their kind is shown again. Marker i is a 16 x 16 box at (16 * i, 32), which
    // the index label test relies on. The count must not exceed the number of markers, as it is
    // not checked.
    for (int i = 0; i < count; ++i) {
        markers[static_cast<size_t>(i)]->setEnabled(true);
        markers[static_cast<size_t>(i)]->move(16 * i, 32);
        markers[static_cast<size_t>(i)]->resize(16, 16);
        markers[static_cast<size_t>(i)]->show();
    }
}

// Counts by isHidden(), which reflects the marker's own state. isVisible() would also depend on
// the windows around it being on screen.
int ShownCount(const std::vector<QLabel*>& markers) {
    int shown = 0;
    for (const QLabel* marker : markers)
        shown += marker->isHidden() ? 0 : 1;
    return shown;
}

// Answers the next modal level size dialog with two texts and a button, once it is up.
void AnswerSizeDialog(const QString& width, const QString& height, int button) {
    // Call this before triggering the item that opens the dialog: the trigger blocks in the
    // dialog's own event loop, and the zero timer fires from there. The texts are captured by
    // value because this function has returned by then.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<LevelSizeForm1*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->WidthText1->setText(width);
        dialog->HeightText1->setText(height);
        // Button 0 is OK and button 1 is Cancel. The click closes the dialog, which lets the
        // blocked trigger return.
        dialog->cmdOKCancel[button]->click();
    });
}

TEST_F(ViewMenus, MarkerItemsShowAndHideMarkersWithoutARedraw) {
    ShowRoom(kSampleRoom3x2Pc);
    LevelEditor& editor = Editor();
    UseMarkers(editor.PLMBox, 3);
    UseMarkers(editor.EnemyBox, 2);
    Bitmap32& canvas = State().LevelView.View.RoomLevel;
    canvas.SetPixel(0, 0, kSentinel);

    // The items start checked, so the first trigger hides the PLM markers and leaves the enemy
    // markers as they are. Only the widgets change, which is why the planted pixel has to survive.
    Drive(Main()).Find<QAction>("mnuLayers", kPlmsItem)->trigger();
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuLayers", kPlmsItem)->isChecked());
    EXPECT_EQ(ShownCount(editor.PLMBox), 0);
    EXPECT_EQ(ShownCount(editor.EnemyBox), 2);
    Drive(Main()).Find<QAction>("mnuLayers", kPlmsItem)->trigger();
    EXPECT_EQ(ShownCount(editor.PLMBox), 3) << "markers not in use stay hidden";
    Drive(Main()).Find<QAction>("mnuLayers", kEnemiesItem)->trigger();
    EXPECT_EQ(ShownCount(editor.EnemyBox), 0);
    EXPECT_EQ(canvas.Pixel(0, 0), kSentinel) << "the room was not redrawn";

    // Hide All takes away all the markers but leaves layer 1 checked, in line with the rule that
    // the last shown layer cannot be hidden. Since it changes layers too, it redraws, and the
    // planted pixel goes.
    Drive(Main()).Find<QAction>("mnuLayers", kHideAllItem)->trigger();
    EXPECT_EQ(ShownCount(editor.PLMBox) + ShownCount(editor.EnemyBox), 0);
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuLayers", kLayer1Item)->isChecked());
    EXPECT_NE(canvas.Pixel(0, 0), kSentinel) << "Hide All redraws";
    Drive(Main()).Find<QAction>("mnuLayers", kShowAllItem)->trigger();
    EXPECT_EQ(ShownCount(editor.PLMBox), 3);
    EXPECT_EQ(ShownCount(editor.EnemyBox), 2);
    // Show All must check every item from 0 up to the enemies item, including those that Hide All
    // cleared.
    for (int i = 0; i <= kEnemiesItem; ++i)
        EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuLayers", i)->isChecked()) << i;
}

TEST_F(ViewMenus, ARefusedLayerChangeOnlySaysWhy) {
    ShowRoom(kSampleRoom1x1Pc); // no layer 2
    Bitmap32& canvas = State().LevelView.View.RoomLevel;
    canvas.SetPixel(0, 0, kSentinel);
    // A checkable action flips its own check when triggered, so a refusal has to set it back. The
    // reason goes to the end of the editor's title, and the picture is not drawn again.
    Drive(Main()).Find<QAction>("mnuLayers", kLayer1Item)->trigger();
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuLayers", kLayer1Item)->isChecked());
    EXPECT_TRUE(Editor().windowTitle().endsWith(kNoLayer2Status));
    EXPECT_EQ(canvas.Pixel(0, 0), kSentinel);

    // Hiding layer 2 leaves layer 1 alone; then layer 1 cannot go.
    Drive(Main()).Find<QAction>("mnuLayers", kLayer2Item)->trigger();
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuLayers", kLayer2Item)->isChecked());
    // The unlock lifts the rule that one layer must stay. Layer 2 is already off at this point, so
    // the next trigger leaves no layer shown.
    State().LevelView.AllLayersUnlocked = true;
    Drive(Main()).Find<QAction>("mnuLayers", kLayer1Item)->trigger();
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuLayers", kLayer1Item)->isChecked())
        << "unlocked, both may go";
    // Looks at pixel (136, 136), the middle of tile (8, 8) at 16 pixels a tile, well inside the
    // one-screen room.
    EXPECT_EQ(canvas.Pixel(8 * 16 + 8, 8 * 16 + 8), 0xFF000000u) << "no layer shown: a black room";
}

TEST_F(ViewMenus, TileSizesScaleTheCursorBoxesAndNameTheBitmapItem) {
    ShowRoom(kSampleRoom3x2Pc);
    LevelEditor& editor = Editor();
    State().Document.SetSelection(TileBox{0, 0, 2, 1}); // a clip of 2 x 1 tiles
    // Item 2 stands for 32-pixel tiles. The cursor box follows the clip, so 2 x 1 tiles become 64
    // x 32 pixels, and the room picture is 3 screens * 16 tiles * 32 = 1536 pixels wide.
    Drive(Main()).Find<QAction>("mnuLevelTileSize", 2)->trigger();
    EXPECT_EQ(State().Geometry.TileSize, 32);
    EXPECT_EQ(CheckedIndex(Drive(Main()).FindAll<QAction>("mnuLevelTileSize")), 2);
    EXPECT_EQ(editor.Target[1]->size(), QSize(64, 32));
    EXPECT_EQ(Drive(Main()).Find<QAction>("mnuLevelToBitmap", 0)->text(), "Room 32x32");
    EXPECT_EQ(State().LevelView.View.RoomLevel.Width(), 3 * 16 * 32);
    // Item 5 gives 8-pixel tiles, so the same 2 x 1 clip shrinks to 16 x 8. The clip itself is not
    // changed by the tile size.
    Drive(Main()).Find<QAction>("mnuLevelTileSize", 5)->trigger();
    EXPECT_EQ(editor.Target[1]->size(), QSize(16, 8));
}

TEST_F(ViewMenus, FixedAndCustomEditorSizes) {
    ShowRoom(kSampleRoom3x2Pc);
    LevelEditor& editor = Editor();
    // Item 1 is a view of 3 x 2 screens. At 256 pixels a screen that is 768 x 512, with the bars
    // along the bottom and right edges and MapClicker in the corner between them. Each bar adds 17
    // pixels to the editor's size.
    Drive(Main()).Find<QAction>("mnuLevelSize", 1)->trigger();
    EXPECT_EQ(CheckedIndex(Drive(Main()).FindAll<QAction>("mnuLevelSize")), 1);
    EXPECT_EQ(editor.MapHScroll1->width(), 768);
    EXPECT_EQ(editor.MapVScroll1->height(), 512);
    EXPECT_EQ(editor.MapHScroll1->y(), 512);
    EXPECT_EQ(editor.MapVScroll1->x(), 768);
    EXPECT_EQ(editor.MapClicker->pos(), QPoint(768, 512));
    EXPECT_EQ(editor.size(), QSize(768 + 17, 512 + 17));
    EXPECT_EQ(editor.MapHScroll1->maximum(), 0) << "the 3x2 room fits the 3x2 view";
    EXPECT_EQ(Drive(Main()).Find<QAction>("mnuLevelSize", 4)->text(), "Custom");

    // The answer is queued first because the trigger on the next line does not return until the
    // dialog has closed. The 4 x 3 screens then give a view of 1024 x 768.
    AnswerSizeDialog("4", "3", 0);
    Drive(Main()).Find<QAction>("mnuLevelSize", 4)->trigger();
    EXPECT_EQ(State().Preferences.Stored.CustomViewWidth, 4);
    EXPECT_EQ(State().Preferences.Stored.CustomViewHeight, 3);
    EXPECT_EQ(CheckedIndex(Drive(Main()).FindAll<QAction>("mnuLevelSize")), 4);
    EXPECT_EQ(Drive(Main()).Find<QAction>("mnuLevelSize", 4)->text(), "Custom (4x3)");
    EXPECT_EQ(editor.MapHScroll1->width(), 1024);
    EXPECT_EQ(editor.MapVScroll1->height(), 768);
}

// The dialog filled from the keyboard: a click into the width box, Ctrl+A and a digit, Tab to
// the height box, Ctrl+A and a digit, then OK.
TEST_F(ViewMenus, TheSizeDialogIsFilledWithTabAndCtrlA) {
    ShowRoom(kSampleRoom3x2Pc);
    // The stored 2 x 2 differs from the 4 and 3 typed below, so values left over from opening the
    // dialog cannot pass for typed ones.
    State().Preferences.Stored.CustomViewWidth = 2;
    State().Preferences.Stored.CustomViewHeight = 2;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<LevelSizeForm1*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->WidthText1, Qt::LeftButton);
        EXPECT_EQ(dialog->focusWidget(), dialog->WidthText1);
        // The width box holds a single character and opens filled, so a typed digit gets in only
        // by replacing the selected one. Without the selection the 4 would be dropped.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog->focusWidget(), "4");
        EXPECT_EQ(dialog->WidthText1->text(), "4");
        // Keys go to whichever widget the dialog reports as focused, so this step also proves that
        // Tab leads from the width box to the height box.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(dialog->focusWidget(), dialog->HeightText1);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog->focusWidget(), "3");
        QTest::mouseClick(dialog->cmdOKCancel[0], Qt::LeftButton);
        // If OK did not close the dialog, it is rejected here after noting the failure. Otherwise
        // the trigger below would never return and the whole test run would hang.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog->reject();
        }
    });
    Drive(Main()).Find<QAction>("mnuLevelSize", 4)->trigger();
    EXPECT_EQ(State().Preferences.Stored.CustomViewWidth, 4);
    EXPECT_EQ(State().Preferences.Stored.CustomViewHeight, 3);
    EXPECT_EQ(Drive(Main()).Find<QAction>("mnuLevelSize", 4)->text(), "Custom (4x3)");
}

// Enter on a focused button answers as its click does; in a box it types nothing and closes nothing.
TEST_F(ViewMenus, EnterAnswersTheSizeDialogsFocusedButton) {
    ShowRoom(kSampleRoom3x2Pc);
    struct Case {
        int Button; // focused before Enter; -1: the width box
        int16_t Width, Height;
    };
    // Only the width is edited, from 5 to 3. Enter on OK stores 3 x 2, Enter on Cancel keeps 5 x
    // 2, and Enter in the width box leaves the dialog open, after which it is cancelled and 5 x 2
    // stays.
    for (const Case& c : {Case{0, 3, 2}, Case{1, 5, 2}, Case{-1, 5, 2}}) {
        // Reset on every pass, because the OK case stores a width of 3 that would otherwise carry
        // over into the next one.
        State().Preferences.Stored.CustomViewWidth = 5;
        State().Preferences.Stored.CustomViewHeight = 2;
        bool stayedOpen = false;
        // Capturing by reference works because the lambda runs inside the trigger below, while c
        // and stayedOpen are still alive.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<LevelSizeForm1*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->WidthText1->setText("3");
            QWidget* focus =
                c.Button < 0 ? static_cast<QWidget*>(dialog->WidthText1) : dialog->cmdOKCancel[c.Button];
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Return);
            stayedOpen = dialog->isVisible();
            // Closes a dialog that Enter left open, through Cancel so that the edited width is not
            // stored.
            if (stayedOpen) dialog->cmdOKCancel[1]->click();
        });
        Drive(Main()).Find<QAction>("mnuLevelSize", 4)->trigger();
        EXPECT_EQ(stayedOpen, c.Button < 0) << "button " << c.Button;
        EXPECT_EQ(State().Preferences.Stored.CustomViewWidth, c.Width) << "button " << c.Button;
        EXPECT_EQ(State().Preferences.Stored.CustomViewHeight, c.Height) << "button " << c.Button;
    }
}

TEST_F(ViewMenus, CancelOrAZeroSizeChangesNothing) {
    ShowRoom(kSampleRoom3x2Pc);
    // Starts from a known fixed size: item 0 is two screens, or 512 pixels, wide. After each
    // failed custom size, the check mark and the width are compared with this state.
    Drive(Main()).Find<QAction>("mnuLevelSize", 0)->trigger();
    State().Preferences.Stored.CustomViewWidth = 5;
    State().Preferences.Stored.CustomViewHeight = 2;
    // With Cancel, neither typed number may reach the preferences, so the stored width stays 5.
    AnswerSizeDialog("4", "3", 1);
    Drive(Main()).Find<QAction>("mnuLevelSize", 4)->trigger();
    EXPECT_EQ(CheckedIndex(Drive(Main()).FindAll<QAction>("mnuLevelSize")), 0);
    EXPECT_EQ(Editor().MapHScroll1->width(), 512);
    EXPECT_EQ(State().Preferences.Stored.CustomViewWidth, 5);

    AnswerSizeDialog("4", "", 0); // OK with an empty height: stored as 0, the view stays
    Drive(Main()).Find<QAction>("mnuLevelSize", 4)->trigger();
    EXPECT_EQ(State().Preferences.Stored.CustomViewWidth, 4);
    EXPECT_EQ(State().Preferences.Stored.CustomViewHeight, 0);
    EXPECT_EQ(CheckedIndex(Drive(Main()).FindAll<QAction>("mnuLevelSize")), 0);
    // The item's text names a size only when both numbers are usable, so a stored height of 0
    // turns it back into the plain word.
    EXPECT_EQ(Drive(Main()).Find<QAction>("mnuLevelSize", 4)->text(), "Custom");
}

TEST_F(ViewMenus, AStoredCustomSizeIsKeptToOneToNineAtStartUp) {
    State().Preferences.Stored.CustomViewWidth = 0;
    State().Preferences.Stored.CustomViewHeight = 12;
    // While loading, the custom item applies the stored size without asking. No answer is queued
    // here, so a dialog opened at this point would block the test.
    State().IsLoading = true;
    Drive(Main()).Find<QAction>("mnuLevelSize", 4)->trigger();
    State().IsLoading = false;
    // Each number is brought into 1-9 on its own: the width 0 becomes 1 and the height 12 becomes
    // 9. One screen is 256 pixels wide.
    EXPECT_EQ(Drive(Main()).Find<QAction>("mnuLevelSize", 4)->text(), "Custom (1x9)");
    EXPECT_EQ(Editor().MapHScroll1->width(), 256);
    // Nine screens are higher than the screen: the view is as high as the available area leaves.
    const int room = Editor().screen()->availableGeometry().height() - FrameMarginsOf(Editor()).top() -
                     FrameMarginsOf(Editor()).bottom() - Editor().MapHScroll1->height();
    // Nine screens would be 2304 pixels. The smaller of that and the free height is expected, so
    // the check holds on any size of screen.
    EXPECT_EQ(Editor().MapVScroll1->height(), std::min(9 * 256, room));
}

TEST_F(ViewMenus, TheCheckedBrightnessDoesNotReload) {
    ShowRoom(kSampleRoom3x2Pc);
    Drive(Main()).Find<QAction>("mnuLightBulb", 0)->trigger(); // Normal, as the settings leave it
    ASSERT_EQ(CheckedIndex(Drive(Main()).FindAll<QAction>("mnuLightBulb")), 0);
    TilesetData& tileset = State().LevelView.Tileset;
    ASSERT_GT(tileset.DisplayPalette.size(), 2u);
    // A planted colour that only a reload would replace. Choosing the brightness already in use
    // must skip the reload, so the value is still there after the trigger.
    tileset.DisplayPalette[1] = 0x00FEFEFE; // a reload would put the real colour back
    Drive(Main()).Find<QAction>("mnuLightBulb", 0)->trigger();
    EXPECT_EQ(tileset.DisplayPalette[1], 0x00FEFEFEu);

    Drive(Main()).Find<QAction>("mnuLightBulb", 1)->trigger();
    EXPECT_EQ(CheckedIndex(Drive(Main()).FindAll<QAction>("mnuLightBulb")), 1);
    // The menu index and the stored mode are different numbers: item 1 is kept as mode 2.
    EXPECT_EQ(State().Preferences.LightBulbMode, 2);
    // The true palette stays unbrightened, and each displayed colour is worked out from it.
    // Changing modes back and forth therefore does not add one brightening to another.
    for (size_t i = 0; i < tileset.TruePalette.size(); ++i)
        ASSERT_EQ(tileset.DisplayPalette[i], BrightenColour(tileset.TruePalette[i], kLightBulbBright)) << i;
    EXPECT_EQ(State().LevelView.LastTilesetRequest->LightBulbMode, kLightBulbBright);
    // The room is drawn from the brighter tileset.
    const Bitmap32 bright = State().LevelView.View.RoomLevel;
    // Going back to Normal draws the same room again, so any difference from the bright picture
    // comes from the colours alone.
    Drive(Main()).Find<QAction>("mnuLightBulb", 0)->trigger();
    EXPECT_NE(bright.Pixels(), State().LevelView.View.RoomLevel.Pixels());
}

TEST_F(ViewMenus, MarkerBoxesAndIndexLabels) {
    ShowRoom(kSampleRoom3x2Pc);
    LevelEditor& editor = Editor();
    UseMarkers(editor.PLMBox, 2);
    Drive(Main()).Find<QAction>("mnuShowEnemyPLMBox")->trigger();
    EXPECT_EQ(editor.PLMBox[0]->frameShape(), QFrame::Box);
    // No enemy marker was put in use here, yet the last one checked has a frame too: the setting
    // applies to the markers whether or not they are shown.
    EXPECT_EQ(editor.EnemyBox[31]->frameShape(), QFrame::Box);
    Drive(Main()).Find<QAction>("mnuShowEnemyPLMBox")->trigger();
    EXPECT_EQ(editor.PLMBox[0]->frameShape(), QFrame::NoFrame);

    Drive(Main()).Find<QAction>("mnuShowEnemyPLMIndex")->trigger();
    EXPECT_FALSE(editor.PLMIndexInfo[1]->isHidden());
    // Marker 1 stands at (16, 32) and is 16 wide. Its label goes to the right edge, 16 + 16 = 32,
    // and 18 pixels above the top, 32 - 18 = 14.
    EXPECT_EQ(editor.PLMIndexInfo[1]->pos(), QPoint(16 + 16, 32 - 18));
    EXPECT_TRUE(editor.PLMIndexInfo[2]->isHidden()) << "its marker is not shown";
    Drive(Main()).Find<QAction>("mnuShowEnemyPLMIndex")->trigger();
    EXPECT_TRUE(editor.PLMIndexInfo[1]->isHidden());
}

TEST_F(ViewMenus, ShowRoomSizeKeepsTheStatusBehindIt) {
    ShowRoom(kSampleRoom3x2Pc);
    // A fixed measurement replaces the real one, so the title can be compared without depending on
    // the sample room's data.
    Main().Services().SetRoomSizeMeasurer([](bool) { return std::optional<std::string>("$0123"); });
    Drive(Main()).Find<QAction>("mnuShowRoomSize")->trigger();
    ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuShowRoomSize")->isChecked());
    // Taken before any status is set, so it holds just the title and the size. The last check
    // appends the status to it, which fixes the order: title, size, status.
    const std::string sized = State().WindowServices.LevelEditorTitle + State().WindowServices.RoomSizeText;
    ASSERT_NE(State().WindowServices.RoomSizeText, "");
    Main().ShowLevelEditorStatus("       Saved");
    // Switching the size off must remove it from the middle of the title and keep the status that
    // was set while it was showing.
    Drive(Main()).Find<QAction>("mnuShowRoomSize")->trigger();
    EXPECT_EQ(Editor().windowTitle().toStdString(), " Level Editor       Saved");
    Drive(Main()).Find<QAction>("mnuShowRoomSize")->trigger();
    EXPECT_EQ(Editor().windowTitle().toStdString(), sized + "       Saved");
}

TEST_F(ViewMenus, ResetAlertMessagesAsksFirst) {
    // Both masks start non-zero so that clearing them can be seen. Cancel has to leave them alone,
    // and only OK may reset them.
    State().Alerts.AlertSuppressMask = 0x40;
    State().Alerts.AlertAnswerMask = 0x40;
    alerts_->Script = {AlertButton::Cancel};
    Drive(Main()).Find<QAction>("mnuResetWarning")->trigger();
    // The whole list is compared, so this also proves that the question was asked exactly once.
    EXPECT_EQ(alerts_->Asked, std::vector<int>{31});
    EXPECT_EQ(State().Alerts.AlertSuppressMask, 0x40);
    alerts_->Script = {AlertButton::OK};
    Drive(Main()).Find<QAction>("mnuResetWarning")->trigger();
    EXPECT_EQ(State().Alerts.AlertSuppressMask, 0);
    EXPECT_EQ(State().Alerts.AlertAnswerMask, 0);
}

TEST_F(ViewMenus, AlwaysOnTopReachesEveryLoadedWindow) {
    Drive(Main()).Find<QAction>("mnuWindows", 0)->trigger();
    Drive(Main()).Find<QAction>("mnuAlwaysOnTop")->trigger();
    EXPECT_TRUE(Editor().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(Main().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The second trigger must take the flag away again, so the item works as a switch in both
    // directions.
    Drive(Main()).Find<QAction>("mnuAlwaysOnTop")->trigger();
    EXPECT_FALSE(Editor().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(ViewMenus, PreferenceTogglesAreCommandsNow) {
    for (QAction* item :
         {Drive(Main()).Find<QAction>("mnuShowSpecialBTS"), Drive(Main()).Find<QAction>("mnuEnableMode7"),
          Drive(Main()).Find<QAction>("mnuShowEnemyPLMIndex"),
          Drive(Main()).Find<QAction>("mnuShowEnemyPLMBox"), Drive(Main()).Find<QAction>("mnuShowRoomSize"),
          Drive(Main()).Find<QAction>("mnuCheckUpdate")}) {
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        // The items may start on or off, so each is compared with its own state before the trigger
        // and not with a fixed value.
        const bool before = item->isChecked();
        item->trigger();
        EXPECT_NE(item->isChecked(), before) << item->objectName().toStdString();
    }
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuSwitchView")->isEnabled());
}

// --- The dialog itself

class SizeDialog : public WindowTest {};

TEST_F(SizeDialog, OpensWithTheStoredSizesKeptToOneDigit) {
    // The dialog takes these variables by reference and writes to them on OK. For display it
    // brings them into 1-9, so 12 opens as 9 and 0 as 1.
    int16_t width = 12, height = 0;
    LevelSizeForm1 dialog(width, height);
    EXPECT_EQ(dialog.WidthText1->text(), "9");
    EXPECT_EQ(dialog.HeightText1->text(), "1");
    EXPECT_EQ(dialog.windowTitle(), " Level Editor Size");
    EXPECT_EQ(dialog.WidthText1->maxLength(), 1);
}

TEST_F(SizeDialog, OkStoresAndMultipliesCancelReturnsZero) {
    int16_t width = 2, height = 2;
    {
        LevelSizeForm1 dialog(width, height);
        dialog.WidthText1->setText("4");
        dialog.HeightText1->setText("3");
        dialog.cmdOKCancel[0]->click();
        // The result is the product of the two sizes, 4 * 3 = 12, and the sizes themselves go back
        // into the caller's variables.
        EXPECT_EQ(dialog.Result(), 12);
    }
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 3);
    {
        LevelSizeForm1 dialog(width, height);
        dialog.WidthText1->setText("7");
        dialog.cmdOKCancel[1]->click();
        EXPECT_EQ(dialog.Result(), 0);
    }
    EXPECT_EQ(width, 4);
    {
        LevelSizeForm1 dialog(width, height);
        // Text that is not a number counts as 0. It is still stored on OK, and the product 4 * 0
        // gives the same result as Cancel, so a caller cannot tell the two apart by the result
        // alone.
        dialog.HeightText1->setText("x");
        dialog.cmdOKCancel[0]->click();
        EXPECT_EQ(dialog.Result(), 0);
    }
    EXPECT_EQ(height, 0);
    // The stored 0 does not come back as such: a new dialog opens with the height raised to 1.
    LevelSizeForm1 again(width, height);
    EXPECT_EQ(again.HeightText1->text(), "1");
}

TEST_F(SizeDialog, TheWidthBoxTakesDigitsOnly) {
    int16_t width = 1, height = 1;
    LevelSizeForm1 dialog(width, height);
    dialog.show();
    // Both boxes open with a digit. The width box takes one character only, so unless it is
    // emptied the letter would be turned away for lack of room and the filter would not be tested.
    dialog.WidthText1->clear();
    dialog.HeightText1->clear();
    QTest::keyClicks(dialog.WidthText1, "a");
    EXPECT_EQ(dialog.WidthText1->text(), "");
    QTest::keyClicks(dialog.WidthText1, "5");
    EXPECT_EQ(dialog.WidthText1->text(), "5");
    QTest::keyClick(dialog.WidthText1, Qt::Key_Backspace);
    EXPECT_EQ(dialog.WidthText1->text(), "");
    // Pasting brings in text without a key press for each character, so the digit rule has to hold
    // for it as well as for typing.
    QGuiApplication::clipboard()->setText("a");
    QTest::keyClick(dialog.WidthText1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialog.WidthText1->text(), "") << "nor does a paste bring a letter in";
    QTest::keyClicks(dialog.HeightText1, "b");
    EXPECT_EQ(dialog.HeightText1->text(), "b") << "the height box has no filter";
}

} // namespace
