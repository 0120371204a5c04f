#include "widgets/ManagedWindow.h"

#include <QCloseEvent>

#include "widgets/unsaved_edits.h"

ManagedWindow::ManagedWindow(ManagedWindowIndex index, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), windowsMenuIndex_(index) {
    const ManagedWindowEntry& row = ManagedWindowRow(index);
    setObjectName(QString::fromUtf8(row.ObjectName));
    setWindowTitle(QString::fromUtf8(row.Title));
}

void ManagedWindow::closeEvent(QCloseEvent* event) {
    // The window keeps everything it shows; only the main window's item changes.
    event->ignore();
    if (!MayCloseWindow(*this)) return;
    hide();
    emit HiddenByClose(windowsMenuIndex_);
}
