#include "mainwindow/main_window_redraw.h"

#include <QAction>

#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"

namespace {

bool Checked(const QAction* item) {
    return item && item->isChecked();
}

} // namespace

RoomDrawOptions MainWindowDrawOptions(const Vorna& main, const AppState& state) {
    LayersChecks checks{};
    for (size_t i = 0; i < checks.size() && i < main.mnuLayers.size(); ++i)
        checks[i] = Checked(main.mnuLayers[i]);
    RoomDrawOptions options;
    options.Layers = LayerMenuFromChecks(checks);
    options.ShowSpecialBts = Checked(main.mnuShowSpecialBTS);
    CopyHighlightChoices(state.BlockBrush, options.Highlights);
    return options;
}

PixelRect RedrawRoomAndShow(AppState& state, WindowRegistry& windows) {
    if (!windows.MainWindowLoaded()) return {};
    int columns = 0;
    int rows = 0;
    const PixelRect drawn =
        DrawRoomView(state, MainWindowDrawOptions(windows.MainWindow(), state), -1, columns, rows, true);
    if (!drawn.Empty()) windows.LevelEditorWindow().RefreshRoomCanvas(drawn);
    return drawn;
}
