// Speed and size of the block codec.
//   codec_bench [--benchmark_...]        runs the benchmark suite on generated blocks; the
//                                        FirstCall rows time what a user waits for (a $10000-byte
//                                        block compressed by a fresh process, each iteration a
//                                        child of its own), next to zlib at level 9 on the same
//                                        data when the benchmark is built with zlib; the
//                                        AgainstZlib9 rows time the codec and zlib at level 9 in
//                                        turn on level rows, sparse, dense and shape tiles, text,
//                                        zeros and random bytes, warm and as first calls, and give
//                                        the ratios of their medians (wall time, and CPU time,
//                                        which a busy machine disturbs less)
//   codec_bench --first-call KIND CODER  the child of a first-call row (CODER codec or zlib9)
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

// The blocks the first-call rows compress, by name, so that a child process makes the same one.
struct Kind {
    const char* name;
    Generator make;
};
constexpr Kind kKinds[] = {
    {"LevelData", LevelLike},   {"TileGraphics", TileGraphicsLike},
    {"LevelRows", LevelRows},   {"SparseTiles", SparseTiles},
    {"DenseTiles", DenseTiles}, {"ShapeTiles", TileGraphicsLike},
    {"Text", TextLike},         {"Zeros", Zeros},
    {"Random", RandomBytes},
};

Generator KindNamed(const std::string& name) {
    for (const Kind& kind : kKinds)
        if (name == kind.name) return kind.make;
    return nullptr;
}

#if defined(VORNA_BENCH_ZLIB)
// zlib at level 9 on `data` into `stream` (compressBound bytes), its state in memory of its own,
// as compress2 sets it up; the stream's size, 0 when it failed.
size_t Zlib9Once(const Bytes& data, Bytes& stream) {
    uLongf compressed = static_cast<uLongf>(stream.size());
    if (compress2(stream.data(), &compressed, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK)
        return 0;
    return compressed;
}
#endif

// The coders a first call is timed for.
constexpr const char* kCodec = "codec";
constexpr const char* kZlib9 = "zlib9";

// A first call is the first compression of a process: the program's own working memory, the
// heap zlib allocates from and the code itself all start cold, for the codec and for zlib alike.
// A thread of a process that has compressed before would not do: the C library hands a new
// thread the heap a finished one left, warm.
//   codec_bench --first-call KIND CODER   makes the block, compresses it once, and prints the
//                                         wall and CPU seconds and the stream's size
int FirstCallChild(const std::string& kindName, const std::string& coder) {
    const Generator make = KindNamed(kindName);
    if (make == nullptr) {
        std::fprintf(stderr, "no block kind %s\n", kindName.c_str());
        return 2;
    }
    const Bytes data = make(kCodecMaxSize, 1);
    size_t size = 0;
    Times times;
    if (coder == kCodec) {
        times = Measured([&] { size = CompressBlock(data).size(); });
#if defined(VORNA_BENCH_ZLIB)
    } else if (coder == kZlib9) {
        Bytes stream(compressBound(static_cast<uLong>(data.size())));
        times = Measured([&] { size = Zlib9Once(data, stream); });
#endif
    } else {
        std::fprintf(stderr, "no coder %s\n", coder.c_str());
        return 2;
    }
    std::printf("%.9f %.9f %zu\n", times.wall, times.cpu, size);
    return size == 0 ? 1 : 0;
}

// Runs this program as a child that times one first call; size 0 when it failed.
Times FirstCallInFreshProcess(const char* kind, const char* coder, size_t& size) {
    size = 0;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::string command = "'" + self.string() + "' --first-call " + kind + " " + coder;
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) return {};
    Times times;
    if (std::fscanf(child, "%lf %lf %zu", &times.wall, &times.cpu, &size) != 3) size = 0;
    if (pclose(child) != 0) size = 0;
    return times;
}

// The first compression of a process, as after starting the program: a full-size block.
void FirstCall(benchmark::State& state, const char* kind, const char* coder) {
    size_t compressed = 0;
    for (auto _ : state) {
        const Times times = FirstCallInFreshProcess(kind, coder, compressed);
        if (compressed == 0) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(times.wall);
    }
    state.counters["compressed"] = static_cast<double>(compressed);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kCodecMaxSize));
}

#if defined(VORNA_BENCH_ZLIB)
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

// How a row's compressions meet memory and code: warm (a thread that has compressed before), as
// the first call of a fresh thread (the codec's working memory is fresh, while zlib's heap is the
// one a finished thread left, mostly warm), or as the first call of a fresh process (both cold).
enum class Call { kWarm, kFreshThread, kFreshProcess };

