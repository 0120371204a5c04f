// Speed of the user's whole actions through the real program (offscreen windows), as a user
// meets them: each iteration starts a fresh process, which starts the program with the main
// window and the Level Editor shown, brings it to where the action starts and times the action
// from the menu item or button to the end of the redraw it leaves pending (the room painted):
//   OpenRom                 Open ROM of the sample                                 goal < 100 ms
//   OpenRomOn50Screens      the same again with the 50-screen room below shown     goal < 100 ms
//   OpenRomOn3MiB, OpenRomOn8MiB  Open ROM of the sample with the 50-screen room, on an image
//                           of 3 MiB and of 8 MiB: the CPU at 8 MiB within 1.3x of 3 MiB's
//   ChooseRoomOf50Screens   the first room choice, a 50-screen room (5 x 10, both layers: the
//                           largest the Level Editor shows)                        goal < 50 ms
//   FirstSaveRoom           the first Save Room of a 50-screen room (5 x 10), one cell changed
//                                                                                  goal < 30 ms
//   FirstSaveRoomOf1Screen  the same on the sample's 1 x 1 room                    goal < 30 ms
//   FirstSaveRoomOn8MiB     FirstSaveRoom on an image of 8 MiB                      goal < 33 ms
//   TileSize32On50Screens   the level tile size change to 32 x 32 on the 50-screen room
//                                                                                  goal < 100 ms
//   TileSize48On50Screens   the same to 48 x 48                                    goal < 150 ms;
//                           with the process's peak memory (peak_mib, goal < 100 MiB) and its
//                           memory after going back to 16 x 16 (back_to_16_mib)
//   TileTableSave           the Tileset Editor's tile-table Save, one block flipped  goal < 30 ms
//   TileTableSaveOn50Screens  the same with the 50-screen room open at 32 x 32      goal < 30 ms
//   TileTableSaveOn8MiB     TileTableSave on an image of 8 MiB                      goal < 33 ms
//   RoomTool/...            the room tools of the "ROM Stuff" page over the sample with 250 more
//                           rooms: Export Room Details, Show All Indexes, Search MDB Entries
//   IdleProgram             the program at rest: the sample open, the housekeeping tick running,
//                           no input; the CPU it uses per second over 10 s         goal < 2 ms/s
//   IdleProgram/AnimatedPaletteMinimised  the same after the Palette Editor was opened from the
//                           Windows menu, "Animated Palette" ticked by a click and the editor
//                           minimised                                              goal < 2 ms/s
//   IdleProgram/AnimatedPaletteClosed     the same with the editor closed           goal < 2 ms/s
//   IdleProgram/AnimatedPaletteShown      the same with the editor left shown, animating
//                                                                                  goal < 2 ms/s
//   IdleProgram/AnimatedPaletteShownFastest  the same at the fastest speed; both shown rows
//                           give the widgets painted per step of the palette (paints_per_step,
//                           goal 1: the preview alone), its steps per second (steps_per_s: the
//                           speed's, loaded or not) and the CPU per step (cpu_us_per_step); after
//                           each, an empty Qt Widgets program (empty_qt_program) repaints a
//                           corner of a label at the same steps per second: its CPU per second
//                           (empty_cpu_ms_per_s) and the row's beside it (cpu_vs_empty), what any
//                           program of the toolkit pays per step on this machine
// The housekeeping tick runs as in the program: an action starts with the tick at rest, its
// time ends at the end of the redraw it leaves pending, and its CPU time (cpu_median_ms) runs on
// until the tick rests again, so that it holds what the tick does after the action (the
// settings kept after a quiet second).
// The animated palette is one that moves: the preset "Heat Thermal", 16 lines.
// The ROM files live under TMPDIR. A save copies the image beside it, changes the copy and
// renames it over the file: where TMPDIR's file system shares blocks between files (XFS,
// Btrfs) the copy is a clone and the save's cost follows the bytes it changes; elsewhere (ext4)
// the whole copy is flushed to the disk before the rename, and that flush bounds the 8 MiB rows.
// Each iteration works on a fresh copy of the ROM file, written at least 100 ms before the
// program opens it, as a user's ROM is (a file written within the last few milliseconds is read
// again at each use, since its times cannot yet tell it from a later write).
//
// The Warm... benchmarks time the same actions on fresh programs inside this one process, so
// only their first iteration pays the process's first-use costs.
//
// The windows are offscreen. When a display is there (DISPLAY set), the Display/... benchmarks
// run the same actions in fresh processes on it (the xcb platform), each timed until the X
// server has received the drawing the action leaves: what a user waits for.
//
//   action_bench --first-saves N        FirstSaveRoom alone, N processes, with its median
//   action_bench --child ACTION ROM     (used by the above) one fresh program on ROM, in the
//                                       program folder the environment names; prints the time
//   action_bench --write-rom ACTION FOLDER  writes into the program folder FOLDER the image
//                                       ACTION runs on (Sample_v1.sfc) and its tables (Files/), so
//                                       that the program itself can be timed as the row times it
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench_rooms.h"
#include "graphics/PaletteEditor.h"
#include "graphics/TilesetEditor.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_walk.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "widgets/control_habits.h"

