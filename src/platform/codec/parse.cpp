// The cheapest chunks for a block and their bytes in the stream.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/codec/parse.h"

namespace codec {

namespace {

constexpr uint32_t kLongFirst = kShortMaxLength + 1;

// The cheaper of a fill's two headers at `count` positions, from the prices kShortMaxLength and
// kLongMaxLength positions later (a tie goes to the short header). Each position's price depends
// on none of the others' when count <= kShortMaxLength: the compiler vectorises the loop.
CODEC_ALWAYS_INLINE void PriceFills(uint32_t* __restrict cost, const uint32_t* __restrict shortEnd,
                                    const uint32_t* __restrict longEnd, Choice* choice, uint32_t count) {
    // The choices as 16-bit words, so that they are stored as the prices are.
    using ChoiceWord = uint16_t;
    static_assert(sizeof(Choice) == sizeof(ChoiceWord));
    const ChoiceWord shortChoice = std::bit_cast<ChoiceWord>(Choice{ChunkKind::kOneOperand, kShortMaxLength});
    const ChoiceWord longChoice = std::bit_cast<ChoiceWord>(Choice{ChunkKind::kOneOperand, kLongMaxLength});
    ChoiceWord chosen[kShortMaxLength];
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t shortPrice = 2 + shortEnd[k];
        const uint32_t longPrice = 3 + longEnd[k];
        const bool longer = longPrice < shortPrice;
        cost[k] = longer ? longPrice : shortPrice;
        chosen[k] = longer ? longChoice : shortChoice;
    }
    std::memcpy(choice, chosen, count * sizeof(Choice));
}

// The positions [from, to) where a fill reaches a whole chunk's length, each priced and chosen
// once those after it are. One operand byte wins there: every other chunk reaches no further for
// no less, so only its two headers are weighed. The literal runs of the positions before the
// stretch end no further than from + kLongMaxLength - 1: only prices below that are kept, and
// above it the positions are priced kShortMaxLength at a time.
CODEC_NEVER_INLINE void ParseCoveredStretch(uint32_t from, uint32_t to, uint32_t n, ParseScratch& w) {
    uint32_t* cost = w.cost.data();
    Choice* choice = w.choice.data();
    const uint32_t kept = from + kLongMaxLength;
    if (to >= kept) {
        w.nearLiteral.Clear();
        w.farLiteral.Clear();
    }
    uint32_t top = to;
    for (const uint32_t unkept = kept - 1; top >= unkept + kShortMaxLength; top -= kShortMaxLength) {
        const uint32_t at = top - kShortMaxLength;
        PriceFills(cost + at, cost + at + kShortMaxLength, cost + at + kLongMaxLength, choice + at,
                   kShortMaxLength);
    }
    if (top >= kept) {
        const uint32_t at = kept - 1;
        PriceFills(cost + at, cost + at + kShortMaxLength, cost + at + kLongMaxLength, choice + at, top - at);
        top = at;
    }
    for (uint32_t i = top; i-- > from;) {
        const uint32_t literal = std::min<uint32_t>(n - i, kLongMaxLength);
        if (i + 1 < kept) {
            w.nearLiteral.Push(i + 1, i + 1 + cost[i + 1]);
            w.nearLiteral.Min(i + std::min<uint32_t>(literal, kShortMaxLength));
        }
        if (i + kLongFirst < kept && i + kLongFirst <= n) {
            w.farLiteral.Push(i + kLongFirst, i + kLongFirst + cost[i + kLongFirst]);
            if (literal >= kLongFirst) w.farLiteral.Min(i + literal);
        }
        const uint32_t shortPrice = 2 + cost[i + kShortMaxLength];
        const uint32_t longPrice = 3 + cost[i + kLongMaxLength];
        const bool longer = longPrice < shortPrice;
        cost[i] = longer ? longPrice : shortPrice;
        choice[i] = {ChunkKind::kOneOperand,
                     static_cast<uint16_t>(longer ? kLongMaxLength : kShortMaxLength)};
    }
}

// Positions [from, to), none covered by a whole-length fill, priced and chosen from the top.
// The runs and the sliding minima are read through locals of their own, so that the prices and
// choices written in the loop cannot be taken to change them.
void ParseUncovered(const Runs& runs, uint32_t from, uint32_t to, ParseScratch& w) {
    const uint32_t n = static_cast<uint32_t>(w.choice.size());
    uint32_t* cost = w.cost.data();
    Choice* choice = w.choice.data();
    const uint32_t* c = cost;
    SlidingMin::Window nearLiteral = w.nearLiteral.window();
    SlidingMin::Window farLiteral = w.farLiteral.window();
    const uint16_t* byteFill = runs.byteFill.data();
    const uint16_t* increasing = runs.increasing.data();
    const uint16_t* relative = runs.relative.length.data();
    const uint16_t* wordFill = runs.wordFill.data();
    const uint16_t* copy = runs.copy.length.data();
    const uint16_t* inverted = runs.inverted.length.data();
    const uint16_t* relativeInverted = runs.relativeInverted.length.data();
    for (uint32_t i = to; i-- > from;) {
        nearLiteral.Push(i + 1, i + 1 + c[i + 1]);
        if (i + kLongFirst <= n) farLiteral.Push(i + kLongFirst, i + kLongFirst + c[i + kLongFirst]);
        // The kind above the length: the choice is taken without a branch, since which offer is
        // cheapest follows no pattern a branch predicts.
        uint32_t best = UINT32_MAX;
        uint32_t pick = 0;
        auto offer = [&](uint32_t price, ChunkKind kind, uint32_t end) {
            const uint32_t candidate = static_cast<uint32_t>(kind) << 16 | (end - i);
            const bool cheaper = price < best;
            pick = cheaper ? candidate : pick;
            best = cheaper ? price : best;
        };
        // The one-byte header reaches 32 bytes, the two-byte one all the run.
        auto offerRun = [&](uint32_t longest, uint32_t operandBytes, ChunkKind kind) {
            const uint32_t shortEnd = i + std::min<uint32_t>(longest, kShortMaxLength);
            offer(1 + operandBytes + c[shortEnd], kind, shortEnd);
            if (longest >= kLongFirst) offer(2 + operandBytes + c[i + longest], kind, i + longest);
        };

        const uint32_t oneOperand = std::max({byteFill[i], increasing[i], relative[i]});
        const uint32_t twoOperands = std::max({wordFill[i], copy[i], inverted[i]});
        const uint32_t seventh = std::min<uint32_t>(relativeInverted[i], kRelativeInvertedMaxLength);
        offerRun(oneOperand, 1, ChunkKind::kOneOperand);
        offerRun(twoOperands, 2, ChunkKind::kTwoOperands);
        // Command 7 has only the two-byte header; its shorter runs are covered by command 5.
        if (seventh > oneOperand && seventh >= kLongFirst)
            offer(2 + 1 + c[i + seventh], ChunkKind::kOneOperand, i + seventh);

        const uint32_t literal = std::min<uint32_t>(n - i, kLongMaxLength);
        const SlidingMin::Entry s = nearLiteral.Min(i + std::min<uint32_t>(literal, kShortMaxLength));
        offer(1 + s.value - i, ChunkKind::kLiteral, s.pos);
        if (literal >= kLongFirst) {
            const SlidingMin::Entry l = farLiteral.Min(i + literal);
            offer(2 + l.value - i, ChunkKind::kLiteral, l.pos);
        }
        cost[i] = best;
        choice[i] = {static_cast<ChunkKind>(pick >> 16), static_cast<uint16_t>(pick)};
    }
    w.nearLiteral.window() = nearLiteral;
    w.farLiteral.window() = farLiteral;
}

// The lowest position of the stretch down from `to` whose positions are all covered by a
// whole-length fill, or all not. Sixteen positions at a time, each test without an early exit:
// runs are capped at kLongMaxLength, a power of two, so a fill covers a position exactly where
// the bit of kLongMaxLength is set in its byte or increasing run.
template <bool kCovered> uint32_t StretchFrom(const Runs& runs, uint32_t to) {
    static_assert(std::has_single_bit(kLongMaxLength));
    constexpr uint32_t kGroup = 16;
    const uint16_t* byteFill = runs.byteFill.data();
    const uint16_t* increasing = runs.increasing.data();
    uint32_t from = to;
    while (from >= kGroup) {
        const uint16_t* b = byteFill + (from - kGroup);
        const uint16_t* u = increasing + (from - kGroup);
        uint16_t all = UINT16_MAX, any = 0;
        for (uint32_t k = 0; k < kGroup; ++k) {
            all &= b[k] | u[k];
            any |= b[k] | u[k];
        }
        if ((kCovered ? all & kLongMaxLength : ~any & kLongMaxLength) == 0) break;
        from -= kGroup;
    }
    while (from > 0 && CoveredByFill(runs, from - 1) == kCovered)
        --from;
    return from;
}

} // namespace

