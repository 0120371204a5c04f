// What a room load and the housekeeping tick show over the room beside the tiles: the room-size
// part of the level editor's caption, the liquid line of the state's FX entry and the changes of
// the scroll PLM under the pointer.
#include <QAction>
#include <QComboBox>
#include <QLabel>

#include "core/hex_address.h"
#include "core/rom_access.h"
#include "document/AppState.h"
#include "document/level_view_model.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "render/scroll_overlay.h"
#include "room/doors.h"
#include "room/level_data_save.h"
#include "room/room_header.h"
#include "room/scroll_data.h"
#include "room/scroll_plm.h"
#include "room/state_data_lists.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"

namespace {

// FX entries lie in bank $83, 16 bytes each: the door word first (the door by which the room is
// entered; $0000 any door, $FFFF no FX), the liquid surface next.
constexpr int kFXSurfaceOffset = 2;
constexpr int kMostFXEntries = 64;

// The liquid surface of the FX entry that applies when the room is entered by `door` (the door
// entry's address in bank $83; 0: by no known door): that door's entry, else the entry for any door, else the
// first. nullopt when the list holds no entry.
std::optional<uint16_t> FXSurface(const RomReader& rom, uint16_t fxPointer, uint16_t door) {
    const int64_t start = rom.SnesToPc(fxPointer, kFXBank);
    std::optional<uint16_t> first;
    for (int i = 0; i < kMostFXEntries; ++i) {
        const int64_t at = start + static_cast<int64_t>(i) * kFXEntrySize;
        const std::optional<uint16_t> entryDoor = rom.Word(at);
        const std::optional<uint16_t> surface = rom.Word(at + kFXSurfaceOffset);
        if (!entryDoor || !surface || *entryDoor == kFXNone) break;
        if (!first) first = surface;
        if (door != 0 && *entryDoor == door) return surface;
        if (*entryDoor == kFXAnyDoor) return surface;
    }
    return first;
}

} // namespace

void Vorna::InstallRoomSizeMeasurer() {
    services_->SetRoomSizeMeasurer([this](bool openingRoom) -> std::optional<std::string> {
        if (!state_.Document.Room().HasRoom || !state_.Rom.IsOpen()) return std::nullopt;
        bool tooLarge = false;
        const std::string text = MeasureRoomLevelData(state_.Document.Room().Room.StateData.LevelDataPointer,
                                                      state_.Document.Room().Room.Level, state_.Rom,
                                                      state_.Tables.Paths.LevelEntriesPath,
                                                      state_.RoomSaving.LevelSave, openingRoom, tooLarge);
        if (text.empty()) return std::nullopt;
        return text;
    });
}

void Vorna::ShowRoomOverlays() {
    Services().UpdateRoomSizeCaption(true);

    // The liquid line follows the state's FX entry until the FX editor keeps it.
    LevelEditor& editor = windows_.LevelEditorWindow();
    FXLiquidStandIn& liquid = editor.FXLiquid;
    const uint16_t fxPointer = state_.Document.Room().Room.StateData.FX1Pointer;
    liquid.HasFXData = state_.Document.Room().HasRoom && fxPointer >= kFirstFXPointer;
    editor.Layer3Picture1->hide();
    editor.Layer3Picture2->hide();
    if (!liquid.HasFXData) return;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom);
    const std::optional<uint16_t> surface =
        rom ? FXSurface(*rom, fxPointer, static_cast<uint16_t>(state_.EditorKeys.FXDoorOffset & 0xFFFF))
            : std::nullopt;
    if (!surface) return;
    const std::string caption = editor.windowTitle().toStdString();
    float y =
        static_cast<float>(*surface) * static_cast<float>(state_.Geometry.TileSize) / kGamePixelsPerTile;
    editor.MoveFX3Level(y);
    // Placing the line is no status of its own: the caption stays as the load left it.
    editor.setWindowTitle(QString::fromStdString(caption));
}

void Vorna::ScrollPLMHoverStep() {
    if (!state_.Document.Room().HasRoom || !windows_.MainWindowLoaded()) return;
    // With no PLM under the pointer and no count running the step has nothing to do: the tick at
    // rest reads no box and touches no document.
    const ScrollPLMState& hover = state_.RoomSaving.ScrollPLM;
    if (!hover.ScrollPLMHover && hover.ScrollPLMHoverTicks == 0) return;
    LevelEditor& editor = windows_.LevelEditorWindow();
    const std::vector<PLMEntry>& plms = state_.Document.Room().PLMs.Entries;
    bool ok = false;
    const int index = editor.PLMBox.empty() ? -1 : Tag(*editor.PLMBox[0]).toInt(&ok);
    const PLMEntry* hovered = ok && index >= 0 && index < static_cast<int>(plms.size())
                                  ? &plms[static_cast<size_t>(index)]
                                  : nullptr;
    const bool scrollsShown = state_.Options.Layers[kScrollsItem];
    // The changes the hovered PLM names are read into a copy that replaces the room's.
    RoomScrolls scrolls = state_.Document.Room().Scrolls;
    const ScrollHoverTickResult tick =
        ScrollPLMHoverTick(state_.RoomSaving.ScrollPLM, scrolls, scrollsShown, hovered, state_.Rom);
    // Only a PLM's list just shown changes the room's scroll changes.
    if (tick.DrawChangeOverlay) state_.Document.SetScrolls(scrolls);
    if (!tick.Problem.empty()) state_.Log.AddTaskLogLine("Scroll PLM: " + tick.Problem);
    const RoomViewGeometry& geometry = state_.Geometry;
    const int last = kTilesPerScreenSide - 1;
    for (const int screen : tick.ScreensToRedraw)
        editor.RedrawRoomTiles(
            TileRedrawArea{ScreenToBlockIndex(screen, geometry.RoomWidthTiles), last, last});
    if (!tick.DrawChangeOverlay) return;
    const ScrollOverlaySources sources{.Scrolls = state_.Document.Room().Scrolls,
                                       .ScrollPointer =
                                           state_.Document.Room().Room.StatePointerValues.ScrollPointer,
                                       .TileSize = geometry.TileSize,
                                       .RoomWidthTiles = geometry.RoomWidthTiles,
                                       .ScrollsChecked = scrollsShown,
                                       .OriginX = state_.LevelView.View.Window.X,
                                       .OriginY = state_.LevelView.View.Window.Y};
    const PixelRect drawn = DrawScrollOverlay(state_.LevelView.View.RoomLevel, sources, -1, true);
    if (!drawn.Empty()) editor.RefreshRoomCanvas(drawn);
}
