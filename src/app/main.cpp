#include <QApplication>

#include "app/start_routine.h"
#include "mainwindow/Program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Program program;
    // The application has taken its own options out of argv by now.
    program.State.Start = ParseStartOptions(std::vector<std::string>(argv + 1, argv + argc));
    return RunStartRoutine(program);
}
