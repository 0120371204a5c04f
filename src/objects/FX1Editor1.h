#pragma once
#include "mainwindow/ManagedWindow.h"

struct AppState;
class WindowRegistry;

// The FX editor window: the FX entries of the open room state. Item 3 of the main window's Windows menu; an
// empty window until its editor lands.
class FX1Editor1 : public ManagedWindow {
    Q_OBJECT
  public:
    FX1Editor1(AppState& state, WindowRegistry& windows);

  private:
    AppState& state_;
    WindowRegistry& windows_;
};
