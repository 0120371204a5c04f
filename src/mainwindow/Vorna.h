#pragma once
#include <QMainWindow>
#include <QPixmap>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/alerts.h"
#include "core/main_window_link.h"
#include "core/rom_access.h"
#include "core/tick_source.h"
#include "document/hidden_keys.h"
#include "document/level_view_model.h"
#include "document/page_sections.h"
#include "document/view_options.h"
#include "platform/process_run.h"
#include "render/clip_preview.h"
#include "tools/data_watcher.h"
#include "tools/patching.h"
#include "widgets/unsaved_edits.h"
#include <QPointer>

class QAction;
class QCheckBox;
class QPushButton;
class QScrollBar;
class BlockBrushPanel;
class LevelEditor;
class QCloseEvent;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class MapHeaderBoxes;
struct AppState;
struct DoorFollow;
struct RoomImportChoice;
struct RoomImportResult;
struct RoomEntrySelection;
struct RoomPanelView;
struct StateChoice;
struct StateCodeAlternatives;
struct StatePanelValues;
class WindowRegistry;
struct Program;
class DoorForm1;
class DecompressionSearch;
class WindowServices;
class SpecialEditorHost;

// What of the open room alert 9 asks about: all its edits, only its Mode 7 map (a change that
// replaces that part alone: the rest stays edited and shown), or nothing of it.
enum class RoomEditsAsked { All, Mode7Map, None };

// Which of the questions about unsaved work a choice asks.
struct UnsavedWorkQuestions {
    bool ResizedRoom = true; // alert 24
    bool AreaMap = true;     // alert 8
    // "Save <window> changes?" of the editor windows that the change reloads.
    EditsAsked Editors = EditsAsked::All;
    RoomEditsAsked Room = RoomEditsAsked::All; // alert 9
};

// The main window: the menus, the three pages of room controls, the housekeeping tick, the
// auto-scroll pacing and the window manager of the seven windows of the Windows menu. It is
// created once at start-up; closing it asks about unsaved work and ends the program.
class Vorna : public QMainWindow, public MainWindowLink {
    Q_OBJECT
  public:
    Vorna(AppState& state, WindowRegistry& windows);
    ~Vorna() override;

    // The load sequence: reopen the last ROM (which makes the level editor).
    void Form_Load();
    // The level editor is made at its first use (a ROM's open, a command on it): its marker
    // controls, its test-run key and the view the menus' sizes and marks ask for.
    void LevelEditorMade(LevelEditor& editor);
    // The close sequence: the questions about unsaved work, the settings save, the removal of
    // the temporary level-data file, then the end of the program. Returns true to keep the
    // window (a question was cancelled).
    bool Form_Unload();

    // One housekeeping tick.
    void SystemTimer1_Timer();
    // Ends one auto-scroll pause of the level view.
    void ScrollTimer1_Timer();

    // Shows or hides managed window `index` (0-6); forceOpen always shows. Other indexes
    // (the Ctrl+F8 and Ctrl+F9 shortcuts) do nothing.
    void OpenWindows(int index, bool forceOpen) override;
    void mnuWindows_Click(int index);
    void mnuLog_Click();
    // 0 saves the door destination, 2 shows the door editor; no menu item bears the name.
    void mnuDoorPopOptions_Click(int index);
    // The commands of those items, at the level editor's cursor cell of the open room.
    void SaveDoorDestinationAtCursor();
    void OpenDoorEditorAtCursor();
    // The level editor's door follow: selects the door's room in the room list (adding a room
    // the list lacks, for this run) with the view scrolled where the follow says.
    void OpenDoorRoom(const DoorFollow& follow);
    // Tests drive the door editor here instead of its modal loop.
    void SetDoorEditorHook(std::function<void(DoorForm1&)> hook) { DoorEditorHook = std::move(hook); }

    void SaveSettings();

    // Asks numbered alert `index`.
    int ShowAlert(int index, AlertMode mode, const AlertDetails& details = {});

