#pragma once
#include "areamap/area_map_document.h"
#include "document/AppState.h"
#include "graphics/palette_document.h"
#include "graphics/tileset_document.h"
#include "objects/object_documents.h"
#include "special/special_documents.h"

// The documents of the editor windows: each structure an editor changes is a document of the
// model, owned here by the window registry for as long as the program runs (made before the
// windows, gone after them); the windows are views of them and hold no copy of what they read.
struct EditorDocuments {
    explicit EditorDocuments(AppState& state) : AreaMap(state.AreaMap), Tileset(state.LevelView.Tileset) {}

    PaletteDocument Palette;  // the Palette Editor's colours
    AreaMapDocument AreaMap;  // the Map Editor's map of the open room's area
    TilesetDocument Tileset;  // the Tileset Editor's tables, tiles, palette and pointers
    SpecialDocuments Special; // the seven special editors'
    ObjectDocuments Objects;  // the FX, door, PLM and enemy editors'
};
