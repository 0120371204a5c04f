#pragma once
#include <filesystem>
#include <string>

// The outside programs the user chose, kept in "Files/Ko_Programs.ini" as text lines
// "Key=value" (so the two binary settings files keep their layout). Known key: TextEditor.

std::filesystem::path OutsideProgramsPath(); // Files/Ko_Programs.ini

// The text editor's path, "" when none is chosen or the file is missing or unreadable.
std::string ReadTextEditorSetting();
// Stores the path ("" forgets the choice), keeping the file's other lines; false (and why in
// *error) when the file cannot be written.
[[nodiscard]] bool WriteTextEditorSetting(const std::string& programPath, std::string* error = nullptr);

// Opens the file in the chosen text editor, or in the desktop's default application when none
// is chosen. False, with the reason in *error, when nothing could be started.
bool OpenInTextEditor(const std::string& filePath, std::string* error = nullptr);
