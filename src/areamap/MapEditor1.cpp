#include "areamap/MapEditor1.h"

#include <QPushButton>

#include "mainwindow/AppState.h"

MapEditor1::MapEditor1(AppState& state, WindowRegistry& windows)
    : ManagedWindow(2, " Map Editor"), state_(state), windows_(windows) {
    setObjectName("MapEditor1");
    resize(320, 240);
    SaveMap = new QPushButton("Save Map", this);
    SaveMap->setObjectName("SaveMap");
    SaveMap->move(8, 8);
    connect(SaveMap, &QPushButton::clicked, this, &MapEditor1::SaveMap_Click);
}

void MapEditor1::SaveMap_Click() {
    // Nothing of the map is held yet, so there is nothing to write; the save still settles
    // the unsaved-map flags as the real one does.
    state_.Unsaved.MapTilesDirty = false;
    state_.Unsaved.RoomPositionDirty = false;
}