namespace {

constexpr int64_t kRoom50Pc = 0x079E00; // 5 x 10 screens, the most a room shown may have
constexpr int kTileSize16Item = 0;
constexpr int kTileSize32Item = 2;
constexpr int kTileSize48Item = 3;
constexpr int kLevelEditorItem = 0;                    // of the Windows menu
constexpr int kTilesetEditorItem = 4;                  // of the Windows menu
constexpr int kPaletteEditorItem = 5;                  // of the Windows menu
constexpr const char* kMovingPalette = "Heat Thermal"; // a preset of 16 lines in the sample
constexpr double kIdleSeconds = 10;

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
        AddBigRoom(built, kRoom50Pc, 5, 10, true, "Bench Room 5x10");
        return built;
    }();
    return rom;
}

// The same on an image of 8 MiB: a save's cost follows what it changes, not the image's size.
const SampleRom& Sample8MiBWithBigRooms() {
    static const SampleRom rom = [] {
        SampleRom built = BuildDefaultSampleRom({.size = 0x800000});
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

// Lets the posted events run: the paints and resizes an action leaves pending, and what those
// post in turn. On a display the windows' pending drawing is done at once (it would otherwise
// wait for the platform's next frame) and the X server is waited for until it has received it.
void Settle() {
    QApplication::processEvents();
    QApplication::processEvents();
    if (QGuiApplication::platformName() == "offscreen") return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        QEvent flush(QEvent::UpdateRequest);
        QApplication::sendEvent(window, &flush);
    }
    QGuiApplication::sync();
}

// The process's peak and present resident memory, in MiB (0 where the system does not say).
struct MemoryFigures {
    double PeakMiB = 0;
    double ResidentMiB = 0;
};

MemoryFigures ReadMemoryFigures() {
    MemoryFigures figures;
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return figures;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        double kib = 0;
        if (std::sscanf(line, "VmHWM: %lf", &kib) == 1) figures.PeakMiB = kib / 1024;
        if (std::sscanf(line, "VmRSS: %lf", &kib) == 1) figures.ResidentMiB = kib / 1024;
    }
    std::fclose(status);
    return figures;
}

// Lets a file just written age past the moment in which its times cannot yet tell it from a
// later write, as a user's ROM has long before it is opened.
void LetFileSettle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// Counts the paints the application's widgets receive while it lives.
class PaintCounter : public QObject {
  public:
    PaintCounter() { QApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++Paints;
        return false;
    }
    long long Paints = 0;
};

double CpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A started program, the main window and the Level Editor shown; alerts are closed unanswered
// and the file dialog chooses the image.
class RunningProgram {
  public:
    // On the image at romPath, in the program folder the environment names.
    explicit RunningProgram(std::filesystem::path romPath) : romPath_(std::move(romPath)) {
        program_ = std::make_unique<Program>();
        program_->Windows.SetAlertPresenter(std::make_unique<ScriptedAlerts>());
        auto dialogs = std::make_unique<ScriptedDialogs>();
        dialogs_ = dialogs.get();
        program_->Windows.SetFileDialogRunner(std::move(dialogs));
        main_ = &StartProgram(*program_);
        if (!Drive(*main_).Find<QAction>("mnuWindows", kLevelEditorItem)->isChecked())
            Drive(*main_).Find<QAction>("mnuWindows", kLevelEditorItem)->trigger();
        Settle();
    }

    // Runs the event loop until the housekeeping tick rests (at most `limit` seconds); whether
    // it does.
    bool RunUntilTickRests(double limit = 20) {
        TickSource& tick = main_->HousekeepingTick();
        if (!tick.IsRunning()) tick.Start();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        while (!main_->HousekeepingAtRest() && std::chrono::steady_clock::now() < deadline)
            RunEventLoopFor(0.02);
        return main_->HousekeepingAtRest();
    }
    ~RunningProgram() {
        program_.reset();
        Settle();
    }

    bool Open() {
        dialogs_->Answer = FileDialogChoice{QString::fromStdString(romPath_.string()), 0};
        Drive(*main_).Find<QAction>("mnuOpen")->trigger();
        Settle();
        return program_->State.Rom.IsOpen();
    }

