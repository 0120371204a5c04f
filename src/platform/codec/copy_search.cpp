// The longest copy of each command at every position of a block, from a suffix array.
#include "platform/codec/copy_search.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/codec/common_length.h"
#include "platform/codec/copy_chains.h"
#include "platform/codec/format.h"
#include "platform/codec/suffix_sort.h"

namespace codec {

namespace {

// Longest copies: a suffix array over data, a separator, the inverted data and a second
// separator gives, for every position, the longest match each of the four copy commands makes.

constexpr int32_t kFirstSeparator = 256;
constexpr int32_t kSecondSeparator = 257;
constexpr int32_t kTextUpper = 257;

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

// The sort's text and working memory.
struct SortScratch {
    explicit SortScratch(Alloc a) : alloc(a), text(a), levels(a) { levels.reserve(40); }
    Alloc alloc;
    Vec<uint16_t> text;
    Vec<SuffixSortLevel> levels;
};

// The copy search's sources and windows.
struct SearchScratch {
    explicit SearchScratch(Alloc a) : alloc(a), sa(a), rank(a), earlier(a), stackItems(a), windows(a) {}
    Alloc alloc;
    Vec<int32_t> sa, rank;
    EarlierSources earlier;
    Vec<int32_t> stackItems;
    NearWindows windows;
};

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

    // Positions [from, to) where a fill reaches a whole chunk's length: their copies are not
    // looked for, but they stay sources for the relative copies of the positions after them, so
    // the windows move on to the ranks of the last positions of the stretch.
    template <bool kWithInverted>
    CODEC_NEVER_INLINE void SkipCoveredByFill(int32_t from, int32_t to, NearWindows& w, Runs& out) const {
        const auto clear = [from, to](CopyMatches& m) {
            std::fill(m.length.begin() + from, m.length.begin() + to, uint16_t{0});
            std::fill(m.source.begin() + from, m.source.begin() + to, uint16_t{0});
        };
        clear(out.copy);
        clear(out.relative);
        if constexpr (kWithInverted) {
            clear(out.inverted);
            clear(out.relativeInverted);
        }
        const int32_t leaving = std::max(from - kReach, 0);
        const int32_t staying = std::max(to - kReach, 0);
        for (int32_t p = leaving; p < std::min(from, staying); ++p) {
            w.plain.Erase(rank[p]);
            if constexpr (kWithInverted) w.inverted.Erase(rank[InvertedAt(p)]);
        }
        for (int32_t p = std::max(from, staying); p < to; ++p) {
            w.plain.Insert(rank[p]);
            if constexpr (kWithInverted) w.inverted.Insert(rank[InvertedAt(p)]);
        }
    }

    // The four sides a position's sources lie on.
    struct Sides {
        Side plainBelow, plainAbove, invertedBelow, invertedAbove;
    };

    // Positions [from, to), none covered by a whole-length fill.
    template <bool kWithInverted>
    CODEC_ALWAYS_INLINE void SweepUncovered(int32_t from, int32_t to, Sides& sides, NearWindows& w,
                                            Runs& out) const {
        Side plainBelow = sides.plainBelow, plainAbove = sides.plainAbove;
        Side invertedBelow = sides.invertedBelow, invertedAbove = sides.invertedAbove;
        for (int32_t i = from; i < to; ++i) {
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
        sides = {plainBelow, plainAbove, invertedBelow, invertedAbove};
    }

    template <bool kWithInverted> void Sweep(const EarlierSources& earlier, NearWindows& w, Runs& out) const {
        Sides sides{{earlier.plainBelow.data(), &w.plain},
                    {earlier.plainAbove.data(), &w.plain},
                    {earlier.invertedBelow.data(), &w.inverted},
                    {earlier.invertedAbove.data(), &w.inverted}};
        // Up to the next stretch that whole-length fills cover, then the stretch.
        for (int32_t start = 0; start < n;) {
            int32_t end = start;
            while (end < n && !CoveredByFill(out, end))
                ++end;
            SweepUncovered<kWithInverted>(start, end, sides, w, out);
            if (end == n) break;
            int32_t stretchEnd = end + 1;
            while (stretchEnd < n && CoveredByFill(out, stretchEnd))
                ++stretchEnd;
            SkipCoveredByFill<kWithInverted>(end, stretchEnd, w, out);
            // The sides start again from nothing after the stretch.
            for (Side* side :
                 {&sides.plainBelow, &sides.plainAbove, &sides.invertedBelow, &sides.invertedAbove})
                side->farLength = side->nearLength = 0;
            start = stretchEnd;
        }
    }
};

} // namespace

// The text is data and a separator, with the inverted data and a second separator where
// inverted copies are looked for here too: a common prefix of a data suffix and an inverted
// suffix is an inverted copy, and none runs over a separator. The separators are the largest
// symbols, so the data suffixes are in the same order either way.
void FindCopies(std::span<const uint8_t> data, Scratch& w) {
    bool withInverted;
    {
        const Alloc alloc = w.NextPhase();
        TripleChains chains(alloc);
        const bool byTriples = FindInvertedCopiesByTriples(data, w, chains);
        if (byTriples && FindCopiesByChains(data, w, chains)) return;
        withInverted = !byTriples;
    }
    const int32_t n = static_cast<int32_t>(data.size());
    const int32_t total = withInverted ? 2 * n + 2 : n + 1;
    // The suffix array and ranks first, then the search's sources, kept from before the sort: its
    // last pass finds the plain ones.
    SearchScratch search(w.NextPhase());
    Vec<int32_t>& sa = search.sa;
    Vec<int32_t>& rank = search.rank;
    sa.resize(total);
    rank.resize(total);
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

} // namespace codec
