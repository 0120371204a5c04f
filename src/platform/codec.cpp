#include "platform/codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Chunk layout of the format:
//   one-byte header  CCCLLLLL            command 0-6, length 1-32
//   two-byte header  111CCCLL LLLLLLLL   command 0-7, length 1-1024
//   $FF              end of block (tested before anything else)

namespace {

// For the few small functions the copy search calls for every position.
#if defined(__GNUC__)
#define CODEC_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define CODEC_ALWAYS_INLINE inline
#endif

constexpr uint8_t kEndMark = 0xFF;
constexpr uint8_t kLongHeaderTag = 0xE0;
constexpr size_t kShortMaxLength = 32;
constexpr size_t kLongMaxLength = 1024;
// A two-byte command-7 header for a longer run would start with $FF, the end mark.
constexpr size_t kRelativeInvertedMaxLength = 768;
constexpr size_t kMaxDistance = 255;

enum Command : unsigned {
    kLiteral = 0,
    kByteFill = 1,
    kWordFill = 2,
    kIncreasingFill = 3,
    kCopy = 4,
    kInvertedCopy = 5,
    kRelativeCopy = 6,
    kRelativeInvertedCopy = 7,
};

// ---------------------------------------------------------------------------------------------
// Decompression

// Absolute copies read at most address $FFFF + 1023, relative copies at most 255 bytes back, so
// the walk keeps the first kHeadSize bytes of output and a 256-byte ring for everything later.
constexpr size_t kHeadSize = 0x10000 + kLongMaxLength;
constexpr size_t kRingMask = 0xFF;

// Chunks are mostly 2-32 bytes: the walk writes whole 32-byte steps, which may run up to 31
// bytes past the chunk into the head's slack or into output not yet written.
constexpr size_t kStep = 32;

void FillSteps(uint8_t* dst, uint64_t pattern, size_t n) {
    for (size_t k = 0; k < n; k += kStep)
        for (size_t j = 0; j < kStep; j += 8)
            std::memcpy(dst + k + j, &pattern, 8);
}

class OutputWindow {
  public:
    // `head` holds kHeadSize + kStep bytes; the walk may leave anything in it.
    explicit OutputWindow(uint8_t* head) : head_(head) {}

    size_t size() const { return pos_; }
    const uint8_t* head() const { return head_; }

    // `available` bytes can be read from src, at least n.
    void Literal(const uint8_t* src, size_t n, size_t available) {
        if (Fits(n)) {
            uint8_t* dst = head_ + pos_;
            if (available >= n + kStep) {
                for (size_t k = 0; k < n; k += kStep)
                    std::memcpy(dst + k, src + k, kStep);
            } else {
                std::memcpy(dst, src, n);
            }
            pos_ += n;
            return;
        }
        for (size_t i = 0; i < n; ++i)
            Put(src[i]);
    }

    // b0 b1 b0 b1 ... (a byte fill has b1 = b0).
    void Fill(uint8_t b0, uint8_t b1, size_t n) {
        if (Fits(n)) {
            FillSteps(head_ + pos_, (b0 | uint64_t{b1} << 8) * 0x0001000100010001ull, n);
            pos_ += n;
            return;
        }
        if (b0 != b1) {
            for (size_t i = 0; i < n; ++i)
                Put((i & 1) ? b1 : b0);
            return;
        }
        // Past the head only the ring's last 256 bytes are ever read again.
        for (; n > 0 && pos_ < kHeadSize; --n)
            Put(b0);
        if (n > kRingMask + 1) {
            pos_ += n - (kRingMask + 1);
            n = kRingMask + 1;
        }
        for (size_t i = 0; i < n; ++i)
            Put(b0);
    }

    void FillIncreasing(uint8_t b, size_t n) {
        if (Fits(n)) {
            uint8_t* dst = head_ + pos_;
            for (size_t i = 0; i < n; ++i)
                dst[i] = static_cast<uint8_t>(b + i);
            pos_ += n;
            return;
        }
        for (size_t i = 0; i < n; ++i)
            Put(static_cast<uint8_t>(b + i));
    }

    // As if byte by byte, so the source may run into the bytes being written. src < size().
    void Copy(size_t src, size_t n, uint8_t invert) {
        if (Fits(n)) {
            uint8_t* dst = head_ + pos_;
            const uint8_t* from = head_ + src;
            const size_t distance = pos_ - src;
            if (distance >= kStep) {
                // Each step reads only bytes written before it.
                for (size_t k = 0; k < n; k += kStep) {
                    uint8_t step[kStep];
                    std::memcpy(step, from + k, kStep);
                    for (uint8_t& v : step)
                        v ^= invert;
                    std::memcpy(dst + k, step, kStep);
                }
            } else {
                // Near sources repeat: every `distance` bytes, or every 2 x distance inverted.
                // Byte by byte up to a period of at least one step, then whole steps from it.
                const size_t period = invert == 0 ? distance : 2 * distance;
                const size_t span = period * ((kStep + period - 1) / period);
                const size_t first = std::min(n, span);
                for (size_t i = 0; i < first; ++i)
                    dst[i] = from[i] ^ invert;
                for (size_t k = span; k < n; k += kStep)
                    std::memcpy(dst + k, dst + k - span, kStep);
            }
            pos_ += n;
            return;
        }
        for (size_t i = 0; i < n; ++i)
            Put(At(src + i) ^ invert);
    }