    bool Choose(int64_t roomPc) {
        const std::vector<std::string>& keys = program_->State.Tables.Rooms.Keys;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (std::strtoll(keys[i].c_str(), nullptr, 16) != roomPc) continue;
            Drive(*main_).Find<QComboBox>("MDBCombo")->setCurrentIndex(static_cast<int>(i));
            emit Drive(*main_).Find<QComboBox>("MDBCombo")->activated(static_cast<int>(i));
            Settle();
            return program_->State.Document.Room().HasRoom &&
                   program_->State.Document.Room().Room.Choice.Room == roomPc;
        }
        return false;
    }

    void TileSize(int item) {
        Drive(*main_).Find<QAction>("mnuLevelTileSize", item)->trigger();
        Settle();
    }

    void Click(QPushButton& button) {
        button.click();
        Settle();
    }

    // Flips one layer 1 cell of the open room, as a click with the flip tool leaves it.
    void ChangeOneCell() {
        OpenRoom& open = program_->State.Document.RoomInPlace();
        LevelTile& cell = open.Room.Level.Layer1[open.Room.Level.Layer1.size() / 2];
        cell.SetXFlip(!cell.XFlip());
    }

    // Save Room from its menu item; true when it wrote the room.
    bool SaveRoom() {
        Drive(*main_).Find<QAction>("mnuSaveRoom")->trigger();
        Settle();
        return !RoomHoldsEdits(program_->State);
    }

    // Shows the Tileset Editor from the Windows menu and flips the current block's first tile.
    TilesetEditor& ShowTilesetEditorWithAFlip() {
        Drive(*main_).Find<QAction>("mnuWindows", kTilesetEditorItem)->trigger();
        Settle();
        TilesetEditor& editor = program_->Windows.TilesetEditorWindow();
        editor.TileTableHFlip.front()->click();
        Settle();
        return editor;
    }

    void SaveTileTable(TilesetEditor& editor) {
        editor.TileTableSave1->click();
        Settle();
    }

    // Shows the Palette Editor from the Windows menu and ticks "Animated Palette" with a click.
    // The Palette Editor opened from the Windows menu on a palette that moves ("Heat Thermal",
    // 16 lines, chosen in the presets list) and "Animated Palette" ticked by a click; `fastest`:
    // the speed bar at its fastest. Null when the palette shows one line only (it would not move).
    PaletteEditor* ShowAnimatedPalette(bool fastest = false) {
        Drive(*main_).Find<QAction>("mnuWindows", kPaletteEditorItem)->trigger();
        Settle();
        PaletteEditor& editor = program_->Windows.PaletteEditorWindow();
        QComboBox& presets = *editor.PaletteCombo[2];
        const int moving = presets.findText(kMovingPalette);
        if (moving < 0) return nullptr;
        SetListIndex(presets, moving, [&editor] { editor.PaletteCombo_Click(2); });
        Settle();
        if (editor.PalLineOption[1]->isHidden()) return nullptr;
        if (fastest) editor.AnimateSpeed->setValue(editor.AnimateSpeed->maximum());
        QTest::mouseClick(editor.AnimatedCheck, Qt::LeftButton, {},
                          QPoint(6, editor.AnimatedCheck->height() / 2));
        Settle();
        return &editor;
    }

    // True when the ROM file no longer holds the bytes it was opened with.
    bool RomFileChanged(const SampleRom& opened) const { return ReadFile(romPath_, 0) != opened.FileBytes(); }

    // Runs the event loop with the housekeeping tick going for `seconds`, after a settling time;
    // returns the CPU milliseconds the process used per second meanwhile. `atStart` runs as the
    // measured time begins.
    double IdleCpuPerSecond(double seconds, const std::function<void()>& atStart = {}) {
        if (!main_->HousekeepingTick().IsRunning()) main_->HousekeepingTick().Start();
        // The tick runs until its next settings save (at most 300 ticks, 4.8 s) has kept what
        // the open changed; then it rests.
        RunEventLoopFor(6.0);
        if (atStart) atStart();
        const double cpuBefore = CpuMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        RunEventLoopFor(seconds);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return (CpuMilliseconds() - cpuBefore) / wall;
    }

    Vorna& Main() { return *main_; }
    WindowRegistry& Windows() { return program_->Windows; }

  private:
    static void RunEventLoopFor(double seconds) {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
        loop.exec();
    }

    std::filesystem::path romPath_;
    std::unique_ptr<Program> program_;
    ScriptedDialogs* dialogs_ = nullptr;
    Vorna* main_ = nullptr;
};

// One action: the sample it runs on, what brings a started program to its start, and the
// action itself (false when it did not do what it should); `Check`, when there is one, looks
// at the result after the timing. With `Memory` a fresh process also gives its peak memory
// after the action and its memory after `Undo` (which takes back what the action made).
struct ActionSpec {
    const SampleRom& (*Rom)();
    std::function<bool(RunningProgram&)> Prepare;
    std::function<bool(RunningProgram&)> Action;
    std::function<bool(RunningProgram&)> Check;
    bool Memory = false;
    std::function<void(RunningProgram&)> Undo{};
};

QPushButton* RoomToolButton(Vorna& main, const std::string& tool) {
    if (tool == "ExportRoomDetails") return Drive(main).Find<QPushButton>("cmdScanRooms");
    if (tool == "ShowAllIndexes") return Drive(main).Find<QPushButton>("FindIndex", 1);
    if (tool == "SearchMdbEntries") return Drive(main).Find<QPushButton>("MakeMDB");
    return nullptr;
}