    // "Open ROM": the questions about unsaved work, the file dialog, then the open of the chosen
    // file. With Shift held, a quick reopen: the room list, the state codes, the tileset lists
    // and the open room stay as they are.
    void mnuOpen_Click();
    // A command that writes ROM bytes other than an editor's own save: before it, the questions
    // about unsaved work a room change asks (false: Cancel, run nothing); after it, the open
    // room, its state, the tileset and the open editors read again from the file. RunRomCommand
    // does both around `command`; false when it was cancelled.
    bool AskBeforeRomCommand();
    void ReloadAfterRomCommand();
    bool RunRomCommand(const std::function<void()>& command);
    // The end of an assembler run on the open ROM: ReloadAfterRomCommand, unless the room was
    // edited during the run.
    void ReloadAfterAssemblerRun();
    // The open room's state read again from the file, the view kept; its edits are dropped.
    void ReloadOpenRoom();
    // Switches the ROM-dependent controls on or off; with reset, also clears the room and
    // state lists' selection and closes the ROM (RomPath "").
    void EnableRomControls(bool enabled, bool reset);
    // Selects rooms of the room list, each selection loading its room, until one loads: the
    // room of lastRoomKey first when restoreLast, then from the top. The caller decides what a
    // list where none loads means.
    RoomEntrySelection SelectRoomEntry(bool restoreLast, std::string_view lastRoomKey);
    // The room list's handler: loads the default state of the chosen room.
    void MDBCombo_Click();
    // The state list's handler: loads the chosen state of the open room.
    void TestCodeList1_Click();
    // Shows the frame of the state-condition panel that fits the chosen condition code.
    void RoomStatesCombo_Click();
    // Opens mdb.txt in the system's text editor.
    void RoomNameLabelCover_Click();
    // The enemy-bank label follows the room index box.
    void RoomIndexText1_Change();
    // Loads the chosen tileset with the chosen CRE set and draws the room with it; a start while
    // one runs returns at once.
    void StateGraphicSetCombo1_Click();
    // The command of that list: the chosen tileset loaded again and the room drawn with it.
    void ReloadChosenTileset();
    void StateCRESetCombo1_Click();
    // A tileset or CRE set chosen by the user reloads the windows that show the tileset: their
    // unsaved edits, and the room's Mode 7 map where other graphics replace it, are asked about
    // first. False on Cancel, and the lists show the loaded tileset again.
    bool TilesetChangeAllowed(bool graphicsReplaced = true);
    // What a room load shows: the condition panel of the loaded state, the tileset lists (the
    // CRE set first, then the tileset, so that the tileset is loaded once with the room's own
    // CRE set), and the room sized and drawn in the level editor.
    void ShowStateCondition(const StateCodeAlternatives& alternatives,
                            const std::array<std::string, 4>& boxes);
    void SelectLoadedTileset(uint8_t tileset, std::optional<int> creSet);
    void ShowLoadedRoom(int widthScreens, int heightScreens);

    // What the shared window services read and run of the main window.
    bool AlwaysOnTopChecked() const override;
    bool AutoFocusChecked() const override;
    bool ShowRoomSizeChecked() const override;
    bool RomIsOpen() const override;
    int16_t SaveGraceTicks() const override;
    void ClickLayersItem(int index) override;
    void ArmIgnoreNextClick(int16_t delayTicks) override;

    // The view and preference menus (VornaViewMenus.cpp). The options of the menus and boxes
    // live in the program's ViewOptions: BindViewOptions (once every box is built) makes each
    // menu and box write its option as it changes. The Show functions make them show the
    // options: the plain check marks (not the items that run a command), the state-pointer move
    // boxes and the quick-BTS slots.
    void BindViewOptions();
    const ViewOptions& Options() const;
    // The one way code sets an option of a check mark: the option and its mark change together.
    void SetViewOption(bool ViewOptions::*option, bool on);
    void ToggleViewOption(bool ViewOptions::*option);
    void SetLayerMark(size_t item, bool on);
    void ShowViewOptionMarks();
    void ShowOverwritePointerOptions();
    void mnuLevelSize_Click(int index);
    void mnuLevelTileSize_Click(int index);
    void mnuTableTileSize_Click(int index);
    // The commands of "Tile Table Tile Size", the brightness items and "Enable Mode 7".
    void SetTableTileSize(int index);
    void ChooseBrightness(int index);
    void ToggleMode7View();
    void mnuLayers_Click(int index);
    void mnuLightBulb_Click(int index);
    void mnuShowSpecialBTS_Click();
    void mnuEnableMode7_Click();
    void mnuShowEnemyPLMIndex_Click();
    void mnuShowEnemyPLMBox_Click();
    void mnuShowRoomSize_Click();
    void mnuCheckUpdate_Click();
    void mnuResetWarning_Click();
    // "Report Bugs / Feedback": the firewall notice, then the feedback window.
    void mnuReport_Click();
    // Preferences "Text Editor...": chooses the program that opens text files (none: the
    // desktop's default application).
    void mnuChooseTextEditor_Click();
    // The level view's procedures that room loading, the keys and the tileset choice run too.
    void SetRoomViewSize(int tileSize, int widthScreens, int heightScreens);
    // The level size, tile size, marker borders and caption the menus hold, on a level editor
    // that was made after they were chosen.
    void ShowViewOptionsOn(LevelEditor& editor);
    // The level editor's layout for an item of "Level Editor Size", the custom one at the stored
    // size; none for an item that is no size.
    std::optional<LevelEditorLayout> LevelSizeLayout(int item) const;
    void SetLevelTileSize(int menuIndex, bool scrollPlmEdit);
    void SetMode7View(bool mode7, bool keepSize);
    // Redraws the whole room (and a Mode 7 room's map) in the level editor.
    void RedrawLevelView();
    // A whole-room change of the document (a load, a restore, an import, a save): the level view
    // at the room's size and every marker, drawn anew.
    void ShowWholeRoom();
    // A status text in the level editor's caption, after its title and the room size.
    void ShowLevelEditorStatus(std::string_view status);
    // What the level editor asks of the main window's state: whether the auto-scroll pause is
    // over, and the picture of the block type being dragged.
    // The commands by which the other windows' hosts change the room choice
    // (VornaRoomChoice.cpp): each sets its list and runs the list's handler, as a click on the
    // item does. ChooseTileset and ChooseCreSet ask about the tileset windows' edits first and do
    // nothing on Cancel (ChooseTileset: false).
    void ChooseRoom(const std::string& key);
    bool ChooseTileset(int index);
    void ChooseCreSet(int index);
    bool ScrollPauseResting() const;
    void StartScrollPause();
    QPixmap BtsDragIcon() const;

