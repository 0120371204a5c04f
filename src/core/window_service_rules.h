#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/managed_windows.h"

class KeyStateTracker;

// The rules of the behaviour all windows share, without the windows: which program window a
// title names, the global keys Tab and F1-F9, window cycling, auto focus, the restore of status
// captions and the room-size part of the level editor's caption. WindowServices applies them to
// the real windows on every housekeeping tick.

// Program windows, known by the first 9 characters of their titles (each title begins with a
// blank). Indexes 0-7, the main window and the managed windows, take part in window cycling.
enum ProgramWindow : int16_t {
    kMainWindow = 0,
    kLevelEditorWindow = 1,
    kTileTableWindow = 2,
    kMapEditorWindow = 3,
    kFXEditorWindow = 4,
    kTilesetEditorWindow = 5,
    kPaletteEditorWindow = 6,
    kTaskLogWindow = 7,
    kPLMEditorWindow = 8,
    kEnemyEditorWindow = 9,
    kCompressedSearchWindow = 10,
};
inline constexpr int kProgramWindowCount = 11;
inline constexpr int kCycledWindowCount = 1 + kManagedWindowCount;
inline constexpr int ProgramWindowOf(ManagedWindowIndex index) {
    return static_cast<int>(kLevelEditorWindow) + static_cast<int>(index);
}
static_assert(ProgramWindowOf(kManagedTaskLog) == kTaskLogWindow && kCycledWindowCount == kTaskLogWindow + 1);
inline constexpr size_t kWindowTitleKeyLength = 9;

// The program window a title names, or -1.
int ProgramWindowFromTitle(std::string_view title);

// The counters of one status caption.
struct CaptionRestoreState {
    int16_t Age = 0;
    std::string LastCaption;
};

// A status text stands this many ticks after it last changed; the next tick restores the
// default caption.
inline constexpr int16_t kCaptionRestoreTicks = 500;
// The level editor's count starts part-way, so a status shown right after start-up goes sooner.
inline constexpr int16_t kLevelCaptionAgeAtStart = 280;

// One tick of a caption's restore. `mayCount`: the count may go on this tick. Returns the
// default caption when it is to replace the caption now.
std::optional<std::string> CaptionRestoreStep(std::string_view caption, std::string_view defaultCaption,
                                              CaptionRestoreState& state, bool mayCount);
// Ticks until CaptionRestoreStep restores `caption` (1: the next tick may act), if nothing
// changes meanwhile and every tick may count.
int CaptionTicksLeft(std::string_view caption, const CaptionRestoreState& state);
// Counts on by `ticks` ticks that did not run, short of the restore, which a tick does.
void SkipCaptionTicks(std::string_view caption, CaptionRestoreState& state, int ticks);

// A pending request to move the focus to the window under the mouse.
struct AutoFocusState {
    std::string FocusFormName;
    std::string FocusControlName;
    int16_t FocusDelay = 0; // 0: no request; 1-15: ticks counted so far
    int16_t FocusPause = 0; // ticks left during which auto focus does nothing
};

// Ticks the mouse must rest on another window before it takes the focus.
inline constexpr int16_t kAutoFocusDelayTicks = 15;
// Auto focus keeps off this long after window cycling, so it does not undo the Tab.
inline constexpr int16_t kFocusPauseAfterCycle = 100;

struct WindowServicesState {
    int16_t CurrentWindow = kMainWindow; // the program window last found in front or cycled to
    AutoFocusState Focus;
    bool TabWasDown = false;
    std::array<bool, 9> FKeyWasDown{}; // F1-F9 at the previous poll
    std::string LevelEditorTitle{ManagedWindowRow(kManagedLevelEditor).Title};
    std::string RoomSizeText; // at most 29 characters; empty when the display is off
    CaptionRestoreState LevelCaption{kLevelCaptionAgeAtStart, {}};
    bool CaptionRestoreOff = false; // the level editor shows the caption of a held key
    CaptionRestoreState TilesetCaption;
    CaptionRestoreState PaletteCaption;
};

// What one poll of the global keys asks for.
struct ShortcutAction {
    enum Kind { CycleWindows, LayersItem, OpenWindow } kind;
    int index = 0; // the Layers item, or the managed window
    bool operator==(const ShortcutAction&) const = default;
};

// One poll of Tab and F1-F9, edge-triggered: each press acts once however long the key is held.
// F-keys alone click a Layers item; with Ctrl they switch a managed window (Ctrl+F8 and
// Ctrl+F9 name no window and do nothing). Call it only while a program window is in front.
std::vector<ShortcutAction> PollShortcutKeys(WindowServicesState& state, KeyStateTracker& keys);

// The Layers menu item of F1-F9 pressed alone.
inline constexpr std::array<int, 9> kFKeyLayersItems = {0, 1, 2, 3, 4, 5, 7, 8, 10};

// The next window of the cycle after `current` whose window is visible (the main window always
// counts as visible); from windows 8-10 the cycle goes to the main window.
int NextCycledWindow(int current, const std::array<bool, kCycledWindowCount>& visible);

// What auto focus asks of the windows.
class FocusTarget {
  public:
    virtual ~FocusTarget() = default;
    virtual std::string ActiveWindowName() const = 0;
    virtual std::string ActiveControlName() const = 0;
    virtual bool WindowLoaded(const std::string& formName) const = 0;
    virtual void FocusWindow(const std::string& formName) = 0;
    // Gives the focus to each control of that name (control arrays share a name).
    virtual void FocusControls(const std::string& formName, const std::string& controlName) = 0;
};

// The mouse is over control `controlName` of window `formName`. Call it only while "Auto Focus
// Windows" is checked and a program window is in front.
void RequestAutoFocus(AutoFocusState& state, FocusTarget& target, const std::string& formName,
                      const std::string& controlName);

// One tick of auto focus: the window under the mouse takes the focus on the 15th tick after
// the mouse entered it, unless the mouse moved on to another window, which restarts the count.
void ProcessAutoFocus(AutoFocusState& state, FocusTarget& target);

// The room-size part of the level editor's caption: empty when the display is off; else the
// first 29 characters of "    Room Size = ", the measured size and 8 blanks. A failed
// measurement keeps the previous text. The result is also kept in `roomSizeText`.
inline constexpr size_t kRoomSizeTextLength = 29;
std::string BuildRoomSizeText(bool showRoomSize, const std::optional<std::string>& measured,
                              std::string& roomSizeText);

// The level editor's caption with a new room-size text: the title, the new text, and the old
// caption's tail beyond their length, so a status behind the old size survives. nullopt when
// the old caption is shorter than the title and the new text.
std::optional<std::string> RoomSizeCaption(std::string_view oldCaption, std::string_view title,
                                           std::string_view roomSizeText);
