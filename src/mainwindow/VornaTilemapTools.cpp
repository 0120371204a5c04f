// The main window's tools on the open room's tiles and markers: the Tools menu's undo and redo,
// clearing and restoring the tilemap, the block-type defaults and the offscreen markers, and
// the "Background" and "Enemies / PLMs" sections. Everything changes memory only; the tiles
// reach the ROM with the next Save Room.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "core/twips.h"
#include "document/AppState.h"
#include "document/level_view_model.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "room/default_block_types.h"
#include "room/room_tilemap_tools.h"
#include "room/undo_rings.h"
#include "widgets/OpenSave.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"

namespace {

constexpr const char* kBackupFilter = "SNES ROMS|*.SFC;*.SMC;*.SWC";
constexpr const char* kBackupDialogTitle = "Choose Backup ROM";
constexpr const char* kStatusGap = "       ";

// The sections' places on their pages, in twips: left edge, width, the gap above, heights.
constexpr int kSectionLeft = 60;
constexpr int kSectionWidth = 3600;
constexpr int kSectionGap = 45;
constexpr int kBackgroundHeight = 1200;
constexpr int kLayer2RateMin = 1;
constexpr int kLayer2RateMax = 16;

QScrollBar* NewBar(QWidget* parent, const char* name, int index, int minimum, int maximum, int value) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    NameControl(*bar, name, index);
    bar->setRange(minimum, maximum);
    bar->setPageStep(1);
    bar->setValue(value);
    return bar;
}

} // namespace

void Vorna::BuildRoomTools() {
    // "Background" on "Tiles && BTS", under the block brush panel.
    QFrame* background = new QFrame(PageFrame[0]);
    NameControl(*background, "TileFrame", 2);
    const int top = BlockBrush ? BlockBrush->geometry().bottom() + 1 + TwipsToPixels(kSectionGap) : 0;
    const QRect place = TwipsRect(kSectionLeft, 0, kSectionWidth, kBackgroundHeight);
    background->setGeometry(place.left(), top, place.width(), place.height());
    auto* grid = new QGridLayout(background);
    // Rows close together: the section's open height holds six of them.
    grid->setContentsMargins(2, 0, 2, 1);
    grid->setVerticalSpacing(0);
    grid->addWidget(NewLabel(background, "Background"), 0, 0, 1, 3);
    auto* rates = new QHBoxLayout;
    rates->setSpacing(2);
    grid->addLayout(rates, 3, 0, 1, 3);
    const char* types[] = {"Layer 2", "BG Data"};
    const char* buttons[] = {"Add Layer 2", "Delete Layer 2"};
    for (int i = 0; i < 2; ++i) {
        auto* box = NewCheckBox(background, "Layer2TypeCheck", i, types[i]);
        Layer2TypeCheck.push_back(box);
        connect(box, &QCheckBox::clicked, this, [this, i] { Layer2TypeCheck_Click(i); });
        grid->addWidget(box, 1, i);

        auto* button = NewButton(background, "AddRemoveLayer2", i, buttons[i]);
        AddRemoveLayer2.push_back(button);
        connect(button, &QPushButton::clicked, this, [this, i] { AddRemoveLayer2_Click(i); });
        grid->addWidget(button, 2, i);

        QScrollBar* rate = NewBar(background, "XYScroll1", i, kLayer2RateMin, kLayer2RateMax, kLayer2RateMax);
        XYScroll1.push_back(rate);
        // X and Y side by side in one row.
        rates->addWidget(NewLabel(background, i == 0 ? "X" : "Y"));
        rates->addWidget(rate, 1);
        QLabel* percent = NewLabel(background, "XYScrollLabel", i, "100%");
        XYScrollLabel.push_back(percent);
        rates->addWidget(percent);
        connect(rate, &QScrollBar::valueChanged, this, [this, i, rate](int value) {
            // A bar moved while it still showed an earlier load takes the open one first.
            const QSignalBlocker quiet(rate);
            SyncRoomToolPanels();
            rate->setValue(value);
            XYScroll1_Change(i);
        });
    }
    EditBGData = NewButton(background, "EditBGData", -1, "Edit BG Data");
    connect(EditBGData, &QPushButton::clicked, this, [this] { EditBGData_Click(); });
    grid->addWidget(EditBGData, 1, 2);
    Layer2TypeCheck[0]->setChecked(true);
    EditBGData->setEnabled(false);

    // "Enemies / PLMs" on "Room MDB", below the sections built before it.
    QFrame* counts = new QFrame(PageFrame[1]);
    NameControl(*counts, "RoomMDBFrame", 2);
    auto* countGrid = new QGridLayout(counts);
    countGrid->setContentsMargins(2, 0, 2, 2);
    countGrid->addWidget(NewLabel(counts, "Enemies / PLMs"), 0, 0, 1, 3);
    const char* captions[] = {"PLMs In Room", "Enemies In Room"};
    const int maxima[] = {kMaxPLMs, kMaxEnemies};
    for (int i = 0; i < 2; ++i) {
        QScrollBar* bar = NewBar(counts, "PLMEnemyScroll", i, 0, maxima[i], 0);
        SetTag(*bar, "0");
        PLMEnemyScroll.push_back(bar);
        PLMEnemyLabel.push_back(NewLabel(counts, "PLMEnemyLabel", i, "00"));
        countGrid->addWidget(NewLabel(counts, captions[i]), 1 + i, 0);
        countGrid->addWidget(bar, 1 + i, 1);
        countGrid->addWidget(PLMEnemyLabel.back(), 1 + i, 2);
    }
    BindCountBars();
    if (auto* roomGrid = qobject_cast<QGridLayout*>(PageFrame[1]->layout()))
        roomGrid->addWidget(counts, roomGrid->rowCount(), 0, 1, 2);

    ShowUndoMenuState();
    connect(mnuMainTools, &QMenu::aboutToShow, this, [this] { ShowUndoMenuState(); });
}

