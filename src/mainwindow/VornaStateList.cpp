// Choosing a state of the open room from the state list: the questions about unsaved work, the
// load of the chosen state with the view kept where it is, and the cancel path.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "widgets/control_habits.h"

namespace {
// Save Room Header marks its own reload of the resized room with this Tag on its button.
constexpr const char* kSaveHeaderReloadTag = "1";
} // namespace

void Vorna::TestCodeList1_Click() {
    if (Tag(*TestCodeList1) != "0" || !state_.Rom.IsOpen()) return;
    const QListWidgetItem* item = TestCodeList1->currentItem();
    if (!item) return;
    // A Yes to the question below saves the room, which may fill the list anew and delete the
    // item: what the choice needs is taken now and the item is found again by its text.
    const QString chosen = item->text();
    item = nullptr;
    // The list view ends its own mouse or key handling after this handler and may select the
    // clicked item again (or none, when the list was filled anew): once it is done, the open
    // state's item is selected again. Queued at the end, after any question's own event loop.
    const auto selectOpenStateLater = qScopeGuard([this] {
        QTimer::singleShot(0, this, [this] {
            // A load under way (inside a later question) fills the list itself.
            if (Tag(*TestCodeList1) == "0") RestoreStateListText();
        });
    });
    const auto* saveHeader = findChild<QPushButton*>("CmdSaveHeaderCheck");
    const bool headerReload = saveHeader && Tag(*saveHeader) == kSaveHeaderReloadTag;
    // The room stays the same: there is no question about the area map.
    if (!AskAboutUnsavedWork(
            {.ResizedRoom = !headerReload, .AreaMap = false, .Editors = EditsAsked::ReloadedWithRoom})) {
        RestoreStateListText();
        return;
    }
    if (TestCodeList1->findItems(chosen, Qt::MatchExactly).isEmpty()) {
        // The save changed the room's states: the chosen one is no longer there.
        RestoreStateListText();
        return;
    }
    state_.Geometry.ScrollPLMEditMode = false;
    if (!state_.Choice.KeepViewScroll) {
        // The other state of the same room shows the same part of it.
        const LevelEditor& editor = windows_.LevelEditorWindow();
        state_.Geometry.LevelScrollX = editor.MapHScroll1->value();
        state_.Geometry.LevelScrollY = editor.MapVScroll1->value();
    }
    const std::optional<StateChoice> choice =
        StateChoiceOfItem(state_.Document.Room().Room.Choice.Room, chosen.toStdString());
    if (!choice) {
        // An item that names no state (the unknown code of a list that could not be read).
        RestoreStateListText();
        return;
    }
    SetTag(*TestCodeList1, "2");
    LoadRoomState(*choice, true);
    SetTag(*TestCodeList1, "0");
}

void Vorna::RestoreStateListText() {
    SetTag(*TestCodeList1, "1");
    const QList<QListWidgetItem*> found = TestCodeList1->findItems(
        QString::fromStdString(AcceptedStateItem(state_.Document.Room())), Qt::MatchExactly);
    const int row = found.isEmpty() ? -1 : TestCodeList1->row(found.first());
    SetListIndex(*TestCodeList1, row, [this] { TestCodeList1_Click(); });
    SetTag(*TestCodeList1, "0");
}
