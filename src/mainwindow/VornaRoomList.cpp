// Choosing a room from the room list: the questions about unsaved work, the load of the room's
// default state, and what the main window shows of a load. SelectRoomEntry walks the list until
// a room loads.
#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>
#include <algorithm>
#include <tuple>

#include "areamap/MapEditor1.h"
#include "core/hex_address.h"
#include "core/outside_programs.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "objects/FX1Editor1.h"
#include "room/room_loader.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"

namespace {

constexpr int kAlertCorruptedRoomHeader = 5;
// The bank label of the "Enemy Set" pointer box.
constexpr size_t kEnemyBankLabel = 9;

QColor ColourOf(uint32_t rgb) {
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

void SetColours(QWidget& control, uint32_t background, std::optional<uint32_t> text = std::nullopt) {
    QPalette palette = control.palette();
    palette.setColor(QPalette::Base, ColourOf(background));
    palette.setColor(QPalette::Button, ColourOf(background));
    if (text) palette.setColor(QPalette::Text, ColourOf(*text));
    control.setPalette(palette);
}

// A label without a caption that runs its click on a left release.
class ClickLabel : public QLabel {
  public:
    ClickLabel(QWidget* parent, std::function<void()> click) : QLabel(parent), click_(std::move(click)) {}

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) click_();
    }

  private:
    std::function<void()> click_;
};

void SelectMusicItem(QComboBox& list, const std::vector<std::string>& items, size_t index) {
    const QSignalBlocker quiet(list);
    if (static_cast<size_t>(list.count()) != items.size()) {
        list.clear();
        for (const std::string& item : items)
            list.addItem(QString::fromStdString(item));
    }
    list.setCurrentIndex(index < items.size() ? static_cast<int>(index) : -1);
}

} // namespace

// What a load tells the main window, shown in its controls and those of the windows it drives
// (a friend of the main window).
class MainWindowLoadObserver : public RoomLoadObserver {
  public:
    MainWindowLoadObserver(Vorna& main, WindowRegistry& windows, const MusicLists& music)
        : main_(main), windows_(windows), music_(music) {}

    void ObjectsLoaded(const OpenRoom&) override {
        main_.RefreshObjectMarkers(true, 0, kMaxEnemies);
        main_.RefreshObjectMarkers(false, 0, kMaxPLMs);
        main_.ShowObjectCounts();
    }
    // The FX editor is made (hidden) at the first load and follows every state load.
    void ReloadFXData() override { windows_.FXEditorWindow().ReloadFXData(-1); }
    void Layer2PanelSet(int xScroll, int yScroll, int typeBox) override {
        main_.ShowLayer2Panel(xScroll, yScroll, typeBox);
    }

    void StateListFilled(const StateListView& view) override {
        QListWidget& list = *main_.TestCodeList1;
        {
            const QSignalBlocker quiet(list);
            list.clear();
            for (const std::string& item : view.Items)
                list.addItem(QString::fromStdString(item));
            list.setCurrentRow(view.SelectedIndex);
        }
        SetColours(list, view.StateListBackground, view.StateListTextColour);
        SetColours(*main_.MDBCombo, view.RoomListBackground);
    }
    void CorruptRoomHeader(std::string_view) override {
        main_.ShowAlert(kAlertCorruptedRoomHeader, AlertMode::MayBeSuppressed);
    }
    void StateConditionShown(const StateCodeAlternatives& alternatives,
                             const std::array<std::string, 4>& boxes) override {
        main_.ShowStateCondition(alternatives, boxes);
    }
    void ObjectLabelsSet(std::string_view plmLabel, std::string_view enemyLabel,
                         std::string_view enemyBankLabel) override {
        LevelEditor& editor = windows_.LevelEditorWindow();
        editor.PLMLabel->setText(QString::fromStdString(std::string(plmLabel)));
        editor.EnemyLabel->setText(QString::fromStdString(std::string(enemyLabel)));
        if (main_.PointerTextLabel.size() > kEnemyBankLabel)
            main_.PointerTextLabel[kEnemyBankLabel]->setText(
                QString::fromStdString(std::string(enemyBankLabel)));
    }
    void RoomPanelFilled(const RoomPanelView& view, const OpenRoom& open) override {
        main_.FillRoomHeaderPanel(view);
        main_.ReloadRoomPointers();
        windows_.MapEditorWindow().HeaderPanelFilled(open.Room.RoomHeader);
    }
    void SelectTileset(uint8_t tileset, std::optional<int> creSet) override {
        main_.SelectLoadedTileset(tileset, creSet);
    }
    void NoLayer2() override {
        QAction* layer1 = main_.mnuLayers.empty() ? nullptr : main_.mnuLayers[kLayer1Item];
        if (!layer1 || layer1->isChecked()) return;
        layer1->setChecked(true);
        main_.ShowLevelEditorStatus(kLayer1ForcedStatus);
    }
    void LevelEditorStatus(std::string_view status) override { main_.ShowLevelEditorStatus(status); }
    void StopHiddenAnimation() override { main_.StopHiddenAnimation(); }
    void ShowRoom(int widthScreens, int heightScreens) override {
        main_.ShowLoadedRoom(widthScreens, heightScreens);
    }
    void LoadAreaMap() override {
        MapEditor1& map = windows_.MapEditorWindow();
        map.LoadMap(map.CurrentArea());
    }
    // The state's song set and play index; the loader may have added an item for a value the
    // lists lacked, so a list is filled again when it is shorter than its items.
    void MusicSelected(size_t songSet, size_t playIndex) override {
        SelectMusicItem(*main_.MusicTrack1, music_.SongSets, songSet);
        SelectMusicItem(*main_.MusicControl1, music_.PlayIndexes, playIndex);
    }

