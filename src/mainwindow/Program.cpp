#include "mainwindow/Program.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "core/message_presenter.h"
#include "mainwindow/Vorna.h"
#include "widgets/GuardedApplication.h"
#include "widgets/WindowServices.h"
#include "widgets/form_font.h"
#include "widgets/readable_text.h"
#include "widgets/window_placement.h"

Program::~Program() {
    SetEscapedExceptionHandler({});
}

void UseProgramLook() {
    // Every window is made in the font its twips were laid out for.
    UseFormFont();
    // Greyed captions stay readable.
    UseReadableDisabledText();
}

Vorna& StartProgram(Program& program) {
    // Hidden managed windows and closed dialogs must not end the program on their own.
    QApplication::setQuitOnLastWindowClosed(false);
    UseProgramLook();
    // A command that stops on an exception is reported; the program and its windows go on.
    SetEscapedExceptionHandler([&program](const std::string& what) {
        const std::string text = "The command stopped before it was done (" + what +
                                 "). What it had not yet written was not saved.";
        program.State.Log.AddTaskLogLine(text);
        // A long job that stopped leaves no window switched off.
        EnableForms();
        program.Windows.Messages().Show({" Vorna Ko", text, MessageIcon::Critical});
    });
    program.State.IsLoading = true;
    Vorna& main = program.Windows.MainWindow();
    // Every window, whatever size it was made or stored at, shows inside the screen.
    program.WindowFit = FitWindowsAtEachShow(&main);
    program.KeyFilter = std::make_unique<KeyStateFilter>(program.State.Keys);
    program.KeyFilter->SetPointerHandler([&main](QWidget* widget) { main.Services().PointerOver(widget); });
    program.KeyFilter->Install();
    main.mnuMainHelp->setEnabled(true);
    main.showNormal();
    for (int i = 0; i < kManagedWindowCount; ++i)
        if (main.mnuWindows[i]->isChecked()) main.OpenWindows(i, true);
    program.State.IsLoading = false;
    return main;
}
