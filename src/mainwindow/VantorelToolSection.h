#pragma once

class Vorna;
struct AppState;

// "Vantorel Tools" of the "ROM Stuff" page (VornaVantorelTools.cpp): the buttons
// `AddRemoveState(3/2)` and `VantorelTool(0-3)`, found by their names and Index.
void BuildVantorelToolSection(Vorna& main, AppState& state);
// VantorelTool(index): 0 Shift Level Data, 2 and 3 level_entries.txt up and down.
void VantorelTool_Click(Vorna& main, AppState& state, int index);
// AddRemoveState(index): 3 adds a state to the open room, 2 removes the chosen one.
void AddRemoveState_Click(Vorna& main, AppState& state, int index);
