// Speed and size of the block codec.
//   codec_bench [--benchmark_...]        runs the benchmark suite on generated blocks; the
//                                        FirstCall rows time what a user waits for (a $10000-byte
//                                        block compressed by a thread that has not compressed
//                                        before), next to zlib at level 9 on the same data when
//                                        the benchmark is built with zlib; the AgainstZlib9 rows
//                                        time the codec and zlib at level 9 in turn on level rows,
//                                        sparse, dense and shape tiles, text, zeros and random
//                                        bytes and give the ratios of their medians
//                                        (wall time, and CPU time, which a busy machine disturbs
//                                        less)
//   codec_bench FILE... [--out DIR]      compresses each file's first $10000 bytes, prints the
//                                        sizes and times (the first call of the process, which
//                                        also sets up the working memory, and the median of
//                                        further calls), and writes the streams to DIR
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(VORNA_BENCH_ZLIB)
#include <zlib.h>
#endif

#include "platform/codec.h"
#include "support/codec_samples.h"

namespace {

using codec_samples::Bytes;

// Level data with 40 different tiles.
Bytes LevelLike(size_t size, uint32_t seed) {
    return codec_samples::LevelLike(size, seed, 40);
}

// Tiles of up to two rectangles in a few colours over a background.
void PaintShapes(std::mt19937& rng, codec_samples::TilePixels& pixels) {
    const uint8_t back = static_cast<uint8_t>(rng() % 16);
    for (auto& row : pixels)
        for (uint8_t& p : row)
            p = back;
    for (int shapes = rng() % 3; shapes > 0; --shapes) {
        const uint8_t colour = static_cast<uint8_t>(rng() % 16);
        const int x0 = rng() % 8, y0 = rng() % 8;
        const int x1 = x0 + rng() % (8 - x0), y1 = y0 + rng() % (8 - y0);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                pixels[y][x] = colour;
    }
}

Bytes TileGraphicsLike(size_t size, uint32_t seed) {
    return codec_samples::TileGraphicsLike(size, seed, PaintShapes);
}

using codec_samples::DenseTiles;
using codec_samples::LevelRows;
using codec_samples::RandomBytes;
using codec_samples::SparseTiles;
using codec_samples::TextLike;

Bytes Zeros(size_t size, uint32_t) {
    return Bytes(size, 0);
}

using Generator = Bytes (*)(size_t, uint32_t);

void Compress(benchmark::State& state, Generator make) {
    const Bytes data = make(static_cast<size_t>(state.range(0)), 1);
    size_t compressed = 0;
    for (auto _ : state) {
        Bytes stream = CompressBlock(data);
        compressed = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    state.counters["compressed"] = static_cast<double>(compressed);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void Decompress(benchmark::State& state, Generator make) {
    const Bytes data = make(static_cast<size_t>(state.range(0)), 1);
    const Bytes stream = CompressBlock(data);
    Bytes out(kCodecMaxSize);
    for (auto _ : state) {
        const DecompressResult r = DecompressBlock(stream, 0, out.data(), out.size());
        benchmark::DoNotOptimize(r);
    }
    state.counters["compressed"] = static_cast<double>(stream.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

// What decompression is measured against: copying the decompressed bytes.
void Memcpy(benchmark::State& state, Generator make) {
    const Bytes data = make(static_cast<size_t>(state.range(0)), 1);
    Bytes out(data.size());
    for (auto _ : state) {
        std::memcpy(out.data(), data.data(), data.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

// A size probe: the whole block is walked into a 2-byte buffer.
void Probe(benchmark::State& state, Generator make) {
    const Bytes stream = CompressBlock(make(static_cast<size_t>(state.range(0)), 1));
    uint8_t out[2];
    for (auto _ : state)
        benchmark::DoNotOptimize(DecompressBlock(stream, 0, out, sizeof out));
}

// Runs `work` on a thread of its own, which starts without the working memory an earlier call
// leaves to its thread, and returns the wall time of `work` alone in seconds.
template <typename Work> double OnFreshThread(Work work) {
    double seconds = 0;
    std::thread([&] {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }).join();
    return seconds;
}

// The first compression of a thread, as after opening a window: a full-size block.
void CompressFirstCall(benchmark::State& state, Generator make) {
    const Bytes data = make(kCodecMaxSize, 1);
    size_t compressed = 0;
    for (auto _ : state) {
        Bytes stream;
        state.SetIterationTime(OnFreshThread([&] { stream = CompressBlock(data); }));
        compressed = stream.size();
    }
    state.counters["compressed"] = static_cast<double>(compressed);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

#if defined(VORNA_BENCH_ZLIB)
// What the first calls are measured against: zlib at its smallest level on the same block.
void Zlib9FirstCall(benchmark::State& state, Generator make) {
    const Bytes data = make(kCodecMaxSize, 1);
    Bytes stream(compressBound(static_cast<uLong>(data.size())));
    uLongf compressed = 0;
    for (auto _ : state) {
        state.SetIterationTime(OnFreshThread([&] {
            compressed = static_cast<uLongf>(stream.size());
            if (compress2(stream.data(), &compressed, data.data(), static_cast<uLong>(data.size()), 9) !=
                Z_OK)
                compressed = 0;
        }));
    }
    if (compressed == 0) state.SkipWithError("zlib failed");
    state.counters["compressed"] = static_cast<double>(compressed);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
#endif

#if defined(VORNA_BENCH_ZLIB)
// Wall time and the calling thread's CPU time of `work`, in seconds. The CPU time leaves out
// the time the thread waits for a core, which a shared machine adds to the wall time at random.
struct Times {
    double wall = 0, cpu = 0;
};

double ThreadCpuSeconds() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
#else
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

template <typename Work> Times Measured(const Work& work) {
    const double cpu = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            ThreadCpuSeconds() - cpu};
}

template <typename Work> Times MeasuredOnFreshThread(const Work& work) {
    Times times;
    std::thread([&] { times = Measured(work); }).join();
    return times;
}

// Memory for zlib's state, handed out in turn and taken back all at once before each call.
struct ZlibMemory {
    std::vector<unsigned char> buffer = std::vector<unsigned char>(size_t{1} << 20);
    size_t used = 0;
    static voidpf Allocate(voidpf opaque, uInt items, uInt size) {
        auto* memory = static_cast<ZlibMemory*>(opaque);
        const size_t bytes = (size_t{items} * size + 15) & ~size_t{15};
        if (bytes > memory->buffer.size() - memory->used) return Z_NULL;
        voidpf at = memory->buffer.data() + memory->used;
        memory->used += bytes;
        return at;
    }
    static void Free(voidpf, voidpf) {}
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The codec and zlib at level 9 on the same full-size block, timed in turn in every iteration so
// that both meet the same load: the medians in ms and their ratio (what the codec's speed goals
// are about), of the wall time and of the thread's CPU time. `firstCall`: each compression on a
// fresh thread, as a first call; otherwise on a thread that has compressed before.
void AgainstZlib9(benchmark::State& state, Generator make, bool firstCall) {
    const Bytes data = make(kCodecMaxSize, 1);
    Bytes zlibStream(compressBound(static_cast<uLong>(data.size())));
    size_t codecSize = 0;
    uLongf zlibSize = 0;
    const auto codec = [&] { codecSize = CompressBlock(data).size(); };
    // Warm, zlib sets up its state in memory kept from call to call, as the codec does (so the
    // process's heap cannot make it fault in fresh pages); a first call sets it up as compress2
    // does, in memory of its own.
    ZlibMemory memory;
    const auto zlib = [&] {
        zlibSize = static_cast<uLongf>(zlibStream.size());
        if (firstCall) {
            if (compress2(zlibStream.data(), &zlibSize, data.data(), static_cast<uLong>(data.size()), 9) !=
                Z_OK)
                zlibSize = 0;
            return;
        }
        memory.used = 0;
        z_stream stream{};
        stream.zalloc = &ZlibMemory::Allocate;
        stream.zfree = &ZlibMemory::Free;
        stream.opaque = &memory;
        if (deflateInit(&stream, 9) != Z_OK) {
            zlibSize = 0;
            return;
        }
        stream.next_in = const_cast<Bytef*>(data.data());
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = zlibStream.data();
        stream.avail_out = static_cast<uInt>(zlibStream.size());
        zlibSize = deflate(&stream, Z_FINISH) == Z_STREAM_END ? static_cast<uLongf>(stream.total_out) : 0;
        deflateEnd(&stream);
    };
    const auto run = [firstCall](const auto& work) {
        return firstCall ? MeasuredOnFreshThread(work) : Measured(work);
    };
    if (!firstCall) {
        codec();
        zlib();
    }
    std::vector<double> codecWall, zlibWall, codecCpu, zlibCpu;
    for (auto _ : state) {
        const Times c = run(codec);
        const Times z = run(zlib);
        codecWall.push_back(c.wall);
        codecCpu.push_back(c.cpu);
        zlibWall.push_back(z.wall);
        zlibCpu.push_back(z.cpu);
        state.SetIterationTime(c.wall);
    }
    if (codecSize == 0 || zlibSize == 0) state.SkipWithError("compression failed");
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    state.counters["codec_ms"] = Median(codecWall) * 1e3;
    state.counters["zlib9_ms"] = Median(zlibWall) * 1e3;
    state.counters["ratio"] = ratio(Median(codecWall), Median(zlibWall));
    state.counters["cpu_ratio"] = ratio(Median(codecCpu), Median(zlibCpu));
    state.counters["compressed"] = static_cast<double>(codecSize);
    state.counters["zlib9_size"] = static_cast<double>(zlibSize);
}

#define AGAINST_ZLIB ->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond)
BENCHMARK_CAPTURE(AgainstZlib9, LevelRows, LevelRows, false) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, SparseTiles, SparseTiles, false) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, DenseTiles, DenseTiles, false) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, ShapeTiles, TileGraphicsLike, false) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, Text, TextLike, false) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, Zeros, Zeros, false) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, Random, RandomBytes, false) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, LevelRowsFirstCall, LevelRows, true) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, SparseTilesFirstCall, SparseTiles, true) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, DenseTilesFirstCall, DenseTiles, true) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, ShapeTilesFirstCall, TileGraphicsLike, true) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, TextFirstCall, TextLike, true) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, ZerosFirstCall, Zeros, true) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, RandomFirstCall, RandomBytes, true) AGAINST_ZLIB;
#endif

