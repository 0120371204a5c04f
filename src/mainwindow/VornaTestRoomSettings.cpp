// Preferences > "QuickLox Settings": the test-room settings window, the emulator the test run
// starts and the folder that receives a copy of each test save file.
#include <unistd.h>

#include "core/message_presenter.h"
#include "core/outside_programs.h"
#include "core/program_arguments.h"
#include "core/task_log.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "testroom/QuickLox1.h"
#include "widgets/OpenSave.h"

namespace {

// VornaTestRoom.cpp has a constant of the same name with another title; the unnamed namespaces
// keep the two apart.
constexpr const char* kEmulatorTitle = "Choose Your Emulator";
// Admits every file name, as programs need no particular extension here; ChooseProgram tests the
// permission to execute instead.
constexpr const char* kProgramsFilter = "Programs|*";
constexpr const char* kSaveRamFolderTitle = "Choose Your SRM Folder";

} // namespace

void Vorna::mnuTestRoomProperties_Click() {
    QuickLox1 settings(state_, this);
    settings.exec();
}

// Returns the chosen path without storing it, which is left to the callers, mnuEmulator_Click and
// TestRoom. Cancel, an empty name and a file that cannot be executed all give nullopt, so a caller
// needs only one test to keep the old setting.
std::optional<std::string> Vorna::ChooseProgram(const char* title,
                                                const std::optional<std::string>& current) {
    OpenSave dialog(*this, windows_.FileDialogs());
    dialog.SetDialogTitle(title);
    dialog.SetFilter(kProgramsFilter);
    if (current && !current->empty()) dialog.SetFileName(QString::fromStdString(*current));
    if (!dialog.ShowOpen()) return std::nullopt;
    const std::string path = dialog.FileName().toStdString();
    if (path.empty()) return std::nullopt;
    if (::access(path.c_str(), X_OK) != 0) {
        windows_.Messages().Show({"Not a program",
                                  path + "\n\nis not a program that can be started; the "
                                         "setting was kept as it was.",
                                  MessageIcon::Warning});
        return std::nullopt;
    }
    return path;
}

// The prompt starts with the stored arguments, or with the fallback if there are none. The
// placeholders stay in the text; TestRoom replaces %ROM% with the path of its ROM copy at each
// start.
std::optional<std::string> Vorna::AskProgramArguments(const char* key, const char* fallback,
                                                      const char* what) {
    return windows_.Messages().AskText({std::string(what) + " Arguments",
                                        std::string("The arguments of the ") + what +
                                            " (%ROM% is the ROM file, %ASM% the assembly file; quote a part "
                                            "with blanks):",
                                        ReadProgramArguments(key, fallback)});
}

// The path is stored last, after the arguments are written. If either dialog is cancelled or the
// write fails, the old program stays set and is not paired with arguments meant for another one.
void Vorna::mnuEmulator_Click() {
    const std::optional<std::string> path =
        ChooseProgram(kEmulatorTitle, state_.Preferences.Stored.EmulatorPath);
    if (!path) return;
    // Cancel here keeps the old program and arguments.
    const std::optional<std::string> arguments =
        AskProgramArguments(kEmulatorArgumentsKey, kDefaultEmulatorArguments, "Emulator");
    if (!arguments) return;
    std::string error;
    if (!WriteProgramArguments(kEmulatorArgumentsKey, *arguments, &error)) {
        windows_.Messages().Show({"Emulator not set",
                                  "The arguments could not be stored in Files/Ko_Programs.ini.",
                                  MessageIcon::Warning});
        state_.Log.AddTaskLogLine(NotWrittenLogLine(OutsideProgramsPath().string(), error));
        return;
    }
    state_.Preferences.Stored.EmulatorPath = *path;
}

// An empty result leaves the folder as it was. TestRoom reads this setting to place its second
// copy of the save file.
void Vorna::mnuSRMFolder_Click() {
    OpenSave dialog(*this, windows_.FileDialogs());
    dialog.SetDialogTitle(kSaveRamFolderTitle);
    const std::string folder = dialog.ShowFolder().toStdString();
    if (!folder.empty()) state_.Preferences.Stored.SaveRamFolder = folder;
}
