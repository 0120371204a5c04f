/*
 * Turns titles, captions, key states and the mouse's place into decisions about windows, while the
 * counters live in structs that the caller passes in. For captions, CaptionRestoreStep does the
 * counting; CaptionTicksLeft and SkipCaptionTicks follow the same count, so ticks can be left out
 * without moving the restore. For auto focus, RequestAutoFocus starts a count and ProcessAutoFocus
 * advances it and moves the focus. RoomSizeCaption splices in the text that BuildRoomSizeText
 * made.
 */
#include "core/window_service_rules.h"

#include <algorithm>

#include "core/key_state.h"

namespace {

// The first 9 characters of each program window's title, by ProgramWindow index.
constexpr std::array<std::string_view, kProgramWindowCount> kWindowTitleKeys = [] {
    std::array<std::string_view, kProgramWindowCount> keys{};
    keys[kMainWindow] = " Vorna Ko";
    // The managed windows fill indexes 1-7 from their own table; the other four have no row there
    // and are set by hand.
    for (const ManagedWindowEntry& row : kManagedWindows)
        keys[ProgramWindowOf(row.Index)] = row.Title.substr(0, kWindowTitleKeyLength);
    keys[kPLMEditorWindow] = " PLM Edit";
    keys[kEnemyEditorWindow] = " Enemy Ed";
    keys[kCompressedSearchWindow] = " Compress";
    return keys;
}();

constexpr std::string_view kRoomSizePrefix = "    Room Size = ";
// The prefix has 16 characters, so a measured text of 5 or more fills all 29 once cut. That steady
// length lets RoomSizeCaption find the old tail by position.
constexpr size_t kRoomSizePadding = 8;

} // namespace

int ProgramWindowFromTitle(std::string_view title) {
    if (title.size() < kWindowTitleKeyLength) return -1;
    const std::string_view key = title.substr(0, kWindowTitleKeyLength);
    for (int i = 0; i < kProgramWindowCount; ++i)
        if (kWindowTitleKeys[i] == key) return i;
    return -1;
}

std::optional<std::string> CaptionRestoreStep(std::string_view caption, std::string_view defaultCaption,
                                              CaptionRestoreState& state, bool mayCount) {
    if (caption == defaultCaption) {
        // LastCaption stays, so the same status shown again later goes on from 0 rather than
        // through the new-text branch.
        state.Age = 0;
        return std::nullopt;
    }
    // The first tick that sees a text sets Age to 1, the 500th to 500, and the 501st reaches 501
    // and restores, if every tick may count.
    if (caption != state.LastCaption) {
        state.LastCaption = caption;
        state.Age = 1;
    } else if (mayCount && state.Age <= kCaptionRestoreTicks) {
        ++state.Age;
    }
    if (state.Age > kCaptionRestoreTicks) {
        // The default is back: a status shown later counts from the start, the same text too.
        state.Age = 0;
        return std::string(defaultCaption);
    }
    return std::nullopt;
}

int CaptionTicksLeft(std::string_view caption, const CaptionRestoreState& state) {
    if (caption != state.LastCaption) return 1; // a new caption: its count starts on the next tick
    // With Age 1 this gives 500: 499 ticks raise Age to 500 and the next one restores.
    return std::max(1, kCaptionRestoreTicks + 1 - state.Age);
}

void SkipCaptionTicks(std::string_view caption, CaptionRestoreState& state, int ticks) {
    if (ticks <= 0 || caption != state.LastCaption) return;
    // Stops at 500 so that the next counting tick still crosses the limit: Age 490 with 30 skipped
    // ticks becomes 500, not 520.
    state.Age = static_cast<int16_t>(std::min<int>(state.Age + ticks, kCaptionRestoreTicks));
}