    // Save Room and the room tilemap tools (VornaSaveRoom.cpp, VornaTilemapTools.cpp).
    // Runs Save Room as its menu item does; true when every part was written (or nothing is
    // open). A refused or failed save keeps the unsaved flags, and the questions before closing
    // or switching rooms take it as Cancel.
    bool SaveRoom();
    // The "Enemies / PLMs" section: the bars at the lists' wanted lengths, their Tags at the
    // lists' lengths.
    void ShowObjectCounts();
    // The count bars set the lists' wanted lengths in the room document and show them.
    void BindCountBars();
    // Markers [from, to) of one kind placed anew from their list entries.
    void RefreshObjectMarkers(bool enemies, int from, int to);
    void ShowLayer2Panel(int xRate, int yRate, int typeBox);
    void PLMEnemyScroll_Change(int index);
    void XYScroll1_Change(int index);
    void Layer2TypeCheck_Click(int index);
    void EditBGData_Click();
    void AddRemoveLayer2_Click(int index);
    void mnuUndoRedo_Click(int index);
    // "Undo Tile Changes" (false) or "Redo Tile Changes" (true) on the open room.
    void UndoOrRedoTiles(bool redo);
    void mnuClearTilemap_Click();
    void mnuRestoreRoom_Click();
    void mnuDefaultTableBTS_Click(int index);
    void mnuOffscreenPLM_Click();
    void mnuOffscreenEnemies_Click();
    // "Undo Tile Changes" and "Redo Tile Changes" follow the open room's undo ring.
    void ShowUndoMenuState();

    // The "Room Header" and "Room State Pointers" sections of the "Room MDB" page
    // (VornaRoomHeader.cpp, VornaStatePointers.cpp). A room load fills the header boxes, then
    // the pointer boxes.
    void FillRoomHeaderPanel(const RoomPanelView& view);
    void CmdSaveHeaderCheck_Click();
    void ReloadRoomPointers();
    // The pointer boxes as views of the document's pointer texts (VornaRoomPanelViews.cpp): a
    // box's edit sets its text, and each change of the texts is shown in the boxes and captions.
    void BindStatePointerBoxes();
    void ShowPointerTexts();
    void PointerText1_Change(int index);
    void PointerText1_Click(int index);
    void OverwritePointer_Click(int index);
    void CmdSavePointersCheck_Click();
    void EditLevelPointers_Click();
    void SNESPCAddress_Change(int index);
    // "Save Screenshot to .BMP" (VornaScreenshots.cpp): 0 the room, 1 and 2 the area at 8 and
    // 16 pixels a tile, 3 the area map.
    void mnuLevelToBitmap_Click(int index);
    // The ROM menu's commands on the whole file (VornaRomFile.cpp): the copier header, the
    // checksum and File Compare.
    void mnuAddRemoveHeader_Click(int index);
    void mnuCheckSum_Click();
    void mnuFileCompare_Click();

    // "IPS / ASM Patch" (VornaPatching.cpp). InstallRomWriteGate makes every ROM write wait
    // for an assembler run on the same ROM.
    void InstallRomWriteGate();
    void mnuIPSPatcher_Click(int index);
    // Starts the user's assembler on a chosen .asm file and the ROM; the log line and the
    // remembered patch come when it exits with 0, a message otherwise.
    void mnuASMPatcher_Click();
    // The assembler run of the last ASM patch or reapply; tests wait on it.
    ProcessRun* AssemblerRun() { return assemblerRun_.get(); }
    void mnuApplyLastPatch_Click();
    void mnuAutoApplyLastPatch_Click();
    // Shows the reapply items for this patch and remembers it.
    void RememberLastPatch(const std::string& patchPath, PatchKind kind);
    // Applies the remembered patch to romPath (the open ROM, or a test run's copy): no backup,
    // no log line. An assembly patch is waited for by `waitFor` when given (false: cancelled,
    // the assembler ended), else up to a minute.
    [[nodiscard]] WriteStatus ApplyLastPatch(const std::string& romPath,
                                             std::function<bool(ProcessRun&)> waitFor = {});
    const PatchMemory& RememberedPatch() const { return LastPatch; }
    // The time of the backups' names; tests put a clock of their own.
    void SetPatchClock(std::function<QDateTime()> clock) { PatchClock = std::move(clock); }

    // Preferences > "QuickLox Settings" (VornaTestRoomSettings.cpp).
    void mnuTestRoomProperties_Click();
    void mnuEmulator_Click();
    void mnuSRMFolder_Click();
    // An outside program chosen in a file dialog; a file that cannot be started is refused with
    // a message. nullopt on Cancel or refusal.
    std::optional<std::string> ChooseProgram(const char* title, const std::optional<std::string>& current);
    // Asks for a program's arguments text, prefilled with the stored one; nullopt on Cancel.
    std::optional<std::string> AskProgramArguments(const char* key, const char* fallback, const char* what);

