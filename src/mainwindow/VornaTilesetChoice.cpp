// The "Tileset:" and "CRE:" lists of the "Tiles" section: choosing either loads the graphics the
// room is drawn with, hands them to the tile table and the tileset editor and redraws the room.
// Room loading selects both lists too.
#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/app_paths.h"
#include "document/AppState.h"
#include "graphics/TilesetEditor.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/TileTable.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "render/tileset_change.h"
#include "render/tileset_files.h"
#include "widgets/control_habits.h"

namespace {

// The tileset as the room view draws it now, with `picture` as its blocks' picture.
TilesetDrawing TilesetDrawingNow(const TilesetData& tileset, Bitmap32 picture) {
    return TilesetDrawing{.Picture = std::move(picture),
                          .CRETable = tileset.CRETileTable,
                          .SCETable = tileset.SCETileTable,
                          .TileNotBlank =
                              std::vector<bool>(tileset.TileNotBlank.begin(), tileset.TileNotBlank.end())};
}

// The room canvas was drawn with the tileset `before`: only the tiles whose blocks look otherwise
// now are drawn again, so a save that reloads what it wrote draws nothing. False when the whole
// room view is to be drawn again.
bool ShowTilesetChange(AppState& state, WindowRegistry& windows, const TilesetDrawing& before) {
    const RoomView& view = state.LevelView.View;
    if (!state.Document.Room().HasRoom || !RoomViewDrawnAt(view, state.Geometry)) return false;
    // The picture is lent to the comparison (not copied) and given back however it ends.
    TilesetDrawing now = TilesetDrawingNow(state.LevelView.Tileset, Bitmap32{});
    struct Lent {
        Bitmap32& owner;
        Bitmap32& borrower;
        ~Lent() { std::swap(owner, borrower); }
    };
    std::optional<std::vector<TileRun>> changed;
    {
        std::swap(state.TilePictures.MenuPicture2, now.Picture);
        const Lent lent{state.TilePictures.MenuPicture2, now.Picture};
        changed =
            TilesetChangedTiles(before, now, state.Document.Room().Room.Level, state.Geometry, view.Window);
    }
    if (!changed) return false;
    // A run draws its tiles, one more on the right and the row below (where their glyphs and
    // icons reach): when that comes to the canvas's tiles or more, one whole redraw is less work.
    const int s = std::max(state.Geometry.TileSize, 1);
    int64_t runTiles = 0;
    for (const TileRun& run : *changed)
        runTiles += 2 * (int64_t{run.Count} + 1);
    if (runTiles >= int64_t{view.Window.Width / s} * (view.Window.Height / s)) return false;
    windows.LevelEditorWindow().RedrawRoomTileRuns(*changed);
    return true;
}

} // namespace

void Vorna::StateCRESetCombo1_Click() {
    // Room loading sets the list before it selects the tileset, which then loads with it.
    if (state_.LevelView.SuppressRedraw) return;
    StateGraphicSetCombo1_Click();
}

void Vorna::StateGraphicSetCombo1_Click() {
    ReloadChosenTileset();
}

