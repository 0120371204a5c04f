#pragma once
#include <QAction>

#include "document/room_document.h"
#include "mainwindow/Vorna.h"
#include "room/room_backup.h"

// A backup of the room put back in place: the restore is announced through the room document
// as a whole-room change once its tiles and objects are back (every view shows it anew), and
// the "Check Unsaved Changes" item is as it was.
class RestoredRoomShown : public RoomRestoreObserver {
  public:
    RestoredRoomShown(Vorna& main, RoomDocument& document) : main_(main), document_(document) {}
    void ObjectsRestored(const OpenRoom&) override {
        document_.Apply(RoomChange{.Part = RoomPart::Whole}, {});
    }
    void CheckUnsavedChangesSet(bool checked) override {
        main_.SetViewOption(&ViewOptions::SaveWarning, checked);
    }

  private:
    Vorna& main_;
    RoomDocument& document_;
};
