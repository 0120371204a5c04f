#pragma once
#include <QObject>
#include <memory>

#include "document/AppState.h"
#include "mainwindow/WindowRegistry.h"
#include "widgets/KeyStateFilter.h"

class Vorna;

// What the application owns for its whole run: the program's state and its windows.
struct Program {
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // Stops the report of escaped exceptions, which reaches into the windows.
    ~Program();

    AppState State;
    WindowRegistry Windows{State};
    // Keeps State.Keys current from the application's input events; destroyed before the windows.
    std::unique_ptr<KeyStateFilter> KeyFilter;
    // Fits every window the program shows to its caption and its screen.
    std::unique_ptr<QObject> WindowFit;
};

// The look every window of the program is made in: the form font and greyed text that reads.
// Set before the first window is made, every widget is laid out and drawn in it once; set
// again, it changes nothing and no window hears of it.
void UseProgramLook();

// Brings up the program's windows with the loading flag raised: sets the program's look (windows
// made afterwards take it), starts following the keyboard,
// fits every window it shows to its caption and the screen, creates the main window (its load runs), enables
// its "?" menu, shows it, shows the managed windows whose Windows items are checked, then lowers the flag.
// The program ends only through the main window's close.
Vorna& StartProgram(Program& program);
