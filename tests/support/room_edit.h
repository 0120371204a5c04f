#pragma once
#include "document/AppState.h"

// The open room given an edit in memory, as a painted cell leaves it: layer 1's first cell takes
// another tile number. The room then differs from the file until it is saved or read again.
// Without a ROM (the questions tested alone) the edit goes to a room of one cell that no file holds.
inline void EditOpenRoom(AppState& state) {
    LevelData& level = state.Document.RoomInPlace().Room.Level;
    if (!state.Document.Room().HasRoom) {
        state.Document.RoomInPlace().HasRoom = true;
        level.Layer1.assign(1, LevelTile{});
        level.BTS.assign(1, 0);
    }
    LevelTile& cell = level.Layer1.at(0);
    cell.Word = static_cast<uint16_t>(cell.Word ^ 0x0001);
}
