/*
 * Turns the stored view options and the brush highlights into draw options, then redraws the whole
 * room with them and refreshes the level editor's canvas.
 */
#include "mainwindow/main_window_redraw.h"

#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"

RoomDrawOptions MainWindowDrawOptions(const AppState& state) {
    RoomDrawOptions options;
    options.Layers = LayerMenuFromChecks(state.Options.Layers);
    options.ShowSpecialBts = state.Options.ShowSpecialBts;
    CopyHighlightChoices(state.BlockBrush, options.Highlights);
    return options;
}

PixelRect RedrawRoomAndShow(AppState& state, WindowRegistry& windows) {
    // Without a main window, callers get an empty rectangle, just as when nothing was drawn.
    if (!windows.MainWindowLoaded()) return {};
    int columns = 0;
    int rows = 0;
    const PixelRect drawn = DrawRoomView(state, MainWindowDrawOptions(state), -1, columns, rows, true);
    if (!drawn.Empty()) windows.LevelEditorWindow().RefreshRoomCanvas(drawn);
    return drawn;
}
