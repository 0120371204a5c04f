#pragma once
#include <string>
#include <string_view>

// The arguments text of each outside program the user chose, kept in "Files/Ko_Programs.ini"
// as "Key=value" lines beside the other outside-program settings. In the text, %ROM% stands for
// the ROM file and %ASM% for the assembly file; it is split like a command line, so a quoted
// part with blanks stays one argument.
inline constexpr const char* kEmulatorArgumentsKey = "EmulatorArguments";
inline constexpr const char* kAssemblerArgumentsKey = "AssemblerArguments";
inline constexpr const char* kDefaultEmulatorArguments = "%ROM%";
inline constexpr const char* kDefaultAssemblerArguments = "%ASM% %ROM%";

// The stored text, or `fallback` when none is stored or the file cannot be read.
std::string ReadProgramArguments(std::string_view key, std::string_view fallback);
// Stores the text, keeping the file's other lines; false (and why in *error) when the file
// cannot be written.
[[nodiscard]] bool WriteProgramArguments(std::string_view key, std::string_view arguments,
                                         std::string* error = nullptr);
// Removes the key's line, keeping the others; false (and why in *error) when the file cannot be
// written.
bool ForgetProgramSetting(std::string_view key, std::string* error = nullptr);