    // The room tools of the "ROM Stuff" page (VornaRoomTools.cpp): "PLM Index Tools" and
    // "MDB Tools", each a walk over every room of the room list that leaves the open room alone.
    void BuildRoomToolSections();
    void cmdScanRooms_Click();
    void FindIndex_Click(int index);
    void MakeMDB_Click();
    // "Data Watcher", "ROM Data" (the compressed data search) and "Debug Stuff" of the
    // "ROM Stuff" page (VornaDebugTools.cpp).
    void BuildDebugToolSections();
    void ChangedDataChecker_Change();
    // One check of a watched slot (0 or 1), run by the housekeeping tick while it is enabled.
    void CheckWatchedRomData(int slot);
    void HexDataSearch_Click(int index);
    void DebugCommand_Click(int index);
    // Ctrl+E's test run (VornaTestRoom.cpp): the open room in the emulator from the cursor tile,
    // on a copy of the ROM. ConnectTestRoom gives the level editor's key the run.
    void ConnectTestRoom(LevelEditor& editor);
    void TestRoom();
    // Waits for the assembler behind a modal box whose Cancel ends it; false when cancelled.
    bool WaitForAssembler(ProcessRun& run);

    // "MDB Tools" room export and import, "ROM Data" .BIN transfer and "Expand ROM"
    // (VornaRomTools.cpp). Button 1 of each pair exports, button 0 imports.
    void BuildRomDataTools();
    void RoomImportExport_Click(int index);
    void ImportExportBin_Click(int index);
    void ImportExportBinComp_Click(int index);
    void mnuExpandRom_Click();
    // What an accepted room import shows: the header boxes, the view size, the tileset lists,
    // the count bars and the room redrawn; the room is marked changed.
    void ShowImportedRoom(const RoomImportChoice& choice, const RoomImportResult& result, int tileset,
                          int creSet);

    // Follows a managed window so that closing it unchecks its Windows item.
    void WatchManagedWindow(QWidget& window);
    // The open room's map place and size in the room document, for the area map editor.
    MapHeaderBoxes& MainMapHeaderBoxes();
    // A managed window was closed by the user and is now hidden.
    void ManagedWindowHidden(int index);

    // "Debug Stuff": hidden by the settings loader unless stored as shown; shown by the first
    // hidden key sequence (false when it was shown already).
    void HideDebugSection();
    bool ShowDebugSection();
    // The About window, modal (VornaHiddenKeys.cpp).
    void mnuAbout_Click();
    // The housekeeping tick's step of the hidden key sequences and of the walk they start.
    void EasterEggTick();
    // A room load ends the walk.
    void StopHiddenAnimation();
    void SeedHiddenRandom(unsigned seed);
    const PonyWalkState& PonyWalk() const { return ponyWalk_; }

    // The "Clipboard" section (VornaClipboard.cpp): the four clip slots and their previews, the
    // flip boxes, the paste options and the .CLP commands.
    void ClipboardCopy_Click(int index);
    void PreviewClip_MouseDown(int index, int x, int y);
    void ClipCommand1_Click(int index);
    void CopyOptions_Click(int index);
    void MaskWriteTiles_Click(int index);
    // A filler (the canvas copy, the tile table) drew the active clip: its slot takes the pictures.
    void ShowClipPreview(const ClipPreviewPictures& pictures);
    // The Mode 7 view disables the section and lays its mask over slot 0's pane.
    void ShowClipboardMode7(bool mode7);
    // The level editor's commands on the section: both flip boxes cleared (a checked one
    // mirrors the clip back), clip slot `slot` chosen as its box's click (false: no such box),
    // and the mask word shown in its box.
    void UncheckClipFlips();
    bool ChooseClipSlot(int slot);
    void ShowMaskWriteValue(const std::string& word);
    // A message or question of the program's own, shown through the alert window; OK gives 1.
    int ShowMessage(const std::string& caption, const std::string& line1, const std::string& line2 = {},
                    bool okCancel = false);

    // The behaviour all windows share, run by the housekeeping tick.
    WindowServices& Services() { return *services_; }
    // The housekeeping tick; tests stop it and advance it by hand.
    TickSource& HousekeepingTick() { return SystemTimer1; }
    // The tick rests with its quiet second over: until the next input, or a caption's restore.
    bool HousekeepingAtRest() const { return SystemTimer1.IsResting() && !quietWait_; }
    // The places of the pages' sections; the watched ROM data; the compressed data search window
    // when it was made.
    const PageSections& SectionLayout() const { return Pages; }
    const DataWatcher& Watcher() const { return DataWatch; }
    DecompressionSearch* DecompressionSearchShown() const;
    // The block brush panel of the "Tiles && BTS" page, for the level editor's host.
    BlockBrushPanel* BlockBrushControls() const { return BlockBrush; }
    // The start shows the managed windows whose Windows items are checked: item `index` checked.
    void CheckWindowsItem(int index);

  signals:
    // The close sequence has run to its end; the application quits next.
    void ProgramEnding();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // What the files of the main window outside the class reach of its controls: the settings'
    // load and collection (settings_apply.cpp), the program's start (Program.cpp), the room
    // load's observer (VornaRoomList.cpp) and the section of the state and scroll tools
    // (VornaVantorelTools.cpp).
    friend struct SettingsOnMainWindow;
    friend Vorna& StartProgram(Program& program);
    friend class MainWindowLoadObserver;
    friend void BuildVantorelToolSection(Vorna& main, AppState& state);
    friend void AddRemoveState_Click(Vorna& main, AppState& state, int index);
    friend void ReloadOpenState(Vorna& main, bool added);

