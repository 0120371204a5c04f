// The Mode 7 canvas's mouse: the left button paints the chosen block of the tile table's custom
// block table, the right button copies the map's block under the cursor into it, the middle
// button (or the left with Space held) drags the view. Each left stroke is one undo step.
#include <QLabel>
#include <QScrollBar>

#include "core/key_state.h"
#include "document/AppState.h"
#include "document/level_view_model.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/level_editor_host.h"
#include "leveleditor/mode7_canvas.h"
#include "widgets/WindowServices.h"
#include "widgets/editor_services.h"

namespace {

constexpr int kMode7CursorBox = 0;

Mode7ScrollBar BarOf(const QScrollBar& bar) {
    return {bar.value(), bar.minimum(), bar.maximum()};
}

} // namespace

void LevelEditor::Mode7Level_MouseMove(int button, int /*shift*/, int x, int y) {
    services_.RequestAutoFocus("LevelEditor", "Mode7Level");
    const int tileSize = state_.Geometry.TileSize;
    const Mode7MoveAction action = Mode7CanvasMove(button, state_.Keys.IsDown(vk::Space), x, y, tileSize,
                                                   Mode7Level->width(), Mode7Level->height());
    switch (action.What) {
    case Mode7MoveAction::Pan: {
        const Mode7PanValues values =
            Mode7PanStep(action.CursorLeft / tileSize, action.CursorTop / tileSize, PanStartX, PanStartY,
                         BarOf(*MapHScroll1), BarOf(*MapVScroll1));
        MapHScroll1->setValue(values.H);
        MapVScroll1->setValue(values.V);
        break;
    }
    case Mode7MoveAction::MoveCursor:
        Target[kMode7CursorBox]->setGeometry(action.CursorLeft, action.CursorTop, tileSize, tileSize);
        // Holding the left button paints every block the pointer passes.
        if (action.Paint && !roomLoadedSincePress_) Mode7Press(button);
        break;
    case Mode7MoveAction::None:
        break;
    }
}

void LevelEditor::Mode7Level_MouseDown(int button, int /*shift*/, int /*x*/, int /*y*/) {
    roomLoadedSincePress_ = false;
    Mode7Press(button);
}

void LevelEditor::Mode7Press(int button) {
    LevelViewState& view = state_.LevelView;
    const int tileSize = state_.Geometry.TileSize;
    const QLabel& box = *Target[kMode7CursorBox];
    const Mode7PressAction action =
        Mode7CanvasPress(button, state_.Keys.IsDown(vk::Space), box.x(), box.y(), tileSize);
    switch (action.What) {
    case Mode7PressAction::PanStart:
        PanStartX = action.PanStartX;
        PanStartY = action.PanStartY;
        break;
    case Mode7PressAction::Paint:
        // The canvas draws the tiles on the document's change.
        PaintMode7Block(state_.Document, view, action.CursorTileIndex);
        break;
    case Mode7PressAction::Pick:
        // The map, the canvas and the undo ring stay; the chosen block takes the four tiles.
        if (PickMode7Block(view.Mode7Table, state_.Document.Mode7Map(), action.CursorTileIndex))
            host_->ShowChosenMode7Block();
        break;
    case Mode7PressAction::None:
        break;
    }
}

void LevelEditor::Mode7Level_MouseUp(int button, int /*shift*/, int /*x*/, int /*y*/) {
    if (!Mode7ReleaseEndsStroke(button, state_.Keys.IsDown(vk::Space))) return;
    const TilesetData& tileset = state_.LevelView.Tileset;
    if (!state_.Document.Room().HasRoom || !tileset.IsMode7Room ||
        state_.Document.Mode7Map().size() < kMode7MapBytes)
        return;
    // The undo menu follows on the document's change.
    state_.Document.PushMode7Undo();
}

void LevelEditor::ShowMode7Cells(const TileBox& cells) {
    LevelViewState& view = state_.LevelView;
    if (!view.Tileset.IsMode7Room || cells.Empty()) return;
    if (view.Mode7Picture.Empty())
        view.Mode7Picture = BuildMode7Picture(view.Tileset.Mode7Pixels, view.Tileset.DisplayPalette);
    const PixelRect drawn =
        DrawMode7Cells(view.Mode7Canvas, state_.Document.Mode7Map(), view.Mode7Picture,
                       state_.Geometry.TileSize, cells.Column, cells.Row, cells.Columns, cells.Rows);
    if (!drawn.Empty()) Mode7Level->update(drawn.X, drawn.Y, drawn.Width, drawn.Height);
}
