// The view and preference menus of the main window: the level editor's sizes and layers, the
// tile sizes, the brightness of the tilesets, the Mode 7 view, the marker settings and the
// check marks the rest of the program reads. Each item's check mark is the setting itself.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>

#include "core/app_paths.h"
#include "document/AppState.h"
#include "document/level_view_model.h"
#include "graphics/TilesetEditor.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/LevelSizeForm1.h"
#include "leveleditor/TileTable.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "mainwindow/main_window_redraw.h"
#include "mainwindow/settings_apply.h"
#include "render/tileset_files.h"
#include "room/enemy_population.h"
#include "room/plm_list.h"
#include "room/room_loader.h"
#include "tools/UpdateCommands.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"

namespace {

constexpr int kAlertResetMessages = 31;
constexpr int kAlertFirewallNotice = 30;
// The first item of "Save Screenshot to .BMP" names the room picture's tile size.
constexpr int kRoomBitmapItem = 0;

} // namespace

void Vorna::mnuReport_Click() {
    ShowAlert(kAlertFirewallNotice, AlertMode::MayBeSuppressed);
    RunFeedbackReport(this, windows_.Messages(), state_.Log);
}

// --- Sizes

// The view sizes, marks and caption below reach the level editor only once it is made: a start
// with no ROM makes none, and the editor takes them all when it is made (ShowViewOptionsOn).
void Vorna::mnuLevelSize_Click(int index) {
    ProgramSettings& stored = state_.Preferences.Stored;
    if (index == kCustomLevelSizeItem) {
        if (state_.IsLoading) {
            // At start-up the stored size is taken as it is, kept to 1-9 screens each way.
            stored.CustomViewWidth = static_cast<int16_t>(ClampCustomScreens(stored.CustomViewWidth));
            stored.CustomViewHeight = static_cast<int16_t>(ClampCustomScreens(stored.CustomViewHeight));
        } else if (ShowLevelSizeForm(stored.CustomViewWidth, stored.CustomViewHeight, this) == 0) {
            return; // Cancel, or a size of 0: nothing changes, not even the check marks
        }
    }
    const std::optional<LevelEditorLayout> layout = LevelSizeLayout(index);
    if (!layout) return;
    if (LevelEditor* editor = windows_.MadeLevelEditor())
        editor->LayOutView(layout->ViewWidth, layout->ViewHeight);
    CheckOnly(mnuLevelSize, index);
    mnuLevelSize[kCustomLevelSizeItem]->setText(QString::fromStdString(layout->CustomItemCaption));
    const RoomViewGeometry& geometry = state_.Geometry;
    SetRoomViewSize(geometry.TileSize, geometry.RoomWidthTiles / kTilesPerScreenSide,
                    geometry.RoomHeightTiles / kTilesPerScreenSide);
}

void Vorna::SetRoomViewSize(int tileSize, int widthScreens, int heightScreens) {
    LevelEditor* editor = windows_.MadeLevelEditor();
    const bool mode7View = state_.LevelView.Tileset.IsMode7Room && state_.Options.EnableMode7;
    // Without an editor there is no room either: nothing to scroll, whatever the view's size.
    const RoomViewSizing sizing = ::SetRoomViewSize(state_.Geometry, tileSize, widthScreens, heightScreens,
                                                    editor ? editor->Viewport() : LevelViewport{}, mode7View);
    if (editor) editor->ApplyRoomViewSizing(sizing);
}

std::optional<LevelEditorLayout> Vorna::LevelSizeLayout(int item) const {
    const ProgramSettings& stored = state_.Preferences.Stored;
    const bool custom = item == kCustomLevelSizeItem;
    // The system's extra height belongs to outer window sizes; the editor lays out its inside.
    return LevelEditorLayoutFor(item, custom ? stored.CustomViewWidth : 0,
                                custom ? stored.CustomViewHeight : 0, 0);
}

