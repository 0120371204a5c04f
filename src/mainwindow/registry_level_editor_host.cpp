#include "mainwindow/registry_level_editor_host.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/TileTable.h"
#include "leveleditor/level_editor_host.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "mainwindow/main_window_redraw.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"

namespace {

constexpr int kDoorOptionsSaveDestination = 0;
constexpr int kDoorOptionsDoorEditor = 2;

bool Checked(const QAction* item) {
    return item && item->isChecked();
}

class RegistryLevelEditorHost : public LevelEditorHost {
  public:
    RegistryLevelEditorHost(WindowRegistry& windows, AppState& state) : windows_(windows), state_(state) {}

    LevelEditor& LevelEditorWindow() override { return windows_.LevelEditorWindow(); }
    LevelEditor* LoadedLevelEditor() const override {
        return qobject_cast<LevelEditor*>(windows_.LoadedManagedWindowAt(0));
    }
    TileTable& TileTableWindow() override { return windows_.TileTableWindow(); }

    BlockBrushPanelLink* BlockBrush() override { return Main() ? Main()->BlockBrush : nullptr; }
    std::optional<bool> LayerChecked(std::size_t item) const override {
        const Vorna* main = Main();
        if (!main || item >= main->mnuLayers.size()) return std::nullopt;
        return Checked(main->mnuLayers[item]);
    }
    bool ShowEnemyPlmIndexChecked() const override { return Main() && Checked(Main()->mnuShowEnemyPLMIndex); }
    bool SnapToGridChecked() const override { return Main() && Checked(Main()->mnuDoSnap); }
    bool MovePossessorsChecked() const override { return Main() && Checked(Main()->mnuMovePossessors); }
    int CheckedLevelTileSizeItem() const override {
        const Vorna* main = Main();
        const int checked = main ? CheckedIndex(main->mnuLevelTileSize) : -1;
        return checked < 0 ? kNoLevelTileSizeChecked : checked;
    }
    std::optional<RoomDrawOptions> DrawOptions() const override {
        if (const Vorna* main = Main()) return MainWindowDrawOptions(*main, state_);
        return std::nullopt;
    }
    int CurrentTileset() const override {
        const Vorna* main = Main();
        return main && main->StateGraphicSetCombo1 ? main->StateGraphicSetCombo1->currentIndex() : -1;
    }
    bool ScrollPauseResting() const override {
        const Vorna* main = Main();
        return main && main->ScrollTimer1 && !main->ScrollTimer1->isActive();
    }
    void StartScrollPause() override {
        if (Vorna* main = Main(); main && main->ScrollTimer1) main->ScrollTimer1->start();
    }
    QPixmap BtsDragIcon() const override {
        if (const Vorna* main = Main(); main && main->BlockBrush && main->BlockBrush->BTS_Image1)
            return main->BlockBrush->BTS_Image1->pixmap();
        return {};
    }

    void RedrawWholeRoom() override {
        if (Vorna* main = Main()) main->RedrawLevelView();
    }
    void ShowUndoMenuState() override {
        if (Vorna* main = Main()) main->ShowUndoMenuState();
    }
    void UpdateRoomSizeCaption() override {
        if (Vorna* main = Main()) main->Services().UpdateRoomSizeCaption(false);
    }
    void ShowClipPreview(const ClipPreviewPictures& preview) override {
        if (Vorna* main = Main()) main->ShowClipPreview(preview);
    }
    void ShowMaskWriteValue(const std::string& word) override {
        if (Vorna* main = Main(); main && main->MaskWriteValue)
            main->MaskWriteValue->setText(QString::fromStdString(word));
    }
    void ShowLevelEditorStatus(std::string_view status) override {
        if (Vorna* main = Main()) main->ShowLevelEditorStatus(status);
    }
    void UncheckClipFlips() override {
        Vorna* main = Main();
        BlockBrushPanelLink* brush = main ? main->BlockBrush : nullptr;
        for (const FlipAxis axis : {FlipAxis::X, FlipAxis::Y}) {
            // A box that was checked mirrors the clip held until then back.
            const auto click = [&] {
                if (!brush)
                    SetClipFlipBox(state_.Clipboard, axis, false);
                else if (axis == FlipAxis::X)
                    brush->HFlip_Click(false);
                else
                    brush->VFlip_Click(false);
            };
            QAbstractButton* shown = !main ? nullptr : axis == FlipAxis::X ? main->HFlip : main->VFlip;
            if (shown)
                SetCheckValue(*shown, false, click);
            else
                click();
        }
    }
    bool ClickClipSlot(int slot) override {
        if (Vorna* main = Main())
            for (QAbstractButton* box : main->ClipboardCopy)
                if (box && ControlIndex(*box) == slot) {
                    box->click();
                    return true;
                }
        return false;
    }

    void SaveRoom() override {
        if (Vorna* main = Main()) main->SaveRoom();
    }
    void UndoRedo(bool redo) override {
        if (Vorna* main = Main()) main->mnuUndoRedo_Click(redo ? 1 : 0);
    }
    void ToggleMode7() override {
        if (Vorna* main = Main()) main->mnuEnableMode7_Click();
    }
    void ChooseLightBulb(int item) override {
        if (Vorna* main = Main()) main->mnuLightBulb_Click(item);
    }
    void SetLevelTileSize(int item) override {
        if (Vorna* main = Main()) main->SetLevelTileSize(item, false);
    }
    void SetTableTileSize(int item) override {
        if (Vorna* main = Main()) main->mnuTableTileSize_Click(item);
    }
    void SaveDoorDestination() override {
        if (Vorna* main = Main()) main->mnuDoorPopOptions_Click(kDoorOptionsSaveDestination);
    }
    void ShowDoorEditor() override {
        if (Vorna* main = Main()) main->mnuDoorPopOptions_Click(kDoorOptionsDoorEditor);
    }
    bool OpenDoorRoom(const DoorFollow& follow) override {
        Vorna* main = Main();
        if (!main) return false;
        MdbList& rooms = state_.Tables.Rooms;
        const size_t index = follow.ListIndex.value_or(rooms.Keys.size());
        if (!follow.ListIndex) {
            // The room joins the list for this run; mdb.txt is left as it is.
            rooms.Keys.push_back(follow.RoomKey);
            rooms.Names.emplace_back();
            const QSignalBlocker quietKeys(main->MDBCombo);
            const QSignalBlocker quietNames(main->MDBName);
            main->MDBCombo->addItem(QString::fromStdString(follow.RoomKey));
            main->MDBName->addItem(QString());
        }
        if (index < static_cast<size_t>(main->MDBCombo->count())) {
            state_.Geometry.LevelScrollX = follow.LevelScrollX;
            state_.Geometry.LevelScrollY = follow.LevelScrollY;
            state_.Choice.KeepViewScroll = true;
            SetListIndex(*main->MDBCombo, static_cast<int>(index), [main] { main->MDBCombo_Click(); });
            state_.Choice.KeepViewScroll = false;
        }
        return true;
    }

  private:
    // The main window when it is made; nullptr before.
    Vorna* Main() const { return windows_.MainWindowLoaded() ? &windows_.MainWindow() : nullptr; }

    WindowRegistry& windows_;
    AppState& state_;
};

} // namespace

std::unique_ptr<LevelEditorHost> MakeLevelEditorHost(WindowRegistry& windows, AppState& state) {
    return std::make_unique<RegistryLevelEditorHost>(windows, state);
}