    // The controls: tests find them by their names (each has its member's name as objectName).
    std::vector<QCheckBox*> FindIndexOption; // 0 "Door", 1 "Item"
    QLineEdit* IndexSearch = nullptr;
    std::vector<QPushButton*> FindIndex; // 0 "Find Index", 1 "Show All Indexes"
    QPushButton* cmdScanRooms = nullptr;
    std::vector<QCheckBox*> FindMDBOption; // 0 "Append", 1 "New"
    QPushButton* MakeMDB = nullptr;
    std::vector<QLineEdit*> ChangedDataChecker; // 0/2 addresses, 1/3 sizes
    std::vector<QCheckBox*> DataCheckEnabled;
    DataWatcher DataWatch;
    std::vector<QPushButton*> HexDataSearch; // 1 "Compressed  Data  Search"
    QPointer<DecompressionSearch> DecompressionSearchWindow;
    std::vector<QPushButton*> DebugCommand; // 0, 1, 3, 4, 5; element 2 is nullptr
    QLineEdit* LevelDataDecodeVal = nullptr;
    std::vector<QPushButton*> RoomImportExport;
    std::vector<QPushButton*> ImportExportBin;
    std::vector<QPushButton*> ImportExportBinComp;
    std::vector<QLineEdit*> ImportExportBinText; // 0 the address (6 digits), 1 the size (4)
    // ROM menu
    QMenu* mnuMainROM = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuSaveRoom = nullptr;
    QMenu* mnuROMHeader = nullptr;
    std::vector<QAction*> mnuAddRemoveHeader;
    QAction* mnuExpandRom = nullptr;
    QAction* mnuCheckSum = nullptr;
    QAction* mnuFileCompare = nullptr;
    QMenu* mnuIPSPatch = nullptr;
    std::vector<QAction*> mnuIPSPatcher;
    QAction* mnuASMPatcher = nullptr;
    QAction* mnuPatchSpace = nullptr;
    QAction* mnuApplyLastPatch = nullptr;
    QAction* mnuAutoApplyLastPatch = nullptr;
    // Tools menu
    QMenu* mnuMainTools = nullptr;
    std::vector<QAction*> mnuUndoRedo;
    QAction* mnuClearTilemap = nullptr;
    QAction* mnuRestoreRoom = nullptr;
    std::vector<QAction*> mnuDefaultTableBTS;
    QAction* mnuOffscreenPLM = nullptr;
    QAction* mnuOffscreenEnemies = nullptr;
    QMenu* mnuSnapshot = nullptr;
    std::vector<QAction*> mnuLevelToBitmap;
    // Preferences menu
    QMenu* mnuMainPreferences = nullptr;
    std::vector<QAction*> mnuLevelSize;
    std::vector<QAction*> mnuLevelTileSize;
    std::vector<QAction*> mnuTableTileSize;
    std::vector<QAction*> mnuLayers;
    std::vector<QAction*> mnuLightBulb;
    QAction* mnuShowSpecialBTS = nullptr;
    QAction* mnuEnableMode7 = nullptr;
    QAction* mnuShowEnemyPLMIndex = nullptr;
    QAction* mnuShowEnemyPLMBox = nullptr;
    QAction* mnuDoSnap = nullptr;
    QAction* mnuMovePossessors = nullptr;
    std::vector<QAction*> mnuPaletteType;
    QAction* mnuSaveWarning = nullptr;
    QAction* mnuShowRoomSize = nullptr;
    QAction* mnuAutoFocus = nullptr;
    QAction* mnuAlwaysOnTop = nullptr;
    QAction* mnuCheckUpdate = nullptr;
    QAction* mnuChooseTextEditor = nullptr;
    QMenu* mnuQuickLoxSettings = nullptr;
    QAction* mnuTestRoomProperties = nullptr;
    QAction* mnuEmulator = nullptr;
    QAction* mnuSRMFolder = nullptr;
    // Windows menu
    QMenu* mnuMainWindow = nullptr;
    std::vector<QAction*> mnuWindows;
    QMenu* mnuSpecialEditors = nullptr;
    QAction* mnuTextEditor = nullptr;
    QAction* mnuCreditsEditor = nullptr;
    QAction* mnuBackgroundEditor = nullptr;
    QAction* mnuMode7Editor = nullptr;
    QAction* mnuDemoEditor = nullptr;
    QAction* mnuSaveEditor = nullptr;
    QAction* mnuMessageEditor = nullptr;
    // "?" menu
    QMenu* mnuMainHelp = nullptr;
    QAction* mnuHelpGuide = nullptr;
    QAction* mnuManualUpdate = nullptr;
    QAction* mnuReport = nullptr;
    QAction* mnuLog = nullptr;
    QAction* mnuResetWarning = nullptr;
    QAction* mnuSwitchView = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* TSEClipSelectMirror = nullptr;
    // The pages: "Tiles && BTS", "Room MDB", "ROM Stuff".
    QWidget* KoContainer = nullptr;
    std::vector<QRadioButton*> PageOption;
    QStackedWidget* RFContainer = nullptr;
    // Holds the pages: where the screen is shorter than a page, its sections scroll in it.
    QScrollArea* PagesScroll = nullptr;
    std::vector<QFrame*> PageFrame;
    // The sections of the pages, placed from the twip layout in Pages (VornaPages.cpp): each
    // has its header band, caption and toggle; its content lies in it at its own place.
    PageSections Pages;
    std::vector<QFrame*> TileFrame;      // "Tiles", "BTS", "Background", "Clipboard"
    std::vector<QFrame*> RoomMDBFrame;   // "Room Header" ... "Music / SFX"
    std::vector<QFrame*> ROMFrame;       // the six sections of "ROM Stuff", "Debug Stuff" last
    std::vector<QFrame*> FrameHiderMask; // covers a "ROM Stuff" section's band while collapsed
    // The toggles (checked = collapsed) and their frames, whose Tag is the collapse flag.
    std::vector<QToolButton*> ShowHideTiles;
    std::vector<QToolButton*> ShowHideRoom;
    std::vector<QToolButton*> ShowHideROM;
    std::vector<QFrame*> ShowHideFrame; // by flag number: page x 10 + place
    // The room lists and the lists of the room panel that opening a ROM fills.
    QComboBox* MDBCombo = nullptr;        // RoomKeys; Tag "1" while code sets its text
    QComboBox* MDBName = nullptr;         // hidden: the room names, index-aligned with MDBCombo
    QListWidget* MDBStates = nullptr;     // hidden: the state-code table's items
    QListWidget* TestCodeList1 = nullptr; // the open room's states
    QComboBox* StateGraphicSetCombo1 = nullptr;
    QComboBox* StateCRESetCombo1 = nullptr;
    QComboBox* RegionCombo1 = nullptr;
    QComboBox* MusicTrack1 = nullptr;
    QComboBox* MusicControl1 = nullptr;
    // The bank labels before the state pointer boxes; 7 "Room Scrolls", 8 "PLM Set".
    std::vector<QLabel*> PointerTextLabel;
    // Room and state choice: the state last accepted, the room name and the state-condition
    // panel, whose six frames StateFrame1 lie in StateFrames with one in front. Control arrays
    // are indexed by their Index; elements the design lacks are nullptr.
    QLineEdit* NewStateText1 = nullptr; // hidden: the state item last accepted
    QLabel* RoomNameLabel = nullptr;
    QLabel* RoomNameLabelCover = nullptr; // lies over the name; a click opens mdb.txt
    QLineEdit* RoomIndexText1 = nullptr;  // the room index, 2 hex digits
    QComboBox* RoomStatesCombo = nullptr;
    QStackedWidget* StateFrames = nullptr;
    std::vector<QFrame*> StateFrame1;
    std::vector<QLabel*> StateLabel;       // 2
    std::vector<QLabel*> StateDesc1;       // 1-3
    std::vector<QLabel*> StateTextLabel;   // 2 "D820", 3 "078D"
    std::vector<QLineEdit*> StateChecker1; // 0-3
    // "Room Header": the header's boxes (hex digits) and its save button, whose Tag is "1"
    // while the save reloads the resized room.
    QLineEdit* XText1 = nullptr;
    QLineEdit* YText1 = nullptr;
    QLineEdit* WidthText1 = nullptr;
    QLineEdit* HeightText1 = nullptr;
    QLineEdit* UpScrollerText1 = nullptr;
    QLineEdit* DownScrollerText1 = nullptr;
    QLineEdit* Unknown4Text1 = nullptr;
    QPushButton* CmdSaveHeaderCheck = nullptr;
    // "Room State Pointers": per pointer box i its caption (whose colour tells validity), text
    // box and move box; the three boxes without data to move show the fixed mark instead.
    std::vector<QLabel*> PointerLabel;
    std::vector<QLineEdit*> PointerText1;
    std::vector<QCheckBox*> OverwritePointer;
    std::vector<QLabel*> OverwritePointerFake;
    QPushButton* CmdSavePointersCheck = nullptr;
    QPushButton* EditLevelPointers = nullptr;
    std::vector<QLineEdit*> SNESPCAddress; // 0 LoROM address, 1 PC offset
    QScrollBar* FocusTaker = nullptr;      // takes the focus away from the boxes; never shown
    // The block-type grid of the block brush panel, slid by the tick; built with that panel.
    QWidget* PatternGridFrame = nullptr;
    // The block brush panel on the "Tiles && BTS" page: VScroll1_Change, SetSavedBTS and the rest.
    BlockBrushPanel* BlockBrush = nullptr;
    // The "Enemies / PLMs" section: bar 0 the PLMs (0-40), bar 1 the enemies (0-32) the state
    // is to have; a bar's Tag is its list's length when last loaded or saved.
    std::vector<QScrollBar*> PLMEnemyScroll;
    std::vector<QLabel*> PLMEnemyLabel;
    // The "Background" section: the layer-2 scroll rates (1-16), what layer 2 is ("Layer 2" or
    // "BG Data"), and the buttons that add or delete it.
    std::vector<QScrollBar*> XYScroll1;
    std::vector<QLabel*> XYScrollLabel;
    std::vector<QCheckBox*> Layer2TypeCheck;
    QPushButton* EditBGData = nullptr;
    std::vector<QPushButton*> AddRemoveLayer2;
    QFrame* ClipboardFrame = nullptr; // TileFrame (3)
    std::vector<QCheckBox*> ClipboardCopy;
    QFrame* ClipboardContainerFrame = nullptr;
    std::vector<QFrame*> ClipboardContainer;
    std::vector<QLabel*> PreviewClip;
    QCheckBox* HFlip = nullptr;
    QCheckBox* VFlip = nullptr;
    std::vector<QCheckBox*> CopyOptions;
    std::vector<QCheckBox*> MaskWriteTiles;
    QLineEdit* MaskWriteValue = nullptr;
    std::vector<QPushButton*> ClipCommand1;
    QFrame* Mode7ClipMask = nullptr;
    QLabel* Mode7ClipText = nullptr;
    // The housekeeping tick; tests stop it and advance it by hand.
    TickSource SystemTimer1;
    QTimer* ScrollTimer1 = nullptr;

