#pragma once
// Suffix arrays by induced sorting, in the compression's working memory.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/codec/arena.h"
#include "platform/codec/format.h"

namespace codec {

// Positions, bucket ends and names of a level: 16 bits where the level's text is shorter than
// $FFFF, which halves what its sorting reads and writes at random.
template <typename Index> struct SortArrays {
    explicit SortArrays(Alloc a)
        : bucketL(a), bucketS(a), bucket(a), nameAt(a), lms(a), sortedLms(a), reducedSa(a) {}
    Vec<Index> bucketL, bucketS, bucket;
    // nameAt[p / 2]: the name of the LMS substring at p (LMS positions are at least 2 apart).
    Vec<Index> nameAt, lms, sortedLms, reducedSa;
};

// A suffix array slot not yet written.
template <typename Index> constexpr Index kUnset = static_cast<Index>(-1);

// Whether a slot holds no suffix with one before it (unset or 0), in one comparison.
template <typename Index> CODEC_ALWAYS_INLINE bool HasNoPredecessor(Index v) {
    using Unsigned = std::make_unsigned_t<Index>;
    return static_cast<Unsigned>(v - 1) >= static_cast<Unsigned>(kUnset<Index> - 1);
}

struct SuffixSortLevel {
    explicit SuffixSortLevel(Alloc a) : alloc(a), wide(a), narrow(a) {}
    Alloc alloc;
    // Symbol and suffix type together, 2 s[i] + 1 where s[i..] < s[i+1..]: the induced sorting
    // reads both at a random place, so one read serves. The text's symbols take 16 bits, the
    // reduced strings' 32.
    Vec<uint16_t> typed16{alloc};
    Vec<int32_t> typed32{alloc};
    Vec<int32_t> count{alloc};
    SortArrays<int32_t> wide;
    SortArrays<uint16_t> narrow;
    // The reduced string, in 16 bits where its names fit.
    Vec<int32_t> reduced{alloc};
    Vec<uint16_t> reduced16{alloc};

