#pragma once
#include <QWidget>

#include "core/managed_windows.h"

class QCloseEvent;

// One of the seven windows of the main window's Windows menu. It is created once and lives
// until the program ends: closing it only hides it and tells the main window, which unchecks
// the window's menu item and comes to the front. A window that holds unsaved edits
// (UnsavedEdits) asks about them first, and a Cancel keeps it shown.
class ManagedWindow : public QWidget {
    Q_OBJECT
  public:
    // The window of row `index` of the managed-window table, which names it and gives its
    // caption. `flags`: the kind of window and its frame.
    explicit ManagedWindow(ManagedWindowIndex index, QWidget* parent = nullptr,
                           Qt::WindowFlags flags = Qt::Window);

  signals:
    // The user closed the window and it is now hidden.
    void HiddenByClose(int windowsMenuIndex);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    int windowsMenuIndex_;
};
