#pragma once
#include <array>
#include <cstdint>

#include "core/settings_files.h"
#include "document/level_view_model.h"

// The options the user sets in the main window's menus and boxes and in the boxes of the
// Tileset and Map Editors that the settings keep. The menus and boxes show these values and
// write them as they change; the windows' hosts and the settings read them from here. A menu
// group's item is the first checked item, -1 while none is checked.
struct ViewOptions {
    // "Layers": the check mark of every item (separators and commands stay false).
    LayersChecks Layers{};
    int LevelSizeItem = -1;      // "Level Editor Size"
    int LevelTileSizeItem = -1;  // "Level Tile Size"
    int MapTileSizeItem = -1;    // "Map Tile Size", kept for the settings only
    int TableTileSizeItem = -1;  // "Tile Table Size"
    int BrightnessItem = -1;     // "Brightness"
    int PaletteFormatItem = -1;  // "Palette Format"
    bool ShowSpecialBts = false; // "Show Special BTS Tiles"
    bool EnableMode7 = false;
    bool ShowEnemyPlmIndex = false;
    bool ShowEnemyPlmBox = false;
    bool SnapToGrid = false;
    bool MovePossessors = false;
    bool SaveWarning = false; // "Check Unsaved Changes"
    bool ShowRoomSize = false;
    bool AutoFocus = false;
    bool AlwaysOnTop = false;
    bool CheckUpdate = false;
    // "Room State Pointers": the move box of each pointer, as a check box value (0, 1, 2 grey).
    std::array<uint8_t, kSettingsOverwritePointerCount> OverwritePointer{};
    // The Tileset Editor's "Allow Clipboard Selection" as a check box value.
    uint8_t ClipboardSelect = 0;
    // The Map Editor's "Full Map" and "Display Map Icons" as check box values.
    uint8_t MapFullMap = 0;
    uint8_t MapShowIcons = 0;
};
