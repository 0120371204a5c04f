// Runs of outside programs through the stand-ins in tests/stubs: arguments as the user's text
// gives them, the exit code and the error output at the end, and waiting when a caller must.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/process_run.h"
#include "support/event_loop_fixture.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kStubs = VORNA_TEST_STUBS_DIR;

std::string Text(const fs::path& path) {
    const std::vector<uint8_t> bytes = ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

class ProcessRunTest : public EventLoopTest {};

TEST(ExpandArgumentsTest, QuotesKeepBlanksAndPlaceholdersAreReplacedInsideParts) {
    const std::vector<std::pair<std::string, std::string>> values = {{"%ROM%", "/a b/My Hack.sfc"},
                                                                     {"%ASM%", "/p/fix.asm"}};
    // The blank inside the replaced value does not split the argument, so splitting goes by the
    // user's text and not by the values put into it.
    EXPECT_EQ(ExpandArguments("%ROM%", values), std::vector<std::string>{"/a b/My Hack.sfc"});
    EXPECT_EQ(ExpandArguments("%ASM% %ROM%", values),
              (std::vector<std::string>{"/p/fix.asm", "/a b/My Hack.sfc"}));
    EXPECT_EQ(ExpandArguments("-f \"x y\" --rom=%ROM%", values),
              (std::vector<std::string>{"-f", "x y", "--rom=/a b/My Hack.sfc"}));
    // Empty text gives no arguments at all, not a single empty one.
    EXPECT_TRUE(ExpandArguments("", values).empty());
}

TEST_F(ProcessRunTest, APathWithABlankReachesTheProgramAsOneArgument) {
    TempFolder folder;
    const fs::path rom = folder / "My Hack.sfc";
    // The temporary stream is closed at the end of this statement, so the content is written out
    // before the program reads the file.
    std::ofstream(rom) << "rom";
    const fs::path log = folder / "emulator.log";
    ::setenv("FAKE_EMULATOR_LOG", log.c_str(), 1);
    ProcessRun run;
    bool ended = false;
    // The callback writes to a local by reference, so the run must end while this test is still on
    // the stack. Wait sees to that, and ended shows the callback ran before it returned.
    run.Start((kStubs / "fake_emulator").string(), ExpandArguments("\"%ROM%\"", {{"%ROM%", rom.string()}}),
              [&](const ProcessOutcome& outcome) {
                  ended = true;
                  EXPECT_TRUE(outcome.Succeeded()) << outcome.failure << outcome.errorTail;
              });
    ASSERT_TRUE(run.Wait(30000));
    EXPECT_TRUE(ended);
    ::unsetenv("FAKE_EMULATOR_LOG");
    const std::string line = Text(log);
    // The closing bracket right behind the quoted path shows that the program got this one
    // argument and no second.
    EXPECT_NE(line.find("\"args\": [\"" + rom.string() + "\"]"), std::string::npos) << line;
    // SHA-256 of "rom".
    EXPECT_NE(line.find("1a0806c20104d3461d8ede70362f16734dbd6a17db24005d1841a7387c9b2405"),
              std::string::npos);
}

TEST_F(ProcessRunTest, TheEndReportsTheExitCodeAndTheLastErrorLinesWithoutBlocking) {
    TempFolder folder;
    const fs::path rom = folder / "Game.sfc";
    std::ofstream(rom) << std::string(0x8000, '\0');
    const fs::path asmFile = folder / "fix.asm";
    std::ofstream(asmFile) << "org $808000\ndb $12, $34\n";
    ::setenv("FAKE_ASSEMBLER_EXIT", "3", 1);
    ::setenv("FAKE_ASSEMBLER_ERROR", "line 1\nline 2: bad opcode", 1);
    ::setenv("FAKE_ASSEMBLER_SLEEP", "0.3", 1);
    ProcessRun run;
    std::optional<ProcessOutcome> outcome;
    run.Start((kStubs / "fake_assembler").string(), {asmFile.string(), rom.string()},
              [&](const ProcessOutcome& o) { outcome = o; });
    // The stub is told to sleep 0.3 seconds, so it is still busy if Start returned at once.
    EXPECT_TRUE(run.Running()) << "starting does not wait";
    QEventLoop loop;
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    // The outcome arrives through the event loop, so events must be processed here. The loop
    // leaves once the callback has stored an outcome or the run is over.
    while (!outcome && run.Running())
        loop.processEvents(QEventLoop::WaitForMoreEvents, 100);
    ::unsetenv("FAKE_ASSEMBLER_EXIT");
    ::unsetenv("FAKE_ASSEMBLER_ERROR");
    ::unsetenv("FAKE_ASSEMBLER_SLEEP");
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->exitCode, 3);
    EXPECT_EQ(outcome->errorTail, "line 1\nline 2: bad opcode");
    EXPECT_EQ(ReadFile(rom), std::vector<uint8_t>(0x8000, 0)) << "a failing run writes nothing";

    // Exit 0: the stub's bytes are in the ROM.
    run.Start((kStubs / "fake_assembler").string(), {asmFile.string(), rom.string()}, {});
    // The same ProcessRun serves again after its first run ended. The stub's variables were unset
    // before, so this run takes neither the exit code 3 nor the delay, and with no callback the
    // result is read from Outcome().
    ASSERT_TRUE(run.Wait(30000));
    EXPECT_TRUE(run.Outcome().Succeeded()) << run.Outcome().errorTail;
    const std::vector<uint8_t> patched = ReadFile(rom);
    // The source places its two bytes at $808000, which is the first byte of this ROM file.
    EXPECT_EQ(patched[0], 0x12);
    EXPECT_EQ(patched[1], 0x34);
}

TEST_F(ProcessRunTest, AMissingProgramEndsAtOnceAsNotStarted) {
    ProcessRun run;
    run.Start("/no/such/program", {}, {});
    // Wait returns true although nothing ran, since a failed start also counts as an end. The
    // outcome's started flag tells the two apart.
    ASSERT_TRUE(run.Wait(10000));
    EXPECT_FALSE(run.Outcome().started);
    EXPECT_FALSE(run.Outcome().failure.empty());
}

} // namespace
