#pragma once
#include <algorithm>

#include "core/alerts.h"
#include "core/key_state.h"
#include "core/rom_profile.h"
#include "core/settings_files.h"
#include "core/task_log.h"
#include "core/window_service_rules.h"
#include "document/area_map.h"
#include "document/block_brush.h"
#include "document/editor_keys.h"
#include "document/housekeeping_tick.h"
#include "document/level_view_model.h"
#include "document/rom_opening.h"
#include "document/room_choice.h"
#include "document/room_document.h"
#include "document/settings_requests.h"
#include "document/species_record.h"
#include "document/start_options.h"
#include "document/view_options.h"
#include "render/room_view_geometry.h"
#include "render/tileset_pictures.h"
#include "room/open_room.h"
#include "room/room_backup.h"
#include "room/room_content.h"
#include "room/save_room.h"
#include "room/tile_clipboard.h"

// The program's state that outlives any one window: what opening a ROM records, the program
// flags, the housekeeping counters and the settings. One object owns it (the Program); windows
// and model functions receive the parts they use by reference.
struct AppState {
    RomProfile Rom;
    uint8_t RomPaletteMark = 0; // byte at PC $1C7FF7 of the open ROM ('i': variant palettes)
    RomTables Tables;           // the data-table paths and the tables read for the open ROM
    RoomSaveCells RoomSaving;   // what saving the room keeps between saves
    RoomBackup Backup;          // the open room's edits kept across a job's own loads
    EditorKeyState EditorKeys;  // the editor keys' timers and the picked door offsets
    RoomChoiceState Choice;     // the flags of room, state and tileset choice
    StartOptions Start;         // what the command line asked of the start
    // Raised during start-up, while a ROM is opened and while the program closes: the
    // housekeeping tick and many handlers do nothing meanwhile.
    bool IsLoading = true;
    // Set as the main window loads, before the last ROM is reopened; the settings loader reads it.
    bool ReopenAtStart = false;
    // The Windows menu shows the stored window set (applied at the start) or the user's own
    // choice since; until then the settings keep the stored set rather than the menu's.
    bool WindowSetShown = false;
    // Twips that this system's window frames add to the heights the windows compute.
    int OsExtraHeight = 0;
    HousekeepingCounters Housekeeping;
    AlertSettings Alerts;               // the "Don't show this again" masks
    KeyStateTracker Keys;               // the keyboard as the handlers and the tick read it
    WindowServicesState WindowServices; // global keys, auto focus, caption restore
    TaskLog Log;
    SettingsRequests Settings;
    SettingsState Preferences; // what the settings files keep, and the shared values among it
    ViewOptions Options;       // the options the menus and view boxes set
    LevelViewState LevelView;  // the level editor's canvases, the loaded tileset and the view flags
    // The open room and state shown, as the file held them when last read or written, its Mode 7
    // map, its undo rings and the room's working values.
    RoomDocument Document;
    RoomViewGeometry Geometry;      // tile sizes of the level view and the tile table, room size
    TileTablePictures TilePictures; // the loaded tileset as the tile table and the room view show it
    TileClipboard Clipboard;        // the level editor's brush and the four clip slots
    // Raised while code sets the block-type picker from a tile: the picker leaves the room alone.
    bool SettingTypePicker = false;
    BlockBrushState BlockBrush; // the block brush panel's values that the canvas and presets share
    AreaMapState AreaMap;       // the area map being edited, its offsets and icons
    // The enemy editor's "Copy" of a species record's 33 texts; empty until the first Copy.
    SpeciesFieldTexts CopiedDNA;
    // The doors Ctrl+C saved for the door editor to link from; emptied only by "Clear Saved Doors".
    SavedDoors SavedDoorList;
};

// Whether the open room holds edits that the file does not: "Save Room Changes" asks about them.
inline bool RoomHoldsEdits(const AppState& state) {
    return state.Document.Modified();
}

// Whether the open room's Mode 7 map differs from the file's: the part of the room that a
// reload of its tileset replaces.
inline bool RoomMode7MapEdited(const AppState& state) {
    return state.Document.Room().HasRoom &&
           !std::ranges::equal(state.Document.Mode7Map(), state.Document.AsRead().Mode7Map);
}

// The open room as it stands is what the file holds: after a load.
inline void TakeRoomAsRead(AppState& state) {
    state.Document.TakeAsRead();
}

// What a backup of the open room keeps and its restore puts back: the room and `checkUnsaved`,
// the main window's "Check Unsaved Changes" mark.
inline RoomBackupTargets OpenRoomBackupTargets(AppState& state, bool& checkUnsaved) {
    return RoomBackupTargets{.Open = state.Document.RoomInPlace(), .CheckUnsavedChanges = checkUnsaved};
}
