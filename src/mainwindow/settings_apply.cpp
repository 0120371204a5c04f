#include "mainwindow/settings_apply.h"

#include "room/room_loader.h"

#include <QAction>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

#include "core/twips.h"
#include "document/AppState.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "render/slope_chooser.h"
#include "widgets/control_habits.h"
#include "widgets/window_placement.h"

// The settings' reach into the main window's menus and section toggles (a friend of it).
struct SettingsOnMainWindow {
    static void CollapseSection(Vorna& main, int section);
    static void ShowStoredWindows(const ProgramSettings& stored, AppState& state, WindowRegistry& windows,
                                  Vorna& main);
    static void Apply(const ProgramSettings& stored, AppState& state, WindowRegistry& windows,
                      const SettingsApplyHooks& hooks);
    static ProgramSettings Collect(AppState& state, WindowRegistry& windows);
};

namespace {

// The last item of "Level Editor Size" ("Cutsom"); a stored index above it selects it, and a
// menu with no item checked is stored as the index after it.
constexpr int kLastLevelSizeItem = 4;
// A section collapsed by its toggle has the Tag "1".
constexpr int kSectionsPerPage = 10;
// The debug section is hidden at 15 twips and counts as shown above 100.
constexpr int kDebugSectionShownAboveTwips = 100;
// The quick-BTS slot picture.
constexpr int kQuickBtsCell = 16;
const QColor kQuickBtsBackground(40, 40, 40);

bool IsChoosable(const std::vector<QAction*>& group, int index) {
    return index >= 0 && index < static_cast<int>(group.size()) && !group[index]->isSeparator();
}

size_t ChoosableOrFirst(const std::vector<QAction*>& group, int index) {
    return IsChoosable(group, index) ? static_cast<size_t>(index) : 0;
}

// A menu group's item as the settings store it: none checked gives `none`.
uint8_t StoredItem(int item, int none) {
    return static_cast<uint8_t>(item < 0 ? none : item);
}

// The place to keep for a window: where it stands once it has been shown; a window not shown
// in this run keeps what was stored.
WindowEdges EdgesOf(const QWidget* window, const WindowEdges& stored) {
    return window && WindowWasShown(*window) ? StoredEdgesOf(*window) : stored;
}

} // namespace

void SettingsOnMainWindow::CollapseSection(Vorna& main, int section) {
    const int page = section / kSectionsPerPage;
    const std::vector<QToolButton*>& toggles = page == 0   ? main.ShowHideTiles
                                               : page == 1 ? main.ShowHideRoom
                                                           : main.ShowHideROM;
    const auto place = static_cast<size_t>(section % kSectionsPerPage);
    if (place >= toggles.size() || !toggles[place]) return;
    if (!toggles[place]->isChecked())
        toggles[place]->setChecked(true); // as a click, also while the pages wait for a ROM
}

// Step 22: the last room and the windows that were open, only when the last ROM was reopened.
// The stored windows checked in the Windows menu (the start shows them) at their stored places.
void SettingsOnMainWindow::ShowStoredWindows(const ProgramSettings& stored, AppState& state,
                                             WindowRegistry& windows, Vorna& main) {
    for (int i = 0; i < kSettingsOpenWindowCount && i < static_cast<int>(main.mnuWindows.size()); ++i)
        if (stored.OpenWindows[i] == 1) main.mnuWindows[i]->setChecked(true);
    for (const ManagedWindowEntry& row : kManagedWindows)
        if (QWidget* window = windows.ManagedWindowAt(row.Index))
            MoveToStoredEdges(*window, stored.WindowPositions[row.Slot]);
    state.WindowSetShown = true;
}

namespace {

void ReopenLastRoom(const ProgramSettings& stored, AppState& state, WindowRegistry& windows, Vorna& main,
                    const SettingsApplyHooks& hooks) {
    ProgramSettings& kept = state.Preferences.Stored;
    if (!state.ReopenAtStart) {
        // The object windows' places are only taken over together with the room.
        kept.WindowPositions[kSlotPLMWindow] = {};
        kept.WindowPositions[kSlotEnemyWindow] = {};
        // A ROM named on the command line has opened its first room: the windows come as they
        // do with a reopened one (with none stored, the start's own choice shows).
        if (!state.Start.RomPath.empty() && state.Rom.IsOpen() && state.Document.Room().HasRoom) {
            if (std::ranges::any_of(stored.OpenWindows, [](uint8_t open) { return open == 1; }))
                SettingsOnMainWindow::ShowStoredWindows(stored, state, windows, main);
            state.WindowSetShown = true;
        }
        return;
    }
    // Without hooks (the running program) the main window's own room selection does the work.
    const bool loaded = hooks.SelectLastRoom
                            ? hooks.SelectLastRoom(stored.LastRoomKey)
                            : main.SelectRoomEntry(true, stored.LastRoomKey).SelectedIndex >= 0;
    if (!loaded) {
        if (hooks.EnableRomControls)
            hooks.EnableRomControls(false, true);
        else
            main.EnableRomControls(false, true);
        kept.WindowPositions[kSlotPLMWindow] = {};
        kept.WindowPositions[kSlotEnemyWindow] = {};
        return;
    }
    SettingsOnMainWindow::ShowStoredWindows(stored, state, windows, main);
}

} // namespace