std::optional<ActionSpec> FindAction(const std::string& name) {
    const auto open = [](RunningProgram& program) { return program.Open(); };
    if (name == "OpenRom") return ActionSpec{PlainSample, [](RunningProgram&) { return true; }, open, {}};
    if (name == "OpenRomOn3MiB" || name == "OpenRomOn8MiB")
        return ActionSpec{name == "OpenRomOn8MiB" ? Sample8MiBWithBigRooms : SampleWithBigRooms,
                          [](RunningProgram&) { return true; },
                          open,
                          {}};
    if (name == "ChooseRoomOf50Screens")
        return ActionSpec{
            SampleWithBigRooms, open, [](RunningProgram& program) { return program.Choose(kRoom50Pc); }, {}};
    if (name == "OpenRomOn50Screens")
        return ActionSpec{SampleWithBigRooms,
                          [](RunningProgram& program) { return program.Open() && program.Choose(kRoom50Pc); },
                          open,
                          {}};
    if (name == "FirstSaveRoom" || name == "FirstSaveRoomOf1Screen" || name == "FirstSaveRoomOn8MiB")
        return ActionSpec{name == "FirstSaveRoomOn8MiB" ? Sample8MiBWithBigRooms : SampleWithBigRooms,
                          [room = name == "FirstSaveRoomOf1Screen" ? kSampleRoom1x1Pc
                                                                   : kRoom50Pc](RunningProgram& program) {
                              if (!program.Open() || !program.Choose(room)) return false;
                              program.ChangeOneCell();
                              return true;
                          },
                          [](RunningProgram& program) { return program.SaveRoom(); },
                          {}};
    if (name == "TileSize32On50Screens" || name == "TileSize48On50Screens") {
        // At 48 the memory too: the peak, and what is left after going back to 16.
        const bool at48 = name == "TileSize48On50Screens";
        const int item = at48 ? kTileSize48Item : kTileSize32Item;
        ActionSpec spec{SampleWithBigRooms,
                        [](RunningProgram& program) {
                            if (!program.Open() || !program.Choose(kRoom50Pc)) return false;
                            program.TileSize(kTileSize16Item);
                            return true;
                        },
                        [item](RunningProgram& program) {
                            program.TileSize(item);
                            return Drive(program.Main()).Find<QAction>("mnuLevelTileSize", item)->isChecked();
                        },
                        {}};
        if (at48) {
            spec.Memory = true;
            spec.Undo = [](RunningProgram& program) { program.TileSize(kTileSize16Item); };
        }
        return spec;
    }
    if (name == "TileTableSave" || name == "TileTableSaveOn50Screens" || name == "TileTableSaveOn8MiB") {
        // The editor is made in the preparation and found again by the action.
        auto editor = std::make_shared<TilesetEditor*>(nullptr);
        const bool bigRoom = name == "TileTableSaveOn50Screens";
        const auto rom = bigRoom                         ? SampleWithBigRooms
                         : name == "TileTableSaveOn8MiB" ? Sample8MiBWithBigRooms
                                                         : PlainSample;
        return ActionSpec{rom,
                          [editor, bigRoom](RunningProgram& program) {
                              if (!program.Open()) return false;
                              if (bigRoom) {
                                  if (!program.Choose(kRoom50Pc)) return false;
                                  program.TileSize(kTileSize32Item);
                              }
                              *editor = &program.ShowTilesetEditorWithAFlip();
                              return true;
                          },
                          [editor](RunningProgram& program) {
                              program.SaveTileTable(**editor);
                              return true;
                          },
                          [rom](RunningProgram& program) { return program.RomFileChanged(rom()); }};
    }
    if (name.starts_with("RoomTool/")) {
        const std::string tool = name.substr(9);
        return ActionSpec{SampleWithManyRooms,
                          open,
                          [tool](RunningProgram& program) {
                              QPushButton* button = RoomToolButton(program.Main(), tool);
                              if (button) program.Click(*button);
                              return button != nullptr;
                          },
                          {}};
    }
    return std::nullopt;
}

