#include "platform/codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <memory_resource>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Chunk layout of the format:
//   one-byte header  CCCLLLLL            command 0-6, length 1-32
//   two-byte header  111CCCLL LLLLLLLL   command 0-7, length 1-1024
//   $FF              end of block (tested before anything else)

namespace {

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
template <typename T> using Vec = std::pmr::vector<T>;

struct SuffixSortLevel {
    explicit SuffixSortLevel(Alloc a) : alloc(a) {}
    Alloc alloc;
    Vec<uint8_t> isS{alloc}; // suffix type: 1 where s[i..] < s[i+1..]
    Vec<int32_t> bucketL{alloc}, bucketS{alloc}, bucket{alloc};
    Vec<int32_t> lmsIndex{alloc}, lms{alloc}, sortedLms{alloc}, reduced{alloc}, reducedSa{alloc};
};

// Places the LMS suffixes `seeds` at the ends of their buckets in the given order, then sorts
// the L-type suffixes from them left to right and the S-type ones right to left.
template <typename Symbol>
void InduceSort(const Symbol* s, int32_t n, int32_t* sa, SuffixSortLevel& w, const Vec<int32_t>& seeds) {
    std::fill(sa, sa + n, -1);
    std::copy(w.bucketS.begin(), w.bucketS.end(), w.bucket.begin());
    for (int32_t d : seeds)
        if (d != n) sa[w.bucket[s[d]]++] = d;
    std::copy(w.bucketL.begin(), w.bucketL.end(), w.bucket.begin());
    sa[w.bucket[s[n - 1]]++] = n - 1;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t v = sa[i];
        if (v >= 1 && !w.isS[v - 1]) sa[w.bucket[s[v - 1]]++] = v - 1;
    }
    std::copy(w.bucketL.begin(), w.bucketL.end(), w.bucket.begin());
    for (int32_t i = n - 1; i >= 0; --i) {
        const int32_t v = sa[i];
        if (v >= 1 && w.isS[v - 1]) sa[--w.bucket[s[v - 1] + 1]] = v - 1;
    }
}

// Suffix array by induced sorting (linear time). Every symbol of s[0, n) is at most `upper`.
// The suffix array of a text with distinct suffixes is unique, so the order is the plain
// lexicographic one, a suffix before any longer one it prefixes.
template <typename Symbol>
void SuffixSort(const Symbol* s, int32_t n, int32_t upper, int32_t* sa, std::vector<SuffixSortLevel>& levels,
                Alloc alloc, size_t depth) {
    if (n == 0) return;
    if (n == 1) {
        sa[0] = 0;
        return;
    }
    if (n == 2) {
        sa[0] = s[0] < s[1] ? 0 : 1;
        sa[1] = 1 - sa[0];
        return;
    }
    while (levels.size() <= depth)
        levels.emplace_back(alloc);
    SuffixSortLevel* w = &levels[depth];
    Vec<uint8_t>& isS = w->isS;
    isS.assign(n, 0);
    for (int32_t i = n - 2; i >= 0; --i)
        isS[i] = s[i] == s[i + 1] ? isS[i + 1] : (s[i] < s[i + 1]);

    // bucketL[c]: start of c's bucket; bucketS[c]: start of c's S-type suffixes.
    w->bucketL.assign(upper + 2, 0);
    w->bucketS.assign(upper + 2, 0);
    for (int32_t i = 0; i < n; ++i) {
        if (!isS[i])
            ++w->bucketS[s[i]];
        else
            ++w->bucketL[s[i] + 1];
    }
    for (int32_t c = 0; c <= upper; ++c) {
        w->bucketS[c] += w->bucketL[c];
        if (c < upper) w->bucketL[c + 1] += w->bucketS[c];
    }
    w->bucket.resize(upper + 2);

    w->lmsIndex.assign(n + 1, -1);
    w->lms.clear();
    w->lms.reserve(n / 2);
    for (int32_t i = 1; i < n; ++i)
        if (!isS[i - 1] && isS[i]) {
            w->lmsIndex[i] = static_cast<int32_t>(w->lms.size());
            w->lms.push_back(i);
        }
    const int32_t m = static_cast<int32_t>(w->lms.size());
    InduceSort(s, n, sa, *w, w->lms);
    if (m == 0) return;

    w->sortedLms.clear();
    w->sortedLms.reserve(m);
    for (int32_t i = 0; i < n; ++i)
        if (w->lmsIndex[sa[i]] != -1) w->sortedLms.push_back(sa[i]);
    // Names of the LMS substrings, equal where the substrings are equal.
    w->reduced.assign(m, 0);
    int32_t names = 0;
    for (int32_t k = 1; k < m; ++k) {
        int32_t l = w->sortedLms[k - 1], r = w->sortedLms[k];
        const int32_t endL = w->lmsIndex[l] + 1 < m ? w->lms[w->lmsIndex[l] + 1] : n;
        const int32_t endR = w->lmsIndex[r] + 1 < m ? w->lms[w->lmsIndex[r] + 1] : n;
        bool same = true;
        if (endL - l != endR - r) {
            same = false;
        } else {
            while (l < endL && s[l] == s[r]) {
                ++l;
                ++r;
            }
            if (l == n || s[l] != s[r]) same = false;
        }
        if (!same) ++names;
        w->reduced[w->lmsIndex[w->sortedLms[k]]] = names;
    }
    w->reducedSa.resize(m);
    {
        // The recursion may grow `levels` and move this level's vectors.
        Vec<int32_t> reduced = std::move(w->reduced);
        Vec<int32_t> reducedSa = std::move(w->reducedSa);
        SuffixSort(reduced.data(), m, names, reducedSa.data(), levels, alloc, depth + 1);
        w = &levels[depth];
        w->reduced = std::move(reduced);
        w->reducedSa = std::move(reducedSa);
    }
    for (int32_t k = 0; k < m; ++k)
        w->sortedLms[k] = w->lms[w->reducedSa[k]];
    InduceSort(s, n, sa, *w, w->sortedLms);
}