void Vorna::ShowViewOptionsOn(LevelEditor& editor) {
    if (const std::optional<LevelEditorLayout> layout = LevelSizeLayout(state_.Options.LevelSizeItem))
        editor.LayOutView(layout->ViewWidth, layout->ViewHeight);
    // The cursor boxes are made for tiles of the default size.
    const RoomViewGeometry& geometry = state_.Geometry;
    editor.ScaleCursorBoxes(kDefaultTileSize, geometry.TileSize);
    SetRoomViewSize(geometry.TileSize, geometry.RoomWidthTiles / kTilesPerScreenSide,
                    geometry.RoomHeightTiles / kTilesPerScreenSide);
    const WindowServicesState& services = state_.WindowServices;
    editor.setWindowTitle(QString::fromStdString(services.LevelEditorTitle + services.RoomSizeText));
    editor.SetMarkerBorders(state_.Options.ShowEnemyPlmBox);
}

void Vorna::mnuLevelTileSize_Click(int index) {
    SetLevelTileSize(index, false);
}

void Vorna::SetLevelTileSize(int menuIndex, bool scrollPlmEdit) {
    LevelEditor* editor = windows_.MadeLevelEditor();
    const bool mode7View = state_.LevelView.Tileset.IsMode7Room && state_.Options.EnableMode7;
    const std::optional<LevelTileSizeChange> change =
        ::SetLevelTileSize(state_.Geometry, menuIndex, scrollPlmEdit, state_.IsLoading, state_.WindowServices,
                           editor ? editor->Viewport() : LevelViewport{}, mode7View);
    if (!change) return;
    if (editor && change->LevelEditorCaption)
        editor->setWindowTitle(QString::fromStdString(*change->LevelEditorCaption));
    CheckOnly(mnuLevelTileSize, menuIndex);
    if (static_cast<int>(mnuLevelToBitmap.size()) > kRoomBitmapItem)
        mnuLevelToBitmap[kRoomBitmapItem]->setText(QString::fromStdString(change->BitmapMenuCaption));
    if (editor) editor->ApplyRoomViewSizing(change->Sizing);
    RedrawLevelView();
    if (!editor) return;
    editor->ScaleCursorBoxes(change->OldSize, change->NewSize);
    // The enemy and PLM markers are made anew at the new size: a marker left at the old size
    // and place would give a drag a wrong X/Y.
    if (state_.Document.Room().HasRoom) {
        RefreshObjectMarkers(true, 0, kMaxEnemies);
        RefreshObjectMarkers(false, 0, kMaxPLMs);
    }
}

void Vorna::mnuTableTileSize_Click(int index) {
    SetTableTileSize(index);
}

void Vorna::SetTableTileSize(int index) {
    const bool shortTabled =
        TilesetImageShifted(RegionCombo1 ? ShownAreaNumber() : -1, state_.Rom.RomVariantByte);
    const bool mode7TilesVisible = state_.LevelView.Mode7.Mode7Shown;
    const std::optional<TableTileSizeChange> change =
        ::SetTileTableTileSize(state_.Geometry, index, shortTabled, mode7TilesVisible, state_.TilePictures);
    if (!change) return;
    // A tile table not made yet takes the size when it is made (the start makes none).
    if (TileTable* table = windows_.MadeTileTable()) table->ApplyTableTileSize(*change);
    CheckOnly(mnuTableTileSize, index);
}

// --- Layers

void Vorna::mnuLayers_Click(int index) {
    LevelViewState& view = state_.LevelView;
    LayersChecks checks = state_.Options.Layers;
    const bool roomHasLayer2 =
        state_.Document.Room().HasRoom && state_.Document.Room().Room.Level.HasLayer2();
    const LayersClick click = ::ClickLayersItem(checks, index, roomHasLayer2, view.AllLayersUnlocked);
    if (!click.Status.empty()) ShowLevelEditorStatus(click.Status);
    if (click.Refused) return;
    for (size_t i = 0; i < checks.size(); ++i)
        SetLayerMark(i, checks[i]);
    if (index == kLayer1Item) view.View.Layer1Shown = checks[kLayer1Item];
    if (index == kLayer2Item) view.View.Layer2Shown = checks[kLayer2Item];

    LevelEditor& editor = windows_.LevelEditorWindow();
    switch (click.Markers) {
    case MarkerVisibility::PlmsFollowCheck:
        editor.ShowPlmMarkersInUse(checks[kPlmsItem]);
        break;
    case MarkerVisibility::EnemiesFollowCheck:
        editor.ShowEnemyMarkersInUse(checks[kEnemiesItem]);
        break;
    case MarkerVisibility::InUseShown:
    case MarkerVisibility::AllHidden:
        editor.ShowPlmMarkersInUse(click.Markers == MarkerVisibility::InUseShown);
        editor.ShowEnemyMarkersInUse(click.Markers == MarkerVisibility::InUseShown);
        break;
    case MarkerVisibility::Unchanged:
        break;
    }
    if (click.Markers != MarkerVisibility::Unchanged) {
        // An index label never stays behind without its marker.
        editor.MoveEnemyIndexInfo(-1);
        editor.MovePLMIndexInfo(-1);
    }
    if (click.Redraw) RedrawLevelView();
}

