// Speed of File Compare: two 4 MiB files that differ in 1% of their bytes, compared and the
// report written beside the first. The goal is under 1 s a compare.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "document/rom_file_commands.h"

namespace fs = std::filesystem;

namespace {

// The stream flushes and closes as it goes out of scope, so each file is complete on disk before
// the compare opens it.
void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void CompareFourMiB(benchmark::State& state) {
    // The process id keeps two runs at the same time out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("file_compare_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The fixed seed gives the same bytes and the same changed offsets in every run, so times stay
    // comparable.
    std::mt19937 random(1);
    std::vector<uint8_t> first(0x400000);
    for (uint8_t& byte : first)
        byte = static_cast<uint8_t>(random());
    std::vector<uint8_t> second = first;
    // 4194304 / 100 gives 41943 flips. XOR with 0xFF changes the byte, but an offset drawn twice
    // flips back, so slightly fewer than 1% may differ.
    for (size_t i = 0; i < second.size() / 100; ++i)
        second[random() % second.size()] ^= 0xFF;
    Write(folder / "First.sfc", first);
    Write(folder / "Second.sfc", second);
    int64_t steps = 0;
    for (auto _ : state) {
        const CompareResult result =
            CompareRomFiles((folder / "First.sfc").string(), (folder / "Second.sfc").string(),
                            (folder / "First_Changes.txt").string(), {[&](int64_t) { ++steps; }});
        if (!result.compared) state.SkipWithError(result.logLine.c_str());
    }
    benchmark::DoNotOptimize(steps);
    fs::remove_all(folder);
}
BENCHMARK(CompareFourMiB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
