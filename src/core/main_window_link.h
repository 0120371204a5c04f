#pragma once
#include <cstdint>
#include <vector>

// What the shared window services need of the main window: the state of a few of its menu
// items, two of its commands and the click guard of the file dialogs. The main window
// implements it; until it does, and in tests, the stand-in below plays its part.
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

// Plain values and a record of the calls, for tests and until the main window takes over.
struct MainWindowLinkStandIn : MainWindowLink {
    bool AlwaysOnTop = false;
    bool AutoFocus = false;
    bool ShowRoomSize = true;
    bool RomOpen = false;
    int16_t Grace = 0;
    std::vector<int> LayersClicks;
    std::vector<int> OpenWindowsCalls;
    int ClickGuardArmed = 0;
    int16_t ClickGuardDelay = 0;

    bool AlwaysOnTopChecked() const override { return AlwaysOnTop; }
    bool AutoFocusChecked() const override { return AutoFocus; }
    bool ShowRoomSizeChecked() const override { return ShowRoomSize; }
    bool RomIsOpen() const override { return RomOpen; }
    int16_t SaveGraceTicks() const override { return Grace; }
    void ClickLayersItem(int index) override { LayersClicks.push_back(index); }
    void OpenWindows(int index, bool /*forceOpen*/) override { OpenWindowsCalls.push_back(index); }
    void ArmIgnoreNextClick(int16_t delayTicks) override {
        ++ClickGuardArmed;
        ClickGuardDelay = delayTicks;
    }
};
