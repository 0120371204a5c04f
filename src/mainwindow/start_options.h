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
};

inline constexpr const char* kNoReopenOption = "--no-reopen";

// The arguments after the program's name. The first argument that is not an option is the ROM;
// options the program does not know and further names are ignored (Qt's own options are taken
// out by the application before this sees them).
StartOptions ParseStartOptions(const std::vector<std::string>& arguments);
