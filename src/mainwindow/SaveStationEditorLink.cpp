#include "mainwindow/SaveStationEditorLink.h"

#include <string>

#include "mainwindow/AppState.h"
#include "mainwindow/WindowRegistry.h"

// Stand-in: the load station editor is not built yet.
void ShowSaveStationEditor(WindowRegistry&, AppState& state, QWidget*, int stationIndex) {
    state.Log.AddTaskLogLine("Save station editor not built yet: station " + std::to_string(stationIndex) +
                             " was asked for");
}
