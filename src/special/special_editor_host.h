#pragma once
#include <QString>
#include <QStringList>

// What the special editors ask of the main window besides the editors' services: the area list
// and room choice the load station editor starts from.
// The main window's side implements it; each answer is read when asked, so it follows the main
// window's controls.
class SpecialEditorHost {
  public:
    virtual ~SpecialEditorHost() = default;

    // The names of the main window's areas, in their order, and the area it shows.
    virtual QStringList AreaNames() = 0;
    virtual int ShownArea() = 0;
    // The key of the room picked in the main window's room list; its last four characters are
    // the room's id.
    virtual QString PickedRoomKey() = 0;
};