    std::function<void(DoorForm1&)> DoorEditorHook;
    PatchMemory LastPatch;
    std::function<QDateTime()> PatchClock = [] { return QDateTime::currentDateTime(); };
    // A whole-file command's task-log line, and a message when it wrote nothing.
    void ShowRomFileCommandLine(const std::string& line);
    // "Map Tile Size": hidden, kept for the settings only.
    QMenu* mnuMapTileSizeMenu = nullptr;
    std::vector<QAction*> mnuMapTileSize;

    void BuildRomMenu();
    void BuildToolsMenu();
    void BuildPreferencesMenu();
    void BuildWindowsMenu();
    void BuildHelpMenu();
    void BuildPages();
    void BuildRoomControls();
    void BuildTimers();

    // A menu item named `name` (its objectName; array elements share the name and carry an
    // "Index" property). `onClick` runs when the user chooses it or code triggers it; an item
    // without one is shown greyed. A checkable item keeps its check mark as it was: the handler
    // decides, as with toggles.
    QAction* AddItem(QMenu* menu, const char* name, const QString& caption, std::function<void()> onClick,
                     bool checkable = false, int index = -1);
    // Toggles a check-mark item.
    static void Toggle(QAction* item);
    // Checks item `index` of a group and unchecks the others.
    static void CheckOnly(std::vector<QAction*>& group, int index);

