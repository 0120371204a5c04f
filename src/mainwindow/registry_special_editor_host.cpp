/*
 * Answers the special editors' questions about areas and rooms from the registry's current state,
 * converting its strings to Qt's.
 */
#include "mainwindow/registry_special_editor_host.h"

#include "document/AppState.h"
#include "document/chosen_room.h"
#include "mainwindow/WindowRegistry.h"

QStringList RegistrySpecialEditorHost::AreaNames() {
    QStringList names;
    for (const std::string& name : windows_.State().Tables.Areas.Items)
        names.append(QString::fromStdString(name));
    return names;
}

int RegistrySpecialEditorHost::ShownArea() {
    return ChosenRoom(windows_.State().Document, windows_.State().Tables.Areas.Items).Region;
}

// Gives the picked room's key, whereas the map editor's host reports the loaded one.
QString RegistrySpecialEditorHost::PickedRoomKey() {
    return QString::fromStdString(windows_.State().Document.Choice().PickedKey);
}
