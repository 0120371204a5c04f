#include <QApplication>

#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Program program;
    Vorna& main = StartProgram(program);
    // The main window's close sequence has asked its questions and saved the settings.
    QObject::connect(&main, &Vorna::ProgramEnding, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