  private:
    Vorna& main_;
    WindowRegistry& windows_;
    const MusicLists& music_;
};

void Vorna::MDBCombo_Click() {
    LoadRoomOfListItem(MDBCombo->currentIndex());
}

bool Vorna::LoadRoomOfListItem(int index) {
    state_.Document.SetPickedKey(MDBCombo->currentText().toStdString());
    if (Tag(*MDBCombo) != "0" || !state_.Rom.IsOpen()) return false;
    const std::vector<std::string>& keys = state_.Tables.Rooms.Keys;
    if (index < 0 || index >= static_cast<int>(keys.size())) return false;
    // A copy: a Yes to the questions below saves first, and the room list is not held across it.
    const std::string key = keys[static_cast<size_t>(index)];

    RoomChoiceState& choices = state_.Choice;
    if (!choices.KeepViewScroll) {
        state_.Geometry.LevelScrollX = 0;
        state_.Geometry.LevelScrollY = 0;
    }
    // A room picked on the area map moves the map itself: its changes are not lost.
    if (!AskAboutUnsavedWork(
            {.AreaMap = !choices.RoomPickedFromMap, .Editors = EditsAsked::ReloadedWithRoom})) {
        RestoreRoomListText();
        return false;
    }
    // The room is found again by its key.
    const auto at = std::find(keys.begin(), keys.end(), key);
    if (at == keys.end()) {
        RestoreRoomListText();
        return false;
    }
    index = static_cast<int>(at - keys.begin());
    state_.Geometry.ScrollPLMEditMode = false;
    state_.Document.SetLevelDataResizePending(false);

    SetTag(*TestCodeList1, "1");
    const bool loaded =
        LoadRoomState(StateChoice{.Room = HexValue(key), .StateCode = "", .Occurrence = 1}, false);
    SetTag(*TestCodeList1, "0");
    // A pick of the area map holds for its own choice only, also when the room did not load.
    choices.RoomPickedFromMap = false;
    if (!loaded) {
        // The room that failed is not open: the lists show the one that is, which the saves write.
        if (!state_.IsLoading && state_.Document.Room().HasRoom) ShowOpenRoomInLists();
        return false;
    }

    state_.Document.SetLoadedKey(key);
    state_.Preferences.Stored.LastRoomKey = key;
    ShowRoomName(index);
    return true;
}

void Vorna::ShowOpenRoomInLists() {
    RestoreRoomListText();
    const OpenRoom& open = state_.Document.Room();
    MainWindowLoadObserver(*this, windows_, state_.Tables.Music)
        .StateListFilled(LoadedStateList(open.StateListItems, open.StateListIndex));
}

