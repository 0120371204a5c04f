#include "platform/codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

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

class OutputWindow {
  public:
    OutputWindow() : head_(new uint8_t[kHeadSize]) {}

    size_t size() const { return pos_; }
    const uint8_t* head() const { return head_.get(); }

    void Literal(const uint8_t* src, size_t n) {
        if (Fits(n)) {
            std::memcpy(head_.get() + pos_, src, n);
            pos_ += n;
            return;
        }
        for (size_t i = 0; i < n; ++i)
            Put(src[i]);
    }

    void Fill(uint8_t b, size_t n) {
        if (Fits(n)) {
            std::memset(head_.get() + pos_, b, n);
            pos_ += n;
            return;
        }
        // Past the head only the ring's last 256 bytes are ever read again.
        for (; n > 0 && pos_ < kHeadSize; --n)
            Put(b);
        if (n > kRingMask + 1) {
            pos_ += n - (kRingMask + 1);
            n = kRingMask + 1;
        }
        for (size_t i = 0; i < n; ++i)
            Put(b);
    }

    void FillWord(uint8_t b0, uint8_t b1, size_t n) {
        for (size_t i = 0; i < n; ++i)
            Put((i & 1) ? b1 : b0);
    }

    void FillIncreasing(uint8_t b, size_t n) {
        for (size_t i = 0; i < n; ++i)
            Put(static_cast<uint8_t>(b + i));
    }

