// Speed of saving a room: Save Room of a 50-screen room (5 x 10 screens with layer 2) reads the
// ROM, stages the state and its level data (compression, size probe and space check included)
// and commits the one write transaction. The goal is under 150 ms a save.
#include <benchmark/benchmark.h>

#include <optional>

#include "core/alerts.h"
#include "room/room_loader.h"
#include "room/room_state_save.h"
#include "support/sample_rom.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"

namespace {

constexpr int64_t kBigRoomPc = 0x079C00;

class OKPresenter : public AlertPresenter {
  public:
    AlertResponse Present(const AlertContent&, bool) override { return {AlertButton::OK, false}; }
};

SampleRom BigRoomImage() {
    SampleRom rom = BuildDefaultSampleRom();
    SampleRoomSpec spec = SampleRoom1x1Spec(rom);
    spec.Pc = kBigRoomPc;
    spec.Name.clear();
    spec.Header.Width = 5;
    spec.Header.Height = 10;
    spec.States[0].Level = SampleLevel(5, 10, true);
    PlaceSampleRoom(rom, spec);
    return rom;
}

void SaveBigRoom(benchmark::State& state) {
    const SampleRom rom = BigRoomImage();
    if (!rom.Errors().empty()) {
        state.SkipWithError(rom.Errors().front().c_str());
        return;
    }
    TempAppFolder app(rom);
    const RomProfile profile = ProfileOfWrittenRom(rom, app.WriteRom(rom));
    const StateCodeTable table = ParseStateCodeTable(*rom.Files().Find("Data/mdb_state.txt"));
    OpenRoom open;
    RoomLoadObserver observer;
    RoomLoadContext loadContext{profile, table, observer};
    const RoomLoadResult loaded = LoadRoom(open, StateChoice{kBigRoomPc, "", 1}, loadContext);
    if (loaded.Status != RoomLoadStatus::Loaded) {
        state.SkipWithError(loaded.Message.c_str());
        return;
    }
    StatePanelValues panel;
    panel.AcceptedStateText = open.StateListItems.at(0);
    panel.TilesetIndex = open.Room.StateData.Tileset;

    AlertSettings settings;
    OKPresenter presenter;
    AlertService alerts(settings, presenter);
    WindowServicesState windows;
    LevelDataSaveState levelSave;
    TilesetSpaceState tilesetSpace;
    int16_t grace = 0;
    uint16_t block = 0;
    for (auto _ : state) {
        // A different tile each time, so every save writes a changed block.
        open.Room.Level.Layer1[17] = LevelTile{static_cast<uint16_t>(++block & 0x3FF)};
        grace = 0;
        const std::optional<RomReader> reader = RomReader::Open(profile);
        RoomStateSaveContext context{
            .Profile = profile,
            .StateCodes = table,
            .Rom = *reader,
            .Alerts = alerts,
            .Windows = windows,
            .LevelSave = levelSave,
            .SaveGraceTicks = grace,
            .LevelEntriesPath = app.FilePath(kLevelEntriesTable),
            .TilesetEntriesPath = app.FilePath(kTilesetEntriesTable),
            .TilesetSpace = tilesetSpace,
            .Mode7 = {},
            .RoomKeyText = "79C00",
        };
        RomWriteTransaction tx(profile);
        const RoomStateSaveResult saved = SaveRoomState(kBigRoomPc, panel, open, context, tx);
        const WriteStatus written = tx.Commit();
        if (saved.Status != SaveStatus::Written || !written.ok) {
            state.SkipWithError((saved.Message + written.message).c_str());
            return;
        }
    }
    state.counters["cells"] = static_cast<double>(open.Room.Level.TileCount());
}

BENCHMARK(SaveBigRoom)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
