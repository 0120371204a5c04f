// A room change through the real main window (offscreen) with a short and a very long room
// list: the sample's rooms alone, and with 400,000 more lines in mdb.txt (8 MB). Choosing a room
// must not take longer with the long list than with the short one, within noise.
// The program opens the ROM once per list (outside the timing); each iteration moves between the
// list's first two rooms (1x1 and 3x2) with the arrow keys and lets the redraws they leave run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/hex_address.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/sample_rom.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include <QAction>

namespace {

// The sample with `extra` more lines in its room list, naming places that hold no room.
SampleRom SampleWithRoomList(int extra) {
    SampleRom rom = BuildDefaultSampleRom();
    std::string lines = *rom.Files().Find("Data/mdb.txt");
    char line[64];
    for (int i = 0; i < extra; ++i) {
        std::snprintf(line, sizeof line, "%06X Listed Room Number %07d\r\n", 0x2D0000 + i, i);
        lines += line;
    }
    rom.Files().Set("Data/mdb.txt", std::move(lines));
    return rom;
}

// One step up or down the room list with the arrow keys, as the user goes from room to room.
void StepTo(Vorna& main, int index) {
    QComboBox& list = *Drive(main).Find<QComboBox>("MDBCombo");
    QTest::keyClick(&list, index > list.currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    QApplication::processEvents();
}

void RoomChange(benchmark::State& state) {
    TestApplication();
    const SampleRom rom = SampleWithRoomList(static_cast<int>(state.range(0)));
    TempAppFolder folder(rom);
    const std::filesystem::path romPath = folder.WriteRom(rom, "Sample_v1.sfc");
    Program program;
    program.Windows.SetAlertPresenter(std::make_unique<ScriptedAlerts>());
    auto dialogs = std::make_unique<ScriptedDialogs>();
    dialogs->Answer = FileDialogChoice{QString::fromStdString(romPath.string()), 0};
    program.Windows.SetFileDialogRunner(std::move(dialogs));
    Vorna& main = StartProgram(program);
    main.HousekeepingTick().Stop();
    Drive(main).Find<QAction>("mnuOpen")->trigger();
    QApplication::processEvents();
    // The first two rooms of the list are neighbours.
    const int first = Drive(main)
                          .Find<QComboBox>("MDBCombo")
                          ->findText(QString::fromStdString(HexPad(kSampleRoom1x1Pc, 5)));
    const int second = Drive(main)
                           .Find<QComboBox>("MDBCombo")
                           ->findText(QString::fromStdString(HexPad(kSampleRoom3x2Pc, 5)));
    Drive(main).Find<QComboBox>("MDBCombo")->setFocus();
    if (!program.State.Rom.IsOpen() || first != 0 || second != 1) {
        state.SkipWithError("the sample did not open with its rooms listed");
        return;
    }
    bool toFirst = false;
    for (auto _ : state) {
        StepTo(main, toFirst ? first : second);
        toFirst = !toFirst;
    }
    if (program.State.Document.Room().Room.Choice.Room != (toFirst ? kSampleRoom3x2Pc : kSampleRoom1x1Pc))
        state.SkipWithError("the room list did not load the room chosen");
    state.counters["listed rooms"] = static_cast<double>(Drive(main).Find<QComboBox>("MDBCombo")->count());
}
BENCHMARK(RoomChange)->Arg(10)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