// The child: a fresh program on romPath runs one action; prints its milliseconds and the CPU
// milliseconds it used (for IdleProgram, the CPU milliseconds per second at rest, and 0).
int RunChild(const std::string& name, const char* romPath) {
    TestApplication();
    if (name.starts_with("IdleProgram")) {
        RunningProgram program{std::filesystem::path(romPath)};
        if (!program.Open()) return 1;
        const std::string state = name.substr(std::string("IdleProgram").size());
        if (state == "/AnimatedPaletteMinimised" || state == "/AnimatedPaletteClosed" ||
            state == "/AnimatedPaletteShown" || state == "/AnimatedPaletteShownFastest") {
            PaletteEditor* shown = program.ShowAnimatedPalette(state == "/AnimatedPaletteShownFastest");
            if (!shown) {
                std::fprintf(stderr, "no palette of several lines to animate\n");
                return 1;
            }
            PaletteEditor& editor = *shown;
            if (!editor.AnimatedCheck->isChecked()) {
                std::fprintf(stderr, "\"Animated Palette\" was not ticked\n");
                return 1;
            }
            const int firstLine = editor.ChosenLine();
            QTest::qWait(1500);
            if (editor.ChosenLine() == firstLine && state.starts_with("/AnimatedPaletteShown")) {
                std::fprintf(stderr, "the palette did not move\n");
                return 1;
            }
            if (state == "/AnimatedPaletteMinimised")
                editor.showMinimized();
            else if (state == "/AnimatedPaletteClosed")
                editor.close();
            Settle();
        } else if (!state.empty()) {
            std::fprintf(stderr, "no idle state %s\n", state.c_str());
            return 2;
        }
        // The steps of a palette shown moving in the measured time, and the widgets they repaint.
        PaintCounter paints;
        int steps = 0;
        if (state.starts_with("/AnimatedPaletteShown"))
            QObject::connect(&program.Windows().PaletteEditorWindow(), &PaletteEditor::AnimatedLineShown,
                             [&steps](int) { ++steps; });
        const double cpu = program.IdleCpuPerSecond(kIdleSeconds, [&] {
            steps = 0;
            paints.Paints = 0;
        });
        std::printf("%.3f %.3f %.3f\n", cpu, steps > 0 ? paints.Paints / static_cast<double>(steps) : 0.0,
                    steps / kIdleSeconds);
        return 0;
    }
    const std::optional<ActionSpec> action = FindAction(name);
    if (!action) {
        std::fprintf(stderr, "no action %s\n", name.c_str());
        return 2;
    }
    RunningProgram program{std::filesystem::path(romPath)};
    if (!action->Prepare(program)) {
        std::fprintf(stderr, "the program could not be brought to the start of %s\n", name.c_str());
        return 1;
    }
    // The action starts as a user's would, with the program at rest.
    if (!program.RunUntilTickRests()) {
        std::fprintf(stderr, "the housekeeping tick did not rest before %s\n", name.c_str());
        return 1;
    }
    const double cpuStart = CpuMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    const bool done = action->Action(program);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!program.RunUntilTickRests()) {
        std::fprintf(stderr, "the housekeeping tick did not rest after %s\n", name.c_str());
        return 1;
    }
    const double cpu = CpuMilliseconds() - cpuStart;
    if (!done || (action->Check && !action->Check(program))) {
        std::fprintf(stderr, "%s did not do what it should\n", name.c_str());
        return 1;
    }
    if (!action->Memory) {
        std::printf("%.3f %.3f\n", ms, cpu);
        return 0;
    }
    const double peak = ReadMemoryFigures().PeakMiB;
    if (action->Undo) action->Undo(program);
    std::printf("%.3f %.3f %.1f %.1f\n", ms, cpu, peak, ReadMemoryFigures().ResidentMiB);
    return 0;
}

const char* g_self = nullptr; // this executable, started again for each fresh process

// What a fresh process printed: the action's time and the CPU time it used, in milliseconds;
// for an action with memory figures, its peak memory and its memory after the undo, in MiB.
struct ChildFigures {
    double Ms = 0;
    double CpuMs = 0;
    double PeakMiB = 0;
    double AfterUndoMiB = 0;
};

// The platform the fresh processes show their windows on: offscreen, or the display.
enum class Screen { Offscreen, Display };

// Runs `program` with `arguments` (on the display for Screen::Display) and reads the numbers it
// prints; nullopt when it failed or printed fewer than `least`.
std::optional<std::vector<double>> NumbersPrinted(Screen screen, const std::string& program,
                                                  const std::string& arguments, size_t least) {
    const std::string command = std::string(screen == Screen::Display ? "QT_QPA_PLATFORM=xcb " : "") + "\"" +
                                program + "\" " + arguments;
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) return std::nullopt;
    std::vector<double> numbers;
    for (double number = 0; std::fscanf(child, "%lf", &number) == 1;)
        numbers.push_back(number);
    if (pclose(child) != 0 || numbers.size() < least) return std::nullopt;
    return numbers;
}

