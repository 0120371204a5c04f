// The menus of the main window, each item made with its command.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "core/managed_windows.h"
#include "mainwindow/Vorna.h"
#include "widgets/control_habits.h"

namespace {
// The menus' check marks before the settings are applied: the first six Layers items.
constexpr int kLayersShownAtStart = 6;
} // namespace

// The caption and command together decide the kind of item. "-" gives a separator, an empty
// command gives a greyed item, and anything else gives an item wired to onClick. The main window
// is the parent of each action, because QMenu::addAction does not take ownership; the returned
// pointer therefore stays valid while the window lives, unless something deletes the action
// earlier. Items of one group share a name and differ by index.
QAction* Vorna::AddItem(QMenu* menu, const char* name, const QString& caption, std::function<void()> onClick,
                        bool checkable, int index) {
    QAction* item = caption == "-" ? new QAction(this) : new QAction(caption, this);
    if (caption == "-") item->setSeparator(true);
    NameControl(*item, name, index);
    item->setCheckable(checkable);
    menu->addAction(item);
    // This test comes before the one for a command, since some groups pass a command for their "-"
    // entries too. Leaving here means a separator is never connected, so its index never reaches
    // the group's handler.
    if (item->isSeparator()) return item;
    // A nullptr passed by the caller arrives as an empty std::function, which counts as false
    // here. Calling an empty one on a click would throw, so such an item is not connected at all.
    if (!onClick) {
        // An item without a command only shows: it stays greyed.
        item->setEnabled(false);
        return item;
    }
    // Qt flips a checkable item before it sends triggered, and checked is the state after that
    // flip. Clicking an unmarked item arrives with checked true, so setChecked(false) puts the
    // mark back. That call sends toggled, not triggered, so this lambda is not entered again.
    connect(item, &QAction::triggered, this, [item, onClick](bool checked) {
        // A choice never moves the check mark by itself: the item's handler sets it.
        if (item->isCheckable()) item->setChecked(!checked);
        // Runs after the mark is put back, so the command sees the item as it was before the
        // click.
        onClick();
    });
    return item;
}

// Used from an item's command, this starts from the mark AddItem has put back, so one call makes
// one visible change. Without that step the flip made by Qt and this one would cancel out.
void Vorna::Toggle(QAction* item) {
    item->setChecked(!item->isChecked());
}

// Gives a group radio-button behaviour: choosing the item already marked leaves it marked. The
// index is a position in the vector, separators included, so a group must be filled in index
// order. With three items, index 1 gives off, on, off; an index outside the group, such as -1,
// clears every mark.
void Vorna::CheckOnly(std::vector<QAction*>& group, int index) {
    for (size_t i = 0; i < group.size(); ++i)
        group[i]->setChecked(static_cast<int>(i) == index);
}

// A parentMenu takes precedence and bar is used only without one, so callers pass one of the two
// and null for the other; with both null the last branch would dereference a null bar. The owner
// is the Qt parent that deletes the menu, as addMenu does not take ownership of a menu handed to
// it.
static QMenu* AddMenu(QWidget* owner, QMenu* parentMenu, QMenuBar* bar, const char* name,
                      const QString& caption) {
    auto* menu = new QMenu(caption, owner);
    menu->setObjectName(name);
    if (parentMenu)
        parentMenu->addMenu(menu);
    else
        bar->addMenu(menu);
    return menu;
}

