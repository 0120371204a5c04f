#include "graphics/PaletteEditor.h"

PaletteEditor::PaletteEditor(AppState& state, WindowRegistry& windows)
    : ManagedWindow(5, " Palette Editor"), state_(state), windows_(windows) {
    setObjectName("PaletteEditor");
    resize(320, 240);
}