// The cheapest encoding of data[i..] costs no less than that of data[i+1..]: the first chunk of
// the one, started a byte later (the next source byte, the fill's next value, a literal's rest),
// encodes the other for no more. So a chunk of a command that reaches up to j ends best at j,
// and only literal runs need the cheapest end over a range.
void ParseOptimally(std::span<const uint8_t> data, const Runs& runs, ParseScratch& w) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    Vec<uint32_t>& cost = w.cost;
    Vec<Choice>& choice = w.choice;
    cost.resize(n + 1);
    choice.resize(n);
    cost[n] = 1; // the end mark
    // j + cost[j] over j >= i+1 and over j >= i+33 (two-byte headers): the price of a literal run
    // ending at j.
    w.nearLiteral.Clear();
    w.farLiteral.Clear();
    // Down to the next stretch that whole-length fills cover, then the stretch.
    for (uint32_t top = n; top > 0;) {
        const uint32_t bottom = StretchFrom<false>(runs, top);
        ParseUncovered(runs, bottom, top, w);
        if (bottom == 0) break;
        const uint32_t from = StretchFrom<true>(runs, bottom);
        ParseCoveredStretch(from, bottom, n, w);
        top = from;
    }
}

// ---------------------------------------------------------------------------------------------
// Stream writing

