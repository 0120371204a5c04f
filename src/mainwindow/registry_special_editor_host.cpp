#include "mainwindow/registry_special_editor_host.h"

#include <QComboBox>

#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"

QStringList RegistrySpecialEditorHost::AreaNames() {
    const QComboBox& areas = *windows_.MainWindow().RegionCombo1;
    QStringList names;
    for (int i = 0; i < areas.count(); ++i)
        names.append(areas.itemText(i));
    return names;
}

int RegistrySpecialEditorHost::ShownArea() {
    return windows_.MainWindow().RegionCombo1->currentIndex();
}

QString RegistrySpecialEditorHost::PickedRoomKey() {
    return windows_.MainWindow().MDBCombo->currentText();
}