    // The room-data and editor commands the close sequence and the tick use.
    // The Yes of alert 24: the resized level data saved; false when it was not.
    bool StoreLevelDataAtPointer();
    void GatherWindows();
    // The tick steps of the shared window services: the global keys, auto focus and the
    // restoring of status captions.
    void RunWindowServiceSteps();
    // Esc and Shift are both held, whichever window has the focus.
    bool GatherKeysDown() const;
    // Nothing but caption restores is left for the housekeeping tick to count or poll until the
    // next input.
    bool TickAtRest() const;
    // Ticks in a row that found nothing pending, those a timed rest skipped included; after a
    // second of them the tick saves and rests.
    int quietTicks_ = 0;
    // The tick rests out what is left of that second in one timed rest.
    bool quietWait_ = false;
    // Ticks since the user's last input (counted up to a second's worth), and a scheduled
    // settings save put off until the user has left the program alone for that second.
    int ticksSinceInput_ = 0;
    bool settingsSaveWaiting_ = false;
    // Puts every loaded window in or out of the topmost band as "Always On Top" says.
    void ApplyAlwaysOnTop();

    void mnuOpenLast_Click();
    // How a ROM comes to be opened: the questions asked and the lists renewed differ.
    enum class RomOpenKind { Menu, QuickReopen, CommandLine, StartupReopen };
    // The open from the header question on; false when nothing was opened or no room loads.
    bool OpenRomFile(const std::string& path, RomOpenKind kind);
    // Alerts 24, 9 and 8, and the editor windows' questions, before the room, the ROM or the
    // program goes; false when one was cancelled or its save did not happen.
    bool AskAboutUnsavedWork(const UnsavedWorkQuestions& questions = {});
    // The cancel path of those questions: the room list shows the room last accepted again.
    void RestoreRoomListText();
    // After a room failed to load: the room and state lists show the room still open.
    void ShowOpenRoomInLists();
    void FillRoomLists();
    void FillAreaAndMusicLists();
    void FillTilesetLists();
    bool LoadRoomOfListItem(int index);
    // The controls of room and state choice, built after the room lists.
    void BuildRoomChoiceControls();
    void BuildConditionPanel(QWidget* parent);
    // Alert 24 and its Yes path; false on Cancel.
    bool AskAboutResizedRoom();
    void RestoreStateListText();
    // Loads a state of the room of the room list and tells this window what the load shows.
    bool LoadRoomState(const StateChoice& choice, bool fromStateList);
    // What a press, the pointer or a key began in one room names nothing of the next: the
    // pressed tile, the cursor cell, a half-typed BTS, a flip key's double press, the level
    // editor's strokes, drags and hovered markers, the Mode 7 maps set aside.
    void ForgetOneRoomsWork();
    void ShowRoomName(int roomIndex);
    // A tileset editor already made shows the main window's tileset choice.
    void SyncTilesetEditorLists();
    void mnuSaveRoom_Click();
    // The sections and Tools commands of Save Room and the tilemap tools.
    void BuildRoomTools();
    // The sections show the open load; a section last set for another load is set anew.
    void SyncRoomToolPanels();
    // After a tool changed the tiles: an undo step (when asked), the room redrawn, the size caption.
    void TilesChanged(bool pushUndo);
    int MoveOffscreenMarkers(std::vector<QLabel*>& markers, int layersItem);
    void OpenAddress(const std::string& address);
    // The "?" menu's help items open the address Files/network.ini gives them; without one they
    // say so in the task log.
    enum class HelpAddress { Guide, ManualUpdate };
    void OpenHelpAddress(HelpAddress which);
    void PageOption_Click(int index);
    // Moves the contents built by the sections' own parts into their section frames.
    void ArrangePageSections();
    // Sections of the first two pages whose content needs more than their design height (the
    // fonts differ from the ones it was drawn for) open high enough to show it whole.
    void FitSectionsToContent();
    void SectionToggle_Change(int page, int place);
    // The section frames of `page` to the layout's places, and the page's and window's heights.
    void PlacePageSections(int page);
    void FitWindowToPage();
    // The height the screen's available area leaves to the window's client area, and the one
    // width of the window on every page.
    int AvailableClientHeight() const;
    int PagesWindowWidth() const;
    HiddenKeyState hiddenKeys_;
    PonyWalkState ponyWalk_;
    std::mt19937 hiddenRandom_{std::random_device{}()};
    void BuildRoomHeaderSection();
    // The room panel's boxes and lists as views of the room document (VornaRoomPanelViews.cpp):
    // an edit sets the document's value, and the document's change is shown in them; a box
    // shown from the document does not set it again (showingDocument_).
    void BindRoomPanel();
    void ShowDocumentValues();
    bool showingDocument_ = false;
    std::vector<std::function<void()>> documentViews_; // the header boxes' showing of the document
    void BuildStatePointerSection();
    // Step 9 of Save Room Header: the open state reloaded with the new header, and the tiles,
    // lists and view put back over it.
    void ReloadResizedRoom();
    // Every room of the area drawn into the picture file at its map place, the user's room
    // and edits restored afterwards.
    void SaveAreaScreenshot(int area, int pixelsPerTile);