void Vorna::RedrawLevelView() {
    RedrawRoomAndShow(state_, windows_);
    LevelViewState& view = state_.LevelView;
    if (view.Tileset.IsMode7Room) {
        RedrawMode7Canvas(view, state_.Document.Mode7Map(), state_.Geometry.TileSize);
        windows_.LevelEditorWindow().RefreshMode7Canvas();
    }
}

void Vorna::ShowWholeRoom() {
    const OpenRoom& open = state_.Document.Room();
    if (!open.HasRoom) return;
    // The view takes the room's size where it changed (an import); a size no room may have is
    // shown as no room, as its load showed it.
    const RoomHeaderRecord& header = open.Room.RoomHeader;
    const RoomViewGeometry& geometry = state_.Geometry;
    if (RoomSizeAccepted(header) && (geometry.RoomWidthTiles != header.Width * kScreenTiles ||
                                     geometry.RoomHeightTiles != header.Height * kScreenTiles))
        SetRoomViewSize(geometry.TileSize > 0 ? geometry.TileSize : kDefaultTileSize, header.Width,
                        header.Height);
    RedrawLevelView();
    RefreshObjectMarkers(true, 0, kMaxEnemies);
    RefreshObjectMarkers(false, 0, kMaxPLMs);
}

void Vorna::ShowLevelEditorStatus(std::string_view status) {
    const WindowServicesState& services = state_.WindowServices;
    windows_.LevelEditorWindow().setWindowTitle(
        QString::fromStdString(services.LevelEditorTitle + services.RoomSizeText + std::string(status)));
}

// --- Brightness and the Mode 7 view

void Vorna::mnuLightBulb_Click(int index) {
    ChooseBrightness(index);
}

void Vorna::ChooseBrightness(int index) {
    // A brightness applies to a tileset: with none chosen, the first one is.
    if (StateGraphicSetCombo1->currentIndex() < 0 && StateGraphicSetCombo1->count() > 0)
        SetListIndex(*StateGraphicSetCombo1, 0, [this] { StateGraphicSetCombo1_Click(); });
    const std::optional<int> mode = BrightnessChange(CheckedIndex(mnuLightBulb), index);
    if (!mode) return;
    CheckOnly(mnuLightBulb, index);
    state_.Preferences.LightBulbMode = static_cast<int16_t>(*mode);

    // A brightness is a way of drawing: the tileset is drawn again from what it holds, so the
    // Tileset Editor's edits and the room's Mode 7 map stay as they are.
    if (!RedrawTilesetAtBrightness(state_.LevelView, state_.TilePictures, state_.Geometry.TableTileSize,
                                   state_.Rom.RomVariantByte, *mode, ShownAreaNumber()))
        return;
    RedrawLevelView();
    if (TileTable* table = windows_.MadeTileTable()) {
        table->ShowSheet();
        if (state_.LevelView.Tileset.IsMode7Room) table->ShowChosenMode7Block();
    }
    if (TilesetEditor* tilesetEditor = windows_.MadeTilesetEditor()) {
        if (!tilesetEditor->PalettePreviewFrozen) tilesetEditor->UpdatePalettePreview(true);
        tilesetEditor->RefreshTileTablePalette();
        tilesetEditor->ShowBlockPreview();
        for (int quarter = 0; quarter < 4; ++quarter)
            tilesetEditor->UpdateLarge8x8(quarter);
    }
}

