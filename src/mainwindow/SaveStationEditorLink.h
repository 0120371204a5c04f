#pragma once

class QWidget;
class WindowRegistry;
struct AppState;

// The save station editor as the PLM editor's "Edit Save Station Data" opens it: shown modally
// over `owner` with the station to preselect (it preselects only a station below the current
// area's count); returns when it has closed.
void ShowSaveStationEditor(WindowRegistry& windows, AppState& state, QWidget* owner, int stationIndex);