// Items appear in the order they are added here. The group vectors are appended to and not cleared
// first, so this is meant to run once per window: a second run would put the new items at
// positions 2 and 3, while their handlers still got 0 and 1.
void Vorna::BuildRomMenu() {
    mnuMainROM = AddMenu(this, nullptr, menuBar(), "mnuMainROM", "ROM");
    mnuOpen = AddItem(mnuMainROM, "mnuOpen", "Open ROM", [this] { mnuOpen_Click(); });
    mnuSaveRoom = AddItem(mnuMainROM, "mnuSaveRoom", "Save Room", [this] { mnuSaveRoom_Click(); });
    mnuMainROM->addSeparator();
    mnuROMHeader = AddMenu(this, mnuMainROM, nullptr, "mnuROMHeader", "Header");
    const char* headerItems[] = {"Add Header", "Remove Header"};
    // The position in the caption array is also the number the handler receives, here 0 for adding
    // and 1 for removing. Reordering the captions alone would make each one run the other's
    // command. The lambda copies i, because the loop variable is gone by the time of a click.
    for (int i = 0; i < 2; ++i)
        mnuAddRemoveHeader.push_back(AddItem(
            mnuROMHeader, "mnuAddRemoveHeader", headerItems[i], [this, i] { mnuAddRemoveHeader_Click(i); },
            false, i));
    mnuExpandRom = AddItem(mnuMainROM, "mnuExpandRom", "Expand ROM", [this] { mnuExpandRom_Click(); });
    mnuCheckSum = AddItem(mnuMainROM, "mnuCheckSum", "Reset Checksum", [this] { mnuCheckSum_Click(); });
    mnuFileCompare =
        AddItem(mnuMainROM, "mnuFileCompare", "File Compare", [this] { mnuFileCompare_Click(); });
    mnuIPSPatch = AddMenu(this, mnuMainROM, nullptr, "mnuIPSPatch", "IPS / ASM Patch");
    const char* ipsItems[] = {"Create IPS Patch", "Apply IPS Patch"};
    for (int i = 0; i < 2; ++i)
        mnuIPSPatcher.push_back(AddItem(
            mnuIPSPatch, "mnuIPSPatcher", ipsItems[i], [this, i] { mnuIPSPatcher_Click(i); }, false, i));
    mnuASMPatcher =
        AddItem(mnuIPSPatch, "mnuASMPatcher", "Apply ASM Patch", [this] { mnuASMPatcher_Click(); });
    // Made through AddItem instead of addSeparator so that a member keeps hold of it and it can be
    // hidden along with the two items below it.
    mnuPatchSpace = AddItem(mnuIPSPatch, "mnuPatchSpace", "-", nullptr);
    mnuApplyLastPatch =
        AddItem(mnuIPSPatch, "mnuApplyLastPatch", "Reapply ", [this] { mnuApplyLastPatch_Click(); });
    mnuAutoApplyLastPatch = AddItem(
        mnuIPSPatch, "mnuAutoApplyLastPatch", "Auto Reapply", [this] { mnuAutoApplyLastPatch_Click(); },
        true);
    // The reapply items show once a patch has been applied.
    mnuPatchSpace->setVisible(false);
    mnuApplyLastPatch->setVisible(false);
    mnuAutoApplyLastPatch->setVisible(false);
}

void Vorna::BuildToolsMenu() {
    mnuMainTools = AddMenu(this, nullptr, menuBar(), "mnuMainTools", "Tools");
    const char* undoItems[] = {"Undo Tile Changes", "Redo Tile Changes"};
    // Both directions share one handler, told apart by the number: 0 undoes and 1 redoes.
    for (int i = 0; i < 2; ++i)
        mnuUndoRedo.push_back(AddItem(
            mnuMainTools, "mnuUndoRedo", undoItems[i], [this, i] { mnuUndoRedo_Click(i); }, false, i));
    mnuMainTools->addSeparator();
    mnuClearTilemap =
        AddItem(mnuMainTools, "mnuClearTilemap", "Clear Room Tilemap", [this] { mnuClearTilemap_Click(); });
    mnuRestoreRoom = AddItem(mnuMainTools, "mnuRestoreRoom", "Restore Backup Room Tilemap",
                             [this] { mnuRestoreRoom_Click(); });
    mnuMainTools->addSeparator();
    const char* tileTypeItems[] = {"Apply Default Tile Types", "Learn Default Tile Types"};
    for (int i = 0; i < 2; ++i)
        mnuDefaultTableBTS.push_back(AddItem(
            mnuMainTools, "mnuDefaultTableBTS", tileTypeItems[i], [this, i] { mnuDefaultTableBTS_Click(i); },
            false, i));
    mnuMainTools->addSeparator();
    mnuOffscreenPLM = AddItem(mnuMainTools, "mnuOffscreenPLM", "Offscreen PLMs To Screen",
                              [this] { mnuOffscreenPLM_Click(); });
    mnuOffscreenEnemies = AddItem(mnuMainTools, "mnuOffscreenEnemies", "Offscreen Enemies To Screen",
                                  [this] { mnuOffscreenEnemies_Click(); });
    mnuMainTools->addSeparator();
    mnuSnapshot = AddMenu(this, mnuMainTools, nullptr, "mnuSnapshot", "Save Screenshot to .BMP");
    const char* shots[] = {"Room 16x16", "Area 8x8", "Area 16x16", "Map"};
    for (int i = 0; i < 4; ++i)
        mnuLevelToBitmap.push_back(AddItem(
            mnuSnapshot, "mnuLevelToBitmap", shots[i], [this, i] { mnuLevelToBitmap_Click(i); }, false, i));
}

