#pragma once
#include "mainwindow/ManagedWindow.h"

struct AppState;
class WindowRegistry;

// The tileset editor window: tiles, block tables and palettes of a tileset. Item 4 of the main window's
// Windows menu; an empty window until its editor lands.
class TilesetEditor : public ManagedWindow {
    Q_OBJECT
  public:
    TilesetEditor(AppState& state, WindowRegistry& windows);

  private:
    AppState& state_;
    WindowRegistry& windows_;
};
