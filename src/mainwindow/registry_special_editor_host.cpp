#include "mainwindow/registry_special_editor_host.h"

#include <QComboBox>

#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"

QStringList SpecialEditorLink::AreaNames() {
    const QComboBox& areas = *windows_.MainWindow().RegionCombo1;
    QStringList names;
    for (int i = 0; i < areas.count(); ++i)
        names.append(areas.itemText(i));
    return names;
}

int SpecialEditorLink::ShownArea() {
    return windows_.MainWindow().RegionCombo1->currentIndex();
}

QString SpecialEditorLink::PickedRoomKey() {
    return windows_.MainWindow().MDBCombo->currentText();
}
