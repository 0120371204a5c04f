// Speed of the all-rooms tools over a full-size room list: every room of the sample image with
// 250 generated rooms of 1-3 states. Times are per room (all its states), the image read once;
// the reports include writing their file.
//   goals: the bare walk <= 50 us a room, each report <= 200 us a room; the compressed data
//   search <= 1 us an offset.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "core/file_services.h"
#include "core/mdb_list.h"
#include "room/state_code_table.h"
#include "support/sample_rom.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_walk.h"
#include "support/temp_folder.h"
#include "tools/compressed_search.h"
#include "tools/room_list_search.h"
#include "tools/room_reports.h"
#include "tools/room_walk.h"

namespace {

struct FullList {
    FullList() : rom(BuildDefaultSampleRom()) {
        AddSampleWalkRooms(rom, 250);
        folder = std::make_unique<TempAppFolder>(rom);
        path = folder->WriteRom(rom, "Bench.sfc");
        profile = ProfileOfWrittenRom(rom, path);
        reader = RomReader::Open(profile);
        codes = ParseStateCodeTable(SampleStateCodeTableText());
        keys = ParseMdbList(*rom.Files().Find("Data/mdb.txt")).Keys;
    }
    RoomWalkSource Source() { return RoomWalkSource{profile, codes, *reader, nullptr}; }
    SampleRom rom;
    std::unique_ptr<TempAppFolder> folder;
    std::filesystem::path path;
    RomProfile profile;
    std::optional<RomReader> reader;
    StateCodeTable codes;
    std::vector<std::string> keys;
};

FullList& List() {
    static FullList list;
    return list;
}

void PerRoom(benchmark::State& state) {
    // items_per_second: rooms a second; 20k/s is 50 us a room, 5k/s 200 us.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(List().keys.size()));
}

void BM_BareWalk(benchmark::State& state) {
    FullList& list = List();
    RoomWalkSteps steps;
    steps.RoomStep = [](const RoomWalkVisit& visit) { return visit.Loaded; };
    steps.StateStep = [](const RoomWalkVisit& visit, size_t, const std::string&) {
        benchmark::DoNotOptimize(visit.Room);
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkAllRooms(list.Source(), list.keys, steps));
    PerRoom(state);
}
BENCHMARK(BM_BareWalk)->Unit(benchmark::kMillisecond);

void BM_RoomDetailsReport(benchmark::State& state) {
    FullList& list = List();
    const std::string out = list.profile.RomPath + kRoomDetailsSuffix;
    for (auto _ : state)
        (void)WriteReportFile(out, RoomDetailsReportText(list.Source(), list.keys), nullptr);
    PerRoom(state);
}
BENCHMARK(BM_RoomDetailsReport)->Unit(benchmark::kMillisecond);

void BM_ShowAllIndexes(benchmark::State& state) {
    FullList& list = List();
    const std::string out = RomSiblingPath(list.profile, PlmIndexReportSuffix(PlmIndexKind::Door));
    for (auto _ : state) {
        const PlmIndexResult result =
            SearchPlmIndexes(list.Source(), list.keys, {PlmIndexKind::Door, true, "0"});
        (void)WriteReportFile(out, PlmIndexReportText(list.profile.RomPath, PlmIndexKind::Door, result.Slots),
                              nullptr);
    }
    PerRoom(state);
}
BENCHMARK(BM_ShowAllIndexes)->Unit(benchmark::kMillisecond);

void BM_RoomListSearch(benchmark::State& state) {
    FullList& list = List();
    const std::string out = RomSiblingPath(list.profile, kRoomListSearchSuffix);
    for (auto _ : state)
        (void)WriteReportFile(out, RoomListFileText(SearchLinkedRooms(*list.reader, list.profile, list.keys)),
                              nullptr);
    PerRoom(state);
}
BENCHMARK(BM_RoomListSearch)->Unit(benchmark::kMillisecond);

// The compressed data search over the whole default sample (3 MB) for an 8-byte pattern; goal
// <= 1 us an offset (items_per_second >= 1M/s).
void BM_CompressedSearch(benchmark::State& state) {
    SampleRom rom = BuildDefaultSampleRom();
    const std::vector<SampleSearchBlock> blocks = AddSampleSearchBlocks(rom);
    const std::vector<uint8_t> file = rom.FileBytes();
    const std::vector<uint8_t> pattern(blocks[2].Data.begin(), blocks[2].Data.begin() + 8);
    for (auto _ : state) {
        CompressedDataSearch search(file, pattern);
        while (search.Run(1 << 20)) {
        }
        benchmark::DoNotOptimize(search.Matches().size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_CompressedSearch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
