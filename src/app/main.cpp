#include <QApplication>

#include "mainwindow/Program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Program program;
    return RunProgram(program);
}
