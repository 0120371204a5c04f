// The program's command line, read before the application is made: the usage and an unknown
// option end the start with or without a screen, and the application's own options are left to
// it.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "app/start_routine.h"

namespace {

TEST(CommandLine, TheApplicationsOwnOptionsAreLeftOut) {
    const struct {
        std::vector<std::string> Arguments;
        std::vector<std::string> Own;
    } cases[] = {
        {{"-platform", "offscreen", "game.sfc"}, {"game.sfc"}},
        {{"--platform", "offscreen", "--no-reopen"}, {"--no-reopen"}},
        {{"-style=fusion", "-reverse", "--bogus"}, {"--bogus"}},
        {{"-qwindowtitle", "A title", "-h"}, {"-h"}},
        {{"-reverse=1", "-x"}, {"-reverse=1", "-x"}},
        {{"game.sfc", "-platform"}, {"game.sfc"}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutApplicationOptions(c.Arguments), c.Own) << c.Arguments.size();
}

struct ProgramRun {
    int ExitCode = -1;
    QProcess::ExitStatus Status = QProcess::CrashExit;
    std::string Out;
    std::string Err;
};

// Starts the program; without `screen` it has none at all (no display, no platform chosen).
ProgramRun Start(const QStringList& arguments, bool screen) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    if (screen) environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(VORNA_KO_PROGRAM, arguments);
    ProgramRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.ExitCode = process.exitCode();
    run.Status = process.exitStatus();
    run.Out = process.readAllStandardOutput().toStdString();
    run.Err = process.readAllStandardError().toStdString();
    return run;
}

TEST(CommandLine, UsageAndUnknownOptionsEndTheStartWithOrWithoutAScreen) {
    for (const bool screen : {false, true}) {
        SCOPED_TRACE(screen ? "with a screen" : "without a screen");
        const ProgramRun help = Start({"--help"}, screen);
        EXPECT_EQ(help.Status, QProcess::NormalExit);
        EXPECT_EQ(help.ExitCode, 0);
        EXPECT_EQ(help.Out.rfind("Usage: vorna-ko", 0), 0u) << help.Out;

        const ProgramRun unknown = Start({"--bogus"}, screen);
        EXPECT_EQ(unknown.Status, QProcess::NormalExit);
        EXPECT_EQ(unknown.ExitCode, 2);
        EXPECT_EQ(unknown.Out, "");
        EXPECT_NE(unknown.Err.find("unknown option --bogus"), std::string::npos) << unknown.Err;
        EXPECT_NE(unknown.Err.find("Usage: vorna-ko"), std::string::npos) << unknown.Err;

        // The application's own options, with their values, are not the program's.
        const ProgramRun qtOptions = Start({"-platform", "offscreen", "-reverse", "--bogus"}, screen);
        EXPECT_EQ(qtOptions.ExitCode, 2);
        EXPECT_NE(qtOptions.Err.find("unknown option --bogus"), std::string::npos) << qtOptions.Err;
        EXPECT_EQ(qtOptions.Err.find("unknown option -platform"), std::string::npos) << qtOptions.Err;
    }
}

} // namespace
