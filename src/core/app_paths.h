#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// The program folder and its `Files/` tree.
//
// AppFolder is the folder of the executable, or the folder named by the environment variable
// VORNA_KO_HOME when it is set (tests and read-only installs use it). Everything the program
// reads or writes of its own lives under AppFolder()/Files: Data, Images, Menus, Clipboard,
// Temp, Custom, Enemies, PLM, testroom.

std::filesystem::path AppFolder();
std::filesystem::path FilesFolder(); // AppFolder()/Files

// Resolves a path under `base` written with '/' or '\' separators, matching each existing
// component case-insensitively ("files\temp\" finds "Files/Temp/"). Components that do not
// exist are kept as written, so the result can be used to create them.
std::filesystem::path ResolveCaseInsensitive(const std::filesystem::path& base, std::string_view relative);

// FilesFolder() joined with a relative path such as "Data/mdb.txt" or "Temp\\Kolog.txt",
// resolved case-insensitively.
std::filesystem::path FilesPath(std::string_view relative);
