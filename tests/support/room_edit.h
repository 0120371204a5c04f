#pragma once
#include "document/AppState.h"

// The open room given an edit in memory, as a painted cell leaves it: layer 1's first cell takes
// another tile number. The room then differs from the file until it is saved or read again.
inline void EditOpenRoom(AppState& state) {
    LevelTile& cell = state.Room.Room.Level.Layer1.at(0);
    cell.Word = static_cast<uint16_t>(cell.Word ^ 0x0001);
}
