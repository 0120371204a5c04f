#include "mainwindow/registry_special_editor_host.h"

#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"

QStringList RegistrySpecialEditorHost::AreaNames() {
    QStringList names;
    for (const std::string& name : windows_.MainWindow().ShownRoomChoice().AreaNames)
        names.append(QString::fromStdString(name));
    return names;
}

int RegistrySpecialEditorHost::ShownArea() {
    return windows_.MainWindow().ShownRoomChoice().Region;
}

QString RegistrySpecialEditorHost::PickedRoomKey() {
    return QString::fromStdString(windows_.MainWindow().ShownRoomChoice().PickedRoomKey);
}
