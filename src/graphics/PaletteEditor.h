#pragma once
#include "mainwindow/ManagedWindow.h"

struct AppState;
class WindowRegistry;

// The palette editor window: suit and preset palettes. Item 5 of the main window's Windows menu; an empty
// window until its editor lands.
class PaletteEditor : public ManagedWindow {
    Q_OBJECT
  public:
    PaletteEditor(AppState& state, WindowRegistry& windows);

  private:
    AppState& state_;
    WindowRegistry& windows_;
};
