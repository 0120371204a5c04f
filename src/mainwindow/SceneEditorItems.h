#pragma once

class Vorna;
class WindowRegistry;
struct AppState;

// Gives the "Special Editors" items of the credits, demo, Mode 7, message box and load station
// editors their commands.
void ConnectSceneEditorItems(Vorna& main, AppState& state, WindowRegistry& windows);
