/*
 * Keeps the user's choice of text editor as one setting and opens files with it, leaving the
 * settings file to the program-argument functions and the launch to OpenInEditor.
 */
#include "core/outside_programs.h"

#include "core/app_paths.h"
#include "core/program_arguments.h"
#include "platform/process_launcher.h"

namespace {

constexpr const char* kTextEditorKey = "TextEditor";

} // namespace

std::filesystem::path OutsideProgramsPath() {
    return FilesPath("Ko_Programs.ini");
}

std::string ReadTextEditorSetting() {
    return ReadProgramArguments(kTextEditorKey, "");
}

bool WriteTextEditorSetting(const std::string& programPath, std::string* error) {
    // No program: the line goes, and files open in the desktop's default application.
    return programPath.empty() ? ForgetProgramSetting(kTextEditorKey, error)
                               : WriteProgramArguments(kTextEditorKey, programPath, error);
}

bool OpenInTextEditor(const std::string& filePath, std::string* error) {
    // Read anew for each file opened, so a changed choice counts at once.
    return OpenInEditor(ReadTextEditorSetting(), filePath, error);
}
