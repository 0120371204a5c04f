/*
 * Gives an otherwise empty main window its title and starting size.
 */
#include "core/MainWindowStub.h"

MainWindowStub::MainWindowStub(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(" Vorna Ko");
    resize(640, 480);
}