#define FIRST_CALL ->UseManualTime()->Unit(benchmark::kMicrosecond)
BENCHMARK_CAPTURE(CompressFirstCall, LevelData, LevelLike) FIRST_CALL;
BENCHMARK_CAPTURE(CompressFirstCall, TileGraphics, TileGraphicsLike) FIRST_CALL;
BENCHMARK_CAPTURE(CompressFirstCall, LevelRows, LevelRows) FIRST_CALL;
BENCHMARK_CAPTURE(CompressFirstCall, SparseTiles, SparseTiles) FIRST_CALL;
#if defined(VORNA_BENCH_ZLIB)
BENCHMARK_CAPTURE(Zlib9FirstCall, LevelData, LevelLike) FIRST_CALL;
BENCHMARK_CAPTURE(Zlib9FirstCall, TileGraphics, TileGraphicsLike) FIRST_CALL;
BENCHMARK_CAPTURE(Zlib9FirstCall, LevelRows, LevelRows) FIRST_CALL;
BENCHMARK_CAPTURE(Zlib9FirstCall, SparseTiles, SparseTiles) FIRST_CALL;
#endif

#define CODEC_SIZES ->Arg(0x1000)->Arg(0x4000)->Arg(0x10000)->Unit(benchmark::kMicrosecond)
BENCHMARK_CAPTURE(Compress, LevelData, LevelLike) CODEC_SIZES;
BENCHMARK_CAPTURE(Compress, TileGraphics, TileGraphicsLike) CODEC_SIZES;
BENCHMARK_CAPTURE(Compress, LevelRows, LevelRows) CODEC_SIZES;
BENCHMARK_CAPTURE(Compress, SparseTiles, SparseTiles) CODEC_SIZES;
BENCHMARK_CAPTURE(Compress, DenseTiles, DenseTiles) CODEC_SIZES;
BENCHMARK_CAPTURE(Compress, Text, TextLike) CODEC_SIZES;
BENCHMARK_CAPTURE(Compress, Random, RandomBytes) CODEC_SIZES;
BENCHMARK_CAPTURE(Compress, Zeros, Zeros) CODEC_SIZES;
BENCHMARK_CAPTURE(Decompress, LevelData, LevelLike) CODEC_SIZES;
BENCHMARK_CAPTURE(Decompress, TileGraphics, TileGraphicsLike) CODEC_SIZES;
BENCHMARK_CAPTURE(Decompress, Random, RandomBytes) CODEC_SIZES;
BENCHMARK_CAPTURE(Decompress, Zeros, Zeros) CODEC_SIZES;
BENCHMARK_CAPTURE(Memcpy, LevelData, LevelLike) CODEC_SIZES;
BENCHMARK_CAPTURE(Probe, LevelData, LevelLike) CODEC_SIZES;

