/*
 * Sorts the words of the command line into a StartOptions in one pass: a word is tried against the
 * known options first, then against the leading dash, and then for the free ROM place. Nothing is
 * printed or refused here, so the caller has to act on the flags and lists.
 */
#include "document/start_options.h"

#include <filesystem>
#include <system_error>

StartOptions ParseStartOptions(const std::vector<std::string>& arguments) {
    StartOptions options;
    for (const std::string& argument : arguments) {
        // A lone "-", an empty argument and a second ROM name match none of the earlier branches
        // and end in Ignored.
        if (argument == kNoReopenOption)
            options.NoReopen = true;
        else if (argument == kHelpOption || argument == kShortHelpOption)
            options.Help = true;
        else if (argument.size() > 1 && argument[0] == '-')
            options.UnknownOptions.push_back(argument);
        else if (options.RomPath.empty() && !argument.empty() && argument[0] != '-') {
            // The ROM path is kept whole: the data-table paths and the files beside the ROM
            // are found from it, whatever the working folder becomes.
            std::error_code error;
            const std::filesystem::path full = std::filesystem::absolute(argument, error);
            options.RomPath = error ? argument : full.lexically_normal().string();
        } else
            options.Ignored.push_back(argument);
    }
    return options;
}

std::string StartUsageText() {
    return "Usage: vorna-ko [--no-reopen] [ROM]\n"
           "\n"
           "Opens ROM (a .sfc, .smc or .swc image) at start; without one, the ROM open at the last\n"
           "close is opened again.\n"
           "\n"
           "  --no-reopen  do not open the last ROM again (as holding Esc at start does)\n"
           "  --help, -h   print this text and end\n";
}
