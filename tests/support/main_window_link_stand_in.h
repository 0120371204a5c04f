/*
 * Lets a test set what the main window would answer and see what it was asked to do. The queries
 * return the plain fields, and the actions only write to the record, so no call changes a later
 * answer.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "core/main_window_link.h"

// The main window's part for tests without one: plain values, and a record of the calls.
struct MainWindowLinkStandIn : MainWindowLink {
    bool AlwaysOnTop = false;
    bool AutoFocus = false;
    bool ShowRoomSize = true;
    bool RomOpen = false;
    int16_t Grace = 0;
    std::vector<int> LayersClicks;
    std::vector<int> OpenWindowsCalls;
    // Counts every arming, while ClickGuardDelay keeps just the latest delay: arming with 5 and
    // then 3 leaves 2 here and 3 there.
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
