// Choosing a room from the room list: the list's handler loads the room's default state, and
// SelectRoomEntry walks the list until a room loads. The questions about unsaved work, the
// state list's handler and the panels the load fills come with the room and state choice.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include "core/control_habits.h"
#include "core/hex_address.h"
#include "mainwindow/AppState.h"
#include "mainwindow/Vorna.h"
#include "room/room_loader.h"

namespace {

constexpr int kAlertCorruptedRoomHeader = 5;

// What a load tells the main window that the room list itself shows.
class RoomListObserver : public RoomLoadObserver {
  public:
    explicit RoomListObserver(Vorna& main) : main_(main) {}

    void StateListFilled(const StateListView& view) override {
        QListWidget& list = *main_.TestCodeList1;
        const QSignalBlocker quiet(list);
        list.clear();
        for (const std::string& item : view.Items)
            list.addItem(QString::fromStdString(item));
        list.setCurrentRow(view.SelectedIndex);
    }
    void CorruptRoomHeader(std::string_view) override {
        main_.ShowAlert(kAlertCorruptedRoomHeader, AlertMode::AlwaysShown);
    }

  private:
    Vorna& main_;
};

} // namespace

void Vorna::MDBCombo_Click() {
    LoadRoomOfListItem(MDBCombo->currentIndex());
}

bool Vorna::LoadRoomOfListItem(int index) {
    if (Tag(*MDBCombo) == "1" || !state_.Rom.IsOpen()) return false;
    const std::vector<std::string>& keys = state_.Tables.Rooms.Keys;
    if (index < 0 || index >= static_cast<int>(keys.size())) return false;
    const std::string& key = keys[static_cast<size_t>(index)];

    RoomListObserver observer(*this);
    RoomLoadContext context{
        .Profile = state_.Rom, .StateCodes = state_.Tables.StateCodes, .Observer = observer};
    context.Flags.IsLoading = state_.IsLoading;
    context.Music = &state_.Tables.Music;
    context.Log = &state_.Log;
    const StateChoice choice{.Room = HexValue(key), .StateCode = "", .Occurrence = 1};
    const RoomLoadResult result = LoadRoom(state_.Room, choice, context);
    const bool loaded = result.Succeeded() && !state_.Room.RoomLoadFailed;
    if (loaded) NewMDBText1->setText(QString::fromStdString(key));
    return loaded;
}

RoomEntrySelection Vorna::SelectRoomEntry(bool restoreLast, std::string_view lastRoomKey) {
    return ::SelectRoomEntry(restoreLast, lastRoomKey, state_.Tables.Rooms.Keys, [this](size_t i) {
        bool loaded = false;
        const int index = static_cast<int>(i);
        SetListIndex(*MDBCombo, index, [this, index, &loaded] { loaded = LoadRoomOfListItem(index); });
        return loaded;
    });
}