SettingsLoadReport LoadSettings(AppState& state, WindowRegistry& windows, const SettingsApplyHooks& hooks) {
    const SettingsLoadReport report = LoadSettingsFiles(state.Preferences.Stored);
    const ProgramSettings stored = state.Preferences.Stored;
    ApplySettings(stored, state, windows, hooks);
    return report;
}

void ApplySettings(const ProgramSettings& stored, AppState& state, WindowRegistry& windows,
                   const SettingsApplyHooks& hooks) {
    SettingsOnMainWindow::Apply(stored, state, windows, hooks);
}

void SettingsOnMainWindow::Apply(const ProgramSettings& stored, AppState& state, WindowRegistry& windows,
                                 const SettingsApplyHooks& hooks) {
    // The shared values first: the commands below read them (the custom editor size).
    state.Preferences.Stored = stored;
    CopyAlertMasksTo(stored, state.Alerts);

    // The editors' boxes, which read their options as they are made.
    ViewOptions& view = state.Options;
    view.ClipboardSelect = stored.ClipboardSelect != 0 ? 1 : 0;
    view.MapFullMap = stored.MapFullMap;
    view.MapShowIcons = stored.MapShowIcons;

    Vorna& main = windows.MainWindow();

    // A stored index past the menu selects its last item; the separator is no size, so it gives
    // the first.
    const int levelSize = std::min<int>(stored.LevelSizeIndex, kLastLevelSizeItem);
    // The stored choices run their items' commands, as the user's choices would.
    main.mnuLevelSize[ChoosableOrFirst(main.mnuLevelSize, levelSize)]->trigger();

    // An index outside the menu checks nothing, and the tilesets are drawn at normal brightness.
    const bool brightnessKnown = IsChoosable(main.mnuLightBulb, stored.BrightnessIndex);
    if (brightnessKnown) view.BrightnessItem = stored.BrightnessIndex;
    state.Preferences.LightBulbMode = static_cast<int16_t>(brightnessKnown ? stored.BrightnessIndex + 1 : 1);
    if (IsChoosable(main.mnuPaletteType, stored.PaletteTypeIndex))
        view.PaletteFormatItem = stored.PaletteTypeIndex;

    view.EnableMode7 = stored.EnableMode7 != 0;
    view.ShowSpecialBts = stored.ShowSpecialBTS != 0;
    view.SnapToGrid = stored.DoSnap != 0;
    view.MovePossessors = stored.MovePossessors != 0;
    view.ShowEnemyPlmIndex = stored.ShowEnemyPLMIndex != 0;
    view.CheckUpdate = stored.UpdatePrompt != kUpdatePromptOff;
    view.SaveWarning = stored.SaveWarning != 0;
    view.AutoFocus = stored.AutoFocus != 0;
    main.ShowViewOptionMarks();
    // These three are toggles that start off: only a stored check mark ($FF) runs them.
    if (stored.ShowEnemyPLMBox == kCheckMarkOn) main.mnuShowEnemyPLMBox->trigger();
    if (stored.ShowRoomSize == kCheckMarkOn) main.mnuShowRoomSize->trigger();
    if (stored.AlwaysOnTop == kCheckMarkOn) main.mnuAlwaysOnTop->trigger();

    if (stored.DebugSectionShown == 0) main.HideDebugSection();

    // The tile sizes: an index that names no size gives the first.
    main.mnuLevelTileSize[ChoosableOrFirst(main.mnuLevelTileSize, stored.LevelTileSizeIndex)]->trigger();
    main.mnuTableTileSize[ChoosableOrFirst(main.mnuTableTileSize, stored.TableTileSizeIndex)]->trigger();

    view.OverwritePointer = stored.OverwritePointer;
    main.ShowOverwritePointerOptions();
    if (main.BlockBrush) main.BlockBrush->ShowQuickBtsWords(stored.QuickBtsWords);
    for (int section = 0; section < kSettingsSectionCount; ++section)
        if (stored.SectionStates[section] == 1) CollapseSection(main, section);

    if (!main.PageOption.empty()) main.PageOption[0]->click();
    MoveToStoredEdges(main, stored.WindowPositions[kSlotMainWindow]);

    ReopenLastRoom(stored, state, windows, main, hooks);
}

ProgramSettings CollectSettings(AppState& state, WindowRegistry& windows) {
    return SettingsOnMainWindow::Collect(state, windows);
}

