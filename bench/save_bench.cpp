// Speed of saving a room: Save Room of a 50-screen room (5 x 10 screens with layer 2) stages the
// state, its level data (compression, size probe and space check included), its enemies and
// PLMs, commits the one write transaction and reads the state list anew. The level data is
// built like a real room's (runs of a few dozen blocks, rows repeating, layer 2 patterns), not
// the border-and-air room that compresses to almost nothing.
// It is timed on the sample's 3 MiB image and on an 8 MiB one: the save's cost follows the bytes
// it changes, not the image's size, where the file system under TMPDIR clones the image's
// blocks for the save's copy (XFS, Btrfs); on ext4 the copy is written and flushed whole.
// This times a save after many others (warm); the user's first Save Room, in a fresh program,
// is timed by action_bench --first-saves.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench_rooms.h"
#include "core/alerts.h"
#include "core/hex_address.h"
#include "platform/file_replace.h"
#include "room/room_loader.h"
#include "room/save_room.h"
#include "support/sample_rom.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"

namespace {

constexpr int64_t kBigRoomPc = 0x079C00;
constexpr int kWidthScreens = 5;
constexpr int kHeightScreens = 10;

class OKPresenter : public AlertPresenter {
  public:
    AlertResponse Present(const AlertContent&, bool) override { return {AlertButton::OK, false}; }
};

SampleRom BigRoomImage(int64_t imageBytes) {
    SampleRom rom = BuildDefaultSampleRom({.size = imageBytes});
    SampleRoomSpec spec = SampleRoom1x1Spec(rom);
    spec.Pc = kBigRoomPc;
    spec.Name.clear();
    spec.Header.Width = kWidthScreens;
    spec.Header.Height = kHeightScreens;
    spec.States[0].Level = RealisticLevel(kWidthScreens, kHeightScreens);
    spec.WithObjects = true;
    PlaceSampleRoom(rom, spec);
    return rom;
}

// The room loaded from a written image, and everything Save Room needs around it.
class BigRoomSave {
  public:
    // `files` is the program folder's Files/ tree, written beside the ROM.
    BigRoomSave(std::filesystem::path files, const RomProfile& profile)
        : files_(std::move(files)), profile_(profile),
          table_(ParseStateCodeTable(ReadText(files_ / "Data/mdb_state.txt"))) {}

    std::string Load() {
        RoomLoadObserver observer;
        RoomLoadContext loadContext{profile_, table_, observer};
        const RoomLoadResult loaded = LoadRoom(open_, StateChoice{kBigRoomPc, "", 1}, loadContext);
        if (loaded.Status != RoomLoadStatus::Loaded) return loaded.Message;
        request_.Panel.AcceptedStateText = open_.StateListItems.at(0);
        request_.Panel.TilesetIndex = open_.Room.StateData.Tileset;
        request_.PLMCount = static_cast<int>(open_.PLMs.Entries.size());
        request_.EnemyCount = static_cast<int>(open_.Enemies.Entries.size());
        return {};
    }

    // One Save Room after an edit of one cell (two blocks in turn, so each save writes a
    // changed block of the same size); the error text, or empty.
    std::string Save() {
        LevelTile& cell = open_.Room.Level.Layer1[LevelCellIndex(40, 70, kWidthScreens)];
        cell.SetXFlip(!cell.XFlip());
        grace_ = 0;
        bool resizePending = false;
        SaveRoomContext context{
            .Profile = profile_,
            .StateCodes = table_,
            .Alerts = alerts_,
            .Windows = windows_,
            .Cells = cells_,
            .SaveGraceTicks = grace_,
            .LevelEntriesPath = files_ / kLevelEntriesTable,
            .TilesetEntriesPath = files_ / kTilesetEntriesTable,
            .Mode7 = {},
            .RoomKeyText = HexPad(kBigRoomPc, 5),
            .ConfirmLongList = {},
            .AskScrollListOverrun = {},
        };
        const SaveRoomResult saved = SaveRoom(kBigRoomPc, request_, open_, context, resizePending);
        if (saved.Status != SaveStatus::Written || !saved.Commit.ok)
            return "Save Room did not write: " + saved.State.Message + saved.Commit.message;
        return {};
    }

    size_t Cells() const { return open_.Room.Level.TileCount(); }

  private:
    static std::string ReadText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path files_;
    RomProfile profile_;
    StateCodeTable table_;
    OpenRoom open_;
    SaveRoomRequest request_;
    AlertSettings settings_;
    OKPresenter presenter_;
    AlertService alerts_{settings_, presenter_};
    WindowServicesState windows_;
    RoomSaveCells cells_;
    int16_t grace_ = 0;
};

// state.range(0): the image's size in MiB (the sample's 3, or an 8 MiB image).
void SaveBigRoom(benchmark::State& state) {
    const SampleRom rom = BigRoomImage(state.range(0) * 0x100000);
    if (!rom.Errors().empty()) {
        state.SkipWithError(rom.Errors().front().c_str());
        return;
    }
    TempAppFolder app(rom);
    const RomProfile profile = ProfileOfWrittenRom(rom, app.WriteRom(rom));
    BigRoomSave save(app.FilesFolder(), profile);
    if (const std::string error = save.Load(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        if (const std::string error = save.Save(); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["cells"] = static_cast<double>(save.Cells());
}

BENCHMARK(SaveBigRoom)->ArgName("MiB")->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

// The crash-safe replace alone, of an image with 4 KiB changed in two places, flushed to disk:
// written whole from memory (copy 0), or copied by the system with the changed ranges written
// over the copy (copy 1), as a ROM commit does.
void ReplaceImage(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0)) * 0x100000;
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "image.sfc";
    std::vector<uint8_t> image(size);
    for (size_t i = 0; i < size; ++i)
        image[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    if (!ReplaceOrCreateFile(path.string(), image).ok) {
        state.SkipWithError("the image was not written");
        return;
    }
    std::vector<uint8_t> change(2048, 0);
    const FileRange changes[] = {{0x10000, change}, {size - 0x20000, change}};
    const std::span<const uint8_t> whole[] = {image};
    for (auto _ : state) {
        ++change[0];
        for (const FileRange& range : changes)
            std::ranges::copy(range.Bytes, image.begin() + static_cast<std::ptrdiff_t>(range.Offset));
        const WriteStatus written = state.range(1) != 0
                                        ? CopyChangeAndRename(path, image, changes, 0644, "file")
                                        : WriteBesideAndRename(path, whole, 0644, "file");
        if (!written.ok) {
            state.SkipWithError(written.message.c_str());
            return;
        }
    }
}

BENCHMARK(ReplaceImage)
    ->ArgNames({"MiB", "copy"})
    ->ArgsProduct({{3, 8}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
