#pragma once
#include "mainwindow/ManagedWindow.h"

class QPushButton;
struct AppState;
class WindowRegistry;

// The area map editor window, item 2 of the main window's Windows menu. Until the map editor
// lands it holds only its "Save Map" command, which the main window runs at close.
class MapEditor1 : public ManagedWindow {
    Q_OBJECT
  public:
    MapEditor1(AppState& state, WindowRegistry& windows);

    QPushButton* SaveMap = nullptr;

    // Moves the room outline to the open room's saved place and size. Nothing to move until
    // the map editor draws the map.
    void RefreshMapHighlight() {}

  private:
    void SaveMap_Click();

    AppState& state_;
    WindowRegistry& windows_;
};
