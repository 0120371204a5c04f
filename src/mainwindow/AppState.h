#pragma once
#include "core/alerts.h"
#include "core/key_state.h"
#include "core/rom_profile.h"
#include "core/task_log.h"
#include "core/window_services.h"
#include "mainwindow/housekeeping_tick.h"
#include "mainwindow/settings_stand_in.h"

// Unsaved work that closing the program, opening a ROM and choosing a room ask about.
struct UnsavedWork {
    bool RoomChanged = false;            // tile or object edits of the open room
    bool LevelDataResizePending = false; // the room was resized and its level data not saved yet
    bool MapTilesDirty = false;          // area map tiles or reveal flags not saved
    bool RoomPositionDirty = false;      // the room's map position not saved
};

// The program's state that outlives any one window: what opening a ROM records, the program
// flags, the housekeeping counters and the settings. One object owns it (the Program); windows
// and model functions receive the parts they use by reference.
struct AppState {
    RomProfile Rom;
    // Raised during start-up, while a ROM is opened and while the program closes: the
    // housekeeping tick and many handlers do nothing meanwhile.
    bool IsLoading = true;
    // Set as the main window loads, before the last ROM is reopened; the settings loader reads it.
    bool ReopenAtStart = false;
    UnsavedWork Unsaved;
    HousekeepingCounters Housekeeping;
    AlertSettings Alerts;               // the "Don't show this again" masks
    KeyStateTracker Keys;               // the keyboard as the handlers and the tick read it
    WindowServicesState WindowServices; // global keys, auto focus, caption restore
    TaskLog Log;
    SettingsStandIn Settings;
};