namespace {

template <typename Bytes> void PutHeader(Bytes& out, unsigned command, size_t length) {
    const size_t l = length - 1;
    if (length <= kShortMaxLength && command != kRelativeInvertedCopy) {
        out.push_back(static_cast<uint8_t>(command << 5 | l));
    } else {
        out.push_back(static_cast<uint8_t>(kLongHeaderTag | command << 2 | l >> 8));
        out.push_back(static_cast<uint8_t>(l & 0xFF));
    }
}

} // namespace

void PutChunk(Vec<uint8_t>& out, std::span<const uint8_t> data, const Runs& runs, size_t i, Choice c) {
    const size_t len = c.length;
    switch (c.kind) {
    case ChunkKind::kLiteral:
        PutHeader(out, kLiteral, len);
        out.insert(out.end(), data.begin() + i, data.begin() + i + len);
        return;
    case ChunkKind::kOneOperand:
        if (runs.byteFill[i] >= len) {
            PutHeader(out, kByteFill, len);
            out.push_back(data[i]);
        } else if (runs.increasing[i] >= len) {
            PutHeader(out, kIncreasingFill, len);
            out.push_back(data[i]);
        } else if (runs.relative.length[i] >= len) {
            PutHeader(out, kRelativeCopy, len);
            out.push_back(static_cast<uint8_t>(runs.relative.source[i]));
        } else {
            PutHeader(out, kRelativeInvertedCopy, len);
            out.push_back(static_cast<uint8_t>(runs.relativeInverted.source[i]));
        }
        return;
    case ChunkKind::kTwoOperands: {
        if (runs.wordFill[i] >= len) {
            PutHeader(out, kWordFill, len);
            out.push_back(data[i]);
            out.push_back(len > 1 ? data[i + 1] : 0);
            return;
        }
        const bool plain = runs.copy.length[i] >= len;
        const uint16_t source = plain ? runs.copy.source[i] : runs.inverted.source[i];
        PutHeader(out, plain ? kCopy : kInvertedCopy, len);
        out.push_back(static_cast<uint8_t>(source & 0xFF));
        out.push_back(static_cast<uint8_t>(source >> 8));
        return;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// A block that is one fill throughout

namespace {

// The price of the cheapest rest of a one-fill block by the bytes left, r, below 3 x 1024. The
// parse prices such a block by r alone: at every position the byte or increasing fill reaches
// min(r, kLongMaxLength) and nothing else reaches further (no copy is longer, a word fill of a
// byte fill is as long for a byte more, one of an increasing fill two bytes long). Below
// kLongMaxLength bytes left the parse weighs every chunk: one fill chunk to the block's end
// (a byte and a header, and the end mark: 3 up to kShortMaxLength bytes, 4 above) is never
// beaten, since the cheapest rest costs no less where it starts earlier and every other chunk
// costs as much or more for no more bytes (a tie goes to the fill, offered first). From
// kLongMaxLength on, a fill covers a whole chunk's length and the parse weighs its two headers.
constexpr size_t kOneFillTable = 3 * kLongMaxLength;
constexpr std::array<uint8_t, kOneFillTable> kOneFillCost = [] {
    std::array<uint8_t, kOneFillTable> cost{};
    cost[0] = 1;
    for (size_t r = 1; r < kOneFillTable; ++r) {
        if (r < kLongMaxLength)
            cost[r] = r <= kShortMaxLength ? 3 : 4;
        else
            cost[r] =
                static_cast<uint8_t>(std::min(2 + cost[r - kShortMaxLength], 3 + cost[r - kLongMaxLength]));
    }
    return cost;
}();

// From 2 x 1024 bytes left on, a rest costs 3 more than the one 1024 bytes shorter, and chooses
// as it does. The table shows it for 1024 rests in a row from 2 x 1024 on; where it holds for
// the 1024 rests below one, that one's two prices (of the rests 32 and 1024 bytes shorter) are
// those of the rest 1024 bytes shorter plus 3, so it holds there too, and so on for every rest.
constexpr bool OneFillCostRepeats() {
    for (size_t r = 2 * kLongMaxLength; r < kOneFillTable; ++r)
        if (kOneFillCost[r] != kOneFillCost[r - kLongMaxLength] + 3) return false;
    return true;
}
static_assert(OneFillCostRepeats());

uint32_t OneFillCost(size_t r) {
    if (r < 2 * kLongMaxLength) return kOneFillCost[r];
    const size_t periods = (r - kLongMaxLength) / kLongMaxLength;
    return kOneFillCost[r - periods * kLongMaxLength] + 3 * static_cast<uint32_t>(periods);
}

} // namespace

std::vector<uint8_t> OneFillStream(std::span<const uint8_t> data) {
    const size_t n = data.size();
    const bool byteFill = n < 2 || data[1] == data[0];
    std::vector<uint8_t> out;
    // About a header and a byte for each longest chunk.
    out.reserve(3 * (n / kLongMaxLength) + 64);
    for (size_t i = 0; i < n;) {
        const size_t r = n - i;
        // Where the fill covers a whole chunk's length the longer header wins only when cheaper,
        // as in the parse; below, one chunk reaches the end.
        size_t length = r;
        if (r >= kLongMaxLength)
            length = 3 + OneFillCost(r - kLongMaxLength) < 2 + OneFillCost(r - kShortMaxLength)
                         ? kLongMaxLength
                         : kShortMaxLength;
        // As PutChunk writes a one-operand chunk: the byte fill first, which a single byte of an
        // increasing fill also is.
        PutHeader(out, byteFill || length == 1 ? kByteFill : kIncreasingFill, length);
        out.push_back(data[i]);
        i += length;
    }
    out.push_back(kEndMark);
    return out;
}

} // namespace codec
