/*
 * Runs the save station editor modally with a stack-made host, which suffices because the call
 * returns only after closing.
 */
#include "mainwindow/SaveStationEditorLink.h"

#include "mainwindow/WindowRegistry.h"
#include "mainwindow/registry_special_editor_host.h"
#include "special/SaveEditor.h"

void ShowSaveStationEditor(WindowRegistry& windows, AppState& state, QWidget*, int stationIndex) {
    RegistrySpecialEditorHost host(windows);
    RunSaveEditorModal(state, windows, host, stationIndex);
}