void Vorna::mnuEnableMode7_Click() {
    ToggleMode7View();
}

void Vorna::ToggleMode7View() {
    ToggleViewOption(&ViewOptions::EnableMode7);
    SetMode7View(state_.Options.EnableMode7, false);
}

void Vorna::SetMode7View(bool mode7, bool keepSize) {
    LevelEditor& editor = windows_.LevelEditorWindow();
    LevelViewState& view = state_.LevelView;
    const Mode7ViewChange change =
        ::SetMode7View(view.Mode7, state_.Geometry, state_.WindowServices, mode7, keepSize,
                       view.Tileset.IsMode7Room, editor.windowTitle().toStdString(), editor.Viewport());
    if (change.Switch) {
        editor.ShowMode7Canvas(change.Switch->Mode7Shown);
        ShowClipboardMode7(change.Switch->Mode7Shown);
        editor.setWindowTitle(QString::fromStdString(change.Switch->LevelEditorCaption));
        if (TileTable* table = windows_.MadeTileTable()) {
            table->setWindowTitle(QString::fromStdString(change.Switch->TileTableCaption));
            table->ShowMode7Page(change.Switch->Mode7Shown);
        }
        if (change.Switch->Mode7Shown) {
            RedrawMode7Canvas(view, state_.Document.Mode7Map(), state_.Geometry.TileSize);
            editor.RefreshMode7Canvas();
        }
    }
    if (change.Sizing) editor.ApplyRoomViewSizing(*change.Sizing);
}

// --- Toggles

void Vorna::mnuShowSpecialBTS_Click() {
    ToggleViewOption(&ViewOptions::ShowSpecialBts);
    RedrawLevelView();
}

void Vorna::mnuShowEnemyPLMIndex_Click() {
    ToggleViewOption(&ViewOptions::ShowEnemyPlmIndex);
    LevelEditor& editor = windows_.LevelEditorWindow();
    editor.MovePLMIndexInfo(-1);
    editor.MoveEnemyIndexInfo(-1);
}

void Vorna::mnuShowEnemyPLMBox_Click() {
    ToggleViewOption(&ViewOptions::ShowEnemyPlmBox);
    if (LevelEditor* editor = windows_.MadeLevelEditor())
        editor->SetMarkerBorders(state_.Options.ShowEnemyPlmBox);
}

void Vorna::mnuShowRoomSize_Click() {
    LevelEditor* editor = windows_.MadeLevelEditor();
    WindowServicesState& services = state_.WindowServices;
    const std::string caption = editor ? editor->windowTitle().toStdString() : std::string();
    // What stands behind the title and the room-size part as the old check mark measures it.
    const size_t kept = services.LevelEditorTitle.size() + Services().BuildRoomSizeText(false).size();
    const std::string tail = caption.size() > kept ? caption.substr(kept) : std::string();
    ToggleViewOption(&ViewOptions::ShowRoomSize);
    const std::string updated = services.LevelEditorTitle + Services().BuildRoomSizeText(false) + tail;
    if (!editor) return;
    editor->setWindowTitle(QString::fromStdString(updated));
    // The room size is no status text: the caption's restore count must not start over.
    if (services.LevelCaption.Age > 0) services.LevelCaption.LastCaption = updated;
}

void Vorna::mnuCheckUpdate_Click() {
    ToggleViewOption(&ViewOptions::CheckUpdate);
    if (state_.Options.CheckUpdate)
        RunMenuUpdateCheck(*this, *mnuCheckUpdate, windows_.Messages(), state_.Log);
}

void Vorna::mnuResetWarning_Click() {
    if (ShowAlert(kAlertResetMessages, AlertMode::AlwaysShown) == kAlertOK) ResetAlertMessages(state_.Alerts);
}

// --- The options the menus and boxes show