// File mode: returns the process exit code.
int CompressFiles(const std::vector<std::string>& files, const std::string& outDir) {
    int status = 0;
    if (!outDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(outDir, error);
    }
    constexpr size_t kRepeats = 9;
    std::printf("%-40s %10s %10s %10s %10s\n", "file", "original", "compressed", "first ms", "median ms");
    for (const std::string& name : files) {
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", name.c_str());
            status = 1;
            continue;
        }
        Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (data.size() > kCodecMaxSize) {
            std::printf("%s: %zu bytes, cut to the first %zu\n", name.c_str(), data.size(), kCodecMaxSize);
            data.resize(kCodecMaxSize);
        }
        auto timed = [&data](Bytes& stream) {
            const auto start = std::chrono::steady_clock::now();
            stream = CompressBlock(data);
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        };
        Bytes stream;
        const double first = timed(stream);
        std::vector<double> again(kRepeats);
        for (double& ms : again)
            ms = timed(stream);
        std::sort(again.begin(), again.end());
        std::printf("%-40s %10zu %10zu %10.2f %10.2f\n", name.c_str(), data.size(), stream.size(), first,
                    again[kRepeats / 2]);
        if (stream.empty()) {
            std::fprintf(stderr, "%s: nothing to compress\n", name.c_str());
            status = 1;
            continue;
        }
        if (DecompressToVector(stream, 0) != data) {
            std::fprintf(stderr, "%s: stream does not decode to the input\n", name.c_str());
            status = 1;
        }
        if (!outDir.empty()) {
            const std::filesystem::path target =
                std::filesystem::path(outDir) / std::filesystem::path(name).filename();
            std::ofstream out(target, std::ios::binary);
            out.write(reinterpret_cast<const char*>(stream.data()),
                      static_cast<std::streamsize>(stream.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", target.string().c_str());
                status = 1;
            }
        }
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    std::string outDir;
    std::vector<char*> benchArgs = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "--out needs a folder\n");
                return 2;
            }
            outDir = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            benchArgs.push_back(argv[i]);
        } else {
            files.push_back(arg);
        }
    }
    if (!files.empty()) return CompressFiles(files, outDir);
    if (!outDir.empty()) {
        std::fprintf(stderr, "--out needs files to compress\n");
        return 2;
    }

    int benchArgc = static_cast<int>(benchArgs.size());
    benchmark::Initialize(&benchArgc, benchArgs.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, benchArgs.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