// Range minimum over the LCP array (capped at the longest chunk, which is all a copy can use):
// minima inside blocks of 32 from either end, and a sparse table over whole blocks.
class LcpRangeMin {
  public:
    explicit LcpRangeMin(Alloc a) : fromStart_(a), toEnd_(a), blockMin_(a), table_(a) {}
    static constexpr size_t kBlockBits = 5;
    static constexpr size_t kBlock = size_t{1} << kBlockBits;

    // lcp[r] is the common prefix of the suffixes at ranks r-1 and r.
    void Build(const Vec<uint16_t>& lcp) {
        lcp_ = lcp.data();
        const size_t n = lcp.size();
        fromStart_.resize(n);
        toEnd_.resize(n);
        const size_t blocks = (n + kBlock - 1) / kBlock;
        blockMin_.resize(blocks);
        for (size_t b = 0; b < blocks; ++b) {
            const size_t lo = b * kBlock, hi = std::min(n, lo + kBlock);
            uint16_t m = UINT16_MAX;
            for (size_t i = lo; i < hi; ++i)
                fromStart_[i] = m = std::min(m, lcp_[i]);
            blockMin_[b] = m;
            m = UINT16_MAX;
            for (size_t i = hi; i-- > lo;)
                toEnd_[i] = m = std::min(m, lcp_[i]);
        }
        levels_ = 0;
        table_.clear();
        table_.insert(table_.end(), blockMin_.begin(), blockMin_.end());
        for (size_t width = 1; 2 * width <= blocks; width *= 2) {
            const size_t prev = levels_ * blocks;
            ++levels_;
            const size_t cur = levels_ * blocks;
            table_.resize(cur + blocks, UINT16_MAX);
            for (size_t i = 0; i + 2 * width <= blocks; ++i)
                table_[cur + i] = std::min(table_[prev + i], table_[prev + i + width]);
        }
        blocks_ = blocks;
    }

    // Common prefix of the suffixes at ranks a and b (a != b).
    uint16_t Between(size_t a, size_t b) const {
        if (a > b) std::swap(a, b);
        const size_t lo = a + 1, hi = b;
        const size_t blockLo = lo >> kBlockBits, blockHi = hi >> kBlockBits;
        if (blockLo == blockHi) {
            uint16_t m = lcp_[lo];
            for (size_t i = lo + 1; i <= hi; ++i)
                m = std::min(m, lcp_[i]);
            return m;
        }
        uint16_t m = std::min(toEnd_[lo], fromStart_[hi]);
        if (blockLo + 1 < blockHi) {
            const size_t from = blockLo + 1, count = blockHi - from;
            const size_t k = std::bit_width(count) - 1;
            m = std::min({m, table_[k * blocks_ + from], table_[k * blocks_ + blockHi - (size_t{1} << k)]});
        }
        return m;
    }

