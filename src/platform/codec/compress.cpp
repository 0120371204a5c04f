// Compression: fill runs, copy search, optimal parse, stream, and a check that it decodes.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/codec.h"
#include "platform/codec/arena.h"
#include "platform/codec/copy_search.h"
#include "platform/codec/format.h"
#include "platform/codec/output_window.h"
#include "platform/codec/parse.h"
#include "platform/codec/runs.h"

namespace {

// Whether the walk of a stream of `streamSize` bytes, which wrote `output`, gave back exactly the
// data: a stream that does not is never handed back.
bool GivesBack(std::span<const uint8_t> data, size_t streamSize, const DecompressResult& r,
               const uint8_t* output) {
    return r.size == data.size() && r.end == streamSize && std::equal(data.begin(), data.end(), output);
}

} // namespace

std::vector<uint8_t> CompressBlock(std::span<const uint8_t> data) {
    using namespace codec;
    if (data.empty() || data.size() > kCodecMaxSize) return {};
    // A block of one fill needs neither the search nor the parse's memory: its first call
    // touches no fresh pages of the arena.
    if (OneFillThroughout(data)) {
        std::vector<uint8_t> stream = OneFillStream(data);
        const auto output = std::make_unique_for_overwrite<uint8_t[]>(data.size());
        const DecompressResult r = DecompressBlock(stream, 0, output.get(), data.size());
        if (!GivesBack(data, stream.size(), r, output.get())) return {};
        return stream;
    }
    thread_local CompressionArena arena;
    // What lasts through the call first, then the phases' memory right after it, so a call
    // touches only as much of the arena as its block needs.
    Scratch w(arena.base(), CompressionArena::kSize, data.size());
    w.runs.Reset(data.size());
    FindFillRuns(data, w.runs);
    FindCopies(data, w);

    ParseScratch parse(w.NextPhase());
    ParseOptimally(data, w.runs, parse);
    Vec<uint8_t>& stream = parse.stream;
    stream.reserve(data.size() + data.size() / 512 + 4);
    for (size_t i = 0; i < data.size(); i += parse.choice[i].length)
        PutChunk(stream, data, w.runs, i, parse.choice[i]);
    stream.push_back(kEndMark);

    parse.head.resize(kHeadSize + kStep);
    OutputWindow output(parse.head.data());
    const DecompressResult r = Walk(stream, 0, output);
    if (!GivesBack(data, stream.size(), r, output.head())) return {};
    return std::vector<uint8_t>(stream.begin(), stream.end());
}