void Vorna::BuildPreferencesMenu() {
    mnuMainPreferences = AddMenu(this, nullptr, menuBar(), "mnuMainPreferences", "Preferences");
    QMenu* view = AddMenu(this, mnuMainPreferences, nullptr, "mnuViewSettings", "View Settings");

    QMenu* levelSize = AddMenu(this, view, nullptr, "mnuLevelSizeMenu", "Level Editor Size");
    const char* sizes[] = {"2x1", "3x2", "4x3", "-", "Cutsom"};
    // The "-" entry takes up index 3, so the handler can receive 0, 1, 2 and 4. Keeping the
    // separator in the vector makes position and index agree, which CheckOnly relies on.
    for (int i = 0; i < 5; ++i)
        mnuLevelSize.push_back(AddItem(
            levelSize, "mnuLevelSize", sizes[i], [this, i] { mnuLevelSize_Click(i); }, true, i));

    QMenu* tileSize = AddMenu(this, view, nullptr, "mnuLevelTileSizeMenu", "Level Tile Size");
    const char* tiles[] = {"16 x 16", "24 x 24", "32 x 32", "48 x 48", "-", "8 x 8 (Scroll Editor)"};
    // The separator is index 4 here, so the scroll editor size is 5, not 4.
    for (int i = 0; i < 6; ++i)
        mnuLevelTileSize.push_back(AddItem(
            tileSize, "mnuLevelTileSize", tiles[i], [this, i] { mnuLevelTileSize_Click(i); }, true, i));

    // Kept for the settings only; the map editor draws at one size.
    mnuMapTileSizeMenu = AddMenu(this, view, nullptr, "mnuMapTileSizeMenu", "Map Tile Size");
    const char* mapTiles[] = {"8 x 8", "16 x 16"};
    for (int i = 0; i < 2; ++i)
        mnuMapTileSize.push_back(AddItem(
            mnuMapTileSizeMenu, "mnuMapTileSize", mapTiles[i], [this, i] { CheckOnly(mnuMapTileSize, i); },
            true, i));
    // A submenu's entry in its parent is its menuAction, so hiding that removes the line from View
    // Settings. Hiding the QMenu itself would only close the popup.
    mnuMapTileSizeMenu->menuAction()->setVisible(false);
    mnuMapTileSizeMenu->setEnabled(false);

    QMenu* tableSize = AddMenu(this, view, nullptr, "mnuTableTileSizeMenu", "Tile Table Size");
    const char* tableSizes[] = {"16 x 16", "32 x 32"};
    for (int i = 0; i < 2; ++i)
        mnuTableTileSize.push_back(AddItem(
            tableSize, "mnuTableTileSize", tableSizes[i], [this, i] { mnuTableTileSize_Click(i); }, true, i));

    QMenu* layers = AddMenu(this, view, nullptr, "mnuLayersMenu", "Layers");
    const char* layerItems[] = {"Layer 1",
                                "Layer 2",
                                "BTS",
                                "Scrolls",
                                "PLMs",
                                "Enemies",
                                "-",
                                "Show All",
                                "Hide All",
                                "-",
                                "Show Layer Priority"};
    for (int i = 0; i < 11; ++i) {
        // Only the six layers (0 to 5) and the priority item (10) carry a mark. Show All (7) and
        // Hide All (8) are plain commands, and 6 and 9 are separators.
        const bool checkable = i <= 5 || i == 10;
        mnuLayers.push_back(AddItem(
            layers, "mnuLayers", layerItems[i], [this, i] { mnuLayers_Click(i); }, checkable, i));
        // The item was pushed just above, so position i exists as long as the vector started
        // empty. Setting a mark from code does not send triggered, so mnuLayers_Click does not run
        // while the menu is being built.
        if (i < kLayersShownAtStart) mnuLayers[i]->setChecked(true);
    }

    QMenu* brightness = AddMenu(this, view, nullptr, "mnuBrightnessMenu", "Brightness");
    const char* bulbs[] = {"Normal", "Bright", "Brightest"};
    for (int i = 0; i < 3; ++i)
        mnuLightBulb.push_back(AddItem(
            brightness, "mnuLightBulb", bulbs[i], [this, i] { mnuLightBulb_Click(i); }, true, i));
    mnuShowSpecialBTS = AddItem(
        view, "mnuShowSpecialBTS", "Show Special BTS Tiles", [this] { mnuShowSpecialBTS_Click(); }, true);
    mnuEnableMode7 = AddItem(
        view, "mnuEnableMode7", "Enable Mode 7", [this] { mnuEnableMode7_Click(); }, true);

    QMenu* markers = AddMenu(this, mnuMainPreferences, nullptr, "mnuMarkerSettings", "PLM / Enemy Settings");
    mnuShowEnemyPLMIndex = AddItem(
        markers, "mnuShowEnemyPLMIndex", "Show PLM / Enemy Index", [this] { mnuShowEnemyPLMIndex_Click(); },
        true);
    mnuShowEnemyPLMBox = AddItem(
        markers, "mnuShowEnemyPLMBox", "Show PLM / Enemy Boxes", [this] { mnuShowEnemyPLMBox_Click(); },
        true);
    markers->addSeparator();
    // The pointer to member tells ToggleViewOption which flag is meant, so items like this one
    // need no handler of their own.
    mnuDoSnap = AddItem(
        markers, "mnuDoSnap", "Snap Enemies to Grid", [this] { ToggleViewOption(&ViewOptions::SnapToGrid); },
        true);
    mnuMovePossessors = AddItem(
        markers, "mnuMovePossessors", "Move Possessors Together",
        [this] { ToggleViewOption(&ViewOptions::MovePossessors); }, true);

    QMenu* palette = AddMenu(this, mnuMainPreferences, nullptr, "mnuPaletteFormat", "Palette Format");
    const char* formats[] = {".TPL (Tile Layer Pro)", ".FTP (FaTileTy)", ".PAL (Raw Palette)"};
    // A click here only moves the mark: CheckOnly is the whole command, and no other handler is
    // told of the chosen format.
    for (int i = 0; i < 3; ++i)
        mnuPaletteType.push_back(AddItem(
            palette, "mnuPaletteType", formats[i], [this, i] { CheckOnly(mnuPaletteType, i); }, true, i));

    mnuMainPreferences->addSeparator();
    mnuSaveWarning = AddItem(
        mnuMainPreferences, "mnuSaveWarning", "Check Unsaved Changes",
        [this] { ToggleViewOption(&ViewOptions::SaveWarning); }, true);
    mnuShowRoomSize = AddItem(
        mnuMainPreferences, "mnuShowRoomSize", "Show Current Room Size", [this] { mnuShowRoomSize_Click(); },
        true);
    mnuMainPreferences->addSeparator();
    mnuAutoFocus = AddItem(
        mnuMainPreferences, "mnuAutoFocus", "Auto Focus Windows",
        [this] { ToggleViewOption(&ViewOptions::AutoFocus); }, true);
    mnuAlwaysOnTop = AddItem(
        mnuMainPreferences, "mnuAlwaysOnTop", "Always On Top",
        [this] {
            // The option is flipped first, because ApplyAlwaysOnTop is given no value from here.
            ToggleViewOption(&ViewOptions::AlwaysOnTop);
            ApplyAlwaysOnTop();
        },
        true);
    mnuCheckUpdate = AddItem(
        mnuMainPreferences, "mnuCheckUpdate", "Check Updates", [this] { mnuCheckUpdate_Click(); }, true);
    mnuChooseTextEditor = AddItem(mnuMainPreferences, "mnuChooseTextEditor", "Text Editor...",
                                  [this] { mnuChooseTextEditor_Click(); });
    mnuMainPreferences->addSeparator();
    mnuQuickLoxSettings =
        AddMenu(this, mnuMainPreferences, nullptr, "mnuQuickLoxSettings", "QuickLox Settings");
    mnuTestRoomProperties = AddItem(mnuQuickLoxSettings, "mnuTestRoomProperties", "SRM Settings",
                                    [this] { mnuTestRoomProperties_Click(); });
    mnuEmulator =
        AddItem(mnuQuickLoxSettings, "mnuEmulator", "Emulator Path", [this] { mnuEmulator_Click(); });
    mnuSRMFolder =
        AddItem(mnuQuickLoxSettings, "mnuSRMFolder", "Save RAM Path", [this] { mnuSRMFolder_Click(); });
}

