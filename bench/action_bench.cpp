// Speed of the user's whole actions through the real program (offscreen windows), each timed
// from the menu item or button to the end of the redraw it leaves pending, on a program that
// has done nothing else of its kind before:
//   Open ROM of the sample                       goal < 100 ms
//   choosing an 84-screen room (14 x 6, no layer 2: the largest that fits)   goal < 50 ms
//   the level tile size change to 32 x 32 on a 50-screen room (5 x 10)   goal < 100 ms
//   the room tools of the "ROM Stuff" page over the sample with 250 more rooms: Export Room
//   Details, Show All Indexes, Search MDB Entries (per command; see tools_bench for the walk)
// Each iteration starts a fresh program on a fresh copy of the ROM file (outside the timing), so
// no image or drawing is left over from the iteration before. The file is written a moment
// before the program opens it, as a user's ROM is (a file written within the last few
// milliseconds is read again at each use, since its times cannot yet tell it from a later write).
//
//   action_bench --first-saves N   Save Room of the 50-screen room, one cell changed, from the
//                                  menu item: in N fresh processes (goal < 30 ms), so the
//                                  compressor's working memory is new too
//   action_bench --save-once ROM   (used by --first-saves) opens ROM in the program folder the
//                                  environment names, and times one Save Room
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_rooms.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "support/program_fixture.h"
#include "support/sample_rom.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_walk.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"

namespace {

constexpr int64_t kRoom84Pc = 0x079C00; // 14 x 6 screens, layer 1 only
constexpr int64_t kRoom50Pc = 0x079E00; // 5 x 10 screens
constexpr int kTileSize16Item = 0;
constexpr int kTileSize32Item = 2;

void AddBigRoom(SampleRom& rom, int64_t pc, int widthScreens, int heightScreens, bool withLayer2,
                const char* name) {
    SampleRoomSpec spec = SampleRoom1x1Spec(rom);
    spec.Pc = pc;
    spec.Name = name;
    spec.Header.Width = static_cast<uint8_t>(widthScreens);
    spec.Header.Height = static_cast<uint8_t>(heightScreens);
    spec.States[0].Level = RealisticLevel(widthScreens, heightScreens, withLayer2);
    spec.WithObjects = true;
    PlaceSampleRoom(rom, spec);
}

const SampleRom& PlainSample() {
    static const SampleRom rom = BuildDefaultSampleRom();
    return rom;
}

const SampleRom& SampleWithBigRooms() {
    static const SampleRom rom = [] {
        SampleRom built = BuildDefaultSampleRom();
        AddBigRoom(built, kRoom84Pc, 14, 6, false, "Bench Room 14x6");
        AddBigRoom(built, kRoom50Pc, 5, 10, true, "Bench Room 5x10");
        return built;
    }();
    return rom;
}

const SampleRom& SampleWithManyRooms() {
    static const SampleRom rom = [] {
        SampleRom built = BuildDefaultSampleRom();
        AddSampleWalkRooms(built, 250);
        return built;
    }();
    return rom;
}

// Lets the posted events run: the paints and resizes an action leaves pending.
void Settle() {
    QApplication::processEvents();
}

// Lets a file just written age past the moment in which its times cannot yet tell it from a
// later write, as a user's ROM has long before it is opened.
void LetFileSettle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// A started program; alerts are closed unanswered and the file dialog chooses the image.
class RunningProgram {
  public:
    // In a fresh program folder holding the image.
    explicit RunningProgram(const SampleRom& rom) : folder_(std::in_place, rom) {
        const std::filesystem::path romPath = folder_->WriteRom(rom, "Sample_v1.sfc");
        LetFileSettle();
        Start(romPath);
    }
    // On the image at romPath, in the program folder the environment names.
    explicit RunningProgram(std::filesystem::path romPath) { Start(std::move(romPath)); }
    ~RunningProgram() {
        program_.reset();
        Settle();
    }

    bool Open() {
        dialogs_->Answer = FileDialogChoice{QString::fromStdString(romPath_.string()), 0};
        main_->mnuOpen->trigger();
        Settle();
        return program_->State.Rom.IsOpen();
    }

    bool Choose(int64_t roomPc) {
        const std::vector<std::string>& keys = program_->State.Tables.Rooms.Keys;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (std::strtoll(keys[i].c_str(), nullptr, 16) != roomPc) continue;
            main_->MDBCombo->setCurrentIndex(static_cast<int>(i));
            emit main_->MDBCombo->activated(static_cast<int>(i));
            Settle();
            return program_->State.Room.HasRoom && program_->State.Room.Room.Choice.Room == roomPc;
        }
        return false;
    }

    void TileSize(int item) {
        main_->mnuLevelTileSize[static_cast<size_t>(item)]->trigger();
        Settle();
    }

    void Click(QPushButton& button) {
        button.click();
        Settle();
    }

    // Flips one layer 1 cell of the open room, as a click with the flip tool leaves it.
    void ChangeOneCell() {
        OpenRoom& open = program_->State.Room;
        LevelTile& cell = open.Room.Level.Layer1[open.Room.Level.Layer1.size() / 2];
        cell.SetXFlip(!cell.XFlip());
        program_->State.Unsaved.RoomChanged = true;
    }

    // Save Room from its menu item; true when it wrote the room.
    bool SaveRoom() {
        main_->mnuSaveRoom->trigger();
        Settle();
        return !program_->State.Unsaved.RoomChanged;
    }