    void BuildClipboardSection();
    // A ROM that could not be opened: the task log and a message say why.
    void ShowRomNotOpened(const std::string& path, const std::string& reason);
    // An image cut short: a message names the rooms of the list whose data lie past its end.
    void ReportRoomsPastImageEnd(const class RomReader& rom);
    // With no ROM open at start: the room lists, the pages and the ROM file commands wait for one.
    void WaitForRom();
    // The room-size caption measures the open state's level data (VornaRoomOverlays.cpp).
    void InstallRoomSizeMeasurer();
    // After a room load: the room-size caption and the liquid line of the state's FX entry.
    void ShowRoomOverlays();
    // The tick's step of the scroll-PLM display: the changes of the PLM under the pointer.
    void ScrollPLMHoverStep();
    // The slot, flip and copy boxes show the clipboard's values.
    void ShowClipboardBoxes();
    void ShowActiveClipPreview();
    void ClipMirrored();
    // The area the tile-table rules go by: the area list's item, or the open room's own area
    // when the list shows "Unknown Area".
    int ShownAreaNumber() const;

    AppState& state_;
    WindowRegistry& windows_;
    // Each plain check mark and the option it shows, as BindViewOptions bound them.
    std::vector<std::pair<bool ViewOptions::*, QAction*>> optionMarks_;
    std::unique_ptr<WindowServices> services_;
    // The tileset and CRE-set lists' choices of the tileset last loaded.
    int loadedTilesetIndex_ = -1;
    int loadedCreSetIndex_ = -1;
    // XText1, YText1, WidthText1 and HeightText1 as the area map editor reads and sets them.
    std::unique_ptr<MapHeaderBoxes> mapHeaderBoxes_;
    bool lastSaveRoomWritten_ = true;               // what the last run of mnuSaveRoom_Click achieved
    std::vector<ClipPreviewPictures> clipPictures_; // per slot: the preview and its unmirrored copy
    std::unique_ptr<ProcessRun> assemblerRun_;
    std::string assemblerSource_, assemblerRom_; // the .asm file and the ROM of the last run
    // Starts the assembler on asmPath and romPath; onEnd hears how it ended.
    void StartAssembler(const std::string& asmPath, const std::string& romPath,
                        std::function<void(const ProcessOutcome&)> onEnd);
    // Asked before every ROM write: a write to the ROM the assembler is patching waits for the
    // run behind a modal box, or is refused with a message naming the run when it is cancelled.
    [[nodiscard]] WriteStatus AwaitAssemblerBeforeRomWrite(const std::string& romPath);
    std::unique_ptr<RomWriteGateScope> romWriteGate_; // ends before the run it waits for
    // Windows > Special Editors: the intro text editor and the background editor
    // (VornaIntroAndBackground.cpp), and the scene editors (SceneEditorItems.cpp).
    void mnuTextEditor_Click();
    void mnuCreditsEditor_Click();
    void mnuMode7Editor_Click();
    void mnuDemoEditor_Click();
    void mnuSaveEditor_Click();
    void mnuMessageEditor_Click();
    // What the save station editor asks of the other windows; it lives as long as this window,
    // since an open editor keeps it.
    std::shared_ptr<SpecialEditorHost> specialEditorHost_;
    // Opens the background editor (roomstate mode for a pointer of $8000 or more); an open one
    // is only shown.
    void OpenBGEditor(uint16_t bgPointer);
};