  private:
    bool Fits(size_t n) const { return n <= kHeadSize - std::min(pos_, kHeadSize); }
    void Put(uint8_t v) {
        if (pos_ < kHeadSize)
            head_[pos_] = v;
        else
            ring_[pos_ & kRingMask] = v;
        ++pos_;
    }
    uint8_t At(size_t q) const { return q < kHeadSize ? head_[q] : ring_[q & kRingMask]; }

    uint8_t* head_;
    std::array<uint8_t, kRingMask + 1> ring_{};
    size_t pos_ = 0;
};

// The walk's output buffer, kept per thread so a decompression allocates nothing.
uint8_t* DecodeHead() {
    thread_local std::unique_ptr<uint8_t[]> head(new uint8_t[kHeadSize + kStep]);
    return head.get();
}

// ---------------------------------------------------------------------------------------------
// Longest copies: a suffix array over data, a separator, the inverted data and a second
// separator gives, for every position, the longest match each of the four copy commands makes.

constexpr int32_t kFirstSeparator = 256;
constexpr int32_t kSecondSeparator = 257;
constexpr int32_t kTextUpper = 257;

// Working memory of the suffix sorting, one set per recursion depth.
using Alloc = std::pmr::polymorphic_allocator<std::byte>;

// Leaves the elements a vector grows by uninitialised (every vector here writes them before it
// reads them), so growing one costs no pass over its memory.
template <typename T> struct DefaultInit : std::pmr::polymorphic_allocator<T> {
    using Base = std::pmr::polymorphic_allocator<T>;
    using Base::Base;
    template <typename U> DefaultInit(const std::pmr::polymorphic_allocator<U>& other) : Base(other) {}
    template <typename U> struct rebind { using other = DefaultInit<U>; };
    template <typename U> void construct(U* p) { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        Base::construct(p, std::forward<Args>(args)...);
    }
};
template <typename T> using Vec = std::vector<T, DefaultInit<T>>;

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

// A set of ranks (the sources a copy may use): a bit per rank, with two levels
// of summary bits, so the nearest members on either side are found in a few word scans.
class RankWindow {
  public:
    explicit RankWindow(Alloc a) : words_(a), groups_(a) {}
    void Reset(size_t ranks) {
        words_.assign((ranks + 63) / 64, 0);
        groups_.assign((words_.size() + 63) / 64, 0);
        top_ = 0;
    }
    void Insert(int32_t rank) {
        const size_t w = static_cast<size_t>(rank) >> 6;
        words_[w] |= Bit(rank);
        groups_[w >> 6] |= Bit(w);
        top_ |= Bit(w >> 6);
    }
    void Erase(int32_t rank) {
        const size_t w = static_cast<size_t>(rank) >> 6;
        // Without branches: whether a word empties follows no pattern a branch predicts.
        const uint64_t word = words_[w] & ~Bit(rank);
        words_[w] = word;
        uint64_t& group = groups_[w >> 6];
        group &= ~(Bit(w) & (uint64_t{0} - (word == 0)));
        top_ &= ~(Bit(w >> 6) & (uint64_t{0} - (group == 0)));
    }
    // Largest member below x, or -1.
    int32_t Below(size_t x) const {
        const size_t w = x >> 6;
        if (const uint64_t m = words_[w] & BitsBelow(x)) return static_cast<int32_t>(w * 64 + Highest(m));
        const size_t g = w >> 6;
        size_t word;
        if (const uint64_t m = groups_[g] & BitsBelow(w)) {
            word = g * 64 + Highest(m);
        } else {
            const uint64_t t = top_ & BitsBelow(g);
            if (t == 0) return -1;
            const size_t group = Highest(t);
            word = group * 64 + Highest(groups_[group]);
        }
        return static_cast<int32_t>(word * 64 + Highest(words_[word]));
    }
    // Smallest member above x, or -1.
    int32_t Above(size_t x) const {
        const size_t w = x >> 6;
        if (const uint64_t m = words_[w] & BitsAbove(x)) return static_cast<int32_t>(w * 64 + Lowest(m));
        const size_t g = w >> 6;
        size_t word;
        if (const uint64_t m = groups_[g] & BitsAbove(w)) {
            word = g * 64 + Lowest(m);
        } else {
            const uint64_t t = top_ & BitsAbove(g);
            if (t == 0) return -1;
            const size_t group = Lowest(t);
            word = group * 64 + Lowest(groups_[group]);
        }
        return static_cast<int32_t>(word * 64 + Lowest(words_[word]));
    }

  private:
    static uint64_t Bit(size_t i) { return uint64_t{1} << (i & 63); }
    static uint64_t BitsBelow(size_t i) { return Bit(i) - 1; }
    static uint64_t BitsAbove(size_t i) { return (i & 63) == 63 ? 0 : ~uint64_t{0} << ((i & 63) + 1); }
    static size_t Highest(uint64_t v) { return 63 - std::countl_zero(v); }
    static size_t Lowest(uint64_t v) { return std::countr_zero(v); }

