#pragma once

// How often the program asked for the settings to be saved (at close and every 300 housekeeping
// ticks); the settings files themselves are written by SaveSettings.
struct SettingsRequests {
    int SavesRequested = 0;
};