// Runs one fresh process for `name` on a fresh copy of the sample; its figures, or nullopt
// when it failed.
std::optional<ChildFigures> RunFreshProcess(const std::string& name, const SampleRom& rom,
                                            const TempAppFolder& folder, Screen screen = Screen::Offscreen) {
    const std::filesystem::path romPath = folder.WriteRom(rom, "Sample_v1.sfc");
    LetFileSettle();
    std::optional<std::vector<double>> numbers =
        NumbersPrinted(screen, g_self, "--child " + name + " \"" + romPath.string() + "\"", 2);
    if (!numbers) return std::nullopt;
    numbers->resize(4);
    return ChildFigures{(*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of the ratios of `figures` to `beside`, taken pair by pair: a pair ran in the same
// seconds, so a change of the machine's load between pairs does not enter the ratio.
double MedianRatio(const std::vector<double>& figures, const std::vector<double>& beside) {
    std::vector<double> ratios;
    for (size_t i = 0; i < figures.size() && i < beside.size(); ++i)
        if (beside[i] > 0) ratios.push_back(figures[i] / beside[i]);
    return ratios.empty() ? 0.0 : Median(ratios);
}

using FreshRun = std::function<std::optional<ChildFigures>()>;

// Each iteration one fresh process, whose own figures `once` returns (nullopt: it failed, and
// `failure` says so); the time is the child's own timing. Gives the median and minimum, and the
// CPU time's median: on a busy machine the CPU time tells the work from the wait for a processor.
// With `memory`, also the medians of the peak memory and of the memory after the undo step.
// With `beside`, each iteration runs it right after: its medians (empty_median_ms,
// empty_cpu_median_ms) and the medians of the pairs' ratios (time_vs_empty, cpu_vs_empty).
void TimeFreshProcesses(benchmark::State& state, const FreshRun& once, const char* failure,
                        bool memory = false, const FreshRun& beside = {}) {
    std::vector<double> times;
    std::vector<double> cpuTimes;
    std::vector<double> peaks;
    std::vector<double> afterUndo;
    std::vector<double> besideTimes;
    std::vector<double> besideCpuTimes;
    for (auto _ : state) {
        const std::optional<ChildFigures> figures = once();
        if (!figures) {
            state.SkipWithError(failure);
            return;
        }
        state.SetIterationTime(figures->Ms / 1000.0);
        times.push_back(figures->Ms);
        cpuTimes.push_back(figures->CpuMs);
        peaks.push_back(figures->PeakMiB);
        afterUndo.push_back(figures->AfterUndoMiB);
        if (!beside) continue;
        const std::optional<ChildFigures> empty = beside();
        if (!empty) {
            state.SkipWithError("the empty Qt program failed");
            return;
        }
        besideTimes.push_back(empty->Ms);
        besideCpuTimes.push_back(empty->CpuMs);
    }
    state.counters["median_ms"] = Median(times);
    state.counters["min_ms"] = *std::min_element(times.begin(), times.end());
    state.counters["cpu_median_ms"] = Median(cpuTimes);
    if (beside) {
        state.counters["empty_median_ms"] = Median(besideTimes);
        state.counters["empty_cpu_median_ms"] = Median(besideCpuTimes);
        state.counters["time_vs_empty"] = MedianRatio(times, besideTimes);
        state.counters["cpu_vs_empty"] = MedianRatio(cpuTimes, besideCpuTimes);
    }
    if (!memory) return;
    state.counters["peak_mib"] = Median(peaks);
    state.counters["back_to_16_mib"] = Median(afterUndo);
}

// The empty Qt program repainting a corner of a label every `stepMs` milliseconds: the CPU
// milliseconds per second it used over its measured seconds, or nullopt when it failed.
std::optional<double> EmptyProgramStepping(double stepMs, Screen screen) {
    const std::optional<std::vector<double>> numbers =
        NumbersPrinted(screen, VORNA_EMPTY_PROGRAM_FILE,
                       "--step-every " + std::to_string(std::lround(stepMs)) + " 2>/dev/null", 2);
    // Its CPU per second, then its steps per second: none taken is a timer that never ran.
    if (!numbers || (*numbers)[1] <= 0) return std::nullopt;
    return (*numbers)[0];
}

// Each iteration one fresh process; the time is the child's own timing of the action.
void FreshProcess(benchmark::State& state, const std::string& name, Screen screen = Screen::Offscreen) {
    const std::optional<ActionSpec> action = FindAction(name);
    const SampleRom& rom = action->Rom();
    TempAppFolder folder(rom); // the children's program folder (the environment carries it along)
    TimeFreshProcesses(
        state, [&] { return RunFreshProcess(name, rom, folder, screen); }, "the fresh process failed",
        action->Memory);
}

// name: IdleProgram, or IdleProgram/ and the state the program rests in. A fresh process gives
// its CPU milliseconds per second at rest and, for a palette shown moving, the widgets painted
// per step and the steps per second (in the figures' first three places). The steps per second
// stay those of the speed chosen on a busy machine (a late step is not made up for), so the CPU
// per step (cpu_us_per_step) tells what a busy machine costs a step.
void IdleProgram(benchmark::State& state, const std::string& name, Screen screen) {
    const SampleRom& rom = PlainSample();
    TempAppFolder folder(rom);
    const bool moving = name.find("AnimatedPaletteShown") != std::string::npos;
    std::vector<double> cpu;
    std::vector<double> emptyCpu;
    double paints = 0;
    double steps = 0;
    for (auto _ : state) {
        const std::optional<ChildFigures> figures = RunFreshProcess(name, rom, folder, screen);
        if (!figures) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        cpu.push_back(figures->Ms);
        paints += figures->CpuMs;
        steps += figures->PeakMiB;
        state.SetIterationTime(kIdleSeconds);
        if (!moving || figures->PeakMiB <= 0) continue;
        const std::optional<double> empty = EmptyProgramStepping(1000.0 / figures->PeakMiB, screen);
        if (!empty) {
            state.SkipWithError("the empty Qt program failed");
            return;
        }
        emptyCpu.push_back(*empty);
    }
    const auto iterations = static_cast<double>(state.iterations());
    const double cpuTotal = std::accumulate(cpu.begin(), cpu.end(), 0.0);
    state.counters["cpu_ms_per_s"] = cpuTotal / iterations;
    if (!moving) return;
    state.counters["paints_per_step"] = paints / iterations;
    state.counters["steps_per_s"] = steps / iterations;
    if (steps > 0) state.counters["cpu_us_per_step"] = 1000 * cpuTotal / steps;
    if (emptyCpu.empty()) return;
    state.counters["empty_cpu_ms_per_s"] = Median(emptyCpu);
    state.counters["cpu_vs_empty"] = MedianRatio(cpu, emptyCpu);
}

// The same action on fresh programs inside this process; only the action is timed.
void Warm(benchmark::State& state, const std::string& name) {
    TestApplication();
    const std::optional<ActionSpec> action = FindAction(name);
    const SampleRom& rom = action->Rom();
    TempAppFolder folder(rom);
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path romPath = folder.WriteRom(rom, "Sample_v1.sfc");
        LetFileSettle();
        auto program = std::make_unique<RunningProgram>(romPath);
        if (!action->Prepare(*program)) {
            state.SkipWithError("the program could not be brought to the action's start");
            return;
        }
        state.ResumeTiming();
        const bool done = action->Action(*program);
        state.PauseTiming();
        if (!done || (action->Check && !action->Check(*program))) {
            state.SkipWithError("the action did not do what it should");
            return;
        }
        program.reset();
        state.ResumeTiming();
    }
}

void RegisterBenchmarks() {
    const std::vector<std::pair<std::string, int>> actions = {
        {"OpenRom", 7},
        {"OpenRomOn50Screens", 7},
        {"OpenRomOn3MiB", 7},
        {"OpenRomOn8MiB", 7},
        {"ChooseRoomOf50Screens", 7},
        {"FirstSaveRoom", 7},
        {"FirstSaveRoomOf1Screen", 7},
        {"FirstSaveRoomOn8MiB", 7},
        {"TileSize32On50Screens", 7},
        {"TileSize48On50Screens", 7},
        {"TileTableSave", 7},
        {"TileTableSaveOn50Screens", 7},
        {"TileTableSaveOn8MiB", 7},
        {"RoomTool/ExportRoomDetails", 5},
        {"RoomTool/ShowAllIndexes", 5},
        {"RoomTool/SearchMdbEntries", 5},
    };
    for (const auto& [name, iterations] : actions)
        benchmark::RegisterBenchmark(name.c_str(),
                                     [name](benchmark::State& state) { FreshProcess(state, name); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(iterations);
    const std::vector<std::string> idleStates = {
        "IdleProgram", "IdleProgram/AnimatedPaletteMinimised", "IdleProgram/AnimatedPaletteClosed",
        "IdleProgram/AnimatedPaletteShown", "IdleProgram/AnimatedPaletteShownFastest"};
    for (const std::string& name : idleStates)
        benchmark::RegisterBenchmark(
            name.c_str(), [name](benchmark::State& state) { IdleProgram(state, name, Screen::Offscreen); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    // On a display, the same actions and idle states in fresh processes shown on it.
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') {
        for (const auto& [name, iterations] : actions)
            benchmark::RegisterBenchmark(
                ("Display/" + name).c_str(),
                [name](benchmark::State& state) { FreshProcess(state, name, Screen::Display); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(iterations);
        for (const std::string& name : idleStates)
            benchmark::RegisterBenchmark(
                ("Display/" + name).c_str(),
                [name](benchmark::State& state) { IdleProgram(state, name, Screen::Display); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(1);
    }
    for (const auto& [name, iterations] : actions)
        benchmark::RegisterBenchmark(("Warm" + name).c_str(),
                                     [name](benchmark::State& state) { Warm(state, name); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
}

// --first-saves: FirstSaveRoom alone, with its median, min and max.
int FirstSaves(int count) {
    const SampleRom& rom = SampleWithBigRooms();
    if (!rom.Errors().empty()) {
        std::fprintf(stderr, "%s\n", rom.Errors().front().c_str());
        return 1;
    }
    TempAppFolder folder(rom);
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const std::optional<ChildFigures> figures = RunFreshProcess("FirstSaveRoom", rom, folder);
        if (!figures) {
            std::fprintf(stderr, "a first save failed\n");
            return 1;
        }
        times.push_back(figures->Ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("first Save Room of a 50-screen room in a fresh process, %d runs: median %.2f ms, min %.2f, "
                "max %.2f\n",
                count, times[times.size() / 2], times.front(), times.back());
    return 0;
}

// --write-rom: the image an action runs on and its tables, written into the program folder
// `folder` as a row's fresh process finds them.
int WriteActionRom(const std::string& name, const char* folder) {
    const std::optional<ActionSpec> action = FindAction(name);
    if (!action) {
        std::fprintf(stderr, "no action %s\n", name.c_str());
        return 2;
    }
    const std::filesystem::path home(folder);
    const bool written =
        action->Rom().WriteFilesTree(home / "Files") && action->Rom().WriteFile(home / "Sample_v1.sfc");
    return written ? 0 : 1;
}

} // namespace

// The start of the program, from the exec of the real executable (a fresh process each time, in
// a fresh program folder, as at a user's first start) to its first window drawn; the probe
// plugin (start_probe/) ends the program there and gives the time and the CPU time it used:
//   StartToLoadingWindow   no ROM given: the loading window drawn
//   StartToMainWindow      no ROM given: the main window drawn                      goal < 250 ms;
//                          after each start, an empty Qt Widgets program (empty_qt_program: a
//                          main window with a menu bar and a label) started the same way, to its
//                          window drawn: its medians (empty_median_ms, empty_cpu_median_ms) and
//                          the start's beside them (time_vs_empty, cpu_vs_empty)   goal 1.3x
//   StartToLevelEditor     the sample given on the command line: the Level Editor's room drawn
//                                                                                  goal < 400 ms
// The program starts on the display DISPLAY names (the xcb platform); without one, offscreen.
namespace {

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

struct StartSpec {
    const char* Name;
    const char* Widget; // the object name of the widget whose first paint ends the start
    bool WithRom;
    bool BesideEmpty = false; // each start followed by the empty Qt program's
    const char* Program = VORNA_PROGRAM_FILE;
};

constexpr StartSpec kStarts[] = {
    {.Name = "StartToLoadingWindow", .Widget = "IntroLoading", .WithRom = false},
    {.Name = "StartToMainWindow", .Widget = "Vorna", .WithRom = false, .BesideEmpty = true},
    {.Name = "StartToLevelEditor", .Widget = "RoomLevel", .WithRom = true},
};

constexpr StartSpec kEmptyProgramStart = {
    .Name = "", .Widget = "EmptyWindow", .WithRom = false, .Program = VORNA_EMPTY_PROGRAM_FILE};

// Starts the program once; its figures, or nullopt when it did not report.
std::optional<ChildFigures> StartOnce(const StartSpec& start, const SampleRom& rom) {
    TempAppFolder folder(rom); // a first start: no settings yet
    std::vector<std::string> arguments = {start.Program};
    if (start.WithRom) {
        arguments.push_back(folder.WriteRom(rom, "Sample_v1.sfc").string());
        LetFileSettle();
    }
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return std::nullopt;
    constexpr int kProbeFd = 3;
    setenv("QT_PLUGIN_PATH", VORNA_PROBE_PLUGINS, 1);
    setenv("QT_QPA_GENERIC_PLUGINS", "vornastartprobe", 1);
    setenv("VORNA_START_PROBE_WIDGET", start.Widget, 1);
    setenv("VORNA_START_PROBE_FD", std::to_string(kProbeFd).c_str(), 1);
    // This process runs offscreen whatever the display; the program starts on the display when
    // there is one.
    const char* display = std::getenv("DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::optional<std::string> ownPlatform =
        platform ? std::optional<std::string>(platform) : std::nullopt;
    const bool onDisplay = display != nullptr && *display != '\0';
    setenv("QT_QPA_PLATFORM", onDisplay ? "xcb" : "offscreen", 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], kProbeFd);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const long long spawnedAt = MonotonicNs();
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    for (const char* name :
         {"QT_PLUGIN_PATH", "QT_QPA_GENERIC_PLUGINS", "VORNA_START_PROBE_WIDGET", "VORNA_START_PROBE_FD"})
        unsetenv(name);
    if (ownPlatform)
        setenv("QT_QPA_PLATFORM", ownPlatform->c_str(), 1);
    else
        unsetenv("QT_QPA_PLATFORM");
    ::close(report[1]);
    std::string line;
    if (spawned == 0) {
        char buffer[128];
        for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
            line.append(buffer, static_cast<size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    if (spawned == 0) ::waitpid(child, &status, 0);
    long long drawnNs = 0;
    ChildFigures figures;
    if (spawned != 0 || std::sscanf(line.c_str(), "%lld %lf", &drawnNs, &figures.CpuMs) != 2)
        return std::nullopt;
    figures.Ms = static_cast<double>(drawnNs - spawnedAt) / 1e6;
    return figures;
}

void Start(benchmark::State& state, const StartSpec& start) {
    const SampleRom& rom = PlainSample();
    FreshRun empty;
    if (start.BesideEmpty) empty = [&rom] { return StartOnce(kEmptyProgramStart, rom); };
    TimeFreshProcesses(
        state, [&] { return StartOnce(start, rom); }, "the program did not draw its window", false, empty);
}

void RegisterStartBenchmarks() {
    for (const StartSpec& start : kStarts)
        benchmark::RegisterBenchmark(start.Name, [&start](benchmark::State& state) { Start(state, start); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(9);
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The offscreen platform's notes on every window shown would bury the table.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    g_self = argv[0];
    if (argc == 4 && std::string(argv[1]) == "--child") return RunChild(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "--write-rom") return WriteActionRom(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "--first-saves")
        return FirstSaves(std::max(1, std::atoi(argv[2])));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    RegisterBenchmarks();
    RegisterStartBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
