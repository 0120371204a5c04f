#pragma once

// Stands in for the settings files until their writer lands: it only records how often the
// program asked for the settings to be saved (at close and every 300 housekeeping ticks).
struct SettingsStandIn {
    int SavesRequested = 0;
};
