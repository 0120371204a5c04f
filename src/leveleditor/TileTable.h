#pragma once
#include "mainwindow/ManagedWindow.h"

struct AppState;
class WindowRegistry;

// The tile table window: the tileset's 16x16 blocks to pick from. Item 1 of the main window's Windows menu;
// an empty window until its editor lands.
class TileTable : public ManagedWindow {
    Q_OBJECT
  public:
    TileTable(AppState& state, WindowRegistry& windows);

  private:
    AppState& state_;
    WindowRegistry& windows_;
};