  private:
    const uint16_t* lcp_ = nullptr;
    Vec<uint16_t> fromStart_, toEnd_, blockMin_, table_;
    size_t levels_ = 0, blocks_ = 0;
};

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
        words_[w] &= ~Bit(rank);
        if (words_[w] != 0) return;
        groups_[w >> 6] &= ~Bit(w);
        if (groups_[w >> 6] == 0) top_ &= ~Bit(w >> 6);
    }
    // Calls visit(neighbourRank) for the window's nearest ranks below and above `rank` (which
    // is not in the window).
    template <typename Visit> void Neighbours(int32_t rank, Visit visit) const {
        const int32_t below = Below(static_cast<size_t>(rank));
        if (below >= 0) visit(below);
        const int32_t above = Above(static_cast<size_t>(rank));
        if (above >= 0) visit(above);
    }

  private:
    static uint64_t Bit(size_t i) { return uint64_t{1} << (i & 63); }
    static uint64_t BitsBelow(size_t i) { return Bit(i) - 1; }
    static uint64_t BitsAbove(size_t i) { return (i & 63) == 63 ? 0 : ~uint64_t{0} << ((i & 63) + 1); }
    static size_t Highest(uint64_t v) { return 63 - std::countl_zero(v); }
    static size_t Lowest(uint64_t v) { return std::countr_zero(v); }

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

    Vec<uint64_t> words_, groups_;
    uint64_t top_ = 0; // enough for 64 x 64 x 64 ranks, above the 2 x $10000 + 2 of any text
};

// Sources a copy may use while the sweep is at a position: for absolute copies every earlier
// address, for relative copies the last 255, each plain and inverted.
struct SourceWindows {
    explicit SourceWindows(Alloc a) : earlier(a), earlierInverted(a), near(a), nearInverted(a) {}
    void Reset(size_t ranks) {
        for (RankWindow* set : {&earlier, &earlierInverted, &near, &nearInverted})
            set->Reset(ranks);
    }
    RankWindow earlier, earlierInverted, near, nearInverted;
};

// For each position, the longest run a copy command reproduces there and a source that does.
struct CopyMatches {
    explicit CopyMatches(Alloc a) : length(a), source(a) {}
    Vec<uint16_t> length;
    Vec<uint16_t> source; // address (commands 4, 5) or distance (commands 6, 7)

    void Reset(size_t n) {
        length.assign(n, 0);
        source.assign(n, 0);
    }
    void Offer(size_t pos, uint16_t len, size_t src) {
        if (len > length[pos]) {
            length[pos] = len;
            source[pos] = static_cast<uint16_t>(src);
        }
    }
};

// Per-position lengths each command can reproduce, all capped at kLongMaxLength.
struct Runs {
    explicit Runs(Alloc a)
        : byteFill(a), wordFill(a), increasing(a), copy(a), inverted(a), relative(a), relativeInverted(a) {}
    void Reset(size_t n) {
        byteFill.assign(n, 1);
        wordFill.assign(n, 1);
        increasing.assign(n, 1);
        copy.Reset(n);
        inverted.Reset(n);
        relative.Reset(n);
        relativeInverted.Reset(n);
    }
    Vec<uint16_t> byteFill, wordFill, increasing;
    CopyMatches copy, inverted, relative, relativeInverted;
};

// Minimum of values pushed at decreasing positions, over [latest position, last], where `last`
// lies at most kLongMaxLength past the latest push.
class FrontMin {
  public:
    struct Entry {
        uint32_t pos;
        uint32_t value;
    };
    explicit FrontMin(Alloc a) : alloc_(a) {}
    // Entries too far back for any query are dropped once the stack is full: at most
    // kLongMaxLength + 1 positions lie within reach, so a few times that is room enough.
    static constexpr size_t kCapacity = 4 * kLongMaxLength;
    // Left uninitialised: only pushed entries are read.
    void Clear() {
        if (items_ == nullptr) items_ = alloc_.allocate_object<Entry>(kCapacity);
        size_ = 0;
    }
    void Push(uint32_t pos, uint32_t value) {
        Entry* items = items_;
        size_t size = size_;
        while (size > 0 && items[size - 1].value >= value)
            --size;
        if (size == kCapacity) size = DropOutOfReach(pos);
        items[size] = {pos, value};
        size_ = size + 1;
    }
    // Positions fall and values rise from bottom to top; the answer is the lowest entry at or
    // before `last`.
    // Queries ask for positions near the top, so the search gallops down from there before
    // bisecting.
    Entry Min(uint32_t last) const {
        const Entry* items = items_;
        size_t hi = size_; // every entry from hi up is at or before `last`
        size_t lo = 0;
        for (size_t step = 1; step <= hi; step *= 2) {
            const size_t probe = hi - step;
            if (items[probe].pos > last) {
                lo = probe + 1;
                break;
            }
            hi = probe;
        }
        return *std::partition_point(items + lo, items + hi, [last](const Entry& e) { return e.pos > last; });
    }

