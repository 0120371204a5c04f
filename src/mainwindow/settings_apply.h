#pragma once
#include <QPixmap>
#include <functional>
#include <string_view>

#include "core/quick_bts.h"
#include "core/settings_files.h"

struct AppState;
class WindowRegistry;

// Loading the settings into the running program and saving them back.
//
// The options of the menus and boxes are read from and written to the program's ViewOptions,
// which the main window's menus and boxes and the tileset and map editors' boxes show. The
// preferences that run a command reach the program through the main window's own commands, run
// as if the user had chosen them, so each takes effect as it would then; a command that is not
// built yet (its item is disabled) gets the check marks it would set.

// What reselecting the last room needs of the room loading, which comes with opening ROMs.
struct SettingsApplyHooks {
    // Selects and loads the room whose RoomKey is `lastRoomKey`; false when the load failed.
    // Missing: the room counts as not reloaded.
    std::function<bool(std::string_view lastRoomKey)> SelectLastRoom;
    // Switches the room-dependent controls of the main window (with reset: clears the room and
    // state lists).
    std::function<void(bool enabled, bool reset)> EnableRomControls;
};

// Reads both settings files into state.Preferences (what they do not supply keeps its value),
// creates the main window when it does not exist yet (its load reopens the last ROM) and
// applies the settings to it.
[[nodiscard]] SettingsLoadReport LoadSettings(AppState& state, WindowRegistry& windows,
                                              const SettingsApplyHooks& hooks = {});

// Applies stored settings: the shared values into state, the preferences to the main window,
// the window positions, and, when the last ROM was reopened and its last room loads again, the
// Windows-menu items of the windows that were open (the start routine shows those).
void ApplySettings(const ProgramSettings& stored, AppState& state, WindowRegistry& windows,
                   const SettingsApplyHooks& hooks = {});

// The settings as the windows hold them now, over state.Preferences.Stored.
ProgramSettings CollectSettings(AppState& state, WindowRegistry& windows);

// Collects the settings and writes both files; what was collected becomes
// state.Preferences.Stored. A file that cannot be written is left as it was.
[[nodiscard]] SettingsSaveReport SaveSettings(AppState& state, WindowRegistry& windows);

// The 22 x 22 picture of a quick-BTS slot: background (40, 40, 40) and the 16 x 16 icon at
// (1, 1), cut from the slope chooser's sheet or the special-block sheet. A cell outside its
// sheet leaves the slot blank.
QPixmap QuickBtsSlotPicture(const QuickBtsIcon& icon, const QPixmap& slopeSheet, const QPixmap& specialSheet);
