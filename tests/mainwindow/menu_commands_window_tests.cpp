// Every item of the main window's menus carries its command from the moment it is made, and the
// Windows menu and its windows take their captions and names from the managed-window table.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <set>
#include <string>
#include <vector>

#include "core/managed_windows.h"
#include "main_window_fixture.h"
#include "menu_clicks.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"

namespace {

// The handlers listening to an item's choice; QMenu listens to every item it holds as well.
struct ChoiceListeners : QAction {
    static int Of(QAction& item) {
        const auto receivers = &ChoiceListeners::receivers;
        return (item.*receivers)(SIGNAL(triggered(bool)));
    }
};

// What a menu item has without a command of its own.
int ListenersOfBareItem() {
    QMenu menu;
    QAction item("bare");
    menu.addAction(&item);
    return ChoiceListeners::Of(item);
}

void CollectItems(QMenu& menu, std::vector<QAction*>& items) {
    for (QAction* item : menu.actions()) {
        if (item->menu())
            CollectItems(*item->menu(), items);
        else if (!item->isSeparator())
            items.push_back(item);
    }
}

class MenuCommandsTest : public SampleProgramTest {};

} // namespace

TEST_F(MenuCommandsTest, EveryItemOfEveryMenuHasItsCommandAndNoneIsGreyedForLackOfOne) {
    OpenSample();
    // Items that only show: greyed by design, or never shown (it keeps a setting's check mark).
    const std::set<std::string> withoutCommand = {"mnuSwitchView", "TSEClipSelectMirror"};
    // Items greyed by what the open room holds: the undo ring is empty after a load.
    const std::set<std::string> greyedByData = {"mnuUndoRedo"};

    std::vector<QAction*> items;
    for (QAction* bar : Main().menuBar()->actions())
        if (bar->menu()) CollectItems(*bar->menu(), items);
    ASSERT_GT(items.size(), 80u); // the walk reached the submenus

    const int bare = ListenersOfBareItem();
    for (QAction* item : items) {
        const std::string name = item->objectName().toStdString();
        SCOPED_TRACE(name + " \"" + item->text().toStdString() + "\"");
        if (withoutCommand.contains(name)) {
            EXPECT_EQ(ChoiceListeners::Of(*item), bare);
            EXPECT_FALSE(item->isEnabled());
            continue;
        }
        EXPECT_GT(ChoiceListeners::Of(*item), bare);
        // A hidden item (the reapply items before any patch) is greyed by being hidden.
        if (item->isVisible() && !greyedByData.contains(name)) {
            EXPECT_TRUE(item->isEnabled());
        }
    }
}

using ManagedWindowsTable = MainWindowTest;

TEST_F(ManagedWindowsTable, EachWindowsItemShowsTheWindowOfItsRowNamedAndCaptionedByIt) {
    ASSERT_EQ(Drive(Main()).FindAll<QAction>("mnuWindows").size(), kManagedWindows.size());
    for (const ManagedWindowEntry& row : kManagedWindows) {
        QAction* item = Drive(Main()).Find<QAction>("mnuWindows", row.Index);
        SCOPED_TRACE(std::string(row.MenuCaption));
        EXPECT_EQ(item->text().toStdString(), row.MenuCaption);
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")}, item);
        QWidget* window = Windows().LoadedManagedWindowAt(row.Index);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->objectName().toStdString(), row.ObjectName);
        EXPECT_EQ(window->windowTitle().toStdString(), row.Title);
    }
}
