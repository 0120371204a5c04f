#include "mainwindow/settings_apply.h"

#include "room/room_loader.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "core/twips.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "widgets/control_habits.h"
#include "widgets/window_placement.h"

namespace {

// The last item of "Level Editor Size" ("Cutsom"); a stored index above it selects it.
constexpr int kLastLevelSizeItem = 4;
// SaveSettings scans this many items of "Level Editor Size"; an item past the menu counts as
// found, so a menu with no item checked is stored as 5.
constexpr int kLevelSizeScanItems = 7;
// A section collapsed by its toggle has the Tag "1".
constexpr int kSectionsPerPage = 10;
// The debug section is hidden at 15 twips and counts as shown above 100.
constexpr int kDebugSectionShownAboveTwips = 100;
// The quick-BTS slot picture.
constexpr int kQuickBtsSlotSide = 22;
constexpr int kQuickBtsCell = 16;
const QColor kQuickBtsBackground(40, 40, 40);
// A stored window edge counts as on screen when this point of its caption lies on a screen.
const QPoint kCaptionProbe(16, 8);

// A control of `root` by its objectName and, for an element of a control array, its Index.
template <typename Control> Control* FindControl(const QObject& root, const char* name, int index = -1) {
    for (Control* control : root.findChildren<Control*>(QString::fromLatin1(name)))
        if (index < 0 || ControlIndex(*control) == index) return control;
    return nullptr;
}

// The element of a control array with the highest Index.
template <typename Control> Control* FindLastElement(const QObject& root, const char* name) {
    Control* last = nullptr;
    for (Control* control : root.findChildren<Control*>(QString::fromLatin1(name)))
        if (!last || ControlIndex(*control) > ControlIndex(*last)) last = control;
    return last;
}

bool IsChoosable(const std::vector<QAction*>& group, int index) {
    return index >= 0 && index < static_cast<int>(group.size()) && !group[index]->isSeparator();
}

void CheckOnly(const std::vector<QAction*>& group, int index) {
    for (size_t i = 0; i < group.size(); ++i)
        group[i]->setChecked(static_cast<int>(i) == index);
}

// Runs a menu item's command as the user's choice would. A command that is not built yet (its
// item is disabled) gets what it would leave on the menu.
void RunCommand(QAction* item, const std::function<void()>& markInstead) {
    if (item->isEnabled())
        item->trigger();
    else
        markInstead();
}

void RunChoice(const std::vector<QAction*>& group, int index) {
    RunCommand(group[index], [&group, index] { CheckOnly(group, index); });
}

void RunToggle(QAction* item) {
    RunCommand(item, [item] { item->setChecked(!item->isChecked()); });
}

// The index of the first checked item, scanning `scanCount` items (all when negative); an item
// past the menu counts as checked. `none` when nothing is found.
int FirstCheckedIndex(const std::vector<QAction*>& group, int none, int scanCount = -1) {
    const int count = scanCount < 0 ? static_cast<int>(group.size()) : scanCount;
    for (int i = 0; i < count; ++i)
        if (i >= static_cast<int>(group.size()) || group[i]->isChecked()) return i;
    return none;
}

uint8_t MarkOf(const QAction* item) {
    return CheckMarkByte(item->isChecked());
}

uint8_t CheckValueOf(const QCheckBox& box) {
    return static_cast<uint8_t>(box.checkState() == Qt::Checked            ? 1
                                : box.checkState() == Qt::PartiallyChecked ? 2
                                                                           : 0);
}

void SetCheckBoxValue(QCheckBox& box, uint8_t value) {
    if (value == 2 && box.isTristate())
        box.setCheckState(Qt::PartiallyChecked);
    else
        box.setChecked(value != 0);
}

// Moves a window to stored edges in twips. Edges that would put its caption on no screen (a
// screen that is gone, a damaged file) leave it where it is.
void MoveToStoredEdges(QWidget& window, const WindowEdges& edges) {
    const QPoint place(TwipsToPixels(edges.Left), TwipsToPixels(edges.Top));
    if (!QGuiApplication::screenAt(place + kCaptionProbe)) return;
    PlaceAtStoredEdges(window, edges);
}

WindowEdges EdgesOf(const QWidget& window) {
    return StoredEdgesOf(window);
}

QPixmap PictureOf(QWidget* widget) {
    if (!widget) return {};
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->pixmap();
    return widget->grab();
}

// The section toggles of the three pages: sections 0-9, 10-19 and 20-29.
const char* const kSectionToggles[] = {"ShowHideTiles", "ShowHideRoom", "ShowHideROM"};

void CollapseSection(Vorna& main, int section) {
    QObject* toggle =
        FindControl<QObject>(main, kSectionToggles[section / kSectionsPerPage], section % kSectionsPerPage);
    if (auto* bar = qobject_cast<QAbstractSlider*>(toggle))
        bar->setValue(1);
    else if (auto* button = qobject_cast<QAbstractButton*>(toggle); button && !button->isChecked())
        button->setChecked(true); // as a click, also while the pages wait for a ROM
}

void ApplyQuickBtsSlot(Vorna& main, int slot, uint16_t word) {
    QWidget* box = FindControl<QWidget>(main, "QuickBTS", slot);
    if (!box) return;
    SetTag(*box, QString::fromStdString(QuickBtsTagFromWord(word)));
    auto* picture = qobject_cast<QLabel*>(box);
    if (!picture || word == 0) return;
    picture->setPixmap(QuickBtsSlotPicture(QuickBtsIconFromWord(word),
                                           PictureOf(FindControl<QWidget>(main, "Slopes1")),
                                           PictureOf(FindControl<QWidget>(main, "Special1", 0))));
}

// Step 22: the last room and the windows that were open, only when the last ROM was reopened.
// The stored windows checked in the Windows menu (the start shows them) at their stored places.
void ShowStoredWindows(const ProgramSettings& stored, AppState& state, WindowRegistry& windows, Vorna& main) {
    for (int i = 0; i < kSettingsOpenWindowCount && i < static_cast<int>(main.mnuWindows.size()); ++i)
        if (stored.OpenWindows[i] == 1) main.mnuWindows[i]->setChecked(true);
    for (int slot = kSlotLevelEditor; slot <= kSlotTaskLog; ++slot)
        if (QWidget* window = windows.ManagedWindowAt(slot - kSlotLevelEditor))
            MoveToStoredEdges(*window, stored.WindowPositions[slot]);
    state.WindowSetShown = true;
}

void ReopenLastRoom(const ProgramSettings& stored, AppState& state, WindowRegistry& windows, Vorna& main,
                    const SettingsApplyHooks& hooks) {
    ProgramSettings& kept = state.Preferences.Stored;
    if (!state.ReopenAtStart) {
        // The object windows' places are only taken over together with the room.
        kept.WindowPositions[kSlotPLMWindow] = {};
        kept.WindowPositions[kSlotEnemyWindow] = {};
        // A ROM named on the command line has opened its first room: the windows come as they
        // do with a reopened one (with none stored, the start's own choice shows).
        if (!state.Start.RomPath.empty() && state.Rom.IsOpen() && state.Room.HasRoom) {
            if (std::ranges::any_of(stored.OpenWindows, [](uint8_t open) { return open == 1; }))
                ShowStoredWindows(stored, state, windows, main);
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
    ShowStoredWindows(stored, state, windows, main);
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
    // The shared values first: the commands below read them (the custom editor size).
    state.Preferences.Stored = stored;
    CopyAlertMasksTo(stored, state.Alerts);

    Vorna& main = windows.MainWindow();

    // A stored index past the menu selects its last item; the separator is no size, so it gives
    // the first.
    int levelSize = std::min<int>(stored.LevelSizeIndex, kLastLevelSizeItem);
    if (!IsChoosable(main.mnuLevelSize, levelSize)) levelSize = 0;
    RunChoice(main.mnuLevelSize, levelSize);

    // An index outside the menu checks nothing, and the tilesets are drawn at normal brightness.
    const bool brightnessKnown = IsChoosable(main.mnuLightBulb, stored.BrightnessIndex);
    if (brightnessKnown) CheckOnly(main.mnuLightBulb, stored.BrightnessIndex);
    state.Preferences.LightBulbMode = static_cast<int16_t>(brightnessKnown ? stored.BrightnessIndex + 1 : 1);

    main.mnuEnableMode7->setChecked(stored.EnableMode7 != 0);
    main.mnuShowSpecialBTS->setChecked(stored.ShowSpecialBTS != 0);
    main.mnuDoSnap->setChecked(stored.DoSnap != 0);
    main.mnuMovePossessors->setChecked(stored.MovePossessors != 0);
    main.mnuShowEnemyPLMIndex->setChecked(stored.ShowEnemyPLMIndex != 0);
    // These three are toggles that start off: only a stored check mark ($FF) runs them.
    if (stored.ShowEnemyPLMBox == kCheckMarkOn) RunToggle(main.mnuShowEnemyPLMBox);
    main.mnuCheckUpdate->setChecked(stored.UpdatePrompt != kUpdatePromptOff);
    main.mnuSaveWarning->setChecked(stored.SaveWarning != 0);
    if (stored.ShowRoomSize == kCheckMarkOn) RunToggle(main.mnuShowRoomSize);
    main.mnuAutoFocus->setChecked(stored.AutoFocus != 0);
    if (stored.AlwaysOnTop == kCheckMarkOn) RunToggle(main.mnuAlwaysOnTop);
    if (IsChoosable(main.mnuPaletteType, stored.PaletteTypeIndex))
        main.mnuPaletteType[stored.PaletteTypeIndex]->setChecked(true);

    if (stored.DebugSectionShown == 0) main.HideDebugSection();
    main.TSEClipSelectMirror->setChecked(stored.ClipboardSelect != 0);

    // The tile sizes: an index that names no size gives the first.
    RunChoice(main.mnuLevelTileSize,
              IsChoosable(main.mnuLevelTileSize, stored.LevelTileSizeIndex) ? stored.LevelTileSizeIndex : 0);
    RunChoice(main.mnuTableTileSize,
              IsChoosable(main.mnuTableTileSize, stored.TableTileSizeIndex) ? stored.TableTileSizeIndex : 0);

    for (int i = 0; i < kSettingsOverwritePointerCount; ++i)
        if (auto* box = FindControl<QCheckBox>(main, "OverwritePointer", i))
            SetCheckBoxValue(*box, stored.OverwritePointer[i]);
    for (int slot = 0; slot < kSettingsQuickBtsSlotCount; ++slot)
        ApplyQuickBtsSlot(main, slot, stored.QuickBtsWords[slot]);
    for (int section = 0; section < kSettingsSectionCount; ++section)
        if (stored.SectionStates[section] == 1) CollapseSection(main, section);

    if (!main.PageOption.empty()) main.PageOption[0]->click();
    MoveToStoredEdges(main, stored.WindowPositions[kSlotMainWindow]);

    ReopenLastRoom(stored, state, windows, main, hooks);
}

ProgramSettings CollectSettings(AppState& state, WindowRegistry& windows) {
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
    // A window not made in this run (each is made at its first use) keeps its stored place.
    for (int slot = kSlotLevelEditor; slot <= kSlotTaskLog; ++slot) {
        const QWidget* window = windows.LoadedManagedWindowAt(slot - kSlotLevelEditor);
        s.WindowPositions[slot] = window ? EdgesOf(*window) : stored[slot];
    }
    s.WindowPositions[kSlotMainWindow] = EdgesOf(main);
    s.WindowPositions[kSlotPLMWindow] = objectWindows[0];
    s.WindowPositions[kSlotEnemyWindow] = objectWindows[1];

    for (int i = 0; i < kSettingsSectionCount; ++i)
        if (const QObject* section = FindControl<QObject>(main, "ShowHideFrame", i))
            s.SectionStates[i] = static_cast<uint8_t>(Tag(*section).toInt());

    s.LevelSizeIndex = static_cast<uint8_t>(FirstCheckedIndex(main.mnuLevelSize, 0, kLevelSizeScanItems));
    s.LevelTileSizeIndex = static_cast<uint8_t>(FirstCheckedIndex(main.mnuLevelTileSize, 0));
    s.TableTileSizeIndex = static_cast<uint8_t>(FirstCheckedIndex(main.mnuTableTileSize, 0));
    s.MapTileSizeIndex = static_cast<uint8_t>(FirstCheckedIndex(main.mnuMapTileSize, 0));
    s.BrightnessIndex = static_cast<uint8_t>(FirstCheckedIndex(main.mnuLightBulb, 0));
    s.PaletteTypeIndex = static_cast<uint8_t>(FirstCheckedIndex(main.mnuPaletteType, 0));

    s.DoSnap = MarkOf(main.mnuDoSnap);
    s.MovePossessors = MarkOf(main.mnuMovePossessors);
    s.ShowEnemyPLMIndex = MarkOf(main.mnuShowEnemyPLMIndex);
    s.ShowEnemyPLMBox = MarkOf(main.mnuShowEnemyPLMBox);
    s.EnableMode7 = MarkOf(main.mnuEnableMode7);
    s.AutoFocus = MarkOf(main.mnuAutoFocus);
    s.AlwaysOnTop = MarkOf(main.mnuAlwaysOnTop);
    s.SaveWarning = MarkOf(main.mnuSaveWarning);
    s.ShowRoomSize = MarkOf(main.mnuShowRoomSize);
    s.ShowSpecialBTS = MarkOf(main.mnuShowSpecialBTS);
    s.UpdatePrompt = main.mnuCheckUpdate->isChecked() ? kUpdatePromptOn : kUpdatePromptOff;

    if (const auto* debug = FindLastElement<QWidget>(main, "ROMFrame"))
        s.DebugSectionShown = PixelsToTwips(debug->height()) > kDebugSectionShownAboveTwips ? 1 : 0;

    // The tileset editor's own box once it has one; until then the main window's mirror of it.
    const QCheckBox* clipSelect = nullptr;
    if (QWidget* tilesetEditor = windows.LoadedManagedWindowAt(kSlotTilesetEditor - kSlotLevelEditor))
        clipSelect = FindControl<QCheckBox>(*tilesetEditor, "ClipboardSelect");
    s.ClipboardSelect =
        clipSelect ? CheckValueOf(*clipSelect) : (main.TSEClipSelectMirror->isChecked() ? 1 : 0);

    for (int i = 0; i < kSettingsOverwritePointerCount; ++i)
        if (const auto* box = FindControl<QCheckBox>(main, "OverwritePointer", i))
            s.OverwritePointer[i] = CheckValueOf(*box);
    for (int slot = 0; slot < kSettingsQuickBtsSlotCount; ++slot)
        if (const QWidget* box = FindControl<QWidget>(main, "QuickBTS", slot))
            s.QuickBtsWords[slot] = QuickBtsWordFromTag(Tag(*box).toStdString());

    // The map editor's two boxes refresh the shared values they stand for.
    if (QWidget* mapEditor = windows.LoadedManagedWindowAt(kSlotMapEditor - kSlotLevelEditor)) {
        if (const auto* fullMap = FindControl<QCheckBox>(*mapEditor, "RevealHiddenTilesCheck1"))
            s.MapFullMap = CheckValueOf(*fullMap);
        if (const auto* icons = FindControl<QCheckBox>(*mapEditor, "ShowIcons"))
            s.MapShowIcons = CheckValueOf(*icons);
    }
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
