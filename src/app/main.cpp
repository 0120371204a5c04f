#include <cstdio>
#include <cstring>

#include "app/start_routine.h"
#include "core/GuardedApplication.h"
#include "mainwindow/Program.h"
#include "mainwindow/start_options.h"

int main(int argc, char** argv) {
    // The usage needs no screen: it is printed before the application starts.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kHelpOption) == 0 || std::strcmp(argv[i], kShortHelpOption) == 0) {
            std::fputs(StartUsageText().c_str(), stdout);
            return kExitUsageShown;
        }
    GuardedApplication app(argc, argv);
    Program program;
    // The application has taken its own options out of argv by now.
    program.State.Start = ParseStartOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!program.State.Start.UnknownOptions.empty()) {
        std::fprintf(stderr, "vorna-ko: unknown option %s\n\n",
                     program.State.Start.UnknownOptions.front().c_str());
        std::fputs(StartUsageText().c_str(), stderr);
        return kExitUnknownOption;
    }
    StartHooks hooks;
    hooks.CheckForUpdates = [&program] { return RunStartupUpdateCheck(program); };
    return RunStartRoutine(program, hooks);
}