    Vorna& Main() { return *main_; }

  private:
    void Start(std::filesystem::path romPath) {
        romPath_ = std::move(romPath);
        program_ = std::make_unique<Program>();
        program_->Windows.SetAlertPresenter(std::make_unique<ScriptedAlerts>());
        auto dialogs = std::make_unique<ScriptedDialogs>();
        dialogs_ = dialogs.get();
        program_->Windows.SetFileDialogRunner(std::move(dialogs));
        main_ = &StartProgram(*program_);
        main_->SystemTimer1.Stop();
        Settle();
    }

    std::optional<TempAppFolder> folder_;
    std::filesystem::path romPath_;
    std::unique_ptr<Program> program_;
    ScriptedDialogs* dialogs_ = nullptr;
    Vorna* main_ = nullptr;
};

// Runs `action` on a fresh program that `prepare` has brought to where the action starts; only
// the action is timed.
template <typename Prepare, typename Action>
void TimeOnFreshPrograms(benchmark::State& state, const SampleRom& rom, Prepare prepare, Action action) {
    TestApplication();
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<RunningProgram>(rom);
        if (!prepare(*program)) {
            state.SkipWithError("the program could not be brought to the action's start");
            return;
        }
        state.ResumeTiming();
        if (!action(*program)) {
            state.SkipWithError("the action did not do what it should");
            return;
        }
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}

void OpenRom(benchmark::State& state) {
    TimeOnFreshPrograms(
        state, PlainSample(), [](RunningProgram&) { return true; },
        [](RunningProgram& program) { return program.Open(); });
}
BENCHMARK(OpenRom)->Unit(benchmark::kMillisecond)->Iterations(10);

void ChooseRoomOf84Screens(benchmark::State& state) {
    TimeOnFreshPrograms(
        state, SampleWithBigRooms(), [](RunningProgram& program) { return program.Open(); },
        [](RunningProgram& program) { return program.Choose(kRoom84Pc); });
}
BENCHMARK(ChooseRoomOf84Screens)->Unit(benchmark::kMillisecond)->Iterations(10);

void TileSize32On50Screens(benchmark::State& state) {
    TimeOnFreshPrograms(
        state, SampleWithBigRooms(),
        [](RunningProgram& program) {
            if (!program.Open() || !program.Choose(kRoom50Pc)) return false;
            program.TileSize(kTileSize16Item);
            return true;
        },
        [](RunningProgram& program) {
            program.TileSize(kTileSize32Item);
            return program.Main().mnuLevelTileSize[kTileSize32Item]->isChecked();
        });
}
BENCHMARK(TileSize32On50Screens)->Unit(benchmark::kMillisecond)->Iterations(10);

// A room tool of the "ROM Stuff" page: its button clicked on the sample with many rooms.
void RoomTool(benchmark::State& state, QPushButton* (*button)(Vorna&)) {
    TimeOnFreshPrograms(
        state, SampleWithManyRooms(), [](RunningProgram& program) { return program.Open(); },
        [button](RunningProgram& program) {
            program.Click(*button(program.Main()));
            return true;
        });
}
BENCHMARK_CAPTURE(RoomTool, ExportRoomDetails, [](Vorna& main) { return main.cmdScanRooms; })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(RoomTool, ShowAllIndexes, [](Vorna& main) { return main.FindIndex[1]; })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(RoomTool, SearchMdbEntries, [](Vorna& main) { return main.MakeMDB; })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The child of --first-saves: the fresh program opens the ROM, chooses the 50-screen room and
// changes a cell; only the Save Room is timed. Prints the milliseconds.
int SaveOnce(const char* romPath) {
    TestApplication();
    RunningProgram program{std::filesystem::path(romPath)};
    if (!program.Open() || !program.Choose(kRoom50Pc)) {
        std::fprintf(stderr, "the room could not be opened\n");
        return 1;
    }
    program.ChangeOneCell();
    const auto start = std::chrono::steady_clock::now();
    const bool written = program.SaveRoom();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!written) {
        std::fprintf(stderr, "Save Room did not write the room\n");
        return 1;
    }
    std::printf("%.3f\n", ms);
    return 0;
}

int FirstSaves(const char* self, int count) {
    const SampleRom& rom = SampleWithBigRooms();
    if (!rom.Errors().empty()) {
        std::fprintf(stderr, "%s\n", rom.Errors().front().c_str());
        return 1;
    }
    TempAppFolder folder(rom); // the children's program folder (the environment carries it along)
    const std::filesystem::path romPath = folder.WriteRom(rom, "Sample_v1.sfc");
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        LetFileSettle(); // the child before wrote it
        const std::string command = std::string("\"") + self + "\" --save-once \"" + romPath.string() + "\"";
        FILE* child = popen(command.c_str(), "r");
        double ms = 0;
        const bool read = child && std::fscanf(child, "%lf", &ms) == 1;
        if (child == nullptr || pclose(child) != 0 || !read) {
            std::fprintf(stderr, "a first save failed\n");
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("first Save Room of a 50-screen room in a fresh process, %d runs: median %.2f ms, min %.2f, "
                "max %.2f\n",
                count, times[times.size() / 2], times.front(), times.back());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The offscreen platform's notes on every window shown would bury the table.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    if (argc == 3 && std::string(argv[1]) == "--save-once") return SaveOnce(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--first-saves")
        return FirstSaves(argv[0], std::max(1, std::atoi(argv[2])));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
