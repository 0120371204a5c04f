#include "leveleditor/TileTable.h"

TileTable::TileTable(AppState& state, WindowRegistry& windows)
    : ManagedWindow(1, " Tile Table"), state_(state), windows_(windows) {
    setObjectName("TileTable");
    resize(320, 240);
}
