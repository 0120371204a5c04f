#include "mainwindow/SaveStationEditorLink.h"

#include "special/SaveEditor.h"

void ShowSaveStationEditor(WindowRegistry& windows, AppState& state, QWidget*, int stationIndex) {
    RunSaveEditorModal(state, windows, stationIndex);
}
