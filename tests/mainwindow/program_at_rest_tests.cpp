// The program at rest: with the sample open and no input, the housekeeping tick keeps the
// settings without writing their files again, and rests after a save until the next input.
#include <QAction>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <array>
#include <chrono>
#include <filesystem>

#include <sys/stat.h>

#include "core/settings_files.h"
#include "core/window_service_rules.h"
#include "leveleditor/LevelEditor.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"

namespace {

constexpr int kSaveTicks = 300; // the housekeeping tick saves the settings this often
constexpr int kQuietTicks = 60; // a second of ticks: the settings wait that long after input

// What tells one write of a file from another: a write replaces it by a new file.
struct FileIdentity {
    ino_t Inode = 0;
    int64_t ModifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    return {info.st_ino, static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

void RunEventLoopFor(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds or `limit` has passed; whether it holds. A loaded
// machine runs the timers late, so a test waits for what it looks for rather than for a fixed time.
template <class Done> bool RunEventLoopUntil(const Done& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        RunEventLoopFor(std::chrono::milliseconds(20));
    return done();
}

using ProgramAtRest = SampleProgramTest;

TEST_F(ProgramAtRest, TheSettingsFilesAreWrittenOnlyWhenTheirBytesChange) {
    OpenSample();
    const std::array<std::filesystem::path, 2> files = {ConfigFilePath(), SettingsFilePath()};
    Main().HousekeepingTick().Advance(kSaveTicks);
    std::array<FileIdentity, 2> before{};
    for (size_t i = 0; i < files.size(); ++i) {
        ASSERT_TRUE(std::filesystem::exists(files[i])) << files[i] << ": the first save writes it";
        before[i] = IdentityOf(files[i]);
    }
    const std::array<std::vector<uint8_t>, 2> bytes = {ReadFile(files[0], 0), ReadFile(files[1], 0)};

    Main().HousekeepingTick().Advance(3 * kSaveTicks);
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(IdentityOf(files[i]), before[i]) << files[i] << " was written with nothing changed";

    // A changed setting is kept at the next save, in the file that holds it.
    Drive(Main()).Find<QAction>("mnuAutoFocus")->trigger();
    Main().HousekeepingTick().Advance(kSaveTicks);
    int changed = 0;
    for (size_t i = 0; i < files.size(); ++i)
        if (ReadFile(files[i], 0) != bytes[i]) ++changed;
    EXPECT_EQ(changed, 1) << "\"Auto Focus Windows\" lies in one of the two files";
}

TEST_F(ProgramAtRest, TheTickRestsAfterASaveUntilTheNextInput) {
    OpenSample();
    Drive(Main()).Find<QAction>("mnuWindows", 0)->trigger(); // the Level Editor, as a user has it
    Main().HousekeepingTick().Advance(2 * kSaveTicks);       // the open's status captions run out
    State().Housekeeping.TimerTickCount = kSaveTicks - 10;   // the next save comes soon
    Main().HousekeepingTick().Start();
    RunEventLoopUntil([&] { return Main().HousekeepingAtRest(); }, std::chrono::seconds(20));
    ASSERT_TRUE(Main().HousekeepingAtRest()) << "nothing is pending after the save";
    EXPECT_EQ(State().Settings.SavesRequested, 3); // two by hand, one by the timer

    const long long ticks = Main().HousekeepingTick().TicksRun();
    RunEventLoopFor(std::chrono::milliseconds(1000));
    EXPECT_EQ(Main().HousekeepingTick().TicksRun(), ticks) << "no tick at rest";

    // A key wakes it: the key is polled, and a status caption set meanwhile is restored.
    QTest::keyClick(&Main(), Qt::Key_A);
    EXPECT_TRUE(Main().HousekeepingTick().IsRunning());
    EXPECT_FALSE(Main().HousekeepingAtRest());
    RunEventLoopUntil([&] { return Main().HousekeepingTick().TicksRun() > ticks; }, std::chrono::seconds(10));
    EXPECT_GT(Main().HousekeepingTick().TicksRun(), ticks);
    Main().HousekeepingTick().Stop();
}

// With nothing pending the tick does not wait for its next scheduled save: after a quiet second
// it keeps the settings at once and rests.
TEST_F(ProgramAtRest, AQuietSecondKeepsTheSettingsAndRestsBeforeTheScheduledSave) {
    OpenSample();
    Drive(Main()).Find<QAction>("mnuWindows", 0)->trigger(); // the Level Editor, as a user has it
    Main().HousekeepingTick().Advance(2 * kSaveTicks);       // the open's status captions run out
    Drive(Main()).Find<QAction>("mnuAutoFocus")->trigger();  // a setting changed since the last save
    const std::vector<uint8_t> before = ReadFile(SettingsFilePath(), 0);
    const std::vector<uint8_t> configBefore = ReadFile(ConfigFilePath(), 0);
    const int saves = State().Settings.SavesRequested;
    State().Housekeeping.TimerTickCount = 1; // the scheduled save is far off
    Main().HousekeepingTick().Start();
    RunEventLoopUntil([&] { return Main().HousekeepingAtRest(); }, std::chrono::seconds(20));
    ASSERT_TRUE(Main().HousekeepingAtRest());
    EXPECT_LT(State().Housekeeping.TimerTickCount, kSaveTicks) << "rested before the scheduled save";
    EXPECT_EQ(State().Settings.SavesRequested, saves + 1);
    EXPECT_TRUE(ReadFile(SettingsFilePath(), 0) != before || ReadFile(ConfigFilePath(), 0) != configBefore)
        << "the changed setting was kept before the rest";
    Main().HousekeepingTick().Stop();
}

// A status caption waiting for its restore needs no tick before then: the tick rests, wakes by
// itself for the restore and rests again, with no tick between.
TEST_F(ProgramAtRest, AWaitingCaptionRestsTheTickUntilItsRestore) {
    OpenSample();
    Drive(Main()).Find<QAction>("mnuWindows", 0)->trigger(); // the Level Editor, as a user has it
    Main().HousekeepingTick().Advance(2 * kSaveTicks);       // the open's status captions run out
    const QString restored = Editor().windowTitle();
    Editor().setWindowTitle(restored + "  Level Data Saved");
    Main().HousekeepingTick().Advance(1); // the tick sees the status and starts its count
    // About a second of count is left after the quiet second before the rest.
    State().WindowServices.LevelCaption.Age = kCaptionRestoreTicks - 120;
    const int saves = State().Settings.SavesRequested;
    Main().HousekeepingTick().Start();
    const auto restingOrLate = [&](std::chrono::seconds limit) {
        return RunEventLoopUntil([&] { return Main().HousekeepingAtRest(); }, limit);
    };
    // The quiet second ends with the settings kept; the rest that follows waits for the restore.
    ASSERT_TRUE(
        RunEventLoopUntil([&] { return State().Settings.SavesRequested > saves; }, std::chrono::seconds(10)));
    ASSERT_TRUE(restingOrLate(std::chrono::seconds(10)));
    ASSERT_NE(Editor().windowTitle(), restored) << "rested with the caption still waiting";
    const long long ticks = Main().HousekeepingTick().TicksRun();

    RunEventLoopUntil([&] { return Editor().windowTitle() == restored; }, std::chrono::seconds(10));
    EXPECT_EQ(Editor().windowTitle(), restored) << "the caption came back";
    EXPECT_TRUE(restingOrLate(std::chrono::seconds(1)));
    EXPECT_EQ(Main().HousekeepingTick().TicksRun(), ticks + 1) << "one tick ran: the one that restored";
    Main().HousekeepingTick().Stop();
}

// With no PLM under the pointer the running tick leaves the open room alone: over a second of
// ticks the document announces nothing.
TEST_F(ProgramAtRest, TheTickChangesNoDocumentWithNothingHovered) {
    OpenSample();
    Drive(Main()).Find<QAction>("mnuWindows", 0)->trigger(); // the Level Editor, as a user has it
    Main().HousekeepingTick().Advance(2 * kSaveTicks);       // the open's status captions run out
    QSignalSpy changes(&State().Document, &RoomDocument::Changed);
    QSignalSpy modified(&State().Document, &RoomDocument::ModifiedChanged);
    const long long ticks = Main().HousekeepingTick().TicksRun();
    Main().HousekeepingTick().Start();
    RunEventLoopFor(std::chrono::milliseconds(1000));
    Main().HousekeepingTick().Stop();
    EXPECT_GT(Main().HousekeepingTick().TicksRun(), ticks) << "the tick ran";
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(modified.count(), 0);
}

// A scheduled save that falls due right after the user's input (a room choice, a save) waits
// until a second of ticks has passed without input; ticks run by hand save when due.
TEST_F(ProgramAtRest, ADueSaveWaitsForASecondWithoutInput) {
    OpenSample();
    Drive(Main()).Find<QAction>("mnuWindows", 0)->trigger(); // the Level Editor, as a user has it
    Main().HousekeepingTick().Advance(2 * kSaveTicks);       // the open's status captions run out
    State().Housekeeping.TimerTickCount = kSaveTicks - 5;    // the next save is due in 5 ticks
    const int saves = State().Settings.SavesRequested;
    Main().HousekeepingTick().Start();
    QTest::keyClick(&Main(), Qt::Key_A);
    Main().HousekeepingTick().Advance(kQuietTicks - 1); // ticks by hand, with the timer running
    EXPECT_EQ(State().Settings.SavesRequested, saves) << "saved within a second of the input";
    Main().HousekeepingTick().Advance(1);
    EXPECT_EQ(State().Settings.SavesRequested, saves + 1) << "the due save after the quiet second";
    Main().HousekeepingTick().Stop();

    State().Housekeeping.TimerTickCount = kSaveTicks - 1;
    QTest::keyClick(&Main(), Qt::Key_A);
    Main().HousekeepingTick().Advance(1);
    EXPECT_EQ(State().Settings.SavesRequested, saves + 2) << "a tick by hand saves when due";
}

} // namespace