    // Byte by byte, so the source may run into the bytes being written. src < size().
    void Copy(size_t src, size_t n, uint8_t invert) {
        if (Fits(n)) {
            uint8_t* buf = head_.get();
            for (size_t i = 0; i < n; ++i)
                buf[pos_ + i] = buf[src + i] ^ invert;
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

    std::unique_ptr<uint8_t[]> head_;
    std::array<uint8_t, kRingMask + 1> ring_{};
    size_t pos_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Longest copies: a suffix array over data, a separator, the inverted data and a second
// separator gives, for every position, the longest match each of the four copy commands makes.

constexpr int32_t kFirstSeparator = 256;
constexpr int32_t kSecondSeparator = 257;
constexpr int32_t kTextAlphabet = 258;

// Prefix doubling with counting sorts; every symbol of `text` is below `alphabet`.
std::vector<int32_t> BuildSuffixArray(const std::vector<int32_t>& text, int32_t alphabet) {
    const int32_t n = static_cast<int32_t>(text.size());
    std::vector<int32_t> sa(n), rank(n), next(n), count(std::max(alphabet, n) + 1, 0);
    for (int32_t i = 0; i < n; ++i)
        ++count[text[i]];
    for (int32_t c = 1; c < alphabet; ++c)
        count[c] += count[c - 1];
    for (int32_t i = n - 1; i >= 0; --i)
        sa[--count[text[i]]] = i;
    rank[sa[0]] = 0;
    for (int32_t j = 1; j < n; ++j)
        rank[sa[j]] = rank[sa[j - 1]] + (text[sa[j]] != text[sa[j - 1]]);
    int32_t classes = rank[sa[n - 1]] + 1;

    for (int32_t k = 1; classes < n; k *= 2) {
        // Order by the second half: suffixes without one first, then in the previous order.
        int32_t p = 0;
        for (int32_t i = std::max(0, n - k); i < n; ++i)
            next[p++] = i;
        for (int32_t j = 0; j < n; ++j)
            if (sa[j] >= k) next[p++] = sa[j] - k;
        std::fill(count.begin(), count.begin() + classes, 0);
        for (int32_t i = 0; i < n; ++i)
            ++count[rank[i]];
        for (int32_t c = 1; c < classes; ++c)
            count[c] += count[c - 1];
        for (int32_t j = n - 1; j >= 0; --j)
            sa[--count[rank[next[j]]]] = next[j];

        auto second = [&](int32_t i) { return i + k < n ? rank[i + k] : -1; };
        next[sa[0]] = 0;
        for (int32_t j = 1; j < n; ++j) {
            const int32_t a = sa[j - 1], b = sa[j];
            const bool same = rank[a] == rank[b] && second(a) == second(b);
            next[b] = next[a] + (same ? 0 : 1);
        }
        std::swap(rank, next);
        classes = rank[sa[n - 1]] + 1;
    }
    return sa;
}

// Range minimum over the LCP array (capped at the longest chunk, which is all a copy can use).
class LcpRangeMin {
  public:
    LcpRangeMin(const std::vector<int32_t>& text, const std::vector<int32_t>& sa,
                const std::vector<int32_t>& rank) {
        const size_t n = text.size();
        // Kasai: lcp[r] is the common prefix of the suffixes at ranks r-1 and r.
        std::vector<uint16_t> lcp(n, 0);
        size_t h = 0;
        for (size_t i = 0; i < n; ++i) {
            const size_t r = rank[i];
            if (r == 0) {
                h = 0;
                continue;
            }
            const size_t j = sa[r - 1];
            while (i + h < n && j + h < n && text[i + h] == text[j + h])
                ++h;
            lcp[r] = static_cast<uint16_t>(std::min(h, kLongMaxLength));
            if (h > 0) --h;
        }
        levels_.push_back(std::move(lcp));
        for (size_t width = 1; 2 * width <= n; width *= 2) {
            const std::vector<uint16_t>& prev = levels_.back();
            std::vector<uint16_t> level(n - 2 * width + 1);
            for (size_t i = 0; i < level.size(); ++i)
                level[i] = std::min(prev[i], prev[i + width]);
            levels_.push_back(std::move(level));
        }
    }

    // Common prefix of the suffixes at ranks a and b (a != b).
    uint16_t Between(size_t a, size_t b) const {
        if (a > b) std::swap(a, b);
        const size_t lo = a + 1, count = b - a;
        const size_t k = std::bit_width(count) - 1;
        return std::min(levels_[k][lo], levels_[k][b + 1 - (size_t{1} << k)]);
    }

  private:
    std::vector<std::vector<uint16_t>> levels_;
};

struct CopySource {
    int32_t key; // the source address
    int32_t rank;
};

// Sources kept in rank order of the walk; a source with a later address than a nearer one can
// never be the better choice, so keys rise from bottom to top.
class SourceStack {
  public:
    void Push(int32_t key, int32_t rank) {
        while (!items_.empty() && items_.back().key >= key)
            items_.pop_back();
        items_.push_back({key, rank});
    }
    // The nearest source (in rank order) with an address below `key`, or null.
    const CopySource* NearestBelow(int32_t key) const {
        auto it = std::partition_point(items_.begin(), items_.end(),
                                       [key](const CopySource& s) { return s.key < key; });
        return it == items_.begin() ? nullptr : &*(it - 1);
    }
    void Clear() { items_.clear(); }

  private:
    std::vector<CopySource> items_;
};

// Ranks of the sources in the last kMaxDistance positions, sorted.
class RankWindow {
  public:
    void Insert(int32_t rank) { ranks_.insert(std::lower_bound(ranks_.begin(), ranks_.end(), rank), rank); }
    void Erase(int32_t rank) { ranks_.erase(std::lower_bound(ranks_.begin(), ranks_.end(), rank)); }
    // Calls visit(neighbourRank) for the window's nearest ranks below and above `rank`.
    template <typename Visit> void Neighbours(int32_t rank, Visit visit) const {
        auto it = std::lower_bound(ranks_.begin(), ranks_.end(), rank);
        if (it != ranks_.begin()) visit(*(it - 1));
        if (it != ranks_.end()) visit(*it);
    }

  private:
    std::vector<int32_t> ranks_;
};

// For each position, the longest run a copy command reproduces there and a source that does.
struct CopyMatches {
    std::vector<uint16_t> length;
    std::vector<uint16_t> source; // address (commands 4, 5) or distance (commands 6, 7)

    explicit CopyMatches(size_t n) : length(n, 0), source(n, 0) {}
    void Offer(size_t pos, uint16_t len, size_t src) {
        if (len > length[pos]) {
            length[pos] = len;
            source[pos] = static_cast<uint16_t>(src);
        }
    }
};

// Per-position lengths each command can reproduce, all capped at kLongMaxLength.
struct Runs {
    explicit Runs(size_t n)
        : byteFill(n, 1), wordFill(n, 1), increasing(n, 1), copy(n), inverted(n), relative(n),
          relativeInverted(n) {}
    std::vector<uint16_t> byteFill, wordFill, increasing;
    CopyMatches copy, inverted, relative, relativeInverted;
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

// The text is data, a separator, the inverted data and a second separator: a common prefix of
// a data suffix and an inverted suffix is an inverted copy, and none runs over a separator.
void FindCopies(std::span<const uint8_t> data, Runs& runs) {
    const int32_t n = static_cast<int32_t>(data.size());
    std::vector<int32_t> text(2 * n + 2);
    for (int32_t i = 0; i < n; ++i) {
        text[i] = data[i];
        text[n + 1 + i] = data[i] ^ 0xFF;
    }
    text[n] = kFirstSeparator;
    text[2 * n + 1] = kSecondSeparator;
    auto invertedAt = [n](int32_t address) { return n + 1 + address; };

    const std::vector<int32_t> sa = BuildSuffixArray(text, kTextAlphabet);
    std::vector<int32_t> rank(sa.size());
    for (size_t r = 0; r < sa.size(); ++r)
        rank[sa[r]] = static_cast<int32_t>(r);
    const LcpRangeMin lcp(text, sa, rank);

    // Absolute copies: the best earlier source lies next to the position in rank order among
    // the sources with a lower address, searched on both sides.
    SourceStack plain, inverted;
    auto consider = [&](const SourceStack& stack, int32_t pos, int32_t r, CopyMatches& matches) {
        if (const CopySource* s = stack.NearestBelow(pos))
            matches.Offer(pos, lcp.Between(s->rank, r), s->key);
    };
    auto visit = [&](int32_t r) {
        const int32_t t = sa[r];
        if (t < n) {
            consider(plain, t, r, runs.copy);
            consider(inverted, t, r, runs.inverted);
            plain.Push(t, r);
        } else if (t > n && t < 2 * n + 1) {
            inverted.Push(t - n - 1, r);
        }
    };
    const int32_t total = static_cast<int32_t>(sa.size());
    for (int32_t r = 0; r < total; ++r)
        visit(r);
    plain.Clear();
    inverted.Clear();
    for (int32_t r = total - 1; r >= 0; --r)
        visit(r);

    // Relative copies: the same, among the sources of a sliding window of 255 positions.
    RankWindow near, nearInverted;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = rank[i];
        near.Neighbours(r, [&](int32_t s) { runs.relative.Offer(i, lcp.Between(s, r), i - sa[s]); });
        nearInverted.Neighbours(
            r, [&](int32_t s) { runs.relativeInverted.Offer(i, lcp.Between(s, r), invertedAt(i) - sa[s]); });
        near.Insert(r);
        nearInverted.Insert(rank[invertedAt(i)]);
        if (i >= static_cast<int32_t>(kMaxDistance)) {
            near.Erase(rank[i - kMaxDistance]);
            nearInverted.Erase(rank[invertedAt(i - kMaxDistance)]);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Optimal parse

// Minimum of values pushed at decreasing positions, over [latest position, last].
class FrontMin {
  public:
    struct Entry {
        uint32_t pos;
        uint32_t value;
    };
    void Push(uint32_t pos, uint32_t value) {
        while (!items_.empty() && items_.back().value >= value)
            items_.pop_back();
        items_.push_back({pos, value});
    }
    // Positions fall and values rise from bottom to top; the answer is the lowest entry at or
    // before `last`.
    Entry Min(uint32_t last) const {
        auto it = std::partition_point(items_.begin(), items_.end(),
                                       [last](const Entry& e) { return e.pos > last; });
        return *it;
    }

  private:
    std::vector<Entry> items_;
};

// Chunk kinds by cost: literal (header + length), one operand byte (byte fill, increasing fill,
// relative copies), two operand bytes (word fill, absolute copies).
enum class ChunkKind : uint8_t { kLiteral, kOneOperand, kTwoOperands };

struct Choice {
    ChunkKind kind = ChunkKind::kLiteral;
    uint16_t length = 0;
};

std::vector<Choice> ParseOptimally(std::span<const uint8_t> data, const Runs& runs) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    constexpr uint32_t kLongFirst = kShortMaxLength + 1;
    std::vector<uint32_t> cost(n + 1);
    std::vector<Choice> choice(n);
    cost[n] = 1; // the end mark
    // cost[j] over j >= i+1 and over j >= i+33 (two-byte headers), and the same for
    // j + cost[j], which prices a literal run ending at j.
    FrontMin nearCost, farCost, nearLiteral, farLiteral;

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
    return choice;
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

    OutputWindow output;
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
        switch (command) {
        case kLiteral:
            if (left < length) return failed;
            output.Literal(in + at, length);
            at += length;
            break;
        case kByteFill:
            if (left < 1) return failed;
            output.Fill(in[at], length);
            at += 1;
            break;
        case kWordFill:
            if (left < 2) return failed;
            output.FillWord(in[at], in[at + 1], length);
            at += 2;
            break;
        case kIncreasingFill:
            if (left < 1) return failed;
            output.FillIncreasing(in[at], length);
            at += 1;
            break;
        case kCopy:
        case kInvertedCopy: {
            if (left < 2) return failed;
            const size_t source = in[at] | size_t{in[at + 1]} << 8;
            at += 2;
            if (source >= pos) return failed;
            output.Copy(source, length, command == kInvertedCopy ? 0xFF : 0);
            break;
        }
        default: { // relative copies
            if (left < 1) return failed;
            const size_t distance = in[at];
            at += 1;
            if (distance == 0 || distance > pos) return failed;
            output.Copy(pos - distance, length, command == kRelativeInvertedCopy ? 0xFF : 0);
            break;
        }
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
    Runs runs(data.size());
    FindFillRuns(data, runs);
    FindCopies(data, runs);

    const std::vector<Choice> choice = ParseOptimally(data, runs);
    std::vector<uint8_t> out;
    out.reserve(data.size() + data.size() / 512 + 4);
    for (size_t i = 0; i < data.size(); i += choice[i].length)
        PutChunk(out, data, runs, i, choice[i]);
    out.push_back(kEndMark);

    // Never hand back a stream that does not decode to the data.
    std::vector<uint8_t> check(data.size());
    const DecompressResult r = DecompressBlock(out, 0, check.data(), check.size());
    if (r.size != data.size() || r.end != out.size() || !std::equal(check.begin(), check.end(), data.begin()))
        return {};
    return out;
}