void Vorna::BuildWindowsMenu() {
    mnuMainWindow = AddMenu(this, nullptr, menuBar(), "mnuMainWindow", "Windows");
    // The vector follows the order of the table, while the handler and the item's name get
    // row.Index. Code that finds an item by using that index as a position in mnuWindows needs the
    // rows to be listed by index from 0 without gaps. Only the number is captured, not the row.
    for (const ManagedWindowEntry& row : kManagedWindows) {
        const int i = row.Index;
        mnuWindows.push_back(AddItem(
            mnuMainWindow, "mnuWindows", QString::fromUtf8(row.MenuCaption),
            [this, i] { mnuWindows_Click(i); }, true, i));
    }
    mnuMainWindow->addSeparator();
    mnuSpecialEditors = AddMenu(this, mnuMainWindow, nullptr, "mnuSpecialEditors", "Special Editors");
    mnuTextEditor =
        AddItem(mnuSpecialEditors, "mnuTextEditor", "Intro Text Editor", [this] { mnuTextEditor_Click(); });
    mnuCreditsEditor = AddItem(mnuSpecialEditors, "mnuCreditsEditor", "Ending Credits Editor",
                               [this] { mnuCreditsEditor_Click(); });
    // The menu has no background pointer to offer, so it passes 0. OpenBGEditor itself returns
    // early when no ROM is open, so the item needs no check here.
    mnuBackgroundEditor =
        AddItem(mnuSpecialEditors, "mnuBackgroundEditor", "BG / Tilemap Editor", [this] { OpenBGEditor(0); });
    mnuMode7Editor = AddItem(mnuSpecialEditors, "mnuMode7Editor", "Mode 7 Scene Editor",
                             [this] { mnuMode7Editor_Click(); });
    mnuDemoEditor =
        AddItem(mnuSpecialEditors, "mnuDemoEditor", "Demo Scene Editor", [this] { mnuDemoEditor_Click(); });
    mnuSaveEditor =
        AddItem(mnuSpecialEditors, "mnuSaveEditor", "Save Station Editor", [this] { mnuSaveEditor_Click(); });
    mnuMessageEditor = AddItem(mnuSpecialEditors, "mnuMessageEditor", "Message Box Editor",
                               [this] { mnuMessageEditor_Click(); });
}