// --- The "Background" section

void Vorna::XYScroll1_Change(int index) {
    const QScrollBar& bar = *XYScroll1[static_cast<size_t>(index)];
    XYScrollLabel[static_cast<size_t>(index)]->setText(QString::fromStdString(Layer2RateLabel(bar.value())));
}

void Vorna::Layer2TypeCheck_Click(int index) {
    // Exactly one of the two boxes is checked; setting one from code runs this handler again.
    const int other = 1 - index;
    QCheckBox& box = *Layer2TypeCheck[static_cast<size_t>(index)];
    QCheckBox& otherBox = *Layer2TypeCheck[static_cast<size_t>(other)];
    if (!box.isChecked() && !otherBox.isChecked())
        SetCheckValue(box, true, [this, index] { Layer2TypeCheck_Click(index); });
    if (box.isChecked() && otherBox.isChecked())
        SetCheckValue(otherBox, false, [this, other] { Layer2TypeCheck_Click(other); });
    EditBGData->setEnabled(index == 1);
}

void Vorna::EditBGData_Click() {
    // The background box as a 16-bit hex value; empty gives 0 (fixed-type mode).
    const std::string& text = state_.Document.PointerTexts()[static_cast<size_t>(StatePointer::Background)];
    OpenBGEditor(static_cast<uint16_t>(QString::fromStdString(text).trimmed().toUInt(nullptr, 16)));
}

void Vorna::AddRemoveLayer2_Click(int index) {
    if (!state_.Document.Room().HasRoom) return;
    state_.Document.EditLevel([index](LevelData& level) {
        if (index == 0)
            AddLayer2(level);
        else
            DeleteLayer2(level);
        return true;
    });
    TilesChanged(true);
}

// --- Tools menu

void Vorna::ShowUndoMenuState() {
    const UndoMenuState& menu = state_.Document.UndoMenu();
    if (mnuUndoRedo.size() < 2) return;
    mnuUndoRedo[0]->setEnabled(menu.UndoEnabled);
    mnuUndoRedo[1]->setEnabled(menu.RedoEnabled);
}

void Vorna::TilesChanged(bool pushUndo) {
    // The level view follows on the document's change of the cells.
    if (pushUndo) state_.Document.PushUndo();
    Services().UpdateRoomSizeCaption(false);
    ShowUndoMenuState();
}

void Vorna::mnuUndoRedo_Click(int index) {
    UndoOrRedoTiles(index == 1);
}

void Vorna::UndoOrRedoTiles(bool redo) {
    if (!state_.Document.Room().HasRoom) return;
    const TilesetData& tileset = state_.LevelView.Tileset;
    // The Mode 7 view edits the Mode 7 map, which has a ring of its own.
    const bool mode7 = tileset.IsMode7Room && state_.Options.EnableMode7 &&
                       state_.Document.Mode7Map().size() >= kMode7MapBytes;
    // The room's cells or the Mode 7 map are drawn again on the document's change.
    if (state_.Document.UndoRedo(redo, mode7)) Services().UpdateRoomSizeCaption(false);
    ShowUndoMenuState();
}

