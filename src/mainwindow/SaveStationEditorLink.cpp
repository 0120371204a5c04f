#include "mainwindow/SaveStationEditorLink.h"

#include "mainwindow/SpecialEditorLink.h"
#include "mainwindow/WindowRegistry.h"
#include "special/SaveEditor.h"

void ShowSaveStationEditor(WindowRegistry& windows, AppState& state, QWidget*, int stationIndex) {
    SpecialEditorLink host(windows);
    RunSaveEditorModal(state, windows, host, stationIndex);
}
