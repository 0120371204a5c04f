// Copies found by chains of earlier positions with the same first bytes, where those are few.
#include "platform/codec/copy_chains.h"

#include <algorithm>
#include <cstring>

#include "platform/codec/common_length.h"
#include "platform/codec/format.h"
#include "platform/codec/runs.h"

namespace codec {

namespace {

// Whether data[a..] sorts before data[b..] where the suffix array orders them (the end of the
// data after every byte), given that they agree on their first `from` bytes. Each 8-byte step
// compared is taken from `budget`.
bool SuffixBefore(const uint8_t* d, size_t n, size_t a, size_t b, size_t from, size_t& budget) {
    size_t k = from;
    const size_t common = n - std::max(a, b);
    while (k + 8 <= common) {
        uint64_t x, y;
        std::memcpy(&x, d + a + k, 8);
        std::memcpy(&y, d + b + k, 8);
        if (x != y) break;
        k += 8;
        budget -= std::min<size_t>(budget, 1);
    }
    while (k < common && d[a + k] == d[b + k])
        ++k;
    // The suffix that ends first meets the separator, above every byte.
    if (k == common) return a < b;
    return d[a + k] < d[b + k];
}

// The best source on one side of a position in rank order: the longest common prefix, and of
// those as long the one nearest in rank (the largest suffix below, the smallest above).
struct SideBest {
    uint16_t length = 0;
    uint16_t source = kNoSource;
};

// Offers source p, sharing `length` bytes (capped) with the position, to the side of it that p
// lies on in rank order.
struct SideOffer {
    const uint8_t* d;
    size_t n;
    size_t& budget;
    void operator()(SideBest& below, SideBest& above, size_t i, size_t p, size_t length, size_t limit) const {
        const bool isBelow =
            length < limit ? d[p + length] < d[i + length] : SuffixBefore(d, n, p, i, length, budget);
        SideBest& side = isBelow ? below : above;
        if (length > side.length || side.source == kNoSource) {
            side = {static_cast<uint16_t>(length), static_cast<uint16_t>(p)};
            return;
        }
        if (length < side.length) return;
        // As long as the best so far: the nearer in rank wins (the larger suffix below the
        // position, the smaller above it).
        const bool nearer = isBelow ? SuffixBefore(d, n, side.source, p, length, budget)
                                    : SuffixBefore(d, n, p, side.source, length, budget);
        if (nearer) side.source = static_cast<uint16_t>(p);
    }
};

// The pairs' heads: few enough to stay near the processor, many enough that few positions of
// other pairs lie within reach in a chain.
constexpr size_t kPairHeadBits = 12;

} // namespace

bool FindInvertedCopiesByTriples(std::span<const uint8_t> data, Scratch& w, TripleChains& chains) {
    const size_t n = data.size();
    Runs& out = w.runs;
    // The last two positions start no triple.
    for (size_t i = n < 2 ? 0 : n - 2; i < n; ++i) {
        out.inverted.Set(i, 0, 0);
        out.relativeInverted.Set(i, 0, 0);
    }
    if (n < 3) return true;
    constexpr uint16_t kEnd = TripleChains::kEnd;
    Vec<uint32_t>& buckets = chains.buckets;
    buckets.assign(TripleChains::kBuckets, kEnd);
    Vec<uint32_t>& links = chains.links;
    links.resize(n - 2);
    Vec<uint8_t>& summary = chains.summary;
    summary.assign(TripleChains::kBuckets, 0);
    Vec<uint8_t>& passes = chains.passes;
    passes.resize(n - 2);
    const uint8_t* d = data.data();
    // Sources visited and 8-byte steps compared.
    size_t budget = 4 * n;
    size_t plainVisits = 0;
    for (size_t i = 0; i + 3 <= n; ++i) {
        const uint32_t own = TripleChains::Key(d, i);
        const uint32_t wanted = TripleChains::Hash(own ^ 0xFFFFFF);
        const uint16_t wantedTag = TripleChains::Tag(wanted);
        uint16_t length = 0, source = 0, nearLength = 0, nearSource = 0;
        const uint32_t wantedBucket = TripleChains::Bucket(wanted);
        if ((summary[wantedBucket] & TripleChains::SummaryBit(wanted)) == 0) {
            // No position of the bucket starts with the triple: the walk would pass by them all.
            const size_t passed = buckets[wantedBucket] >> 16;
            if (budget < passed) return false;
            budget -= passed;
        } else {
            // Latest first, so the nearest source comes first.
            for (uint16_t s = static_cast<uint16_t>(buckets[wantedBucket]); s != kEnd;) {
                if (budget == 0) return false;
                --budget;
                const uint32_t link = links[s];
                const size_t from = s;
                s = static_cast<uint16_t>(link);
                if (link >> 16 != wantedTag) continue;
                const size_t common = CommonLength(d, n, i, from, 3, ~uint64_t{0});
                budget -= std::min(budget, common / 8);
                if (common > length) {
                    length = static_cast<uint16_t>(common);
                    source = static_cast<uint16_t>(from);
                }
                if (i - from <= kMaxDistance && common > nearLength) {
                    nearLength = static_cast<uint16_t>(common);
                    nearSource = static_cast<uint16_t>(i - from);
                }
            }
        }
        out.inverted.Set(i, length, source);
        out.relativeInverted.Set(i, nearLength, nearSource);
        const uint32_t hash = TripleChains::Hash(own);
        uint32_t& bucket = buckets[TripleChains::Bucket(hash)];
        const uint32_t count = bucket >> 16;
        links[i] = uint32_t{TripleChains::Tag(hash)} << 16 | (bucket & kEnd);
        bucket = (count + 1) << 16 | static_cast<uint32_t>(i);
        uint8_t& bits = summary[TripleChains::Bucket(hash)];
        const uint8_t bit = TripleChains::SummaryBit(hash);
        passes[i] = (bits & bit) != 0 || count >= TripleChains::kWalk ? TripleChains::kWalk
                                                                      : static_cast<uint8_t>(count);
        bits |= bit;
        // The plain copies' search visits the earlier positions of the bucket where no fill covers
        // the position.
        plainVisits += FillReachesFurthest(out, i, n) ? 0 : count;
    }
    chains.plainVisits = plainVisits;
    return true;
}

bool FindCopiesByChains(std::span<const uint8_t> data, Scratch& w, TripleChains& chains) {
    const size_t n = data.size();
    if (n < 3 || chains.plainVisits > 3 * n) return false;
    Runs& out = w.runs;
    const uint8_t* d = data.data();
    constexpr uint16_t kEnd = TripleChains::kEnd;
    const uint32_t* links = chains.links.data();
    // Earlier positions by their first two bytes, within a relative copy's reach: a small table
    // of heads by a hash of the pair, and each position's latest earlier one of its head, in the
    // buckets' memory, which is not read again. Positions of other pairs in a chain are passed by.
    const auto pair = [d](size_t i) { return static_cast<uint32_t>(d[i] | d[i + 1] << 8); };
    const auto pairHeadOf = [](uint32_t p) { return (p * 0x9E3779B1u) >> (32 - kPairHeadBits); };
    uint16_t pairHead[size_t{1} << kPairHeadBits];
    std::fill_n(pairHead, size_t{1} << kPairHeadBits, kEnd);
    uint32_t* pairPrevious = chains.buckets.data();
    // Sources visited and 8-byte steps compared.
    size_t budget = 8 * n;
    const SideOffer offer{d, n, budget};
    for (size_t i = 0; i < n; ++i) {
        const size_t fills = std::max(out.byteFill[i], out.increasing[i]);
        SideBest below, above, nearBelow, nearAbove;
        if (i + 2 <= n && !FillReachesFurthest(out, i, n)) {
            const size_t limit = std::min(n - i, kLongMaxLength);
            if (i + 3 <= n && chains.passes[i] != TripleChains::kWalk) {
                // No earlier position starts with the triple: the walk would pass by them all.
                const size_t passed = chains.passes[i];
                if (budget < passed) return false;
                budget -= passed;
            } else if (i + 3 <= n) {
                const uint32_t own = links[i];
                for (uint16_t s = static_cast<uint16_t>(own); s != kEnd;) {
                    if (budget == 0) return false;
                    --budget;
                    const uint32_t link = links[s];
                    const size_t from = s;
                    s = static_cast<uint16_t>(link);
                    if (link >> 16 != own >> 16) continue;
                    const size_t length = CommonLength(d, n, i, from, 3, 0);
                    budget -= std::min(budget, length / 8);
                    offer(below, above, i, from, length, limit);
                }
            }
            // Latest first: the walk ends at the first source out of a relative copy's reach.
            const uint32_t own = pair(i);
            for (size_t s = pairHead[pairHeadOf(own)]; s != kEnd && i - s <= kMaxDistance;
                 s = pairPrevious[s]) {
                if (pair(s) != own) continue;
                if (budget == 0) return false;
                --budget;
                const size_t length = CommonLength(d, n, i, s, 2, 0);
                budget -= std::min(budget, length / 8);
                offer(nearBelow, nearAbove, i, s, length, limit);
            }
        }
        // The source below wins a tie.
        const SideBest& far = below.length >= above.length ? below : above;
        if (far.length >= 3)
            out.copy.Set(i, far.length, far.source);
        else
            out.copy.Set(i, 0, 0);
        const SideBest& near = nearBelow.length >= nearAbove.length ? nearBelow : nearAbove;
        if (near.length > fills)
            out.relative.Set(i, near.length, static_cast<uint16_t>(i - near.source));
        else
            out.relative.Set(i, 0, 0);
        if (i + 2 <= n) {
            uint16_t& head = pairHead[pairHeadOf(pair(i))];
            pairPrevious[i] = head;
            head = static_cast<uint16_t>(i);
        }
    }
    return true;
}

} // namespace codec
