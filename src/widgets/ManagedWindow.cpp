#include "widgets/ManagedWindow.h"

#include <QCloseEvent>

#include "widgets/unsaved_edits.h"

ManagedWindow::ManagedWindow(int windowsMenuIndex, const QString& caption, QWidget* parent,
                             Qt::WindowFlags flags)
    : QWidget(parent, flags), windowsMenuIndex_(windowsMenuIndex) {
    setWindowTitle(caption);
}

void ManagedWindow::closeEvent(QCloseEvent* event) {
    // The window keeps everything it shows; only the main window's item changes.
    event->ignore();
    if (!MayCloseWindow(*this)) return;
    hide();
    emit HiddenByClose(windowsMenuIndex_);
}