ProgramSettings SettingsOnMainWindow::Collect(AppState& state, WindowRegistry& windows) {
    ProgramSettings s = state.Preferences.Stored;
    s.RomPath = state.Rom.RomPath;
    CopyAlertMasksFrom(state.Alerts, s);
    if (!windows.MainWindowLoaded()) return s;
    Vorna& main = windows.MainWindow();

    // Windows the start did not show (no room opened) keep their stored set until the user
    // opens or closes one.
    if (state.WindowSetShown)
        for (int i = 0; i < kSettingsOpenWindowCount; ++i)
            s.OpenWindows[i] =
                i < static_cast<int>(main.mnuWindows.size()) && main.mnuWindows[i]->isChecked() ? 1 : 0;

    const WindowEdges objectWindows[] = {s.WindowPositions[kSlotPLMWindow],
                                         s.WindowPositions[kSlotEnemyWindow]};
    const auto stored = s.WindowPositions;
    s.WindowPositions = {};
    // A window not made or not shown in this run keeps its stored place.
    for (const ManagedWindowEntry& row : kManagedWindows)
        s.WindowPositions[row.Slot] = EdgesOf(windows.LoadedManagedWindowAt(row.Index), stored[row.Slot]);
    s.WindowPositions[kSlotMainWindow] = EdgesOf(&main, stored[kSlotMainWindow]);
    s.WindowPositions[kSlotPLMWindow] = objectWindows[0];
    s.WindowPositions[kSlotEnemyWindow] = objectWindows[1];

    for (int i = 0; i < kSettingsSectionCount && i < static_cast<int>(main.ShowHideFrame.size()); ++i)
        if (const QFrame* section = main.ShowHideFrame[static_cast<size_t>(i)])
            s.SectionStates[i] = static_cast<uint8_t>(Tag(*section).toInt());

    const ViewOptions& view = state.Options;
    s.LevelSizeIndex = StoredItem(view.LevelSizeItem, kLastLevelSizeItem + 1);
    s.LevelTileSizeIndex = StoredItem(view.LevelTileSizeItem, 0);
    s.TableTileSizeIndex = StoredItem(view.TableTileSizeItem, 0);
    s.MapTileSizeIndex = StoredItem(view.MapTileSizeItem, 0);
    s.BrightnessIndex = StoredItem(view.BrightnessItem, 0);
    s.PaletteTypeIndex = StoredItem(view.PaletteFormatItem, 0);

    s.DoSnap = CheckMarkByte(view.SnapToGrid);
    s.MovePossessors = CheckMarkByte(view.MovePossessors);
    s.ShowEnemyPLMIndex = CheckMarkByte(view.ShowEnemyPlmIndex);
    s.ShowEnemyPLMBox = CheckMarkByte(view.ShowEnemyPlmBox);
    s.EnableMode7 = CheckMarkByte(view.EnableMode7);
    s.AutoFocus = CheckMarkByte(view.AutoFocus);
    s.AlwaysOnTop = CheckMarkByte(view.AlwaysOnTop);
    s.SaveWarning = CheckMarkByte(view.SaveWarning);
    s.ShowRoomSize = CheckMarkByte(view.ShowRoomSize);
    s.ShowSpecialBTS = CheckMarkByte(view.ShowSpecialBts);
    s.UpdatePrompt = view.CheckUpdate ? kUpdatePromptOn : kUpdatePromptOff;

    if (const QFrame* debug = main.ROMFrame.empty() ? nullptr : main.ROMFrame.back())
        s.DebugSectionShown = PixelsToTwips(debug->height()) > kDebugSectionShownAboveTwips ? 1 : 0;

    s.ClipboardSelect = view.ClipboardSelect;
    s.OverwritePointer = view.OverwritePointer;
    if (main.BlockBrush) s.QuickBtsWords = main.BlockBrush->QuickBtsWords();
    s.MapFullMap = view.MapFullMap;
    s.MapShowIcons = view.MapShowIcons;
    return s;
}

SettingsSaveReport SaveSettings(AppState& state, WindowRegistry& windows) {
    state.Preferences.Stored = CollectSettings(state, windows);
    return SaveSettingsFiles(state.Preferences.Stored);
}

QPixmap QuickBtsSlotPicture(const QuickBtsIcon& icon, const QPixmap& slopeSheet,
                            const QPixmap& specialSheet) {
    QPixmap slot(kQuickBtsSlotSide, kQuickBtsSlotSide);
    slot.fill(kQuickBtsBackground);
    QRect cell;
    const QPixmap* sheet = nullptr;
    if (icon.From == QuickBtsIcon::Source::Slope) {
        cell = QRect(icon.Column * kQuickBtsCell, icon.Row * kQuickBtsCell, kQuickBtsCell, kQuickBtsCell);
        sheet = &slopeSheet;
    } else if (icon.From == QuickBtsIcon::Source::Special) {
        cell = QRect(icon.Preset * kQuickBtsCell, 0, kQuickBtsCell, kQuickBtsCell);
        sheet = &specialSheet;
    }
    if (!sheet || sheet->isNull() || !sheet->rect().contains(cell)) return slot;
    QImage picture = sheet->copy(cell).toImage();
    if (icon.From == QuickBtsIcon::Source::Slope) picture = picture.mirrored(icon.MirrorX, icon.FlipY);
    QPainter painter(&slot);
    painter.drawImage(1, 1, picture);
    return slot;
}
