// Decompression: the walk of a block and the prefix test.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/codec.h"
#include "platform/codec/format.h"
#include "platform/codec/output_window.h"

namespace codec {

namespace {

// The walk's output buffer, kept per thread so a decompression allocates nothing.
uint8_t* DecodeHead() {
    thread_local std::unique_ptr<uint8_t[]> head(new uint8_t[kHeadSize + kStep]);
    return head.get();
}

// A chunk's header: its command and length, or the end mark, or an input that ends inside it.
struct Header {
    enum Kind { kChunk, kEnd, kCut } kind;
    unsigned command;
    size_t length;
};

// Reads the header at in[at] and moves `at` past it.
CODEC_ALWAYS_INLINE Header ReadHeader(const uint8_t* in, size_t inSize, size_t& at) {
    if (at >= inSize) return {Header::kCut, 0, 0};
    const uint8_t first = in[at++];
    if (first == kEndMark) return {Header::kEnd, 0, 0};
    if ((first & kLongHeaderTag) == kLongHeaderTag) {
        if (at >= inSize) return {Header::kCut, 0, 0};
        const size_t length = ((size_t{first} & 3) << 8 | in[at++]) + 1;
        return {Header::kChunk, (first >> 2) & 7u, length};
    }
    return {Header::kChunk, static_cast<unsigned>(first >> 5), (first & 0x1Fu) + size_t{1}};
}

} // namespace

// Walks the block at input[offset] into `output`; size 0 where it is corrupt.
[[nodiscard]] DecompressResult Walk(std::span<const uint8_t> input, size_t offset, OutputWindow& output) {
    const DecompressResult failed;
    if (offset >= input.size()) return failed;
    const uint8_t* in = input.data();
    const size_t inSize = input.size();
    size_t at = offset;
    for (;;) {
        const Header header = ReadHeader(in, inSize, at);
        if (header.kind == Header::kCut) return failed;
        if (header.kind == Header::kEnd) break;
        const unsigned command = header.command;
        const size_t length = header.length;
        const size_t pos = output.size();
        if (length > kCodecMaxWalkedSize - pos) return failed;
        const size_t left = inSize - at;
        if (command >= kCopy) {
            // Absolute copies name an address in two bytes, relative ones a distance in one;
            // a distance of 0 or past the start gives a source at or past the position too.
            const bool relative = (command & 2) != 0;
            const size_t operandBytes = relative ? 1 : 2;
            if (left < operandBytes) return failed;
            const size_t operand = relative ? in[at] : (in[at] | size_t{in[at + 1]} << 8);
            const size_t source = relative ? pos - operand : operand;
            if (source >= pos) return failed;
            at += operandBytes;
            output.Copy(source, length, (command & 1) != 0 ? 0xFF : 0);
        } else if (command == kByteFill || command == kWordFill) {
            const size_t operandBytes = command == kWordFill ? 2 : 1;
            if (left < operandBytes) return failed;
            output.Fill(in[at], in[at + operandBytes - 1], length);
            at += operandBytes;
        } else if (command == kLiteral) {
            if (left < length) return failed;
            output.Literal(in + at, length, left);
            at += length;
        } else {
            if (left < 1) return failed;
            output.FillIncreasing(in[at], length);
            at += 1;
        }
    }
    DecompressResult result;
    result.size = static_cast<uint32_t>(output.size());
    result.end = at;
    return result;
}

} // namespace codec

DecompressResult DecompressBlock(std::span<const uint8_t> input, size_t offset, uint8_t* out, size_t limit) {
    using namespace codec;
    if (out == nullptr) limit = 0;
    limit = std::min(limit, kCodecMaxSize);
    OutputWindow output(DecodeHead());
    const DecompressResult result = Walk(input, offset, output);
    const size_t stored = std::min<size_t>(result.size, limit);
    if (stored > 0) std::memcpy(out, output.head(), stored);
    return result;
}

std::vector<uint8_t> DecompressToVector(std::span<const uint8_t> input, size_t offset, size_t limit) {
    limit = std::min(limit, kCodecMaxSize);
    std::vector<uint8_t> buffer(limit);
    const DecompressResult r = DecompressBlock(input, offset, buffer.data(), limit);
    if (r.size == 0) return {};
    buffer.resize(std::min<size_t>(r.size, limit));
    return buffer;
}

bool DecompressedStartsWith(std::span<const uint8_t> input, size_t offset, std::span<const uint8_t> prefix) {
    using namespace codec;
    const size_t wanted = prefix.size();
    if (wanted == 0 || offset >= input.size()) return false;
    const uint8_t* in = input.data();
    const size_t inSize = input.size();
    const uint8_t* expected = prefix.data();
    // Every byte a chunk reads back lies before the prefix's end, which the prefix itself holds
    // once it has matched so far: copies read from `expected`.
    size_t pos = 0;
    size_t at = offset;
    const auto put = [&](uint8_t value) { return expected[pos++] == value; };
    while (pos < wanted) {
        const Header header = ReadHeader(in, inSize, at);
        if (header.kind != Header::kChunk) return false;
        const unsigned command = header.command;
        const size_t length = header.length;
        const size_t left = inSize - at;
        const size_t n = std::min(length, wanted - pos);
        if (command >= kCopy) {
            const bool relative = (command & 2) != 0;
            const size_t operandBytes = relative ? 1 : 2;
            if (left < operandBytes) return false;
            const size_t operand = relative ? in[at] : (in[at] | size_t{in[at + 1]} << 8);
            const size_t source = relative ? pos - operand : operand;
            if (relative ? operand == 0 || operand > pos : source >= pos) return false;
            at += operandBytes;
            const uint8_t invert = (command & 1) != 0 ? 0xFF : 0;
            for (size_t i = 0; i < n; ++i)
                if (!put(expected[source + i] ^ invert)) return false;
        } else if (command == kByteFill || command == kWordFill) {
            const size_t operandBytes = command == kWordFill ? 2 : 1;
            if (left < operandBytes) return false;
            const uint8_t b0 = in[at];
            const uint8_t b1 = in[at + operandBytes - 1];
            for (size_t i = 0; i < n; ++i)
                if (!put((i & 1) ? b1 : b0)) return false;
            at += operandBytes;
        } else if (command == kLiteral) {
            if (left < length) return false;
            for (size_t i = 0; i < n; ++i)
                if (!put(in[at + i])) return false;
            at += length;
        } else {
            if (left < 1) return false;
            for (size_t i = 0; i < n; ++i)
                if (!put(static_cast<uint8_t>(in[at] + i))) return false;
            at += 1;
        }
    }
    return true;
}
