#include "widgets/ManagedWindow.h"

#include <QCloseEvent>

ManagedWindow::ManagedWindow(int windowsMenuIndex, const QString& caption, QWidget* parent,
                             Qt::WindowFlags flags)
    : QWidget(parent, flags), windowsMenuIndex_(windowsMenuIndex) {
    setWindowTitle(caption);
}

void ManagedWindow::closeEvent(QCloseEvent* event) {
    // The window keeps everything it shows; only the main window's item changes.
    event->ignore();
    hide();
    emit HiddenByClose(windowsMenuIndex_);
}