void Vorna::BindViewOptions() {
    // Each write reads the control as it is then, so a handler that sets it back is followed.
    const auto bindGroup = [this](const std::vector<QAction*>& group, int ViewOptions::*option) {
        const auto write = [this, &group, option] { state_.Options.*option = CheckedIndex(group); };
        for (QAction* item : group)
            connect(item, &QAction::toggled, this, write);
        write();
    };
    const auto bindMark = [this](QAction* item, bool ViewOptions::*option) {
        const auto write = [this, item, option] { state_.Options.*option = item->isChecked(); };
        connect(item, &QAction::toggled, this, write);
        write();
        optionMarks_.emplace_back(option, item);
    };

    const auto writeLayers = [this] {
        for (size_t i = 0; i < state_.Options.Layers.size(); ++i)
            state_.Options.Layers[i] = i < mnuLayers.size() && mnuLayers[i]->isChecked();
    };
    for (QAction* item : mnuLayers)
        connect(item, &QAction::toggled, this, writeLayers);
    writeLayers();

    bindGroup(mnuLevelSize, &ViewOptions::LevelSizeItem);
    bindGroup(mnuLevelTileSize, &ViewOptions::LevelTileSizeItem);
    bindGroup(mnuMapTileSize, &ViewOptions::MapTileSizeItem);
    bindGroup(mnuTableTileSize, &ViewOptions::TableTileSizeItem);
    bindGroup(mnuLightBulb, &ViewOptions::BrightnessItem);
    bindGroup(mnuPaletteType, &ViewOptions::PaletteFormatItem);
    bindMark(mnuShowSpecialBTS, &ViewOptions::ShowSpecialBts);
    bindMark(mnuEnableMode7, &ViewOptions::EnableMode7);
    bindMark(mnuShowEnemyPLMIndex, &ViewOptions::ShowEnemyPlmIndex);
    bindMark(mnuShowEnemyPLMBox, &ViewOptions::ShowEnemyPlmBox);
    bindMark(mnuDoSnap, &ViewOptions::SnapToGrid);
    bindMark(mnuMovePossessors, &ViewOptions::MovePossessors);
    bindMark(mnuSaveWarning, &ViewOptions::SaveWarning);
    bindMark(mnuShowRoomSize, &ViewOptions::ShowRoomSize);
    bindMark(mnuAutoFocus, &ViewOptions::AutoFocus);
    bindMark(mnuAlwaysOnTop, &ViewOptions::AlwaysOnTop);
    bindMark(mnuCheckUpdate, &ViewOptions::CheckUpdate);
}

const ViewOptions& Vorna::Options() const {
    return state_.Options;
}

void Vorna::SetViewOption(bool ViewOptions::*option, bool on) {
    state_.Options.*option = on;
    for (const auto& [bound, item] : optionMarks_)
        if (bound == option) item->setChecked(on);
}

void Vorna::ToggleViewOption(bool ViewOptions::*option) {
    SetViewOption(option, !(state_.Options.*option));
}

void Vorna::SetLayerMark(size_t item, bool on) {
    if (item >= state_.Options.Layers.size() || item >= mnuLayers.size() || !mnuLayers[item]->isCheckable())
        return;
    state_.Options.Layers[item] = on;
    mnuLayers[item]->setChecked(on);
}

void Vorna::ShowViewOptionMarks() {
    const ViewOptions& view = state_.Options;
    CheckOnly(mnuLightBulb, view.BrightnessItem);
    CheckOnly(mnuPaletteType, view.PaletteFormatItem);
    for (bool ViewOptions::*option :
         {&ViewOptions::EnableMode7, &ViewOptions::ShowSpecialBts, &ViewOptions::SnapToGrid,
          &ViewOptions::MovePossessors, &ViewOptions::ShowEnemyPlmIndex, &ViewOptions::CheckUpdate,
          &ViewOptions::SaveWarning, &ViewOptions::AutoFocus})
        SetViewOption(option, view.*option);
    // The tileset editor's box, shown here until that window is made.
    TSEClipSelectMirror->setChecked(view.ClipboardSelect != 0);
}

void Vorna::ShowOverwritePointerOptions() {
    // Each box then holds its option as a check box value; an option without a box is kept.
    std::array<uint8_t, kSettingsOverwritePointerCount>& options = state_.Options.OverwritePointer;
    for (size_t i = 0; i < OverwritePointer.size() && i < options.size(); ++i)
        if (QCheckBox* box = OverwritePointer[i]) {
            ShowCheckBoxValue(*box, options[i]);
            options[i] = CheckBoxValue(*box);
        }
}
