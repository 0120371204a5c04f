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
    Vec<uint16_t>& head = chains.head;
    Vec<uint16_t>& previous = chains.previous;
    Vec<uint16_t>& count = chains.count;
    head.assign(TripleChains::kBuckets, TripleChains::kEnd);
    count.assign(TripleChains::kBuckets, 0);
    previous.resize(n);
    const uint8_t* d = data.data();
    // Sources visited and 8-byte steps compared.
    size_t budget = 4 * n;
    size_t plainVisits = 0;
    for (size_t i = 0; i + 3 <= n; ++i) {
        const uint32_t own = TripleChains::Key(d, i);
        const uint32_t wanted = own ^ 0xFFFFFF;
        uint16_t length = 0, source = 0, nearLength = 0, nearSource = 0;
        // Latest first, so the nearest source comes first.
        for (uint16_t s = head[TripleChains::Bucket(wanted)]; s != TripleChains::kEnd; s = previous[s]) {
            if (budget == 0) return false;
            --budget;
            if (TripleChains::Key(d, s) != wanted) continue;
            const size_t common = CommonLength(d, n, i, static_cast<size_t>(s), 3, ~uint64_t{0});
            budget -= std::min(budget, common / 8);
            if (common > length) {
                length = static_cast<uint16_t>(common);
                source = static_cast<uint16_t>(s);
            }
            if (i - static_cast<size_t>(s) <= kMaxDistance && common > nearLength) {
                nearLength = static_cast<uint16_t>(common);
                nearSource = static_cast<uint16_t>(i - static_cast<size_t>(s));
            }
        }
        out.inverted.Set(i, length, source);
        out.relativeInverted.Set(i, nearLength, nearSource);
        const uint32_t b = TripleChains::Bucket(own);
        previous[i] = head[b];
        head[b] = static_cast<uint16_t>(i);
        // The plain copies' search visits the earlier positions of the bucket where no fill covers
        // the position.
        plainVisits += FillReachesFurthest(out, i, n) ? 0 : count[b];
        ++count[b];
    }
    chains.plainVisits = plainVisits;
    return true;
}

bool FindCopiesByChains(std::span<const uint8_t> data, Scratch& w, const TripleChains& chains, Alloc alloc) {
    const size_t n = data.size();
    if (n < 3 || chains.plainVisits > 3 * n) return false;
    Runs& out = w.runs;
    const uint8_t* d = data.data();
    const auto pair = [d](size_t i) { return static_cast<uint32_t>(d[i] | d[i + 1] << 8); };
    constexpr uint16_t kEnd = TripleChains::kEnd;
    Vec<uint16_t> pairHead(size_t{1} << 16, kEnd, alloc);
    Vec<uint16_t> pairPrevious(n, alloc);
    // Sources visited and 8-byte steps compared.
    size_t budget = 8 * n;
    const SideOffer offer{d, n, budget};
    for (size_t i = 0; i < n; ++i) {
        const size_t fills = std::max(out.byteFill[i], out.increasing[i]);
        SideBest below, above, nearBelow, nearAbove;
        if (i + 2 <= n && !FillReachesFurthest(out, i, n)) {
            const size_t limit = std::min(n - i, kLongMaxLength);
            if (i + 3 <= n) {
                const uint32_t own = TripleChains::Key(d, i);
                for (uint16_t s = chains.previous[i]; s != kEnd; s = chains.previous[s]) {
                    if (budget == 0) return false;
                    --budget;
                    if (TripleChains::Key(d, s) != own) continue;
                    const size_t length = CommonLength(d, n, i, s, 3, 0);
                    budget -= std::min(budget, length / 8);
                    offer(below, above, i, s, length, limit);
                }
            }
            // Latest first: the walk ends at the first source out of a relative copy's reach.
            for (uint16_t s = pairHead[pair(i)]; s != kEnd && i - s <= kMaxDistance; s = pairPrevious[s]) {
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
            const uint32_t k = pair(i);
            pairPrevious[i] = pairHead[k];
            pairHead[k] = static_cast<uint16_t>(i);
        }
    }
    return true;
}

} // namespace codec