std::vector<ShortcutAction> PollShortcutKeys(WindowServicesState& state, KeyStateTracker& keys) {
    std::vector<ShortcutAction> actions;
    const bool tab = keys.TakePress(vk::Tab);
    if (tab && !state.TabWasDown) actions.push_back({ShortcutAction::CycleWindows});
    state.TabWasDown = tab;

    for (int i = 0; i < static_cast<int>(state.FKeyWasDown.size()); ++i) {
        // Relies on F1-F9 having consecutive key codes. Polls that report down, down, up, down act
        // on the first and the fourth.
        const bool down = keys.TakePress(vk::F1 + i);
        if (!down) {
            state.FKeyWasDown[i] = false;
            continue;
        }
        if (state.FKeyWasDown[i]) continue;
        state.FKeyWasDown[i] = true;
        // Ctrl counts only as it stands when the press is first seen; pressing it later during the
        // hold changes nothing.
        if (!keys.IsDown(vk::Control))
            actions.push_back({ShortcutAction::LayersItem, kFKeyLayersItems[i]});
        else if (i < kManagedWindowCount) // Ctrl+F8 and Ctrl+F9 name no window
            actions.push_back({ShortcutAction::OpenWindow, i});
    }
    return actions;
}

int NextCycledWindow(int current, const std::array<bool, kCycledWindowCount>& visible) {
    if (current < 0 || current >= kCycledWindowCount) return kMainWindow;
    int next = current;
    // Eight steps visit each window of the cycle once, `current` last, so the main window is met
    // at the latest and ends the search.
    for (int step = 0; step < kCycledWindowCount; ++step) {
        next = next + 1 >= kCycledWindowCount ? kMainWindow : next + 1;
        if (next == kMainWindow || visible[next]) return next;
    }
    return kMainWindow;
}

void RequestAutoFocus(AutoFocusState& state, FocusTarget& target, const std::string& formName,
                      const std::string& controlName) {
    if (target.ActiveWindowName() == formName) {
        if (target.ActiveControlName() == controlName) {
            state.FocusDelay = 0;
            return;
        }
        // Within the active window there is no wait: ProcessAutoFocus needs just a non-zero delay
        // there.
        state.FocusDelay = kAutoFocusDelayTicks;
    }
    if (!target.WindowLoaded(formName)) return;
    // The request for this window already counts: moving within it does not restart it.
    if (state.FocusDelay != 0 && state.FocusFormName == formName) return;
    state.FocusFormName = formName;
    state.FocusControlName = controlName;
    state.FocusDelay = 1;
}

void ProcessAutoFocus(AutoFocusState& state, FocusTarget& target) {
    // A pause freezes a pending request without dropping it; its count goes on afterwards.
    if (state.FocusPause > 0) {
        --state.FocusPause;
        return;
    }
    if (state.FocusDelay == 0) return;
    if (target.ActiveWindowName() == state.FocusFormName) {
        target.FocusControls(state.FocusFormName, state.FocusControlName);
        state.FocusDelay = 0;
        return;
    }
    // A request starts at 1, so 14 ticks bring it to 15 and the 15th moves the focus.
    if (state.FocusDelay < kAutoFocusDelayTicks) {
        ++state.FocusDelay;
        return;
    }
    target.FocusWindow(state.FocusFormName);
    state.FocusDelay = 0;
    target.FocusControls(state.FocusFormName, state.FocusControlName);
}

std::string BuildRoomSizeText(bool showRoomSize, const std::optional<std::string>& measured,
                              std::string& roomSizeText) {
    if (!showRoomSize) {
        roomSizeText.clear();
        return roomSizeText;
    }
    if (!measured) return roomSizeText;
    std::string text = std::string(kRoomSizePrefix) + *measured + std::string(kRoomSizePadding, ' ');
    text.resize(std::min(text.size(), kRoomSizeTextLength));
    roomSizeText = text;
    return roomSizeText;
}

std::optional<std::string> RoomSizeCaption(std::string_view oldCaption, std::string_view title,
                                           std::string_view roomSizeText) {
    const size_t kept = title.size() + roomSizeText.size();
    // Also keeps the substr below in range, which would throw past the end; an equal length gives
    // an empty tail.
    if (oldCaption.size() < kept) return std::nullopt;
    std::string caption(title);
    caption += roomSizeText;
    caption += oldCaption.substr(kept);
    return caption;
}