  private:
    // Keeps the entries a query may still return now that `pos` is pushed; returns their count.
    size_t DropOutOfReach(uint32_t pos) {
        const Entry* keep = std::partition_point(
            items_, items_ + size_, [pos](const Entry& e) { return e.pos > pos + kLongMaxLength; });
        const size_t kept = static_cast<size_t>(items_ + size_ - keep);
        std::memmove(items_, keep, kept * sizeof(Entry));
        size_ = kept;
        return kept;
    }

    // From the compression's monotonic arena, given back with it.
    Alloc alloc_;
    Entry* items_ = nullptr;
    size_t size_ = 0;
};

// Chunk kinds by cost: literal (header + length), one operand byte (byte fill, increasing fill,
// relative copies), two operand bytes (word fill, absolute copies).
enum class ChunkKind : uint8_t { kLiteral, kOneOperand, kTwoOperands };

struct Choice {
    ChunkKind kind = ChunkKind::kLiteral;
    uint16_t length = 0;
};

// Everything a compression works in. It lives in the thread's CompressionArena, so a call
// touches the same memory as the last one instead of fresh pages.
struct Scratch {
    explicit Scratch(Alloc a) : alloc(a) { sortLevels.reserve(40); }
    Alloc alloc;
    Vec<uint16_t> text{alloc};
    Vec<int32_t> sa{alloc}, rank{alloc};
    std::vector<SuffixSortLevel> sortLevels;
    Vec<uint16_t> lcp{alloc};
    LcpRangeMin lcpMin{alloc};
    SourceWindows windows{alloc};
    Runs runs{alloc};
    Vec<uint32_t> cost{alloc};
    Vec<Choice> choice{alloc};
    FrontMin nearCost{alloc}, farCost{alloc}, nearLiteral{alloc}, farLiteral{alloc};
    Vec<uint8_t> check{alloc};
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

uint16_t Capped(size_t v) {
    return static_cast<uint16_t>(std::min(v, kLongMaxLength));
}

void FindFillRuns(std::span<const uint8_t> data, Runs& runs) {
    const size_t n = data.size();
    for (size_t i = n - 1; i-- > 0;) {
        if (data[i + 1] == data[i]) runs.byteFill[i] = Capped(runs.byteFill[i + 1] + 1);
        if (data[i + 1] == static_cast<uint8_t>(data[i] + 1))
            runs.increasing[i] = Capped(runs.increasing[i + 1] + 1);
        // A word fill repeats b0 b1: every byte from the third on equals the one two before it.
        runs.wordFill[i] = (i + 2 < n && data[i + 2] == data[i]) ? Capped(runs.wordFill[i + 1] + 1) : 2;
    }
}

// Finds each position's longest copies over the suffix array of the text data, separator,
// inverted data, separator, sweeping the positions in order.
struct CopySweep {
    const int32_t* sa;
    const int32_t* rank;
    const LcpRangeMin* lcpMin;
    Runs* runs;
    int32_t n;

    int32_t InvertedAt(int32_t address) const { return n + 1 + address; }

    static constexpr int32_t kReach = static_cast<int32_t>(kMaxDistance);

