#pragma once
#include <cstdint>

// What the shared window services need of the main window: the state of a few of its menu
// items, two of its commands and the click guard of the file dialogs. The main window
// implements it.
class MainWindowLink {
  public:
    virtual ~MainWindowLink() = default;

    virtual bool AlwaysOnTopChecked() const = 0;  // "Always On Top"
    virtual bool AutoFocusChecked() const = 0;    // "Auto Focus Windows"
    virtual bool ShowRoomSizeChecked() const = 0; // "Show Current Room Size"
    virtual bool RomIsOpen() const = 0;
    // Ticks left after a level-data save during which the level editor's caption count stands.
    virtual int16_t SaveGraceTicks() const = 0;

    // Runs the Click of item `index` of the Layers menu.
    virtual void ClickLayersItem(int index) = 0;
    // Shows managed window `index` when its Windows item is unchecked, else hides it.
    virtual void OpenWindows(int index, bool forceOpen) = 0;
    // Raises IgnoreNextClick and starts its count-down of `delayTicks` housekeeping ticks, so
    // the click that closed a file dialog does not reach a canvas.
    virtual void ArmIgnoreNextClick(int16_t delayTicks) = 0;
};
