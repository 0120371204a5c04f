#pragma once
#include <QAction>

#include "mainwindow/Vorna.h"
#include "room/enemy_population.h"
#include "room/plm_list.h"
#include "room/room_backup.h"

// What the main window redraws when a backup of the room is put back: the level view, every
// enemy and PLM marker, and the "Check Unsaved Changes" item as it was.
class RestoredRoomShown : public RoomRestoreObserver {
  public:
    explicit RestoredRoomShown(Vorna& main) : main_(main) {}
    void RoomRestored() override { main_.RedrawLevelView(); }
    void ObjectsRestored(const OpenRoom&) override {
        main_.RefreshObjectMarkers(true, 0, kMaxEnemies);
        main_.RefreshObjectMarkers(false, 0, kMaxPLMs);
    }
    void CheckUnsavedChangesSet(bool checked) override {
        main_.SetViewOption(&ViewOptions::SaveWarning, checked);
    }

  private:
    Vorna& main_;
};