void Vorna::BuildHelpMenu() {
    mnuMainHelp = AddMenu(this, nullptr, menuBar(), "mnuMainHelp", "?");
    mnuHelpGuide = AddItem(mnuMainHelp, "mnuHelpGuide", "Vorna Ko Help Guide (KHG)",
                           [this] { OpenHelpAddress(HelpAddress::Guide); });
    mnuManualUpdate = AddItem(mnuMainHelp, "mnuManualUpdate", "Manual Ko Update",
                              [this] { OpenHelpAddress(HelpAddress::ManualUpdate); });
    mnuReport = AddItem(mnuMainHelp, "mnuReport", "Report Bugs / Feedback", [this] { mnuReport_Click(); });
    mnuMainHelp->addSeparator();
    mnuLog = AddItem(
        mnuMainHelp, "mnuLog", "Task Log", [this] { mnuLog_Click(); }, true);
    mnuResetWarning =
        AddItem(mnuMainHelp, "mnuResetWarning", "Reset Alert Messages", [this] { mnuResetWarning_Click(); });
    // Shown greyed: there is no classic mode to switch to.
    mnuSwitchView = AddItem(mnuMainHelp, "mnuSwitchView", "Switch To Classic Mode", nullptr);
    mnuMainHelp->addSeparator();
    mnuAbout = AddItem(mnuMainHelp, "mnuAbout", "About Vorna Ko", [this] { mnuAbout_Click(); });
    // Holds the tileset editor's clipboard-selection box for the settings; never shown.
    TSEClipSelectMirror = AddItem(mnuMainHelp, "TSEClipSelectMirror", "Clipboard Select", nullptr, true);
    // With no command it is greyed as well as hidden, but neither stops code from setting or
    // reading its check mark.
    TSEClipSelectMirror->setVisible(false);
    // The start routine enables the menu once the main window is ready.
    mnuMainHelp->setEnabled(false);
}
