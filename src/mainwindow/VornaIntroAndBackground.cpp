// Windows > Special Editors: the intro text editor and the background editor.
#include <QComboBox>
#include <QLabel>

#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "special/BGEditor.h"
#include "special/TextEditor1.h"

// An intro editor belongs to a ROM, so without one open the click does nothing.
void Vorna::mnuTextEditor_Click() {
    if (!state_.Rom.IsOpen()) return;
    ShowSpecialEditor(windows_, "TextEditor1", [this] { return new TextEditor1(state_, windows_.Documents().Special.Intro); });
}

void Vorna::OpenBGEditor(uint16_t bgPointer) {
    if (!state_.Rom.IsOpen()) return;
    // The factory keeps its own copy of bgPointer, so it doesn't depend on this call's argument.
    ShowSpecialEditor(windows_, "BGEditor", [this, bgPointer] {
        BGEditorLinks links;
        links.BankLabel = PointerTextLabel[1]->text();
        // A function, not a number: each call reads the tileset shown at that moment.
        links.TilesetNumber = [this] { return state_.Document.Choice().ShownTileset; };
        return new BGEditor(state_, windows_.Documents().Special.Background, bgPointer, std::move(links), this);
    });
}