// The codec and zlib at level 9 on the same full-size block, timed in turn in every iteration so
// that both meet the same load: the medians in ms and their ratio (what the codec's speed goals
// are about), of the wall time and of the thread's CPU time.
void AgainstZlib9(benchmark::State& state, const char* kind, Call call) {
    const Bytes data = KindNamed(kind)(kCodecMaxSize, 1);
    Bytes zlibStream(compressBound(static_cast<uLong>(data.size())));
    size_t codecSize = 0, zlibSize = 0;
    const auto codec = [&] { codecSize = CompressBlock(data).size(); };
    // Warm, zlib sets up its state in memory kept from call to call, as the codec does (so the
    // process's heap cannot make it fault in fresh pages); a first call sets it up as compress2
    // does, in memory of its own.
    ZlibMemory memory;
    const auto zlib = [&] {
        zlibSize = 0;
        if (call != Call::kWarm) {
            zlibSize = Zlib9Once(data, zlibStream);
            return;
        }
        memory.used = 0;
        z_stream stream{};
        stream.zalloc = &ZlibMemory::Allocate;
        stream.zfree = &ZlibMemory::Free;
        stream.opaque = &memory;
        if (deflateInit(&stream, 9) != Z_OK) return;
        stream.next_in = const_cast<Bytef*>(data.data());
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = zlibStream.data();
        stream.avail_out = static_cast<uInt>(zlibStream.size());
        if (deflate(&stream, Z_FINISH) == Z_STREAM_END) zlibSize = stream.total_out;
        deflateEnd(&stream);
    };
    const auto run = [call, kind](const auto& work, const char* coder, size_t& size) {
        switch (call) {
        case Call::kWarm:
            return Measured(work);
        case Call::kFreshThread:
            return MeasuredOnFreshThread(work);
        case Call::kFreshProcess:
            return FirstCallInFreshProcess(kind, coder, size);
        }
        return Times{};
    };
    if (call == Call::kWarm) {
        codec();
        zlib();
    }
    std::vector<double> codecWall, zlibWall, codecCpu, zlibCpu;
    for (auto _ : state) {
        const Times c = run(codec, kCodec, codecSize);
        const Times z = run(zlib, kZlib9, zlibSize);
        if (codecSize == 0 || zlibSize == 0) {
            state.SkipWithError("compression failed");
            return;
        }
        codecWall.push_back(c.wall);
        codecCpu.push_back(c.cpu);
        zlibWall.push_back(z.wall);
        zlibCpu.push_back(z.cpu);
        state.SetIterationTime(c.wall);
    }
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    state.counters["codec_ms"] = Median(codecWall) * 1e3;
    state.counters["zlib9_ms"] = Median(zlibWall) * 1e3;
    state.counters["ratio"] = ratio(Median(codecWall), Median(zlibWall));
    state.counters["cpu_ratio"] = ratio(Median(codecCpu), Median(zlibCpu));
    state.counters["compressed"] = static_cast<double>(codecSize);
    state.counters["zlib9_size"] = static_cast<double>(zlibSize);
}

#define AGAINST_ZLIB ->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond)
BENCHMARK_CAPTURE(AgainstZlib9, LevelRows, "LevelRows", Call::kWarm) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, SparseTiles, "SparseTiles", Call::kWarm) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, DenseTiles, "DenseTiles", Call::kWarm) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, ShapeTiles, "ShapeTiles", Call::kWarm) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, Text, "Text", Call::kWarm) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, Zeros, "Zeros", Call::kWarm) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, Random, "Random", Call::kWarm) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, LevelRowsFirstCall, "LevelRows", Call::kFreshThread) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, LevelRowsFreshProcess, "LevelRows", Call::kFreshProcess) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, SparseTilesFirstCall, "SparseTiles", Call::kFreshThread) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, SparseTilesFreshProcess, "SparseTiles", Call::kFreshProcess) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, DenseTilesFirstCall, "DenseTiles", Call::kFreshThread) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, DenseTilesFreshProcess, "DenseTiles", Call::kFreshProcess) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, ShapeTilesFirstCall, "ShapeTiles", Call::kFreshThread) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, ShapeTilesFreshProcess, "ShapeTiles", Call::kFreshProcess) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, TextFirstCall, "Text", Call::kFreshThread) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, TextFreshProcess, "Text", Call::kFreshProcess) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, ZerosFirstCall, "Zeros", Call::kFreshThread) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, ZerosFreshProcess, "Zeros", Call::kFreshProcess) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, RandomFirstCall, "Random", Call::kFreshThread) AGAINST_ZLIB;
BENCHMARK_CAPTURE(AgainstZlib9, RandomFreshProcess, "Random", Call::kFreshProcess) AGAINST_ZLIB;
#endif

#define FIRST_CALL ->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond)
BENCHMARK_CAPTURE(FirstCall, LevelData, "LevelData", kCodec) FIRST_CALL;
BENCHMARK_CAPTURE(FirstCall, TileGraphics, "TileGraphics", kCodec) FIRST_CALL;
BENCHMARK_CAPTURE(FirstCall, LevelRows, "LevelRows", kCodec) FIRST_CALL;
BENCHMARK_CAPTURE(FirstCall, SparseTiles, "SparseTiles", kCodec) FIRST_CALL;
#if defined(VORNA_BENCH_ZLIB)
BENCHMARK_CAPTURE(FirstCall, LevelDataZlib9, "LevelData", kZlib9) FIRST_CALL;
BENCHMARK_CAPTURE(FirstCall, TileGraphicsZlib9, "TileGraphics", kZlib9) FIRST_CALL;
BENCHMARK_CAPTURE(FirstCall, LevelRowsZlib9, "LevelRows", kZlib9) FIRST_CALL;
BENCHMARK_CAPTURE(FirstCall, SparseTilesZlib9, "SparseTiles", kZlib9) FIRST_CALL;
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
    if (argc == 4 && std::string(argv[1]) == "--first-call") return FirstCallChild(argv[2], argv[3]);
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
