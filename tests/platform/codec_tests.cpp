/*
 * Checks the block codec from both sides: what DecompressBlock makes of valid and corrupt streams,
 * and whether CompressBlock writes the shortest stream and the same bytes as before. Small
 * builders put streams together from headers and operands, and seeded generators make repeatable
 * data of many kinds. Two slow references, a byte-by-byte decoder and an exhaustive cost search,
 * supply the expected results where no hand-written ones exist. The generators' random draws must
 * keep their order, because the golden digests near the end cover both the generated inputs and
 * the streams made from them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/codec.h"
#include "support/codec_samples.h"

namespace {

using codec_samples::Bytes;

// Joins the pieces in the order given, so that a stream can be written as header, operands, next
// header and end mark.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Repeat(size_t n, uint8_t b) {
    return Bytes(n, b);
}

Bytes Counting(size_t n, uint8_t first) {
    Bytes out(n);
    // The cast makes the count wrap at 256: Counting(3, 0xFF) gives FF 00 01.
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(first + i);
    return out;
}

// The output of repeating `seed` byte by byte from its start, as an overlapping copy does.
Bytes Cycle(const Bytes& seed, size_t n) {
    // The seed must not be empty, as the index is taken modulo its size. Cycle({1, 2, 3}, 5) gives
    // 1 2 3 1 2.
    Bytes out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = seed[i % seed.size()];
    return out;
}

// Two-byte header: 111CCCLL LLLLLLLL.
Bytes LongHeader(unsigned command, size_t length) {
    // The header stores length - 1 in ten bits, so lengths run from 1 to 1024. LongHeader(0, 33)
    // stores 32 and gives E0 20. Command 7 must stop at 768: that stores $2FF and gives FE FF,
    // while 769 would store $300 and make the first byte $FF, which is the end mark.
    const size_t l = length - 1;
    return {static_cast<uint8_t>(0xE0 | command << 2 | l >> 8), static_cast<uint8_t>(l & 0xFF)};
}

// Five bits hold length - 1, so this form takes lengths 1 to 32: ShortHeader(4, 3) is $82. Command
// 7 cannot be written this way, because those top three bits announce a two-byte header.
Bytes ShortHeader(unsigned command, size_t length) {
    return {static_cast<uint8_t>(command << 5 | (length - 1))};
}

// The same value as the first byte of a command 7 header with both high length bits set, which is
// why no such header may occur in a stream.
const Bytes kEnd = {0xFF};

// Uses the default limit, so a block that decodes to more than kCodecMaxSize bytes comes back cut
// to that size.
Bytes Decode(const Bytes& stream) {
    return DecompressToVector(stream, 0);
}

// ---------------------------------------------------------------------------------------------
// Data that looks like what the game keeps compressed.

// Level data with 24 different tiles.
Bytes LevelLike(size_t size, uint32_t seed) {
    return codec_samples::LevelLike(size, seed, 24);
}

// Tiles of one rectangle in one colour over a background (some blank: the two colours agree).
void PaintRectangle(std::mt19937& rng, codec_samples::TilePixels& pixels) {
    // Declarators in one declaration are evaluated from left to right, so these draws have a fixed
    // order in every build.
    const uint8_t back = static_cast<uint8_t>(rng() % 16), fore = static_cast<uint8_t>(rng() % 16);
    // The far corner is drawn from what is left of the tile: with x0 = 5, x1 is 5, 6 or 7. The
    // rectangle therefore always lies inside the 8 by 8 pixels and holds at least one of them.
    const int x0 = rng() % 8, y0 = rng() % 8, x1 = x0 + rng() % (8 - x0), y1 = y0 + rng() % (8 - y0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[y][x] = (x >= x0 && x <= x1 && y >= y0 && y <= y1) ? fore : back;
}

Bytes TileGraphicsLike(size_t size, uint32_t seed) {
    return codec_samples::TileGraphicsLike(size, seed, PaintRectangle);
}

// Segments that each favour one command: runs, counting, word patterns, earlier pieces plain
// and inverted, near and far, noise from a small alphabet.
Bytes Patchwork(size_t size, uint32_t seed, size_t longestSegment) {
    // The same size, seed and longest segment always give the same bytes, as all choices come from
    // this one generator.
    std::mt19937 rng(seed);
    Bytes out;
    auto len = [&] { return 1 + rng() % longestSegment; };
    while (out.size() < size) {
        const size_t n = len();
        // Seven draws share five kinds: 3 and 4 both copy an earlier piece, 5 and 6 both fall to
        // the small alphabet, so these two kinds come up twice as often as the others.
        switch (rng() % 7) {
        case 0:
            out.insert(out.end(), n, static_cast<uint8_t>(rng()));
            break;
        case 1: {
            const Bytes c = Counting(n, static_cast<uint8_t>(rng()));
            out.insert(out.end(), c.begin(), c.end());
            break;
        }
        case 2: {
            // The two draws stand in a braced list, whose elements are evaluated from left to
            // right, so their order is fixed.
            const Bytes w = Cycle({static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())}, n);
            out.insert(out.end(), w.begin(), w.end());
            break;
        }
        case 3:
        case 4:
            // With no output yet there is nothing to copy; the pass adds nothing and the loop
            // draws again.
            if (!out.empty()) {
                // Near sources reach relative copies; overlapping ones repeat a pattern.
                // One draw per statement: the order of two draws in one expression is the
                // compiler's choice, and the inputs must be the same in every build.
                const size_t reach = rng() % 2 ? 300 : 70000;
                // The distance is at least 1 and at most the bytes written so far, so the source
                // always starts inside the output.
                const size_t back = 1 + rng() % std::min<size_t>(out.size(), reach);
                const uint8_t invert = rng() % 3 == 0 ? 0xFF : 0;
                const size_t from = out.size() - back;
                // The output grows while it is read. With back = 1 and n = 4 each step reads the
                // byte just written, giving a run of the last byte, or an alternation with its
                // inverse when invert is $FF.
                for (size_t k = 0; k < n; ++k)
                    out.push_back(out[from + k] ^ invert);
            }
            break;
        default:
            for (size_t k = 0; k < n; ++k)
                out.push_back(static_cast<uint8_t>(rng() % 3));
            break;
        }
    }
    // The last segment may run past the wanted size and is cut here.
    out.resize(size);
    return out;
}

using codec_samples::RandomBytes;

// Random bytes, then each byte the inverse of the one `period` before it.
Bytes InvertedEcho(size_t size, size_t period) {
    // The first period has nothing before it to invert and is noise; a size below the period gives
    // noise only.
    Bytes out = RandomBytes(std::min(size, period), 17);
    // With a period of 100, byte 100 is the inverse of byte 0 and byte 200 equals byte 0 again, so
    // plain copies also exist, but only at twice the distance.
    while (out.size() < size)
        out.push_back(out[out.size() - period] ^ 0xFF);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Hand-built streams decode to what the format defines.

struct StreamCase {
    std::string name;
    Bytes stream;
    Bytes expected;
};

// `size` bytes of noise from rng, where `insert` may add something else in place of a byte: it
// returns whether it did.
template <typename Insert> Bytes NoiseWith(size_t size, std::mt19937& rng, Insert insert) {
    // The callback is asked before each noise byte and must append something when it returns true,
    // or the loop would not advance. It draws from the same generator as the noise, so its draws
    // are part of the fixed sequence.
    Bytes out;
    while (out.size() < size)
        if (!insert(out)) out.push_back(static_cast<uint8_t>(rng()));
    out.resize(size);
    return out;
}

// Noise with short words from a small set: many earlier sources share a word with a position, on
// both sides of it in sorted order, so which one a copy names is pinned down.
Bytes WordsAmidNoise(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    // Between 3 and 14 words, each of 3 to 8 bytes.
    std::vector<Bytes> words(3 + rng() % 12);
    for (Bytes& word : words) {
        word.resize(3 + rng() % 6);
        for (uint8_t& b : word)
            b = static_cast<uint8_t>(rng());
    }
    return NoiseWith(size, rng, [&](Bytes& out) {
        // About one call in three puts in a word; otherwise the caller adds a single noise byte.
        if (rng() % 3 != 0) return false;
        const Bytes& word = words[rng() % words.size()];
        out.insert(out.end(), word.begin(), word.end());
        return true;
    });
}

// Noise with long stretches repeated from its start: copies reach a chunk's longest length, and
// which source is nearest in sorted order shows only beyond it.
Bytes NoiseWithLongEchoes(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    return NoiseWith(size, rng, [&](Bytes& out) {
        // The size is tested first, so no draw is made for an echo until more than 3000 bytes
        // exist. Swapping the two conditions would change the sequence and with it the generated
        // data.
        if (out.size() <= 3000 || rng() % 1500 != 0) return false;
        const size_t from = rng() % 1500;
        // Lengths of 1000 to 2499 lie on both sides of the 1024 bytes that one command can cover.
        const size_t n = 1000 + rng() % 1500;
        // The source starts below 1500 and the output has more than 3000 bytes, so the read
        // position stays behind the growing end.
        for (size_t i = 0; i < n; ++i) {
            const uint8_t b = out[from + i];
            out.push_back(b);
        }
        return true;
    });
}

// Byte and increasing fills of about a chunk's longest length, amid noise and near repeats.
Bytes FillsAroundAChunk(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < size) {
        // Kind, length and byte are drawn on every pass, even for the kinds that leave some of
        // them unused, so a change in one branch must not move these draws.
        const uint32_t kind = rng() % 4;
        // From 1000 to 2099 bytes, so a fill may need one, two or three commands of at most 1024.
        const size_t n = 1000 + rng() % 1100;
        const uint8_t b = static_cast<uint8_t>(rng());
        if (kind == 0) {
            out.insert(out.end(), n, b);
        } else if (kind == 1) {
            const Bytes c = Counting(n, b);
            out.insert(out.end(), c.begin(), c.end());
        } else if (kind == 2) {
            // The count, 0 to 299, is drawn once as the loop starts; each pass then draws one
            // noise byte.
            for (size_t i = rng() % 300; i > 0; --i)
                out.push_back(static_cast<uint8_t>(rng()));
        } else if (!out.empty()) {
            // A distance of 1 to 255 is what the one-byte operand of a relative copy can express.
            const size_t back = 1 + rng() % std::min<size_t>(255, out.size());
            const size_t length = 2 + rng() % 40;
            for (size_t i = 0; i < length; ++i) {
                // The size grows with each byte added, so the distance stays the same and the
                // piece repeats with period back.
                const uint8_t v = out[out.size() - back];
                out.push_back(v);
            }
        }
    }
    out.resize(size);
    return out;
}

// Each stream is a row of headers with their operands, closed by the end mark. Commands 4 and 5
// take an output position, low byte first: in CopyHighAddressByte 2C 01 is $012C = 300, the first
// byte after the fill of 300. Commands 6 and 7 take a one-byte distance back from the current end
// of the output.
std::vector<StreamCase> StreamCases() {
    const Bytes abcd = {'A', 'B', 'C', 'D'};
    const Bytes thirtyThree = Counting(33, 0x40);
    const Bytes kilo = Counting(1024, 0x00);
    // In RelativeCopyFarthest the output is 00 to FE, 255 bytes long, so distance $FF leads back
    // to its first byte and the copy gives 00 01. In WordFillOddLength the five bytes end in the
    // middle of the second word's repeat, after 12.
    return {
        {"LiteralShort", Cat({ShortHeader(0, 4), abcd, kEnd}), abcd},
        {"LiteralLongHeader33", Cat({LongHeader(0, 33), thirtyThree, kEnd}), thirtyThree},
        {"LiteralLongest", Cat({LongHeader(0, 1024), kilo, kEnd}), kilo},
        {"LiteralLongHeaderLengthOne", Cat({LongHeader(0, 1), {0x5A}, kEnd}), {0x5A}},
        {"ByteFillShort", Cat({ShortHeader(1, 4), {0x7A}, kEnd}), Repeat(4, 0x7A)},
        {"ByteFillShortLongest", Cat({ShortHeader(1, 32), {0x01}, kEnd}), Repeat(32, 0x01)},
        {"ByteFillLong", Cat({LongHeader(1, 1024), {0xFF}, kEnd}), Repeat(1024, 0xFF)},
        {"WordFillOddLength", Cat({ShortHeader(2, 5), {0x12, 0x34}, kEnd}), {0x12, 0x34, 0x12, 0x34, 0x12}},
        {"WordFillLong", Cat({LongHeader(2, 41), {0xAB, 0xCD}, kEnd}), Cycle({0xAB, 0xCD}, 41)},
        {"IncreasingFillWraps", Cat({ShortHeader(3, 6), {0xFD}, kEnd}), {0xFD, 0xFE, 0xFF, 0x00, 0x01, 0x02}},
        // The second header byte may be $FF: only a first byte ends the block.
        {"IncreasingFillLong256", Cat({LongHeader(3, 256), {0x00}, kEnd}), Counting(256, 0)},
        {"Copy", Cat({ShortHeader(0, 4), abcd, ShortHeader(4, 3), {0x01, 0x00}, kEnd}),
         Cat({abcd, {'B', 'C', 'D'}})},
        {"CopyOverlapping", Cat({ShortHeader(0, 2), {'A', 'B'}, ShortHeader(4, 6), {0x00, 0x00}, kEnd}),
         Cycle({'A', 'B'}, 8)},
        {"CopyLongHeader", Cat({ShortHeader(0, 3), {1, 2, 3}, LongHeader(4, 100), {0x00, 0x00}, kEnd}),
         Cycle({1, 2, 3}, 103)},
        {"CopyHighAddressByte",
         Cat({LongHeader(1, 300),
              {0x00},
              ShortHeader(0, 2),
              {0x11, 0x22},
              ShortHeader(4, 2),
              {0x2C, 0x01},
              kEnd}),
         Cat({Repeat(300, 0x00), {0x11, 0x22, 0x11, 0x22}})},
        {"InvertedCopy",
         Cat({ShortHeader(0, 2), {0x00, 0x0F}, ShortHeader(5, 2), {0x00, 0x00}, kEnd}),
         {0x00, 0x0F, 0xFF, 0xF0}},
        // Each inverted byte is read back and inverted again: the pattern alternates.
        {"InvertedCopyOverlapping",
         Cat({ShortHeader(0, 1), {0x0F}, ShortHeader(5, 4), {0x00, 0x00}, kEnd}),
         {0x0F, 0xF0, 0x0F, 0xF0, 0x0F}},
        {"InvertedCopyLongHeader",
         Cat({ShortHeader(0, 2), {0x01, 0x02}, LongHeader(5, 40), {0x00, 0x00}, kEnd}),
         Cat({{0x01, 0x02}, Cycle({0xFE, 0xFD, 0x01, 0x02}, 40)})},
        {"RelativeCopy",
         Cat({ShortHeader(0, 3), {'x', 'y', 'z'}, ShortHeader(6, 4), {0x03}, kEnd}),
         {'x', 'y', 'z', 'x', 'y', 'z', 'x'}},
        {"RelativeCopyDistanceOneRepeatsLastByte",
         Cat({ShortHeader(0, 1), {'q'}, ShortHeader(6, 8), {0x01}, kEnd}), Repeat(9, 'q')},
        {"RelativeCopyWholeOutput", Cat({ShortHeader(0, 2), {7, 8}, LongHeader(6, 50), {0x02}, kEnd}),
         Cycle({7, 8}, 52)},
        {"RelativeCopyFarthest", Cat({LongHeader(3, 255), {0x00}, ShortHeader(6, 2), {0xFF}, kEnd}),
         Cat({Counting(255, 0), {0x00, 0x01}})},
        {"RelativeInvertedCopyLengthOne",
         Cat({ShortHeader(0, 1), {0x55}, LongHeader(7, 1), {0x01}, kEnd}),
         {0x55, 0xAA}},
        {"RelativeInvertedCopyLongest", Cat({ShortHeader(0, 1), {0x55}, LongHeader(7, 768), {0x01}, kEnd}),
         Cycle({0x55, 0xAA}, 769)},
        {"RelativeInvertedCopyDistanceTwo",
         Cat({ShortHeader(0, 2), {0x10, 0x20}, LongHeader(7, 3), {0x02}, kEnd}),
         {0x10, 0x20, 0xEF, 0xDF, 0x10}},
    };
}

TEST(CodecDecode, HandBuiltStreamsGiveTheFormatsBytes) {
    for (const StreamCase& c : StreamCases()) {
        SCOPED_TRACE(c.name);
        // A null destination with limit 0 only measures: size and end are still those of the whole
        // block.
        const DecompressResult r = DecompressBlock(c.stream, 0, nullptr, 0);
        EXPECT_EQ(r.size, c.expected.size());
        // The end is the index just past the end mark, so here it equals the stream's length.
        EXPECT_EQ(r.end, c.stream.size());
        EXPECT_EQ(Decode(c.stream), c.expected);
    }
}

TEST(CodecDecode, EmptyBlockHasSizeZero) {
    const Bytes stream = {0xFF};
    // Size 0 is also the result for a corrupt stream, so the size alone does not tell an empty
    // block from a failed one.
    EXPECT_EQ(DecompressBlock(stream, 0, nullptr, 0).size, 0u);
}

TEST(CodecDecode, ReportedEndIsTheStreamLengthAtAnyOffset) {
    const Bytes stream = CompressBlock(LevelLike(3000, 5));
    ASSERT_FALSE(stream.empty());
    for (size_t offset : {size_t{0}, size_t{1}, size_t{77}, size_t{4096}}) {
        SCOPED_TRACE(offset);
        // Every byte before the offset is an end mark, so decoding from too early a place would
        // give size 0. The noise after the stream shows that decoding stops at the end mark, not
        // at the end of the input.
        Bytes file = Cat({Repeat(offset, 0xFF), stream, RandomBytes(50, 1)});
        const DecompressResult r = DecompressBlock(file, offset, nullptr, 0);
        EXPECT_EQ(r.size, 3000u);
        // The end counts from the start of the file, not from the offset: at offset 77 it is 77
        // plus the stream's length.
        EXPECT_EQ(r.end, offset + stream.size());
    }
}

// A size probe with a 2-byte buffer: the whole block is walked, only 2 bytes are written.
TEST(CodecDecode, SizeProbeWalksWholeBlockButWritesOnlyTheLimit) {
    const Bytes data = TileGraphicsLike(6000, 3);
    const Bytes stream = CompressBlock(data);
    ASSERT_FALSE(stream.empty());
    constexpr size_t kGuard = 16;
    // The two bytes to be written sit between two guards of 16, so a write before the destination
    // or past its limit changes a guard byte.
    Bytes buffer(kGuard + 2 + kGuard, 0xCC);
    const DecompressResult r = DecompressBlock(stream, 0, buffer.data() + kGuard, 2);
    EXPECT_EQ(r.size, 6000u);
    EXPECT_EQ(r.end, stream.size());
    EXPECT_EQ(buffer[kGuard], data[0]);
    EXPECT_EQ(buffer[kGuard + 1], data[1]);
    // The 32 guard bytes must be the only $CC left. This needs data whose first two bytes are not
    // $CC themselves, which matters when the seed is changed.
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xCC), static_cast<long>(2 * kGuard));
}

// Blocks may decompress to more than the limit; the copies past $10000 still follow the rules.
TEST(CodecDecode, BlockLargerThanLimitReportsFullSize) {
    Bytes stream;
    // Seventy increasing fills of 1024 make 71680 bytes, past the 65536 that a two-byte address
    // can name. Chunk i starts counting at i, so the chunks can be told apart.
    for (int i = 0; i < 70; ++i)
        stream = Cat({stream, LongHeader(3, 1024), {static_cast<uint8_t>(i)}});
    const size_t size = 70 * 1024;
    // A far copy from the head, then relative copies reading bytes that lie past the head.
    stream = Cat({stream,
                  LongHeader(4, 1024),
                  {0x00, 0xFF},
                  LongHeader(6, 600),
                  {0xFF},
                  LongHeader(7, 700),
                  {0x10},
                  kEnd});
    const DecompressResult r = DecompressBlock(stream, 0, nullptr, 0);
    // The reported size goes on past the limit: 71680 + 1024 + 600 + 700 = 74004. The far copy
    // starts at $FF00 and crosses $10000 on its way.
    EXPECT_EQ(r.size, size + 1024 + 600 + 700);
    EXPECT_EQ(r.end, stream.size());

    Bytes out = DecompressToVector(stream, 0);
    ASSERT_EQ(out.size(), kCodecMaxSize);
    // Position $1234 is 4 * 1024 + $234, so it lies in chunk 4, which starts at 4. The low byte of
    // $234 is $34, and 4 more gives $38.
    EXPECT_EQ(out[0x1234], static_cast<uint8_t>(0x34 + 4));
    EXPECT_EQ(DecompressToVector(stream, 0, 100).size(), 100u);
}

Bytes FillChunks(size_t count) {
    // Three stream bytes stand for 1024 output bytes, so a small stream can reach a very large
    // decoded size.
    const Bytes chunk = Cat({LongHeader(1, 1024), {0x00}});
    Bytes stream;
    for (size_t i = 0; i < count; ++i)
        stream.insert(stream.end(), chunk.begin(), chunk.end());
    stream.push_back(0xFF);
    return stream;
}

TEST(CodecDecode, WalkStopsAtTheSizeBound) {
    const size_t chunks = kCodecMaxWalkedSize / 1024;
    // A block of exactly the bound is still accepted. This compares equal only while the bound is
    // a multiple of 1024, since the chunk count comes from a whole-number division.
    EXPECT_EQ(DecompressBlock(FillChunks(chunks), 0, nullptr, 0).size, kCodecMaxWalkedSize);
    // One chunk more fails the whole block with size 0; it does not report a size cut to the
    // bound.
    EXPECT_EQ(DecompressBlock(FillChunks(chunks + 1), 0, nullptr, 0).size, 0u);
}

// The format read one byte at a time, as the game does.
Bytes ReferenceDecode(const Bytes& stream) {
    Bytes out;
    size_t at = 0;
    // Only a byte in a header's place can end the block; an operand or a second header byte of $FF
    // is consumed further down. Reading through at() throws on a stream without an end mark
    // instead of running past it.
    while (stream.at(at) != 0xFF) {
        const uint8_t first = stream[at++];
        unsigned command = first >> 5;
        size_t length = (first & 0x1F) + 1;
        // Command 7 in the top bits means that the real command is in bits 2 to 4 and the length
        // has ten bits. FE FF gives command 7 and length $2FF + 1 = 768.
        if (command == 7) {
            command = (first >> 2) & 7;
            length = ((first & 3) << 8 | stream.at(at++)) + 1;
        }
        // Fixed before the loop, because the output grows with each byte and a relative distance
        // counts from where the command began.
        const size_t pos = out.size();
        for (size_t k = 0; k < length; ++k) {
            switch (command) {
            case 0:
                out.push_back(stream.at(at + k));
                break;
            case 1:
                out.push_back(stream.at(at));
                break;
            case 2:
                out.push_back(stream.at(at + (k & 1)));
                break;
            case 3:
                // The sum is cut to a byte, so a count that starts at $FD goes on FE, FF, 00.
                out.push_back(static_cast<uint8_t>(stream.at(at) + k));
                break;
            case 4:
            case 5: {
                const size_t a = stream.at(at) | stream.at(at + 1) << 8;
                // Bytes added earlier in this same loop can be read again, and that is what makes
                // an overlapping copy repeat. Once inverted and read back, a byte is inverted
                // again, so the pattern alternates.
                out.push_back(out.at(a + k) ^ (command == 5 ? 0xFF : 0));
                break;
            }
            default:
                // A distance larger than pos wraps to a huge index, and at() throws on it.
                out.push_back(out.at(pos - stream.at(at) + k) ^ (command == 7 ? 0xFF : 0));
                break;
            }
        }
        // Moves past the operands: the literal bytes themselves, two bytes for a word fill or an
        // output position, and one for a fill value or a distance.
        at += command == 0 ? length : (command == 2 || command == 4 || command == 5) ? 2 : 1;
    }
    return out;
}

// Random valid streams of every command at lengths and distances around the decoder's fast paths
// (copies overlapping their destination or not, fills of 1 to 1024 bytes).
TEST(CodecDecode, AgreesWithByteByByteDecodingOnRandomStreams) {
    std::mt19937 rng(31);
    for (int round = 0; round < 60; ++round) {
        Bytes stream;
        size_t size = 0;
        // The last command starts below $F000 and adds at most 1024 bytes, so every source
        // position fits in the two-byte operand.
        while (size < 0xF000) {
            // One length in four may reach 1024; the others are 1 to 40, around the limit of 32
            // for a one-byte header.
            const size_t length = 1 + (rng() % 4 == 0 ? rng() % 1024 : rng() % 40);
            // The first command has to be a literal or a fill, since a copy needs output to read
            // from.
            unsigned command = size == 0 ? rng() % 4 : rng() % 8;
            // A longer command 7 would have $FF as its first header byte and end the stream early,
            // so it becomes the plain relative copy.
            if (command == 7 && length > 768) command = 6;
            const Bytes header =
                length <= 32 && command != 7 ? ShortHeader(command, length) : LongHeader(command, length);
            stream.insert(stream.end(), header.begin(), header.end());
            switch (command) {
            case 0:
                for (size_t k = 0; k < length; ++k)
                    stream.push_back(static_cast<uint8_t>(rng()));
                break;
            // A word fill needs two operand bytes: one is added here and the other by falling into
            // the case of the one-byte fills.
            case 2:
                stream.push_back(static_cast<uint8_t>(rng()));
                [[fallthrough]];
            case 1:
            case 3:
                stream.push_back(static_cast<uint8_t>(rng()));
                break;
            case 4:
            case 5: {
                // Half of the sources lie within the last 40 bytes, where copies often overlap
                // their own output, and half anywhere before the end. In both cases the position
                // is below size and so valid.
                const size_t a = rng() % 2 ? size - 1 - rng() % std::min<size_t>(size, 40) : rng() % size;
                stream.push_back(static_cast<uint8_t>(a));
                stream.push_back(static_cast<uint8_t>(a >> 8));
                break;
            }
            default: {
                // A reach of 8 makes distances shorter than most copies, so that overlap is
                // frequent; 255 is the farthest that the operand can say.
                const size_t reach = rng() % 2 ? 255 : 8;
                stream.push_back(static_cast<uint8_t>(1 + rng() % std::min<size_t>(size, reach)));
                break;
            }
            }
            size += length;
        }
        stream.push_back(0xFF);
        SCOPED_TRACE(round);
        const Bytes expected = ReferenceDecode(stream);
        // Checks the generator before the decoder: if the reference decodes to another length than
        // was planned, the stream itself was built wrongly and the comparison below would mean
        // nothing.
        ASSERT_EQ(expected.size(), size);
        EXPECT_EQ(Decode(stream), Bytes(expected.begin(), expected.begin() + std::min(size, kCodecMaxSize)));
    }
}

// ---------------------------------------------------------------------------------------------
// Corrupt input fails with size 0 and leaves the destination alone.

struct CorruptCase {
    std::string name;
    Bytes stream;
    size_t offset = 0;
};

std::vector<CorruptCase> CorruptCases() {
    // A valid literal of two bytes without an end mark. The output is then 2 long, so position 2
    // and distance 3 are the nearest sources that do not exist.
    const Bytes two = Cat({ShortHeader(0, 2), {1, 2}});
    // The operands sit right at the edge of what is valid: position 02 00 is the place being
    // written, not yet filled, and distance 3 is one more than the two bytes there. In the last
    // case the position is $0400 = 1024, just behind a fill of 1024.
    return {
        {"NoEndMark", two},
        {"EmptyInput", {}},
        {"OffsetPastInput", Cat({two, kEnd}), 10},
        {"LiteralPastEnd", Cat({ShortHeader(0, 5), {1, 2, 3}})},
        {"SecondHeaderByteMissing", {0xE0}},
        {"FillOperandMissing", ShortHeader(1, 3)},
        {"WordOperandMissing", Cat({ShortHeader(2, 3), {0x01}})},
        {"CopyOperandMissing", Cat({two, ShortHeader(4, 3), {0x00}})},
        {"RelativeOperandMissing", Cat({two, ShortHeader(6, 3)})},
        {"CopyFromFirstByteOfEmptyOutput", Cat({ShortHeader(4, 1), {0x00, 0x00}, kEnd})},
        {"CopyFromCurrentPosition", Cat({two, ShortHeader(4, 1), {0x02, 0x00}, kEnd})},
        {"CopyFromBeyondOutput", Cat({two, ShortHeader(4, 1), {0x00, 0x10}, kEnd})},
        {"InvertedCopyFromCurrentPosition", Cat({two, ShortHeader(5, 1), {0x02, 0x00}, kEnd})},
        {"RelativeDistanceZero", Cat({two, ShortHeader(6, 1), {0x00}, kEnd})},
        {"RelativeDistanceBeyondOutput", Cat({two, ShortHeader(6, 1), {0x03}, kEnd})},
        {"RelativeInvertedDistanceZero", Cat({two, LongHeader(7, 1), {0x00}, kEnd})},
        {"RelativeInvertedDistanceBeyondOutput", Cat({two, LongHeader(7, 1), {0x03}, kEnd})},
        {"RelativeCopyAtStart", Cat({ShortHeader(6, 1), {0x01}, kEnd})},
        {"CorruptAfterLongOutput", Cat({LongHeader(1, 1024), {0}, ShortHeader(4, 1), {0x00, 0x04}, kEnd})},
    };
}

TEST(CodecDecode, CorruptStreamsFailAndWriteNothing) {
    for (const CorruptCase& c : CorruptCases()) {
        SCOPED_TRACE(c.name);
        Bytes out(16, 0xCC);
        const DecompressResult r = DecompressBlock(c.stream, c.offset, out.data(), out.size());
        EXPECT_EQ(r.size, 0u);
        // The buffer stays as it was even in CorruptAfterLongOutput, where 1024 good bytes come
        // before the bad copy. A decoder that wrote as it read would have filled all 16 bytes by
        // then.
        EXPECT_EQ(out, Bytes(16, 0xCC));
        EXPECT_TRUE(DecompressToVector(c.stream, c.offset).empty());
    }
}

TEST(CodecDecode, EveryTruncationOfAStreamFails) {
    const Bytes stream = CompressBlock(Patchwork(400, 11, 40));
    // Makes sure that there are enough places to cut for the loop to be worth running; a very
    // short stream would test little.
    ASSERT_GT(stream.size(), 20u);
    // The first cut leaves an empty input and the last one removes only the end mark; cuts in
    // between fall inside headers, operands or literals, or between two commands.
    for (size_t cut = 0; cut < stream.size(); ++cut) {
        const Bytes prefix(stream.begin(), stream.begin() + cut);
        EXPECT_EQ(DecompressBlock(prefix, 0, nullptr, 0).size, 0u) << "cut at " << cut;
    }
}

// ---------------------------------------------------------------------------------------------
// Compression round-trips and is optimal.

TEST(CodecCompress, RejectsEmptyAndOversizedInput) {
    // An empty result means refusal and cannot be taken for a stream, as a stream holds at least
    // its end mark. A block of exactly kCodecMaxSize is accepted, as the full-size tests show.
    EXPECT_TRUE(CompressBlock({}).empty());
    EXPECT_TRUE(CompressBlock(Bytes(kCodecMaxSize + 1, 0)).empty());
}

struct RoundTripCase {
    std::string name;
    // The argument is a size in the test below but a seed in the test of inverted copies, which
    // picks the size itself.
    std::function<Bytes(size_t)> make;
};

TEST(CodecCompress, RoundTripsAtManySizes) {
    const std::vector<RoundTripCase> kinds = {
        {"Random", [](size_t n) { return RandomBytes(n, 7); }},
        {"Zeros", [](size_t n) { return Bytes(n, 0); }},
        {"LevelData", [](size_t n) { return LevelLike(n, 9); }},
        {"TileGraphics", [](size_t n) { return TileGraphicsLike(n, 2); }},
        {"Patchwork", [](size_t n) { return Patchwork(n, 4, 1500); }},
        {"AlternatingInverse",
         [](size_t n) {
             return Cycle({0x00, 0xFF, 0x0F, 0xF0, 0x3C}, n);
         }},
        // Best as relative inverted copies, which stop at 768 bytes.
        {"InvertedEcho", [](size_t n) { return InvertedEcho(n, 100); }},
    };
    // The sizes stand on both sides of the format's limits: 32 and 33 for the one-byte header, 255
    // and 256 for the relative distance, 1024 and 1025 for the longest command.
    for (const RoundTripCase& kind : kinds)
        for (size_t n : {1, 2, 3, 32, 33, 255, 256, 1024, 1025, 5000}) {
            SCOPED_TRACE(kind.name + " " + std::to_string(n));
            const Bytes data = kind.make(n);
            const Bytes stream = CompressBlock(data);
            ASSERT_FALSE(stream.empty());
            EXPECT_EQ(stream.back(), 0xFF);
            const DecompressResult r = DecompressBlock(stream, 0, nullptr, 0);
            // Together with the check of the last byte this shows that the end mark closes the
            // stream: none comes earlier in a header's place, and nothing follows it.
            EXPECT_EQ(r.end, stream.size());
            EXPECT_EQ(Decode(stream), data);
        }
}

TEST(CodecCompress, RoundTripsFullSizeBlocks) {
    // These blocks have the largest size that is accepted, so copies may have to name positions in
    // the whole range of a two-byte address.
    for (const Bytes& data : {RandomBytes(kCodecMaxSize, 8), LevelLike(kCodecMaxSize, 1),
                              TileGraphicsLike(kCodecMaxSize, 6), Patchwork(kCodecMaxSize, 12, 2000)}) {
        const Bytes stream = CompressBlock(data);
        ASSERT_FALSE(stream.empty());
        EXPECT_EQ(Decode(stream), data);
    }
}

// Known best encodings: 64 byte fills of 1024; incompressible data as 1024-byte literals.
TEST(CodecCompress, KnownSizes) {
    // Each fill of 1024 costs two header bytes and the value, and the end mark adds one: 64 * 3 +
    // 1 = 193.
    EXPECT_EQ(CompressBlock(Bytes(kCodecMaxSize, 0)).size(), 64u * 3 + 1);
    // A run of 32 still fits the one-byte header: header, value and end mark.
    EXPECT_EQ(CompressBlock(Bytes(32, 9)).size(), 3u);
    // 256 is over 32 and needs the two-byte header; with the start value and the end mark that
    // makes 4.
    EXPECT_EQ(CompressBlock(Counting(256, 0)).size(), 4u);
    EXPECT_EQ(CompressBlock(Bytes{42}).size(), 3u);
    // Each literal of 1024 costs two header bytes, 1026 in all. This is an upper bound, since
    // chance repeats in the noise may save some bytes.
    EXPECT_LE(CompressBlock(RandomBytes(kCodecMaxSize, 99)).size(), 64u * 1026 + 1);
}

// Level rows and sparse tiles of a full block (what the benchmarks time against zlib) keep the
// sizes of the optimal parse.
TEST(CodecCompress, BenchmarkKindsKeepTheirOptimalSizes) {
    struct SizeCase {
        const char* name;
        Bytes data;
        size_t size;
    };
    const SizeCase cases[] = {
        {"level rows", codec_samples::LevelRows(kCodecMaxSize, 1), 11391},
        {"level rows, seed 2", codec_samples::LevelRows(kCodecMaxSize, 2), 11953},
        {"level rows, $4000", codec_samples::LevelRows(0x4000, 1), 2515},
        {"sparse tiles", codec_samples::SparseTiles(kCodecMaxSize, 1), 34773},
        {"sparse tiles, seed 2", codec_samples::SparseTiles(kCodecMaxSize, 2), 35493},
        {"sparse tiles, $4000", codec_samples::SparseTiles(0x4000, 1), 8889},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = CompressBlock(c.data);
        // Equality works both ways: a larger size means that a cheaper parse was missed, and a
        // smaller one means that the stream or the sample data changed. The decoding check below
        // tells whether the stream still stands for the data.
        EXPECT_EQ(stream.size(), c.size);
        EXPECT_EQ(Decode(stream), c.data);
    }
}

// Reference: prices every command at every length at every position from scratch, with match
// lengths from a quadratic table, and keeps the cheapest parse.
size_t ReferenceSize(const Bytes& d) {
    const size_t n = d.size();
    // cost[i] is the fewest stream bytes that encode d from i to its end, with the end mark
    // included; that is why cost[n] is 1. A literal of one byte is always possible, so each
    // position gets a real price before an earlier one reads it.
    std::vector<size_t> cost(n + 1, SIZE_MAX);
    cost[n] = 1;
    // plain[a] / inverted[a]: how far d[a..] (inverted) matches d[i..], for the current i.
    std::vector<size_t> plain(n + 1, 0), inverted(n + 1, 0);
    // Goes from the end to the start, because the price at i uses the finished prices at i + len.
    // Testing before the decrement lets the unsigned index stop after 0.
    for (size_t i = n; i-- > 0;) {
        // Runs upwards so that plain[a + 1] still holds the value for position i + 1, which is one
        // byte further along both pieces. Going downwards would read values already replaced.
        // Matches may run past i, as overlapping copies do: in A A A A, source 0 matches position
        // 1 for 3 bytes.
        for (size_t a = 0; a < i; ++a) {
            plain[a] = d[a] == d[i] ? plain[a + 1] + 1 : 0;
            inverted[a] = (d[a] ^ 0xFF) == d[i] ? inverted[a + 1] + 1 : 0;
        }
        plain[i] = inverted[i] = 0;
        // The longest run each copy kind reaches from any of its sources.
        size_t longest[8] = {};
        // Commands 4 and 5 name their source by position, so any earlier byte may be the start.
        for (size_t a = 0; a < i; ++a) {
            longest[4] = std::max(longest[4], plain[a]);
            longest[5] = std::max(longest[5], inverted[a]);
        }
        // Commands 6 and 7 have one byte for the distance, so only the last 255 positions count.
        for (size_t dist = 1; dist <= std::min<size_t>(255, i); ++dist) {
            longest[6] = std::max(longest[6], plain[i - dist]);
            longest[7] = std::max(longest[7], inverted[i - dist]);
        }
        // A longer command 7 cannot be written, as its header would begin with the end mark.
        longest[7] = std::min<size_t>(longest[7], 768);
        // Whether the command writes the right byte at i + len - 1 (the shorter lengths being right).
        auto extends = [&](unsigned command, size_t len) {
            const size_t k = len - 1;
            switch (command) {
            case 0:
                return true;
            case 1:
                return d[i + k] == d[i];
            case 2:
                return d[i + k] == d[i + (k & 1)];
            case 3:
                return d[i + k] == static_cast<uint8_t>(d[i] + k);
            default:
                return len <= longest[command];
            }
        };
        // Operand bytes for each command. The entry for command 0 is not used: a literal's body is
        // its own length.
        const size_t operands[8] = {0, 1, 2, 1, 2, 2, 1, 1};
        for (unsigned command = 0; command < 8; ++command)
            for (size_t len = 1; len <= std::min<size_t>(1024, n - i); ++len) {
                // Once a length fails, every longer one would contain the same wrong byte, so the
                // command is finished at this position.
                if (!extends(command, len)) break;
                const size_t header = (command == 7 || len > 32) ? 2 : 1;
                const size_t body = command == 0 ? len : operands[command];
                // For 32 equal bytes the fill costs one header byte, one value and the end mark
                // behind it, 1 + 1 + 1 = 3, the size KnownSizes expects.
                cost[i] = std::min(cost[i], header + body + cost[i + len]);
            }
    }
    return cost[0];
}

Bytes SmallPattern(uint32_t seed) {
    std::mt19937 rng(seed);
    const size_t n = 1 + rng() % 300;
    // The kind follows from the seed, so consecutive seeds go through all four kinds and 240 seeds
    // give 60 inputs of each.
    switch (seed % 4) {
    case 0:
        return Patchwork(n, seed, 40);
    case 1: {
        Bytes b(n);
        // Half of the bytes are 00, a quarter FF and a quarter 01. With 00 and FF being inverses
        // and 01 one more than 00, short runs of nearly every command compete.
        for (uint8_t& v : b)
            v = static_cast<uint8_t>(rng() % 2 ? 0x00 : (rng() % 2 ? 0xFF : 0x01));
        return b;
    }
    case 2:
        return LevelLike(n, seed);
    default:
        return TileGraphicsLike(n, seed);
    }
}

TEST(CodecCompress, NeverLongerThanExhaustiveSearchOnSmallInputs) {
    for (uint32_t seed = 0; seed < 240; ++seed) {
        const Bytes data = SmallPattern(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", size " + std::to_string(data.size()));
        const Bytes stream = CompressBlock(data);
        ASSERT_FALSE(stream.empty());
        // The sizes must be equal: a longer stream misses a cheaper parse, and a shorter one would
        // mean that the two disagree about what the format costs.
        EXPECT_EQ(stream.size(), ReferenceSize(data));
        EXPECT_EQ(Decode(stream), data);
    }
}

// Long segments reach the length limits: 32/33, 768 for command 7 and 1024.
TEST(CodecCompress, NeverLongerThanExhaustiveSearchWithLongRuns) {
    for (uint32_t seed = 0; seed < 3; ++seed) {
        // Segments of up to 1400 bytes pass the longest command, and 2500 bytes keep the quadratic
        // reference affordable.
        const Bytes data = Patchwork(2500, 100 + seed, 1400);
        SCOPED_TRACE(seed);
        const Bytes stream = CompressBlock(data);
        ASSERT_FALSE(stream.empty());
        EXPECT_EQ(stream.size(), ReferenceSize(data));
        EXPECT_EQ(Decode(stream), data);
    }
}

// Random bytes with inverted pieces of what came before, near (command 7 from 33 bytes on) and
// far: inverted copies among few other matches.
Bytes RandomWithInvertedPieces(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    // The first bytes are noise so that the inverted pieces have something to refer to from the
    // start.
    Bytes out = RandomBytes(40, seed);
    while (out.size() < size) {
        const size_t n = 3 + rng() % 60;
        if (rng() % 2 == 0) {
            for (size_t k = 0; k < n; ++k)
                out.push_back(static_cast<uint8_t>(rng()));
            continue;
        }
        // A reach of 250 stays within the one-byte distance of command 7; the other choice reaches
        // back to the first byte, where command 5 is needed.
        const size_t reach = rng() % 2 ? 250 : out.size();
        // The distance is between 1 and the reach. A piece longer than its distance reads bytes it
        // has just added and so alternates between a value and its inverse.
        const size_t from = out.size() - 1 - rng() % std::min(out.size(), reach);
        for (size_t k = 0; k < n; ++k)
            out.push_back(out[from + k] ^ 0xFF);
    }
    out.resize(size);
    return out;
}

// Inverted copies where they are rare and where they are everywhere.
TEST(CodecCompress, InvertedCopiesKeepTheExhaustiveSearchsSize) {
    const std::vector<RoundTripCase> kinds = {
        {"RandomWithInvertedPieces", [](size_t seed) { return RandomWithInvertedPieces(700, seed); }},
        {"InvertedEcho", [](size_t seed) { return InvertedEcho(500 + seed, 60 + seed); }},
    };
    for (const RoundTripCase& kind : kinds)
        for (size_t seed = 0; seed < 4; ++seed) {
            SCOPED_TRACE(kind.name + " " + std::to_string(seed));
            const Bytes data = kind.make(seed);
            const Bytes stream = CompressBlock(data);
            ASSERT_FALSE(stream.empty());
            EXPECT_EQ(stream.size(), ReferenceSize(data));
            EXPECT_EQ(Decode(stream), data);
        }
}

// Runs of the three fills, of every short length and in a random order, side by side.
Bytes FillRunsOfEveryLength(uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out;
    for (int runs = 0; runs < 200; ++runs) {
        // Lengths of 1 to 70 cross the limit of 32, where a header grows from one byte to two.
        const size_t length = 1 + rng() % 70;
        const uint32_t kind = rng() % 3;
        const uint8_t b = static_cast<uint8_t>(rng());
        for (size_t i = 0; i < length; ++i) {
            // b and b ^ $5A always differ, so the word run can never turn into a byte run by
            // chance.
            const uint8_t word = i % 2 == 0 ? b : static_cast<uint8_t>(b ^ 0x5A);
            out.push_back(kind == 0 ? b : kind == 1 ? static_cast<uint8_t>(b + i) : word);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Golden streams: the encoder's choices (which source a copy names, which of two equally short
// parses it writes) are fixed. Any change to how it searches must give the same bytes.

using codec_samples::Fnv1a;
using codec_samples::kFnvStart;

// Digest of the streams of a group of inputs, each preceded by its length.
uint64_t StreamsDigest(const std::vector<Bytes>& inputs) {
    uint64_t h = kFnvStart;
    for (const Bytes& data : inputs) {
        const Bytes stream = CompressBlock(data);
        // The length goes into the digest before the stream, so that moving a byte from the end of
        // one stream to the start of the next changes the result. Three bytes are needed because
        // noise of 65536 bytes can give a stream longer than 65535.
        const size_t size = stream.size();
        h = Fnv1a(h, Bytes{static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                           static_cast<uint8_t>(size >> 16)});
        h = Fnv1a(h, stream);
    }
    return h;
}

// One named set of inputs with the two digests expected of it. The inputs are left empty in the
// table and filled in by GoldenGroups.
struct GoldenGroup {
    std::string name;
    std::vector<Bytes> inputs;
    uint64_t inputsDigest; // of the generated inputs, so a change there is told from one in the codec
    uint64_t streamsDigest;
};

std::vector<GoldenGroup> GoldenGroups() {
    // The code below fills these entries by index, 0 to 16, so a new group belongs at the end; one
    // put in the middle would shift the inputs under the wrong names and digests.
    std::vector<GoldenGroup> groups = {
        {"Random", {}, 0x3f7ca9d9b6493480ull, 0xc4e8efd730eda534ull},
        {"Zeros", {}, 0xffe3913a103b8687ull, 0xd8e2df7a89e54910ull},
        {"LevelData", {}, 0x8283085af342e4aaull, 0x68ff47f2dc11d759ull},
        {"TileGraphics", {}, 0xd7c0cdd7c4c4426aull, 0x6782b8554a0aac7full},
        {"Patchwork", {}, 0xeedcadb7883aedddull, 0xe0b6c4afa793cd06ull},
        {"AlternatingInverse", {}, 0xfdd514e748700bb5ull, 0x9cefbbf97c5491b0ull},
        {"InvertedEcho", {}, 0x50f7e76dbb6a4890ull, 0xadcfdfbf9a06dc80ull},
        {"FullSize", {}, 0xf81089a2517e8e04ull, 0x2c3e3f3f284333bbull},
        {"SmallPatterns", {}, 0x07377f540ce75ba5ull, 0x4141f43645f27c01ull},
        {"LongRuns", {}, 0x391a82226c99b836ull, 0xe5498f772e95c82dull},
        {"LevelRowsAndSparseTiles", {}, 0xcfe0827ea81c0432ull, 0xd693fe061a5f3f89ull},
        {"WordsAmidNoise", {}, 0x337bed4a9b963dc3ull, 0xae0b256ff4b2c6d8ull},
        {"NoiseWithLongEchoes", {}, 0x2fbd968c2e13373aull, 0x6c88df5f442b41fbull},
        {"FillsAroundAChunk", {}, 0xba1320de807b4c67ull, 0x9174a5ae9c1e24ebull},
        {"DenseTilesAndText", {}, 0x2248671b18528eb2ull, 0x2440d484bcfdf003ull},
        {"OneFillAndFillRuns", {}, 0x62268b04811ecebfull, 0xd5178ed8f3e64fe1ull},
        {"OneFillOfEveryLength", {}, 0x905ab00ddf77aa30ull, 0x70956e2588e683acull},
    };
    // The same sizes, seeds and kinds as in RoundTripsAtManySizes, so these streams are also
    // checked there for decoding to their data. The order of the inputs matters, as each digest
    // runs on from one to the next.
    for (size_t n : {1, 2, 3, 32, 33, 255, 256, 1024, 1025, 5000}) {
        groups[0].inputs.push_back(RandomBytes(n, 7));
        groups[1].inputs.push_back(Bytes(n, 0));
        groups[2].inputs.push_back(LevelLike(n, 9));
        groups[3].inputs.push_back(TileGraphicsLike(n, 2));
        groups[4].inputs.push_back(Patchwork(n, 4, 1500));
        groups[5].inputs.push_back(Cycle({0x00, 0xFF, 0x0F, 0xF0, 0x3C}, n));
        groups[6].inputs.push_back(InvertedEcho(n, 100));
    }
    groups[7].inputs = {RandomBytes(kCodecMaxSize, 8), LevelLike(kCodecMaxSize, 1),
                        TileGraphicsLike(kCodecMaxSize, 6), Patchwork(kCodecMaxSize, 12, 2000),
                        codec_samples::LevelLike(kCodecMaxSize, 1, 40)};
    // These are the inputs compared with the exhaustive search. That test fixes only their size;
    // the digest also fixes which of several equally short streams is written.
    for (uint32_t seed = 0; seed < 240; ++seed)
        groups[8].inputs.push_back(SmallPattern(seed));
    for (uint32_t seed = 0; seed < 3; ++seed)
        groups[9].inputs.push_back(Patchwork(2500, 100 + seed, 1400));
    for (size_t n : {1, 33, 1000, 5000, 0x10000}) {
        groups[10].inputs.push_back(codec_samples::LevelRows(n, 3));
        groups[10].inputs.push_back(codec_samples::SparseTiles(n, 3));
    }
    for (size_t n : {40, 300, 2000, 6000, 20000, 0x10000})
        for (uint32_t seed : {1u, 2u})
            groups[11].inputs.push_back(WordsAmidNoise(n, seed));
    // All sizes are above 3000, below which the generator makes no echoes and only plain noise
    // would be left.
    for (size_t n : {6000, 30000, 0x10000})
        groups[12].inputs.push_back(NoiseWithLongEchoes(n, 5));
    for (size_t n : {1030, 3000, 9000, 0x10000})
        for (uint32_t seed : {1u, 2u})
            groups[13].inputs.push_back(FillsAroundAChunk(n, seed));
    for (size_t n : {1000, 5000, 0x10000}) {
        groups[14].inputs.push_back(codec_samples::DenseTiles(n, 4));
        groups[14].inputs.push_back(codec_samples::TextLike(n, 4));
    }
    // Blocks that are one byte or increasing fill throughout, or all but a few bytes at one end.
    for (size_t n : {1, 2, 9, 10, 17, 1023, 1024, 1025, 2049, 0x10000}) {
        // Starting at $F0, the count wraps after 16 bytes, so all but the shortest inputs also
        // cover the step from FF to 00.
        groups[15].inputs.push_back(Counting(n, 0xF0));
        groups[15].inputs.push_back(Repeat(n, 0xA5));
    }
    for (size_t few : {1, 2, 3, 7, 40}) {
        // The fill comes first and the noise last here, and the other way round in the next line,
        // so a search that treats a whole-block fill specially is tested with the exception at
        // either end.
        groups[15].inputs.push_back(Cat({Repeat(5000 - few, 0x3C), RandomBytes(few, 11)}));
        groups[15].inputs.push_back(Cat({RandomBytes(few, 12), Counting(5000 - few, 0x80)}));
    }
    for (uint32_t seed : {1u, 2u, 3u})
        groups[15].inputs.push_back(FillRunsOfEveryLength(seed));
    // Every length through the first three chunks of the longest length, and the longest blocks.
    for (size_t n = 1; n <= 3200; ++n) {
        groups[16].inputs.push_back(Repeat(n, 0xC3));
        // The start value changes with the length, so the wrap from FF to 00 falls at different
        // places in the chunks.
        groups[16].inputs.push_back(Counting(n, static_cast<uint8_t>(n)));
    }
    // Taking away 1024 or 2048 leaves a whole number of longest commands, 63 or 62. The
    // neighbouring values leave a rest of one byte or make the last command one byte short.
    for (size_t less : {0, 1, 31, 32, 33, 1023, 1024, 1025, 2047, 2048, 2049}) {
        groups[16].inputs.push_back(Repeat(kCodecMaxSize - less, 0x00));
        groups[16].inputs.push_back(Counting(kCodecMaxSize - less, 0xFF));
    }
    return groups;
}

// The generated inputs are the same in every build (no draws whose order the compiler picks).
TEST(CodecGolden, TestInputsAreUnchanged) {
    for (const GoldenGroup& group : GoldenGroups()) {
        // The digest covers the bytes of the group's inputs one after another, without their
        // lengths. When this test fails, the data changed, and a failure of the stream digests for
        // that group says nothing about the encoder.
        uint64_t digest = kFnvStart;
        for (const Bytes& data : group.inputs)
            digest = Fnv1a(digest, data);
        EXPECT_EQ(digest, group.inputsDigest) << group.name << std::hex << " 0x" << digest;
    }
}

TEST(CodecGolden, StreamsOfTheTestInputsAreUnchanged) {
    for (const GoldenGroup& group : GoldenGroups()) {
        const uint64_t digest = StreamsDigest(group.inputs);
        // The message prints the digest found in hexadecimal, in the form used in the table. With
        // the input digests matching, a difference here means that the encoder writes other bytes,
        // even if they decode correctly and are just as short.
        EXPECT_EQ(digest, group.streamsDigest) << group.name << std::hex << " 0x" << digest;
    }
}

} // namespace
