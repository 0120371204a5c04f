// The questions that guard unsaved work before the open room, the ROM or the program goes:
// alert 24 (a resized room), alert 9 (the room's edits), alert 8 (the area map) and each editor
// window's "Save <window> changes?".
#include <QAction>

#include "areamap/MapEditor1.h"
#include "core/managed_windows.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"

namespace {
constexpr int kAlertRoomDimensionsChanged = 24;
constexpr int kAlertSaveRoomChanges = 9;
} // namespace

bool Vorna::AskAboutUnsavedWork(const UnsavedWorkQuestions& questions) {
    // A resized room whose save is refused counts as Cancel.
    if (questions.ResizedRoom && !AskAboutResizedRoom()) return false;
    if (!state_.Options.SaveWarning) return true;
    // Work answered No is given up only once no later question is cancelled: a Cancel leaves
    // every unsaved edit as it was, so that the next question round asks about it again. The
    // room's edits go with the room that the change or close then replaces.
    const bool roomEdited = questions.Room == RoomEditsAsked::All        ? RoomHoldsEdits(state_)
                            : questions.Room == RoomEditsAsked::Mode7Map ? RoomMode7MapEdited(state_)
                                                                         : false;
    if (roomEdited) {
        const int answer = ShowAlert(kAlertSaveRoomChanges, AlertMode::AlwaysShown);
        if (answer == kAlertCancel) return false;
        // A save that is refused or fails counts as Cancel: the edits stay.
        if (answer == kAlertYes && !SaveRoom()) return false;
    }
    // A change of every window asks about the area map among the editor windows; a room change
    // asks about it besides the windows that follow the room.
    auto* map = dynamic_cast<MapEditor1*>(windows_.LoadedManagedWindowAt(kManagedMapEditor));
    bool giveUpMap = false;
    if (questions.AreaMap && questions.Editors != EditsAsked::All && map && map->HasUnsavedEdits()) {
        const int answer = AskToSaveEdits(*map, windows_);
        if (answer == kAlertCancel) return false;
        giveUpMap = answer == kAlertNo;
    }
    if (!AskAboutEditorEdits(questions.Editors, windows_)) return false;
    if (giveUpMap) map->GiveUpEdits();
    return true;
}

bool Vorna::AskAboutResizedRoom() {
    if (!state_.Document.LevelDataResizePending()) return true;
    const int answer = ShowAlert(kAlertRoomDimensionsChanged, AlertMode::AlwaysShown);
    if (answer == kAlertCancel) return false;
    if (answer == kAlertYes) {
        // A resized room whose level data could not be written is not left behind unsaved.
        if (!StoreLevelDataAtPointer()) return false;
        state_.Document.SetLevelDataResizePending(false);
    }
    return true;
}