void Vorna::mnuClearTilemap_Click() {
    if (!state_.Document.Room().HasRoom) return;
    state_.Document.EditLevel([](LevelData& level) {
        ClearRoomTilemap(level);
        return true;
    });
    TilesChanged(true);
}

void Vorna::mnuRestoreRoom_Click() {
    if (!state_.Document.Room().HasRoom) return;
    OpenSave dialog(*this, windows_.FileDialogs());
    dialog.SetDialogTitle(kBackupDialogTitle);
    dialog.SetFilter(kBackupFilter);
    if (!dialog.ShowOpen()) return;
    std::string path = dialog.FileName().toStdString();
    if (path.empty()) return;

    // Restored into a copy of the room, which replaces it when the restore went through.
    OpenRoom room = state_.Document.Room();
    const BackupTilemapRestore restored = RestoreBackupRoomTilemap(path, room);
    const std::string head =
        SavedStateLogHead(state_.Document.Choice().LoadedKey, AcceptedStateItem(state_.Document.Room()));
    if (!restored.Ok) {
        ShowLevelEditorStatus(std::string(kStatusGap) + "Backup Tilemap Not Restored.   " + restored.Message);
        state_.Log.AddTaskLogLine(head + ": Backup Tilemap Not Restored - " + restored.Message);
        return;
    }
    // Every view shows the replaced room on the document's change.
    state_.Document.ReplaceRoom(room);
    TilesChanged(false);
    state_.Log.AddTaskLogLine("Restored " + head + " Tilemap From " +
                              std::filesystem::path(path).filename().string());
}

void Vorna::mnuDefaultTableBTS_Click(int index) {
    if (!state_.Document.Room().HasRoom) return;
    const int tileset = state_.Document.Choice().ShownTileset;
    const std::string& folder = state_.Tables.Paths.MenusFolder;
    if (tileset < 0 || folder.empty()) return;
    DefaultTileTypesResult result;
    bool applied = false;
    state_.Document.EditLevel([&](LevelData& level) {
        result = ApplyLearnDefaultTileTypes(index, kAllTiles, folder, tileset, level,
                                            state_.Geometry.RoomWidthTiles, [&applied] { applied = true; });
        return result.CellsChanged > 0;
    });
    if (applied) TilesChanged(true);
    if (!result.Ok) {
        ShowLevelEditorStatus(std::string(kStatusGap) + result.Message);
        return;
    }
    const std::string file = DefaultTileTypesPath(folder, tileset).string();
    state_.Log.AddTaskLogLine(
        index == kLearnDefaultTileTypes
            ? "Default tile types learned: " + std::to_string(result.BlocksLearned) + " blocks of tileset " +
                  std::to_string(tileset) + " written to " + file
            : "Default tile types applied from " + file + ": " + std::to_string(result.CellsChanged) +
                  " cells changed (not saved yet)");
}

int Vorna::MoveOffscreenMarkers(std::vector<QLabel*>& markers, int layersItem) {
    const QWidget& canvas = *windows_.LevelEditorWindow().RoomLevel;
    std::vector<MarkerFrame> frames;
    frames.reserve(markers.size());
    for (const QLabel* marker : markers)
        frames.push_back({marker->x(), marker->y(), marker->isEnabled() && !marker->isHidden()});
    const bool layerShown = state_.Options.Layers[static_cast<size_t>(layersItem)];
    const std::vector<MarkerMove> moves =
        OffscreenMarkerMoves(frames, layerShown, canvas.x(), canvas.y(), canvas.width(), canvas.height(),
                             state_.Geometry.TileSize);
    for (const MarkerMove& move : moves)
        markers[move.Index]->move(move.Left, move.Top);
    return static_cast<int>(moves.size());
}

void Vorna::mnuOffscreenPLM_Click() {
    LevelEditor& editor = windows_.LevelEditorWindow();
    const int moved = MoveOffscreenMarkers(editor.PLMBox, kPlmsItem);
    editor.MovePLMIndexInfo(-1);
    state_.Log.AddTaskLogLine("Offscreen PLMs To Screen: " + std::to_string(moved) +
                              " PLM markers moved into the level editor's view");
}

void Vorna::mnuOffscreenEnemies_Click() {
    LevelEditor& editor = windows_.LevelEditorWindow();
    MoveOffscreenMarkers(editor.EnemyBox, kEnemiesItem);
    editor.MoveEnemyIndexInfo(-1);
}
