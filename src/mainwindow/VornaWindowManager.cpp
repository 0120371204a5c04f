// The window manager of the main window: the seven windows of the Windows menu are shown and
// hidden, never closed, and "Always On Top" is applied whenever one is shown.
#include <QAction>
#include <QDesktopServices>
#include <QUrl>

#include "areamap/MapEditor1.h"
#include "core/app_paths.h"
#include "core/message_presenter.h"
#include "document/AppState.h"
#include "mainwindow/AboutKo.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "tools/update_check.h"
#include "widgets/ManagedWindow.h"
#include "widgets/WindowServices.h"
#include "widgets/window_placement.h"

void Vorna::OpenWindows(int index, bool forceOpen) {
    if (index < 0 || index >= kManagedWindowCount) return;
    if (mnuWindows[index]->isChecked() && !forceOpen) {
        // The window's close hides it and unchecks its item.
        windows_.ManagedWindowAt(index)->close();
        return;
    }
    QWidget* window = windows_.ManagedWindowAt(index);
    // "Always On Top" goes with the window's flags before its show, as the main window's does: the
    // flag given to a window the system has placed makes it frame and place the window anew,
    // a little lower at every start.
    SetFormTopmost(state_.Options.AlwaysOnTop, window->objectName());
    // The show places the window (FitWindowsAtEachShow): at its place, inside a screen (screens
    // change between starts), or with none beside the main window. A window already shown gets
    // no show: it only comes back inside a screen.
    if (window->isVisible()) KeepWindowOnScreen(*window);
    window->show();
    window->raise();
    mnuWindows[index]->setChecked(true);
    if (index == kManagedTaskLog) mnuLog->setChecked(true);
    ApplyAlwaysOnTop();
}

void Vorna::CheckWindowsItem(int index) {
    if (index >= 0 && static_cast<size_t>(index) < mnuWindows.size())
        mnuWindows[static_cast<size_t>(index)]->setChecked(true);
}

void Vorna::mnuWindows_Click(int index) {
    state_.WindowSetShown = true;
    OpenWindows(index, false);
}

void Vorna::mnuLog_Click() {
    state_.WindowSetShown = true;
    OpenWindows(kManagedTaskLog, false);
}

void Vorna::WatchManagedWindow(QWidget& window) {
    if (auto* managed = qobject_cast<ManagedWindow*>(&window))
        connect(managed, &ManagedWindow::HiddenByClose, this, &Vorna::ManagedWindowHidden);
    if (auto* map = dynamic_cast<MapEditor1*>(&window)) map->SetHeaderBoxes(&MainMapHeaderBoxes());
}

void Vorna::ManagedWindowHidden(int index) {
    if (index < 0 || index >= static_cast<int>(mnuWindows.size())) return;
    mnuWindows[index]->setChecked(false);
    if (index == kManagedTaskLog) mnuLog->setChecked(false);
    // A window closed by the user: the stored set follows the menu from now on.
    if (!state_.IsLoading) state_.WindowSetShown = true;
    raise();
    activateWindow();
}

void Vorna::ApplyAlwaysOnTop() {
    SetFormTopmost(state_.Options.AlwaysOnTop);
}

void Vorna::OpenAddress(const std::string& address) {
    if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(address))))
        state_.Log.AddTaskLogLine(NotOpenedAddressLine(address));
}

void Vorna::OpenHelpAddress(HelpAddress which) {
    // Read at each click, so an address written into the file works without a restart.
    const NetworkAddresses addresses = ReadNetworkAddresses(FilesPath("network.ini"));
    const bool guide = which == HelpAddress::Guide;
    const std::string item =
        guide ? mnuHelpGuide->text().toStdString() : mnuManualUpdate->text().toStdString();
    // A network.ini that is there but cannot be read (a folder, a pipe, a link) is said, naming it.
    if (!addresses.Problem.empty()) {
        const std::string line = UnreadAddressesLine(item, addresses.Problem);
        state_.Log.AddTaskLogLine(line);
        windows_.Messages().Show({"Not opened", line, MessageIcon::Critical});
        return;
    }
    const std::string& address = guide ? addresses.HelpGuideUrl : addresses.ManualUpdateUrl;
    if (address.empty()) {
        state_.Log.AddTaskLogLine(NoHelpAddressLine(item, guide ? kHelpGuideUrlKey : kManualUpdateUrlKey));
        return;
    }
    OpenAddress(address);
}
