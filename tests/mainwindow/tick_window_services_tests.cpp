/*
 * Checks window shortcuts and caption restoring by moving the housekeeping tick forward by hand.
 * Key changes go into the shared key state and take effect when the tick next advances, so Press
 * and Release each advance it once. The window in front comes from a query that the fixture
 * answers with the main window.
 */
#include <QAction>
#include <QWidget>

#include "core/key_state.h"
#include "main_window_fixture.h"
#include "support/main_window_driver.h"
#include "widgets/WindowServices.h"

// The housekeeping tick runs the shared window services: the global keys and the restoring
// of status captions, with the main window in front.
class TickWindowServices : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Main().Services().SetActiveWindowQuery([this] { return &Main(); });
    }
    void Press(int key) {
        State().Keys.KeyPressed(key);
        Main().HousekeepingTick().Advance();
    }
    void Release(int key) {
        State().Keys.KeyReleased(key);
        Main().HousekeepingTick().Advance();
    }
};

TEST_F(TickWindowServices, CtrlF1SwitchesTheLevelEditorOncePerPress) {
    // Control is put down without a tick of its own; the tick in Press then sees both keys held.
    State().Keys.KeyPressed(vk::Control);
    Press(vk::F1);
    QWidget* editor = Windows().LoadedManagedWindowAt(0);
    EXPECT_TRUE(editor->isVisible());
    Main().HousekeepingTick().Advance(5); // held: no further switch
    EXPECT_TRUE(editor->isVisible());
    // The release needs its own tick, or the second press would look like the first one still
    // held.
    Release(vk::F1);
    Press(vk::F1);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuWindows", 0)->isChecked());
}

TEST_F(TickWindowServices, CtrlF8AndCtrlF9ReachNoWindow) {
    State().Keys.KeyPressed(vk::Control);
    // Function key codes are consecutive, so F1 + 7 is F8.
    Press(vk::F1 + 7);
    Press(vk::F9);
    for (int i = 0; i < kManagedWindowCount; ++i)
        EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuWindows", i)->isChecked()) << i;
}

TEST_F(TickWindowServices, NoShortcutActsWhileTheProgramIsNotInFront) {
    // A null answer means that none of the program's windows is active.
    Main().Services().SetActiveWindowQuery([] { return nullptr; });
    State().Keys.KeyPressed(vk::Control);
    Press(vk::F1 + 1);
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuWindows", 1)->isChecked());
}

TEST_F(TickWindowServices, AStatusCaptionOfTheLevelEditorIsRestoredAfter500QuietTicks) {
    State().WindowServices.LevelCaption = {}; // past the shortened count of start-up
    QWidget* editor = Windows().ManagedWindowAt(0);
    editor->setWindowTitle(" Level Editor       Room Saved");
    Main().HousekeepingTick().Advance(500);
    EXPECT_EQ(editor->windowTitle(), " Level Editor       Room Saved");
    // The 500 ticks before left the caption in place; these two carry the count past the limit.
    Main().HousekeepingTick().Advance(2);
    EXPECT_EQ(editor->windowTitle(), " Level Editor");
}