void Vorna::ReloadChosenTileset() {
    TilesetDrawing before;
    bool keptBefore = false;
    bool onlyPicturesChanged = false;
    {
        // Setting a list below runs its handler, which comes back here and returns at once.
        const ReentryGuard guard(state_.Choice.TilesetReloading);
        if (!guard.Entered() || !state_.Rom.IsOpen()) return;
        const bool creSets = CreSetListsOn(state_.Rom.RomFlagBits);
        if (creSets && StateCRESetCombo1->currentIndex() < 0)
            SetListIndex(*StateCRESetCombo1, 0, [this] { StateCRESetCombo1_Click(); });
        if (StateGraphicSetCombo1->currentIndex() < 0)
            SetListIndex(*StateGraphicSetCombo1, 0, [this] { StateGraphicSetCombo1_Click(); });
        if (StateGraphicSetCombo1->currentIndex() < 0) {
            // The ROM has no tileset: none is shown.
            state_.Document.SetShownTileset(-1);
            return;
        }

        TilesetChoice choice;
        choice.TilesetIndex = StateGraphicSetCombo1->currentIndex();
        choice.CreSet = creSets ? StateCRESetCombo1->currentIndex() : -1;
        choice.LightBulbMode = state_.Preferences.LightBulbMode;
        choice.ShiftHeld = state_.Keys.IsDown(vk::Shift);
        choice.TableTileSize = state_.Geometry.TableTileSize;
        choice.AreaIndex = ShownAreaNumber();
        state_.Document.SetShownTileset(choice.TilesetIndex);
        state_.Document.SetCreSets(creSets, choice.CreSet);
        // The tileset as drawn before is kept only where it is compared with the new one below
        // (a copy of the 1 MB picture costs more than the rest of a reload's comparison).
        if (!state_.LevelView.SuppressRedraw && state_.Document.Room().HasRoom &&
            RoomViewDrawnAt(state_.LevelView.View, state_.Geometry)) {
            before = TilesetDrawingNow(state_.LevelView.Tileset, state_.TilePictures.MenuPicture2);
            keptBefore = true;
        }
        // The room's own Mode 7 map as edited stays the room's through a reload of its graphics (a
        // Tileset Editor save) and through other graphics chosen unasked. A room load reads the
        // file's map.
        TilesetData& tileset = state_.LevelView.Tileset;
        const bool roomShown = !state_.LevelView.SuppressRedraw;
        if (roomShown && tileset.IsMode7Room && RoomMode7MapEdited(state_))
            state_.Document.SetMode7Aside(tileset.SCEGraphicsOffset);
        // The map a Mode 7 tileset's load reads goes to the document, with its undo ring.
        Mode7UndoRing loaderRing;
        const TilesetChoiceOutcome outcome = LoadChosenTileset(
            state_.Rom, choice, state_.Choice, state_.LevelView, loaderRing, state_.TilePictures);
        for (const std::string& problem : outcome.Problems)
            state_.Log.AddTaskLogLine(problem);
        // A tile table not yet made shows the sheet when it is made.
        if (TileTable* table = windows_.MadeTileTable(); table && outcome.Load.Loaded) table->ShowSheet();
        // The Mode 7 map just read is the file's, and the room's; the Mode 7 map kept through other
        // graphics is taken as the file's too.
        if (outcome.Load.Mode7Loaded)
            state_.Document.ReadMode7Map(std::exchange(tileset.Mode7Map, {}));
        else if (outcome.Load.Loaded)
            state_.Document.TakeMode7AsRead();
        if (roomShown && outcome.Load.Mode7Loaded) state_.Document.TakeMode7Back(tileset.SCEGraphicsOffset);
        if (outcome.Load.Mode7Loaded) windows_.TileTableWindow().ReadMode7GFX(FilesPath(kMode7GraphicsFile));
        if (outcome.Load.Mode7ViewChanged) SetMode7View(state_.Options.EnableMode7, false);
        loadedTilesetIndex_ = StateGraphicSetCombo1->currentIndex();
        loadedCreSetIndex_ = StateCRESetCombo1->currentIndex();
        SyncTilesetEditorLists();
        onlyPicturesChanged = outcome.Load.Loaded && !outcome.Load.Mode7Loaded &&
                              !outcome.Load.Mode7ViewChanged && !state_.LevelView.Tileset.IsMode7Room;
    }
    // During a room load the loader draws the room itself, once it is sized.
    if (state_.LevelView.SuppressRedraw) return;
    if (onlyPicturesChanged && keptBefore && ShowTilesetChange(state_, windows_, before)) return;
    RedrawLevelView();
}

bool Vorna::TilesetChangeAllowed(bool graphicsReplaced) {
    // The windows that reload with the tileset, and the room's Mode 7 map where other graphics
    // replace it (another CRE set keeps the tileset's own graphics and the map).
    if (AskAboutUnsavedWork({.ResizedRoom = false,
                             .AreaMap = false,
                             .Editors = EditsAsked::ReloadedWithTileset,
                             .Room = graphicsReplaced ? RoomEditsAsked::Mode7Map : RoomEditsAsked::None})) {
        // Answered No, the room's Mode 7 map is given up as the windows' edits are.
        if (graphicsReplaced && state_.Options.SaveWarning && RoomMode7MapEdited(state_))
            state_.Document.GiveUpMode7Edits();
        return true;
    }
    std::vector<QComboBox*> lists = {StateGraphicSetCombo1, StateCRESetCombo1};
    TilesetEditor* editor = windows_.MadeTilesetEditor();
    if (editor) lists.insert(lists.end(), {editor->GraphicSetCombo1, editor->GraphicCRESetCombo1});
    for (size_t i = 0; i < lists.size(); ++i) {
        const QSignalBlocker quiet(lists[i]);
        lists[i]->setCurrentIndex(i % 2 == 0 ? loadedTilesetIndex_ : loadedCreSetIndex_);
    }
    return false;
}

void Vorna::SyncTilesetEditorLists() {
    // The tileset editor is made at its first use, where its load takes the choice itself.
    if (TilesetEditor* editor = windows_.MadeTilesetEditor()) editor->ShowMainWindowChoice();
}

void Vorna::SelectLoadedTileset(uint8_t tileset, std::optional<int> creSet) {
    const bool wasSuppressed = state_.LevelView.SuppressRedraw;
    state_.LevelView.SuppressRedraw = true;
    if (creSet) {
        StateCRESetCombo1->setEnabled(true);
        SetListIndex(*StateCRESetCombo1, *creSet, [this] { StateCRESetCombo1_Click(); });
    } else {
        const QSignalBlocker quiet(StateCRESetCombo1);
        StateCRESetCombo1->setCurrentIndex(-1);
        StateCRESetCombo1->setEnabled(false);
    }
    SetListIndex(*StateGraphicSetCombo1, tileset, [this] { StateGraphicSetCombo1_Click(); });
    state_.LevelView.SuppressRedraw = wasSuppressed;
}

void Vorna::ShowLoadedRoom(int widthScreens, int heightScreens) {
    const int tileSize = state_.Geometry.TileSize > 0 ? state_.Geometry.TileSize : kDefaultTileSize;
    SetRoomViewSize(tileSize, widthScreens, heightScreens);
    // The room is drawn when its load is announced as a whole-room change.
    ShowRoomOverlays();
}
