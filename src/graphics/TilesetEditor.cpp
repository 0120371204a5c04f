#include "graphics/TilesetEditor.h"

TilesetEditor::TilesetEditor(AppState& state, WindowRegistry& windows)
    : ManagedWindow(4, " Tileset Editor"), state_(state), windows_(windows) {
    setObjectName("TilesetEditor");
    resize(320, 240);
}