    Vec<uint64_t> words_, groups_;
    uint64_t top_ = 0; // enough for 64 x 64 x 64 ranks, above the 2 x $10000 + 2 of any text
};

// Sources a relative copy may use while the sweep is at a position: the last 255, plain and
// inverted.
struct NearWindows {
    explicit NearWindows(Alloc a) : plain(a), inverted(a) {}
    void Reset(size_t ranks) {
        plain.Reset(ranks);
        inverted.Reset(ranks);
    }
    RankWindow plain, inverted;
};

// Per position, the nearest earlier source below and above it in rank order, for plain copies
// and for inverted ones (kNoSource where there is none).
constexpr uint16_t kNoSource = UINT16_MAX;
struct EarlierSources {
    explicit EarlierSources(Alloc a) : plainBelow(a), plainAbove(a), invertedBelow(a), invertedAbove(a) {}
    // The inverted ones only where the text holds the inverted data.
    void Reset(size_t n, bool withInverted) {
        plainBelow.resize(n);
        plainAbove.resize(n);
        if (!withInverted) return;
        invertedBelow.resize(n);
        invertedAbove.resize(n);
    }
    Vec<uint16_t> plainBelow, plainAbove, invertedBelow, invertedAbove;
};

// The nearest earlier plain sources on both sides of each position and every suffix's rank, from
// the slots of the suffix array in rank order, one way or the other. The stack holds sources of
// the ranks seen, later ones nearer: a source dropped from it has the one that drops it as its
// nearest on the side the walk comes from (`dropped`), and what is under a new source is its
// nearest on the side already walked (`under`). Walking downwards, as the sort's last pass
// reaches the slots, `dropped` is the side below; walking upwards, the side above.
struct PlainEarlier {
    static constexpr bool kActive = true;
    PlainEarlier() = default;
    PlainEarlier(int32_t* rank, uint16_t* dropped, uint16_t* under, int32_t* stack, int32_t n)
        : rank(rank), dropped(dropped), under(under), stack(stack), n(n) {
        stack[0] = -1; // beyond every source, and kNoSource in 16 bits
    }
    CODEC_ALWAYS_INLINE void operator()(int32_t r, int32_t s) {
        rank[s] = r;
        if (s < n) {
            while (top > s) {
                dropped[top] = static_cast<uint16_t>(s);
                top = stack[--size - 1];
            }
            under[s] = static_cast<uint16_t>(top);
            stack[size++] = s;
            top = s;
        }
    }
    // Those left have no earlier source on the side not yet walked.
    void Finish() {
        while (size > 1)
            dropped[stack[--size]] = kNoSource;
    }

    int32_t* rank = nullptr;
    uint16_t* dropped = nullptr;
    uint16_t* under = nullptr;
    int32_t* stack = nullptr;
    int32_t n = 0;
    size_t size = 1;
    int32_t top = -1;
    bool ran = false;
};

// For each position, the longest run a copy command reproduces there and a source that does.
struct CopyMatches {
    explicit CopyMatches(Alloc a) : length(a), source(a) {}
    Vec<uint16_t> length;
    Vec<uint16_t> source; // address (commands 4, 5) or distance (commands 6, 7)

    // Every position is set once.
    void Reset(size_t n) {
        length.resize(n);
        source.resize(n);
    }
    void Set(size_t pos, uint16_t len, uint16_t src) {
        length[pos] = len;
        source[pos] = src;
    }
};

// Sources that may still be the nearest earlier one for the suffixes ahead in a pass over the
// ranks: each entry is nearer in rank and later in the data than the one under it.
class SourceStack {
  public:
    explicit SourceStack(int32_t* items) : items_(items) {}

    // Adds a source, dropping those it makes farther and later both.
    void Push(int32_t pos) {
        while (size_ > 0 && items_[size_ - 1] > pos)
            --size_;
        items_[size_++] = pos;
    }
    // The nearest source before `pos`, without dropping any.
    uint16_t Before(int32_t pos) const {
        if (size_ == 0) return kNoSource;
        if (items_[size_ - 1] < pos) return static_cast<uint16_t>(items_[size_ - 1]);
        // A bisection without branches on the data: which way it goes is unpredictable.
        const int32_t* base = items_;
        for (size_t n = size_; n > 1;) {
            const size_t half = n / 2;
            base = base[half] < pos ? base + half : base;
            n -= half;
        }
        const size_t before = static_cast<size_t>(base - items_) + (*base < pos ? 1 : 0);
        return before == 0 ? kNoSource : static_cast<uint16_t>(items_[before - 1]);
    }

  private:
    int32_t* items_;
    size_t size_ = 0;
};

// Per-position lengths each command can reproduce, all capped at kLongMaxLength.
struct Runs {
    explicit Runs(Alloc a)
        : byteFill(a), wordFill(a), increasing(a), copy(a), inverted(a), relative(a), relativeInverted(a) {}
    // Every position is set once, by FindFillRuns and the copy search.
    void Reset(size_t n) {
        byteFill.resize(n);
        wordFill.resize(n);
        increasing.resize(n);
        copy.Reset(n);
        inverted.Reset(n);
        relative.Reset(n);
        relativeInverted.Reset(n);
    }
    Vec<uint16_t> byteFill, wordFill, increasing;
    CopyMatches copy, inverted, relative, relativeInverted;
};

// Minimum of values pushed at decreasing positions over a range that moves down with them and
// ends a fixed kWidth - 1 past the latest push (or at the block's end). Each entry is lower than
// every one pushed before it and still kept, so the range's minimum is the lowest entry once
// those past the range are dropped.
class SlidingMin {
  public:
    struct Entry {
        uint32_t pos;
        uint32_t value;
    };
    static constexpr size_t kWidth = kLongMaxLength;
    explicit SlidingMin(Alloc a) : alloc_(a) {}
    void Clear() {
        if (items_ == nullptr) items_ = alloc_.allocate_object<Entry>(kMask + 1);
        bottom_ = top_ = 0;
    }
    void Push(uint32_t pos, uint32_t value) {
        while (top_ > bottom_ && At(top_ - 1).value >= value)
            --top_;
        At(top_++) = {pos, value};
    }
    // Minimum over [latest position, last]; last is below the latest push + kWidth and at or
    // above every later query's.
    Entry Min(uint32_t last) {
        while (At(bottom_).pos > last)
            ++bottom_;
        return At(bottom_);
    }

