#pragma once
#include <optional>
#include <string>

// The main window's room boxes that name the open room's area.
struct MapRoomBoxes {
    int Region = 0;        // the region list's index
    std::string RoomIndex; // the room index box's text
};

// What the map editor asks of the main window. Until the main window is made every answer is
// "nothing" and every command does nothing.
class MapEditorHost {
  public:
    virtual ~MapEditorHost() = default;

    // The region list and the room index box; nullopt while the main window is not made.
    virtual std::optional<MapRoomBoxes> RoomBoxes() const = 0;
    // "Save Warning" of the main window's menus is checked.
    virtual bool SaveWarningOn() const = 0;
    // The key of the room the main window's room list last loaded.
    virtual std::string OpenRoomKey() const = 0;
    // The main window's room list can open a room.
    virtual bool CanOpenRoom() const = 0;
    // Puts `key` into the main window's room list and runs its handler, which loads the room.
    virtual void OpenRoom(const std::string& key) = 0;
};
