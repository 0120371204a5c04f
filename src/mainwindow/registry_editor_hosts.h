#pragma once
#include <memory>

class WindowRegistry;
struct AppState;
class MapEditorHost;
class TilesetEditorHost;
class PaletteEditorHost;
class FXEditorHost;

// The hosts of the map, tileset, palette and FX editors: each answers from the main window and
// the other editors, reached through the registry that makes the editor.
std::unique_ptr<MapEditorHost> MakeMapEditorHost(WindowRegistry& windows, const AppState& state);
std::unique_ptr<TilesetEditorHost> MakeTilesetEditorHost(WindowRegistry& windows, const AppState& state);
std::unique_ptr<PaletteEditorHost> MakePaletteEditorHost(WindowRegistry& windows);
std::unique_ptr<FXEditorHost> MakeFXEditorHost(WindowRegistry& windows, const AppState& state);