  private:
    // At most kWidth + 1 entries are in the range when a push comes.
    static constexpr size_t kMask = 2 * kWidth - 1;
    Entry& At(size_t k) { return items_[k & kMask]; }
    // From the compression's monotonic arena, given back with it.
    Alloc alloc_;
    Entry* items_ = nullptr;
    size_t bottom_ = 0, top_ = 0;
};

// Chunk kinds by cost: literal (header + length), one operand byte (byte fill, increasing fill,
// relative copies), two operand bytes (word fill, absolute copies).
enum class ChunkKind : uint8_t { kLiteral, kOneOperand, kTwoOperands };

struct Choice {
    ChunkKind kind = ChunkKind::kLiteral;
    uint16_t length = 0;
};

// Memory handed out in turn from a stretch of the arena and taken back all at once; what does
// not fit comes from the heap. Its next free byte is known, so a phase can start right there.
class ArenaStretch final : public std::pmr::memory_resource {
  public:
    ArenaStretch(std::byte* begin, std::byte* end) : next_(begin), end_(end) {}
    std::byte* next() const { return next_; }
    // Hands out [begin, end) anew; what was handed out before must not be used again.
    void Restart(std::byte* begin, std::byte* end) {
        overflow_.release();
        next_ = begin;
        end_ = end;
    }
    // Hands out nothing more from the stretch: what is asked for later comes from the heap.
    void Seal() { end_ = next_; }

  private:
    void* do_allocate(size_t bytes, size_t alignment) override {
        const uintptr_t at =
            (reinterpret_cast<uintptr_t>(next_) + alignment - 1) & ~(uintptr_t{alignment} - 1);
        if (at <= reinterpret_cast<uintptr_t>(end_) && bytes <= reinterpret_cast<uintptr_t>(end_) - at) {
            next_ = reinterpret_cast<std::byte*>(at + bytes);
            return reinterpret_cast<void*>(at);
        }
        return overflow_.allocate(bytes, alignment);
    }
    void do_deallocate(void*, size_t, size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::byte* next_;
    std::byte* end_;
    std::pmr::monotonic_buffer_resource overflow_{std::pmr::new_delete_resource()};
};

// What a compression keeps from its copy search to its end. Each phase (the inverted triples,
// the sort and copy search, the parse) works in memory of its own, which the next phase takes
// over. Until the lasting part is sealed a phase starts past the most it may take; after that
// right where it ends, so a block whose text has no inverted half faults in fewer pages.
struct Scratch {
    Scratch(std::byte* arena, size_t arenaSize, size_t n)
        : lasting_(arena, arena + LastingBytes(n)), phase_(arena + LastingBytes(n), arena + arenaSize),
          phaseStart_(arena + LastingBytes(n)), arenaEnd_(arena + arenaSize), sa(Alloc(&lasting_)),
          rank(Alloc(&lasting_)), runs(Alloc(&lasting_)) {}
    // The working memory of a new phase: what the last one allocated must not be used again.
    Alloc NextPhase() {
        phase_.Restart(phaseStart_, arenaEnd_);
        return Alloc(&phase_);
    }
    // The lasting part takes no more: later phases start where it ends, and anything it is
    // still asked for comes from the heap.
    void SealLasting() {
        constexpr uintptr_t kLine = 64;
        phaseStart_ = reinterpret_cast<std::byte*>(
            (reinterpret_cast<uintptr_t>(lasting_.next()) + kLine - 1) & ~(kLine - 1));
        lasting_.Seal();
    }
    // Bytes the lasting part takes for a block of n bytes, with room for alignment.
    static size_t LastingBytes(size_t n) {
        return 2 * (2 * n + 2) * sizeof(int32_t) + 11 * n * sizeof(uint16_t) + 256;
    }

  private:
    ArenaStretch lasting_, phase_;
    std::byte* phaseStart_;
    std::byte* arenaEnd_;