    // The best earlier source of a copy lies next to the position in rank order among the
    // sources it may use. The nearer one below is offered first, so it wins a tie.
    void Sweep(SourceWindows& w) const {
        const LcpRangeMin& lcp = *lcpMin;
        Runs& out = *runs;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t r = rank[i];
            const int32_t invertedRank = rank[InvertedAt(i)];
            w.earlier.Neighbours(r, [&](int32_t s) { out.copy.Offer(i, lcp.Between(s, r), sa[s]); });
            w.earlierInverted.Neighbours(
                r, [&](int32_t s) { out.inverted.Offer(i, lcp.Between(s, r), sa[s] - (n + 1)); });
            w.near.Neighbours(r, [&](int32_t s) { out.relative.Offer(i, lcp.Between(s, r), i - sa[s]); });
            w.nearInverted.Neighbours(r, [&](int32_t s) {
                out.relativeInverted.Offer(i, lcp.Between(s, r), InvertedAt(i) - sa[s]);
            });
            w.earlier.Insert(r);
            w.earlierInverted.Insert(invertedRank);
            w.near.Insert(r);
            w.nearInverted.Insert(invertedRank);
            if (i >= kReach) {
                w.near.Erase(rank[i - kReach]);
                w.nearInverted.Erase(rank[InvertedAt(i - kReach)]);
            }
        }
    }
};

// The text is data, a separator, the inverted data and a second separator: a common prefix of
// a data suffix and an inverted suffix is an inverted copy, and none runs over a separator.
void FindCopies(std::span<const uint8_t> data, Scratch& w) {
    Runs& runs = w.runs;
    const int32_t n = static_cast<int32_t>(data.size());
    const int32_t total = 2 * n + 2;
    Vec<uint16_t>& text = w.text;
    text.resize(total);
    for (int32_t i = 0; i < n; ++i) {
        text[i] = data[i];
        text[n + 1 + i] = data[i] ^ 0xFF;
    }
    text[n] = kFirstSeparator;
    text[2 * n + 1] = kSecondSeparator;

    Vec<int32_t>& sa = w.sa;
    sa.resize(total);
    SuffixSort(text.data(), total, kTextUpper, sa.data(), w.sortLevels, w.alloc, 0);
    // The sort's largest array is free again: it becomes the rank array.
    Vec<int32_t>& rank = w.rank;
    if (!w.sortLevels.empty()) rank.swap(w.sortLevels[0].lmsIndex);
    rank.resize(total);
    for (int32_t r = 0; r < total; ++r)
        rank[sa[r]] = r;

    // Kasai: lcp[r] is the common prefix of the suffixes at ranks r-1 and r.
    Vec<uint16_t>& lcp = w.lcp;
    lcp.assign(total, 0);
    {
        size_t h = 0;
        const size_t size = static_cast<size_t>(total);
        for (size_t i = 0; i < size; ++i) {
            const size_t r = rank[i];
            if (r == 0) {
                h = 0;
                continue;
            }
            const size_t j = sa[r - 1];
            while (i + h < size && j + h < size && text[i + h] == text[j + h])
                ++h;
            lcp[r] = Capped(h);
            if (h > 0) --h;
        }
    }
    w.lcpMin.Build(lcp);

    w.windows.Reset(total);
    const CopySweep sweep{sa.data(), rank.data(), &w.lcpMin, &runs, n};
    sweep.Sweep(w.windows);
}

// ---------------------------------------------------------------------------------------------
// Optimal parse