    template <typename Symbol> auto& Typed() {
        if constexpr (sizeof(Symbol) == 2)
            return typed16;
        else
            return typed32;
    }
    template <typename Index> SortArrays<Index>& Arrays() {
        if constexpr (sizeof(Index) == 2)
            return narrow;
        else
            return wide;
    }
};

// A visitor of the sorted slots that does nothing.
struct NoVisit {
    static constexpr bool kActive = false;
    void operator()(int32_t, int32_t) const {}
    bool ran = false;
};

// Places the LMS suffixes `seeds` at the ends of their buckets in the given order, then sorts
// the L-type suffixes from them left to right and the S-type ones right to left. Where `lms`
// is given, the second pass fills it from the back with the LMS suffixes in sorted order: it
// reads the type before each suffix anyway, and the suffix's own type shares its cache line.
// Returns how many of the `lmsCount` slots it left unfilled. Where `visit` is given, it is shown
// each slot of the second pass, which holds its final suffix when the pass reaches it.
template <typename Symbol, typename Index, typename Visit = NoVisit>
int32_t InduceSort(const Symbol* s, const Symbol* typed, Index n, Index* sa, SortArrays<Index>& w,
                   const Vec<Index>& seeds, Index* lms = nullptr, int32_t lmsCount = 0,
                   Visit* visit = nullptr) {
    constexpr Index unset = kUnset<Index>;
    std::fill(sa, sa + n, unset);
    Index* bucket = w.bucket.data();
    std::copy(w.bucketS.begin(), w.bucketS.end(), bucket);
    for (Index d : seeds)
        if (d != n) sa[bucket[s[d]]++] = d;
    std::copy(w.bucketL.begin(), w.bucketL.end(), bucket);
    sa[bucket[s[n - 1]]++] = static_cast<Index>(n - 1);
    {
        // Each pass reads the next slot before this one's write, which often goes to it (a run
        // of one symbol): a read after a write to a place not yet known waits for it, or is
        // undone when it ran ahead. Where the write goes there, the value is taken over.
        Index next = sa[0];
        for (int32_t i = 0; i < n; ++i) {
            const Index v = next;
            next = i + 1 < n ? sa[i + 1] : Index{0};
            if (HasNoPredecessor(v)) continue;
            const int32_t t = typed[v - 1];
            if ((t & 1) == 0) {
                const Index at = bucket[t >> 1]++;
                sa[at] = static_cast<Index>(v - 1);
                if (at == i + 1) next = static_cast<Index>(v - 1);
            }
        }
    }
    std::copy(w.bucketL.begin(), w.bucketL.end(), bucket);
    {
        // The visitor's state stays in registers: nothing it writes is read here.
        Visit seen = visit != nullptr ? *visit : Visit{};
        Index next = sa[n - 1];
        for (int32_t i = n - 1; i >= 0; --i) {
            const Index v = next;
            next = i > 0 ? sa[i - 1] : Index{0};
            if constexpr (Visit::kActive) seen(i, v);
            if (HasNoPredecessor(v)) continue;
            const int32_t t = typed[v - 1];
            if ((t & 1) != 0) {
                const Index at = --bucket[(t >> 1) + 1];
                sa[at] = static_cast<Index>(v - 1);
                if (at == i - 1) next = static_cast<Index>(v - 1);
            } else if (lms != nullptr && (typed[v] & 1) != 0 && lmsCount > 0) {
                lms[--lmsCount] = v;
            }
        }
        if (visit != nullptr) *visit = seen;
    }
    return lmsCount;
}

template <typename ChildIndex, typename Symbol, typename Index, typename Visit>
void ReduceAndSort(const Symbol* s, Index n, Index* sa, Vec<SuffixSortLevel>& levels, Alloc alloc,
                   size_t depth, int32_t m, int32_t names, Visit* visit);

// Suffix array by induced sorting (linear time). Every symbol of s[0, n) is at most `upper`.
// The suffix array of a text with distinct suffixes is unique, so the order is the plain
// lexicographic one, a suffix before any longer one it prefixes. Where `visit` is given and the
// sort ends in an induced sort from the sorted LMS suffixes, `visit` is shown every slot of the
// result in descending order and its `ran` set.
template <typename Symbol, typename Index, typename Visit = NoVisit>
void SuffixSort(const Symbol* s, Index n, int32_t upper, Index* sa, Vec<SuffixSortLevel>& levels, Alloc alloc,
                size_t depth, Visit* visit = nullptr) {
    if (n == 0) return;
    if (n == 1) {
        sa[0] = 0;
        return;
    }
    if (n == 2) {
        sa[0] = s[0] < s[1] ? 0 : 1;
        sa[1] = static_cast<Index>(1 - sa[0]);
        return;
    }
    while (levels.size() <= depth)
        levels.emplace_back(alloc);
    SuffixSortLevel* level = &levels[depth];
    SortArrays<Index>* w = &level->Arrays<Index>();
    auto& typedSymbols = level->Typed<Symbol>();
    typedSymbols.resize(n);
    Symbol* typed = typedSymbols.data();
    // The reduced strings' types follow no pattern a branch predicts: the passes up to the first
    // induced sort decide without branches. count[t] counts the positions of typed symbol t.
    level->count.assign(2 * (upper + 1), 0);
    int32_t* count = level->count.data();
    {
        // The next symbol and its type stay in registers: typed may alias s.
        unsigned next = s[n - 1], nextS = 0;
        typed[n - 1] = static_cast<Symbol>(2 * next);
        ++count[typed[n - 1]];
        for (int32_t i = n - 2; i >= 0; --i) {
            const unsigned c = s[i];
            const unsigned isS = (c < next) | ((c == next) & nextS);
            const Symbol t = static_cast<Symbol>(2 * c + isS);
            typed[i] = t;
            ++count[t];
            next = c;
            nextS = isS;
        }
    }

    // bucketL[c]: start of c's bucket; bucketS[c]: start of c's S-type suffixes.
    w->bucketL.resize(upper + 2);
    w->bucketS.resize(upper + 2);
    w->bucketL[0] = 0;
    for (int32_t c = 0; c <= upper; ++c) {
        w->bucketS[c] = static_cast<Index>(w->bucketL[c] + count[2 * c]);
        w->bucketL[c + 1] = static_cast<Index>(w->bucketS[c] + count[2 * c + 1]);
    }
    w->bucketS[upper + 1] = w->bucketL[upper + 1];
    w->bucket.resize(upper + 2);

    const auto isLms = [typed](int32_t i) { return i > 0 && (typed[i] & 1) != 0 && (typed[i - 1] & 1) == 0; };
    // LMS positions are at least 2 apart, so at most n / 2; one slot past them takes the rest.
    w->lms.resize(n / 2 + 1);
    {
        Index* lms = w->lms.data();
        size_t found = 0;
        for (int32_t i = 1; i < n; ++i) {
            lms[found] = static_cast<Index>(i);
            found += (typed[i] & ~typed[i - 1] & 1);
        }
        w->lms.resize(found);
    }
    const int32_t m = static_cast<int32_t>(w->lms.size());
    w->sortedLms.resize(m + 1);
    const int32_t unmet = InduceSort(s, typed, n, sa, *w, w->lms, w->sortedLms.data(), m);
    if (m == 0) return;
    if (unmet != 0) {
        // Not met in the second pass: gathered from the sorted suffixes instead. Every suffix is
        // written, and only the LMS ones are kept: one slot past them takes the rest.
        Index* sorted = w->sortedLms.data();
        for (int32_t i = 0; i < n; ++i) {
            *sorted = sa[i];
            sorted += isLms(sa[i]) ? 1 : 0;
        }
    }
    w->sortedLms.resize(m);
    // Names of the LMS substrings, equal where the substrings are equal: the same length to the
    // next LMS position and the same symbols and types up to it. nameAt first holds the lengths;
    // the last substring runs to the end and is unique (length 0).
    w->nameAt.resize(n / 2 + 1);
    Index* nameAt = w->nameAt.data();
    for (int32_t k = 0; k < m; ++k)
        nameAt[w->lms[k] / 2] = static_cast<Index>(k + 1 < m ? w->lms[k + 1] - w->lms[k] : 0);
    int32_t names = 0;
    int32_t left = w->sortedLms[0];
    int32_t leftLength = nameAt[left / 2];
    nameAt[left / 2] = 0;
    for (int32_t k = 1; k < m; ++k) {
        const int32_t right = w->sortedLms[k];
        const int32_t rightLength = nameAt[right / 2];
        bool same = leftLength != 0 && leftLength == rightLength;
        if (same) {
            // Mostly two or three symbols: a plain loop costs less than a call.
            const Symbol* a = typed + left;
            const Symbol* b = typed + right;
            int32_t k = 0;
            while (k <= leftLength && a[k] == b[k])
                ++k;
            same = k > leftLength;
        }
        if (!same) ++names;
        nameAt[right / 2] = static_cast<Index>(names);
        left = right;
        leftLength = rightLength;
    }
    if (names + 1 == m) {
        // All LMS substrings differ: their names order them.
        for (int32_t k = 0; k < m; ++k)
            w->sortedLms[nameAt[w->lms[k] / 2]] = w->lms[k];
    } else if (m < kUnset<uint16_t>) {
        ReduceAndSort<uint16_t>(s, n, sa, levels, alloc, depth, m, names, visit);
        return;
    } else {
        ReduceAndSort<int32_t>(s, n, sa, levels, alloc, depth, m, names, visit);
        return;
    }
    if (visit != nullptr) visit->ran = true;
    InduceSort(s, typed, n, sa, *w, w->sortedLms, static_cast<Index*>(nullptr), 0, visit);
}

// Sorts the reduced string of a level's LMS substring names, with positions of type ChildIndex,
// and from its order the level's suffixes.
template <typename ChildIndex, typename Symbol, typename Index, typename Visit>
void ReduceAndSort(const Symbol* s, Index n, Index* sa, Vec<SuffixSortLevel>& levels, Alloc alloc,
                   size_t depth, int32_t m, int32_t names, Visit* visit) {
    SuffixSortLevel* level = &levels[depth];
    SortArrays<Index>* w = &level->Arrays<Index>();
    Vec<ChildIndex> reducedSa = std::move(level->Arrays<ChildIndex>().reducedSa);
    reducedSa.resize(m);
    // The recursion may grow `levels` and move this level's vectors.
    if (2 * names + 1 <= UINT16_MAX) {
        Vec<uint16_t> reduced = std::move(level->reduced16);
        reduced.resize(m);
        for (int32_t k = 0; k < m; ++k)
            reduced[k] = static_cast<uint16_t>(w->nameAt[w->lms[k] / 2]);
        SuffixSort(reduced.data(), static_cast<ChildIndex>(m), names, reducedSa.data(), levels, alloc,
                   depth + 1);
        levels[depth].reduced16 = std::move(reduced);
    } else {
        Vec<int32_t> reduced = std::move(level->reduced);
        reduced.resize(m);
        for (int32_t k = 0; k < m; ++k)
            reduced[k] = w->nameAt[w->lms[k] / 2];
        SuffixSort(reduced.data(), static_cast<ChildIndex>(m), names, reducedSa.data(), levels, alloc,
                   depth + 1);
        levels[depth].reduced = std::move(reduced);
    }
    level = &levels[depth];
    w = &level->Arrays<Index>();
    for (int32_t k = 0; k < m; ++k)
        w->sortedLms[k] = w->lms[reducedSa[k]];
    level->Arrays<ChildIndex>().reducedSa = std::move(reducedSa);
    if (visit != nullptr) visit->ran = true;
    InduceSort(s, level->Typed<Symbol>().data(), n, sa, *w, w->sortedLms, static_cast<Index*>(nullptr), 0,
               visit);
}

} // namespace codec