  public:
    Vec<int32_t> sa, rank;
    Runs runs;
};

// The sort's text and working memory.
struct SortScratch {
    explicit SortScratch(Alloc a) : alloc(a), text(a), levels(a) { levels.reserve(40); }
    Alloc alloc;
    Vec<uint16_t> text;
    Vec<SuffixSortLevel> levels;
};

// The copy search's sources and windows.
struct SearchScratch {
    explicit SearchScratch(Alloc a) : alloc(a), earlier(a), stackItems(a), windows(a) {}
    Alloc alloc;
    EarlierSources earlier;
    Vec<int32_t> stackItems;
    NearWindows windows;
};

// The parse's prices and choices, the stream and the walk that checks it.
struct ParseScratch {
    explicit ParseScratch(Alloc a) : cost(a), choice(a), nearLiteral(a), farLiteral(a), stream(a), head(a) {}
    Vec<uint32_t> cost;
    Vec<Choice> choice;
    SlidingMin nearLiteral, farLiteral;
    Vec<uint8_t> stream, head;
};

// Per-thread memory for compressions. A block of $10000 bytes works in about 6 MB; on Linux it
// is asked for in huge pages, since faulting in 4 KiB pages cost more than the search itself.
class CompressionArena {
  public:
    static constexpr size_t kSize = size_t{16} << 20;
    static constexpr size_t kAlign = size_t{2} << 20;

    CompressionArena() {
#if defined(__linux__)
        void* raw = mmap(nullptr, kSize + kAlign, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw != MAP_FAILED) {
            mapped_ = raw;
            const uintptr_t start =
                (reinterpret_cast<uintptr_t>(raw) + kAlign - 1) & ~(uintptr_t{kAlign} - 1);
            base_ = reinterpret_cast<std::byte*>(start);
            madvise(base_, kSize, MADV_HUGEPAGE);
            return;
        }
#endif
        owned_.reset(new std::byte[kSize]);
        base_ = owned_.get();
    }
    ~CompressionArena() {
#if defined(__linux__)
        if (mapped_ != nullptr) munmap(mapped_, kSize + kAlign);
#endif
    }
    CompressionArena(const CompressionArena&) = delete;
    CompressionArena& operator=(const CompressionArena&) = delete;

    std::byte* base() const {
        return base_;
    }

  private:
    void* mapped_ = nullptr;
    std::unique_ptr<std::byte[]> owned_;
    std::byte* base_ = nullptr;
};

// Each run is carried back from the next position, the three in registers and each array
// written once.
void FindFillRuns(std::span<const uint8_t> data, Runs& runs) {
    const size_t n = data.size();
    const uint8_t* d = data.data();
    uint16_t* byteFill = runs.byteFill.data();
    uint16_t* increasing = runs.increasing.data();
    uint16_t* wordFill = runs.wordFill.data();
    uint32_t same = 1, up = 1, word = 1;
    byteFill[n - 1] = increasing[n - 1] = wordFill[n - 1] = 1;
    if (n >= 2) {
        same = d[n - 1] == d[n - 2] ? 2 : 1;
        up = d[n - 1] == static_cast<uint8_t>(d[n - 2] + 1) ? 2 : 1;
        word = 2;
        byteFill[n - 2] = static_cast<uint16_t>(same);
        increasing[n - 2] = static_cast<uint16_t>(up);
        wordFill[n - 2] = static_cast<uint16_t>(word);
    }
    const uint32_t cap = kLongMaxLength;
    for (size_t i = n < 2 ? 0 : n - 2; i-- > 0;) {
        same = d[i + 1] == d[i] ? std::min(same + 1, cap) : 1;
        up = d[i + 1] == static_cast<uint8_t>(d[i] + 1) ? std::min(up + 1, cap) : 1;
        // A word fill repeats b0 b1: every byte from the third on equals the one two before it.
        // With a mask: whether a pair repeats follows no pattern a branch predicts.
        word = 2 + ((std::min(word + 1, cap) - 2) & (0u - static_cast<uint32_t>(d[i + 2] == d[i])));
        byteFill[i] = static_cast<uint16_t>(same);
        increasing[i] = static_cast<uint16_t>(up);
        wordFill[i] = static_cast<uint16_t>(word);
    }
}

// Length of the common prefix of data[i..] and data[source..] (each byte inverted when `invert`
// is all ones), known to be at least `known`, capped at kLongMaxLength. source < i.
// Inlined: it runs a few times per position, mostly for a step or two.
CODEC_ALWAYS_INLINE size_t CommonLength(const uint8_t* data, size_t n, size_t i, size_t source, size_t known,
                                        uint64_t invert) {
    const size_t limit = std::min(n - i, kLongMaxLength);
    size_t h = std::min(known, limit);
    while (h + 8 <= limit) {
        uint64_t a, b;
        std::memcpy(&a, data + i + h, 8);
        std::memcpy(&b, data + source + h, 8);
        if (const uint64_t diff = a ^ b ^ invert) {
            // The first differing byte is the lowest one in memory order.
            if constexpr (std::endian::native == std::endian::little)
                return h + static_cast<size_t>(std::countr_zero(diff)) / 8;
            else
                return h + static_cast<size_t>(std::countl_zero(diff)) / 8;
        }
        h += 8;
    }
    const uint8_t invertByte = static_cast<uint8_t>(invert);
    while (h < limit && data[i + h] == (data[source + h] ^ invertByte))
        ++h;
    return h;
}

// Finds each position's longest copies over the suffix array of the text data, separator,
// inverted data, separator.
struct CopySearch {
    std::span<const uint8_t> data;
    const int32_t* sa;
    int32_t* rank; // filled by FindEarlier
    int32_t n;
    int32_t total;
    // Whether the text holds the inverted data, and inverted copies are looked for here.
    bool withInverted;

