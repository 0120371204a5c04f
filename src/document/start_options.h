#pragma once
#include <string>
#include <vector>

// What the command line asks of the start: `vorna-ko [--no-reopen] [ROM]`.
struct StartOptions {
    // A ROM to open at start-up in place of the last one; empty: reopen the last ROM.
    std::string RomPath;
    // Do not reopen the last ROM (what holding Esc at start-up does).
    bool NoReopen = false;
    // Arguments that meant nothing, for the task log.
    std::vector<std::string> Ignored;
    // --help (or -h): the usage is printed and the program ends.
    bool Help = false;
    // Options the program does not know: the usage is printed and the program ends with 2.
    std::vector<std::string> UnknownOptions;
};

inline constexpr const char* kNoReopenOption = "--no-reopen";
inline constexpr const char* kHelpOption = "--help";
inline constexpr const char* kShortHelpOption = "-h";
// The exit codes of a start that ends at the command line.
inline constexpr int kExitUsageShown = 0;
inline constexpr int kExitUnknownOption = 2;

// The text --help prints.
std::string StartUsageText();

// The arguments after the program's name. The first argument that is not an option is the ROM;
// further names are ignored; options the program does not know are listed in UnknownOptions (Qt's
// own options are taken out by the application before this sees them).
StartOptions ParseStartOptions(const std::vector<std::string>& arguments);