void ParseOptimally(std::span<const uint8_t> data, Scratch& w) {
    const Runs& runs = w.runs;
    const uint32_t n = static_cast<uint32_t>(data.size());
    constexpr uint32_t kLongFirst = kShortMaxLength + 1;
    Vec<uint32_t>& cost = w.cost;
    Vec<Choice>& choice = w.choice;
    cost.assign(n + 1, 0);
    choice.assign(n, Choice{});
    cost[n] = 1; // the end mark
    // cost[j] over j >= i+1 and over j >= i+33 (two-byte headers), and the same for
    // j + cost[j], which prices a literal run ending at j.
    FrontMin& nearCost = w.nearCost;
    FrontMin& farCost = w.farCost;
    FrontMin& nearLiteral = w.nearLiteral;
    FrontMin& farLiteral = w.farLiteral;
    nearCost.Clear();
    farCost.Clear();
    nearLiteral.Clear();
    farLiteral.Clear();

    for (uint32_t i = n; i-- > 0;) {
        nearCost.Push(i + 1, cost[i + 1]);
        nearLiteral.Push(i + 1, i + 1 + cost[i + 1]);
        if (i + kLongFirst <= n) {
            farCost.Push(i + kLongFirst, cost[i + kLongFirst]);
            farLiteral.Push(i + kLongFirst, i + kLongFirst + cost[i + kLongFirst]);
        }
        uint32_t best = UINT32_MAX;
        Choice pick;
        auto offer = [&](uint32_t c, ChunkKind kind, uint32_t end) {
            if (c < best) {
                best = c;
                pick = {kind, static_cast<uint16_t>(end - i)};
            }
        };
        auto offerRange = [&](uint32_t longest, uint32_t operandBytes, ChunkKind kind) {
            if (longest == 0) return;
            const FrontMin::Entry s = nearCost.Min(i + std::min<uint32_t>(longest, kShortMaxLength));
            offer(1 + operandBytes + s.value, kind, s.pos);
            if (longest >= kLongFirst) {
                const FrontMin::Entry l = farCost.Min(i + longest);
                offer(2 + operandBytes + l.value, kind, l.pos);
            }
        };

        const uint32_t oneOperand = std::max({runs.byteFill[i], runs.increasing[i], runs.relative.length[i]});
        const uint32_t twoOperands =
            std::max({runs.wordFill[i], runs.copy.length[i], runs.inverted.length[i]});
        const uint32_t relativeInverted =
            std::min<uint32_t>(runs.relativeInverted.length[i], kRelativeInvertedMaxLength);
        offerRange(oneOperand, 1, ChunkKind::kOneOperand);
        offerRange(twoOperands, 2, ChunkKind::kTwoOperands);
        // Command 7 has only the two-byte header; its shorter runs are covered by command 5.
        if (relativeInverted > oneOperand && relativeInverted >= kLongFirst) {
            const FrontMin::Entry l = farCost.Min(i + relativeInverted);
            offer(2 + 1 + l.value, ChunkKind::kOneOperand, l.pos);
        }

        const uint32_t literal = std::min<uint32_t>(n - i, kLongMaxLength);
        const FrontMin::Entry s = nearLiteral.Min(i + std::min<uint32_t>(literal, kShortMaxLength));
        offer(1 + s.value - i, ChunkKind::kLiteral, s.pos);
        if (literal >= kLongFirst) {
            const FrontMin::Entry l = farLiteral.Min(i + literal);
            offer(2 + l.value - i, ChunkKind::kLiteral, l.pos);
        }
        cost[i] = best;
        choice[i] = pick;
    }
}

// ---------------------------------------------------------------------------------------------
// Stream writing

void PutHeader(std::vector<uint8_t>& out, unsigned command, size_t length) {
    const size_t l = length - 1;
    if (length <= kShortMaxLength && command != kRelativeInvertedCopy) {
        out.push_back(static_cast<uint8_t>(command << 5 | l));
    } else {
        out.push_back(static_cast<uint8_t>(kLongHeaderTag | command << 2 | l >> 8));
        out.push_back(static_cast<uint8_t>(l & 0xFF));
    }
}

void PutChunk(std::vector<uint8_t>& out, std::span<const uint8_t> data, const Runs& runs, size_t i,
              Choice c) {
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

} // namespace

DecompressResult DecompressBlock(std::span<const uint8_t> input, size_t offset, uint8_t* out, size_t limit) {
    const DecompressResult failed;
    if (offset >= input.size()) return failed;
    if (out == nullptr) limit = 0;
    limit = std::min(limit, kCodecMaxSize);

    OutputWindow output(DecodeHead());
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
    const size_t stored = std::min(output.size(), limit);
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
    std::pmr::monotonic_buffer_resource memory(arena.base(), CompressionArena::kSize,
                                               std::pmr::new_delete_resource());
    Scratch w{Alloc(&memory)};
    w.runs.Reset(data.size());
    FindFillRuns(data, w.runs);
    FindCopies(data, w);

    ParseOptimally(data, w);
    std::vector<uint8_t> out;
    out.reserve(data.size() + data.size() / 512 + 4);
    for (size_t i = 0; i < data.size(); i += w.choice[i].length)
        PutChunk(out, data, w.runs, i, w.choice[i]);
    out.push_back(kEndMark);

    // Never hand back a stream that does not decode to the data.
    w.check.resize(data.size());
    const DecompressResult r = DecompressBlock(out, 0, w.check.data(), w.check.size());
    if (r.size != data.size() || r.end != out.size() ||
        !std::equal(w.check.begin(), w.check.end(), data.begin()))
        return {};
    return out;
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