    int32_t InvertedAt(int32_t address) const { return n + 1 + address; }

    static constexpr int32_t kReach = static_cast<int32_t>(kMaxDistance);

    // The best earlier source of a copy lies next to the position in rank order among the
    // sources it may use. A pass over the ranks upwards finds the nearest plain ones on both
    // sides (a source dropped from the stack has the one that drops it as its nearest above)
    // and the nearest inverted ones below; a pass downwards the inverted ones above. The upward
    // pass also fills in each suffix's rank, as it reads the suffix array in order anyway.
    void FindEarlier(EarlierSources& out, int32_t* items) const {
        uint16_t* plainBelow = out.plainBelow.data();
        uint16_t* plainAbove = out.plainAbove.data();
        uint16_t* invertedBelow = out.invertedBelow.data();
        uint16_t* invertedAbove = out.invertedAbove.data();
        {
            PlainEarlier plain(rank, plainAbove, plainBelow, items, n);
            SourceStack inverted(items + n + 1);
            for (int32_t r = 0; r < total; ++r) {
                const int32_t s = sa[r];
                plain(r, s);
                if (s < n) {
                    if (withInverted) invertedBelow[s] = inverted.Before(s);
                } else if (s > n && s < total - 1) {
                    inverted.Push(s - (n + 1));
                }
            }
            plain.Finish();
        }
        if (!withInverted) return;
        SourceStack inverted(items);
        for (int32_t r = total - 1; r >= 0; --r) {
            const int32_t s = sa[r];
            if (s < n)
                invertedAbove[s] = inverted.Before(s);
            else if (s > n && s < total - 1)
                inverted.Push(s - (n + 1));
        }
    }

    // Relative copies reach the last 255 positions. Where the nearest earlier source on a side
    // lies within reach it is the nearest one within reach as well; otherwise a window of the
    // ranks within reach finds it. A source within reach shares no more with the position than
    // the nearest earlier one on its side, so it is looked for only where it could be longer.
    // The common prefix with the nearest source on a side falls by at most one from a position
    // to the next (the source one further on is as near or nearer), so comparing the data from
    // there costs little over the whole block.
    struct Side {
        const uint16_t* nearest; // nearest earlier source per position
        const RankWindow* window;
        size_t farLength = 0, nearLength = 0; // at the last position, 0 where not known
    };
    // Longest copy and its source so far at a position, absolute and relative.
    struct Best {
        uint16_t length = 0, source = 0, nearLength = 0, nearSource = 0;
    };

    // A relative copy no longer than `floor` changes no choice of the parse, so it is not looked for.
    template <bool kInverted, bool kBelow>
    CODEC_ALWAYS_INLINE void Offer(int32_t i, int32_t r, Side& side, Best& best, size_t floor) const {
        constexpr uint64_t invert = kInverted ? ~uint64_t{0} : 0;
        const uint16_t from = side.nearest[i];
        if (from == kNoSource) {
            // No earlier source on this side, so none within reach either.
            side.farLength = side.nearLength = 0;
            return;
        }
        const uint8_t* bytes = data.data();
        const size_t common = CommonLength(bytes, data.size(), static_cast<size_t>(i), from,
                                           side.farLength > 0 ? side.farLength - 1 : 0, invert);
        side.farLength = common;
        if (common > best.length) {
            best.length = static_cast<uint16_t>(common);
            best.source = from;
        }
        // Whether the nearest source lies out of reach follows no pattern a branch predicts: only
        // the window's search, where a nearer source could be longer, takes a branch.
        const bool far = from < i - kReach;
        if (far && common > best.nearLength && common > floor) {
            const size_t at = static_cast<size_t>(r);
            const int32_t s = kBelow ? side.window->Below(at) : side.window->Above(at);
            if (s < 0) {
                side.nearLength = 0;
                return;
            }
            const int32_t nearFrom = kInverted ? sa[s] - (n + 1) : sa[s];
            const size_t nearCommon =
                CommonLength(bytes, data.size(), static_cast<size_t>(i), static_cast<size_t>(nearFrom),
                             side.nearLength > 0 ? side.nearLength - 1 : 0, invert);
            side.nearLength = nearCommon;
            if (nearCommon > best.nearLength) {
                best.nearLength = static_cast<uint16_t>(nearCommon);
                best.nearSource = static_cast<uint16_t>(i - nearFrom);
            }
            return;
        }
        // Out of reach and not looked for: no relative copy from this side.
        const size_t nearCommon = far ? 0 : common;
        side.nearLength = nearCommon;
        const bool longer = nearCommon > best.nearLength;
        best.nearLength = longer ? static_cast<uint16_t>(nearCommon) : best.nearLength;
        best.nearSource = longer ? static_cast<uint16_t>(i - from) : best.nearSource;
    }

