// Preferences "Text Editor...": the program that opens the text files the windows offer to edit
// (mdb.txt, level_entries.txt, the enemy info texts).
#include "core/outside_programs.h"
#include "core/task_log.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "widgets/OpenSave.h"

void Vorna::mnuChooseTextEditor_Click() {
    OpenSave dialog(*this, windows_.FileDialogs());
    dialog.SetDialogTitle("Text Editor");
    dialog.SetFilter("All Files (*.*)|*.*");
    if (!dialog.ShowOpen()) return;
    std::string path = dialog.FileName().toStdString();
    std::string error;
    if (!WriteTextEditorSetting(path, &error)) {
        state_.Log.AddTaskLogLine("Text editor not saved: " + OutsideProgramsPath().string() +
                                  " can't be written");
        state_.Log.AddTaskLogLine(NotWrittenLogLine(OutsideProgramsPath().string(), error));
        return;
    }
    state_.Log.AddTaskLogLine(path.empty() ? std::string("Text editor: the desktop's default application")
                                           : "Text editor: " + path);
}
