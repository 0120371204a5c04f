#include <cstdio>

#include "app/start_routine.h"
#include "document/start_options.h"
#include "mainwindow/Program.h"
#include "widgets/GuardedApplication.h"

namespace {

// Ends a start whose command line asks for the usage or holds an unknown option; -1 when the
// start goes on.
int CommandLineExit(const StartOptions& options) {
    if (options.Help) {
        std::fputs(StartUsageText().c_str(), stdout);
        return kExitUsageShown;
    }
    if (options.UnknownOptions.empty()) return -1;
    std::fprintf(stderr, "vorna-ko: unknown option %s\n\n", options.UnknownOptions.front().c_str());
    std::fputs(StartUsageText().c_str(), stderr);
    return kExitUnknownOption;
}

} // namespace

int main(int argc, char** argv) {
    // The program's own options are read before the application is made: the usage and an
    // unknown option need no screen. The application's own options are left to it.
    const StartOptions early =
        ParseStartOptions(WithoutApplicationOptions(std::vector<std::string>(argv + 1, argv + argc)));
    if (const int code = CommandLineExit(early); code >= 0) return code;
    GuardedApplication app(argc, argv);
    Program program;
    // The application has taken its own options out of argv by now.
    program.State.Start = ParseStartOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (const int code = CommandLineExit(program.State.Start); code >= 0) return code;
    StartHooks hooks;
    hooks.CheckForUpdates = [&program] { return RunStartupUpdateCheck(program); };
    return RunStartRoutine(program, hooks);
}