    template <bool kWithInverted> void Sweep(const EarlierSources& earlier, NearWindows& w, Runs& out) const {
        Side plainBelow{earlier.plainBelow.data(), &w.plain}, plainAbove{earlier.plainAbove.data(), &w.plain};
        Side invertedBelow{earlier.invertedBelow.data(), &w.inverted};
        Side invertedAbove{earlier.invertedAbove.data(), &w.inverted};
        for (int32_t i = 0; i < n; ++i) {
            const int32_t r = rank[i];
            // The source below is offered first, so it wins a tie. A relative copy matters where
            // it is longer than the fills of one operand byte; command 7 only from 33 bytes on.
            const size_t fills = std::max(out.byteFill[i], out.increasing[i]);
            const size_t invertedFloor = std::max(fills, kShortMaxLength);
            Best plain;
            Offer<false, true>(i, r, plainBelow, plain, fills);
            Offer<false, false>(i, r, plainAbove, plain, fills);
            out.copy.Set(i, plain.length, plain.source);
            out.relative.Set(i, plain.nearLength, plain.nearSource);
            w.plain.Insert(r);
            if (i >= kReach) w.plain.Erase(rank[i - kReach]);
            if constexpr (kWithInverted) {
                Best inverted;
                Offer<true, true>(i, r, invertedBelow, inverted, invertedFloor);
                Offer<true, false>(i, r, invertedAbove, inverted, invertedFloor);
                out.inverted.Set(i, inverted.length, inverted.source);
                out.relativeInverted.Set(i, inverted.nearLength, inverted.nearSource);
                w.inverted.Insert(rank[InvertedAt(i)]);
                if (i >= kReach) w.inverted.Erase(rank[InvertedAt(i - kReach)]);
            }
        }
    }
};

// An inverted copy matters to the parse only from 3 bytes on: a word fill covers 2 at every
// position but the last. Where few positions have an earlier inverted 3-byte match and those
// matches are few, every one is tried: each position's longest inverted copies are the longest
// of them (the nearest source wins a tie). Returns false, having set nothing that counts, where
// that would take longer than a suffix sort of the inverted data too.
bool FindInvertedCopiesByTriples(std::span<const uint8_t> data, Scratch& w) {
    const size_t n = data.size();
    Runs& out = w.runs;
    // The last two positions start no triple.
    for (size_t i = n < 2 ? 0 : n - 2; i < n; ++i) {
        out.inverted.Set(i, 0, 0);
        out.relativeInverted.Set(i, 0, 0);
    }
    if (n < 3) return true;
    constexpr size_t kBucketBits = 16;
    const Alloc alloc = w.NextPhase();
    // Positions in 16 bits: the last one that starts a triple is below $FFFF, which ends a chain.
    constexpr uint16_t kEnd = UINT16_MAX;
    Vec<uint16_t> head(size_t{1} << kBucketBits, kEnd, alloc);
    Vec<uint16_t> previous(n, alloc);
    const uint8_t* d = data.data();
    const auto key = [d](size_t i) {
        return uint32_t{d[i]} | uint32_t{d[i + 1]} << 8 | uint32_t{d[i + 2]} << 16;
    };
    const auto bucket = [](uint32_t k) { return (k * 0x9E3779B1u) >> (32 - kBucketBits); };
    // Sources visited and 8-byte steps compared.
    size_t budget = 4 * n;
    for (size_t i = 0; i + 3 <= n; ++i) {
        const uint32_t own = key(i);
        const uint32_t wanted = own ^ 0xFFFFFF;
        uint16_t length = 0, source = 0, nearLength = 0, nearSource = 0;
        // Latest first, so the nearest source comes first.
        for (uint16_t s = head[bucket(wanted)]; s != kEnd; s = previous[s]) {
            if (budget == 0) return false;
            --budget;
            if (key(static_cast<size_t>(s)) != wanted) continue;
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
        const uint32_t b = bucket(own);
        previous[i] = head[b];
        head[b] = static_cast<uint16_t>(i);
    }
    return true;
}

// The text is data and a separator, with the inverted data and a second separator where
// inverted copies are looked for here too: a common prefix of a data suffix and an inverted
// suffix is an inverted copy, and none runs over a separator. The separators are the largest
// symbols, so the data suffixes are in the same order either way.
void FindCopies(std::span<const uint8_t> data, Scratch& w) {
    const bool withInverted = !FindInvertedCopiesByTriples(data, w);
    const int32_t n = static_cast<int32_t>(data.size());
    const int32_t total = withInverted ? 2 * n + 2 : n + 1;
    Vec<int32_t>& sa = w.sa;
    Vec<int32_t>& rank = w.rank;
    sa.resize(total);
    rank.resize(total);
    w.SealLasting();
    // The search's sources are kept from before the sort: its last pass finds the plain ones.
    SearchScratch search(w.NextPhase());
    search.earlier.Reset(data.size(), withInverted);
    // The plain sources' stack, and the inverted ones' after it.
    search.stackItems.resize(withInverted ? 2 * data.size() + 1 : data.size() + 1);
    PlainEarlier plainEarlier(rank.data(), search.earlier.plainBelow.data(), search.earlier.plainAbove.data(),
                              search.stackItems.data(), n);
    {
        SortScratch sort(search.alloc);
        Vec<uint16_t>& text = sort.text;
        text.resize(total);
        for (int32_t i = 0; i < n; ++i)
            text[i] = data[i];
        text[n] = kFirstSeparator;
        if (withInverted) {
            for (int32_t i = 0; i < n; ++i)
                text[n + 1 + i] = data[i] ^ 0xFF;
            text[2 * n + 1] = kSecondSeparator;
            SuffixSort(text.data(), total, kTextUpper, sa.data(), sort.levels, sort.alloc, 0);
        } else {
            SuffixSort(text.data(), total, kFirstSeparator, sa.data(), sort.levels, sort.alloc, 0,
                       &plainEarlier);
        }
    }

    const CopySearch copies{data, sa.data(), rank.data(), n, total, withInverted};
    if (plainEarlier.ran)
        plainEarlier.Finish();
    else
        copies.FindEarlier(search.earlier, search.stackItems.data());
    search.windows.Reset(total);
    if (withInverted)
        copies.Sweep<true>(search.earlier, search.windows, w.runs);
    else
        copies.Sweep<false>(search.earlier, search.windows, w.runs);
}

// ---------------------------------------------------------------------------------------------
// Optimal parse

// The cheapest encoding of data[i..] costs no less than that of data[i+1..]: the first chunk of
// the one, started a byte later (the next source byte, the fill's next value, a literal's rest),
// encodes the other for no more. So a chunk of a command that reaches up to j ends best at j,
// and only literal runs need the cheapest end over a range.
void ParseOptimally(std::span<const uint8_t> data, const Runs& runs, ParseScratch& w) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    constexpr uint32_t kLongFirst = kShortMaxLength + 1;
    Vec<uint32_t>& cost = w.cost;
    Vec<Choice>& choice = w.choice;
    cost.resize(n + 1);
    choice.resize(n);
    cost[n] = 1; // the end mark
    // j + cost[j] over j >= i+1 and over j >= i+33 (two-byte headers): the price of a literal run
    // ending at j.
    SlidingMin& nearLiteral = w.nearLiteral;
    SlidingMin& farLiteral = w.farLiteral;
    nearLiteral.Clear();
    farLiteral.Clear();
    const uint32_t* c = cost.data();

    for (uint32_t i = n; i-- > 0;) {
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

        const uint32_t oneOperand = std::max({runs.byteFill[i], runs.increasing[i], runs.relative.length[i]});
        const uint32_t twoOperands =
            std::max({runs.wordFill[i], runs.copy.length[i], runs.inverted.length[i]});
        const uint32_t relativeInverted =
            std::min<uint32_t>(runs.relativeInverted.length[i], kRelativeInvertedMaxLength);
        offerRun(oneOperand, 1, ChunkKind::kOneOperand);
        offerRun(twoOperands, 2, ChunkKind::kTwoOperands);
        // Command 7 has only the two-byte header; its shorter runs are covered by command 5.
        if (relativeInverted > oneOperand && relativeInverted >= kLongFirst)
            offer(2 + 1 + c[i + relativeInverted], ChunkKind::kOneOperand, i + relativeInverted);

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
}

// ---------------------------------------------------------------------------------------------
// Stream writing

void PutHeader(Vec<uint8_t>& out, unsigned command, size_t length) {
    const size_t l = length - 1;
    if (length <= kShortMaxLength && command != kRelativeInvertedCopy) {
        out.push_back(static_cast<uint8_t>(command << 5 | l));
    } else {
        out.push_back(static_cast<uint8_t>(kLongHeaderTag | command << 2 | l >> 8));
        out.push_back(static_cast<uint8_t>(l & 0xFF));
    }
}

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

// Walks the block at input[offset] into `output`; size 0 where it is corrupt.
[[nodiscard]] DecompressResult Walk(std::span<const uint8_t> input, size_t offset, OutputWindow& output) {
    const DecompressResult failed;
    if (offset >= input.size()) return failed;
    const uint8_t* in = input.data();
    const size_t inSize = input.size();
    size_t at = offset;
    for (;;) {
        if (at >= inSize) return failed;
        const uint8_t first = in[at++];
        if (first == kEndMark) break;
        unsigned command;
        size_t length;
        if ((first & kLongHeaderTag) == kLongHeaderTag) {
            if (at >= inSize) return failed;
            command = (first >> 2) & 7;
            length = ((size_t{first} & 3) << 8 | in[at++]) + 1;
        } else {
            command = first >> 5;
            length = (first & 0x1F) + 1;
        }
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

} // namespace

DecompressResult DecompressBlock(std::span<const uint8_t> input, size_t offset, uint8_t* out, size_t limit) {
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

std::vector<uint8_t> CompressBlock(std::span<const uint8_t> data) {
    if (data.empty() || data.size() > kCodecMaxSize) return {};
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

    // Never hand back a stream that does not decode to the data.
    parse.head.resize(kHeadSize + kStep);
    OutputWindow output(parse.head.data());
    const DecompressResult r = Walk(stream, 0, output);
    if (r.size != data.size() || r.end != stream.size() ||
        !std::equal(data.begin(), data.end(), output.head()))
        return {};
    return std::vector<uint8_t>(stream.begin(), stream.end());
}

bool DecompressedStartsWith(std::span<const uint8_t> input, size_t offset, std::span<const uint8_t> prefix) {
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
        if (at >= inSize) return false;
        const uint8_t first = in[at++];
        if (first == kEndMark) return false;
        unsigned command;
        size_t length;
        if ((first & kLongHeaderTag) == kLongHeaderTag) {
            if (at >= inSize) return false;
            command = (first >> 2) & 7;
            length = ((size_t{first} & 3) << 8 | in[at++]) + 1;
        } else {
            command = first >> 5;
            length = (first & 0x1F) + 1;
        }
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

// Not for the files a unity build appends.
#undef CODEC_ALWAYS_INLINE
