#pragma once
#include <memory>

struct AppState;
class LevelEditorHost;
class WindowRegistry;

// The level editor's and the tile table's host over the program's windows: it answers for the
// main window (nothing while it is not made) and reaches the other window of the pair through
// the registry.
std::unique_ptr<LevelEditorHost> MakeLevelEditorHost(WindowRegistry& windows, AppState& state);