bool Vorna::LoadRoomState(const StateChoice& choice, bool fromStateList) {
    MainWindowLoadObserver observer(*this, windows_, state_.Tables.Music);
    RoomLoadContext context{
        .Profile = state_.Rom, .StateCodes = state_.Tables.StateCodes, .Observer = observer};
    context.Flags.IsLoading = state_.IsLoading;
    context.Flags.RoomPickedFromMap = state_.Choice.RoomPickedFromMap;
    context.Flags.LevelToBitmapRunning = state_.Choice.LevelToBitmapRunning;
    context.Flags.Origin = fromStateList ? RoomLoadOrigin::StateList : RoomLoadOrigin::RoomList;
    context.Music = &state_.Tables.Music;
    context.Log = &state_.Log;
    const RoomLoadResult result = state_.Document.Load(choice, context);
    const bool loaded = result.Succeeded() && !state_.Document.Room().RoomLoadFailed;
    if (!loaded) return false;
    ForgetOneRoomsWork();
    TakeRoomAsRead(state_);
    state_.Document.TakeLoadedValues(state_.Rom);
    return true;
}

void Vorna::ForgetOneRoomsWork() {
    // The cursor, the tile last pressed and the Mode 7 maps set aside went with the room's load.
    state_.LevelView.BtsEntryTicks = 0;
    state_.EditorKeys.BtsTypingTile = kNoCursorTile;
    state_.EditorKeys.LastArrowKey = 0;
    state_.Housekeeping.ArrowFlipTicks = 0;
    if (LevelEditor* editor = windows_.MadeLevelEditor()) editor->ForgetRoomWork();
}

void Vorna::ShowRoomName(int roomIndex) {
    const std::vector<std::string>& names = state_.Tables.Rooms.Names;
    const std::vector<std::string>& keys = state_.Tables.Rooms.Keys;
    const auto at = static_cast<size_t>(roomIndex);
    const RoomNameCaption caption =
        RoomNameCaptionFor(at < names.size() ? names[at] : std::string(), at < keys.size() ? keys[at] : "");
    RoomNameLabel->setText(QString::fromStdString(caption.Text));
    RoomNameLabel->setEnabled(caption.Enabled);
}

RoomEntrySelection Vorna::SelectRoomEntry(bool restoreLast, std::string_view lastRoomKey) {
    return ::SelectRoomEntry(restoreLast, lastRoomKey, state_.Tables.Rooms.Keys, [this](size_t i) {
        bool loaded = false;
        const int index = static_cast<int>(i);
        SetListIndex(*MDBCombo, index, [this, index, &loaded] { loaded = LoadRoomOfListItem(index); });
        return loaded;
    });
}

void Vorna::BuildRoomChoiceControls() {
    QWidget* bar = KoContainer->findChild<QWidget*>("RoomListBar");
    auto* barGrid = bar ? qobject_cast<QGridLayout*>(bar->layout()) : nullptr;
    QWidget* parent = bar ? bar : KoContainer;
    NewStateText1 = NewTextBox(parent, "NewStateText1", -1);
    NewStateText1->hide();
    RoomNameLabel = NewLabel(parent, "RoomNameLabel", -1, {});
    RoomNameLabelCover = new ClickLabel(parent, [this] { RoomNameLabelCover_Click(); });
    RoomNameLabelCover->setObjectName("RoomNameLabelCover");
    RoomNameLabelCover->setCursor(Qt::PointingHandCursor);
    if (barGrid) {
        // The cover lies over the name, in the same cell.
        barGrid->addWidget(RoomNameLabel, 1, 0, 1, 2);
        barGrid->addWidget(RoomNameLabelCover, 1, 0, 1, 2);
    }
    connect(TestCodeList1, &QListWidget::currentRowChanged, this, [this] { TestCodeList1_Click(); });
    connect(StateGraphicSetCombo1, &QComboBox::activated, this, [this] {
        if (TilesetChangeAllowed()) StateGraphicSetCombo1_Click();
    });
    connect(StateCRESetCombo1, &QComboBox::activated, this, [this] {
        if (TilesetChangeAllowed(false)) StateCRESetCombo1_Click();
    });
    BuildConditionPanel(PageFrame[1]);
}

void Vorna::RoomNameLabelCover_Click() {
    setFocus();
    const std::string& path = state_.Tables.Paths.MDBPath;
    if (path.empty()) return;
    std::string error;
    if (!OpenInTextEditor(path, &error)) state_.Log.AddTaskLogLine("Not opened: " + error);
}

int Vorna::ShownAreaNumber() const {
    const int item = RegionCombo1->currentIndex();
    if (item >= 0 || !state_.Document.Room().HasRoom) return item;
    return state_.Document.Room().Room.RoomHeader.Area;
}
