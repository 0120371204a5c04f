#pragma once
// The cheapest chunks for a block and their bytes in the stream.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/codec/arena.h"
#include "platform/codec/format.h"
#include "platform/codec/runs.h"

namespace codec {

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
    // The entries and the range kept: a loop takes a copy of its own, which nothing it writes
    // elsewhere can be taken to change, and hands it back.
    class Window {
      public:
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
        friend class SlidingMin;
        // At most kWidth + 1 entries are in the range when a push comes.
        static constexpr size_t kMask = 2 * kWidth - 1;
        Entry& At(size_t k) { return items_[k & kMask]; }
        Entry* items_ = nullptr;
        size_t bottom_ = 0, top_ = 0;
    };

    explicit SlidingMin(Alloc a) : alloc_(a) {}
    void Clear() {
        if (window_.items_ == nullptr) window_.items_ = alloc_.allocate_object<Entry>(Window::kMask + 1);
        window_.bottom_ = window_.top_ = 0;
    }
    void Push(uint32_t pos, uint32_t value) { window_.Push(pos, value); }
    Entry Min(uint32_t last) { return window_.Min(last); }
    Window& window() { return window_; }

  private:
    // From the compression's monotonic arena, given back with it.
    Alloc alloc_;
    Window window_;
};

// Chunk kinds by cost: literal (header + length), one operand byte (byte fill, increasing fill,
// relative copies), two operand bytes (word fill, absolute copies).
enum class ChunkKind : uint8_t { kLiteral, kOneOperand, kTwoOperands };

// Left uninitialised where it is made: the parse sets every position's choice. In two bytes, so
// that a full block's choices, runs and prices fit in one huge page of the arena.
struct Choice {
    Choice() = default;
    constexpr Choice(ChunkKind k, uint16_t l) : kind(k), length(l & 0x3FFF) {}
    ChunkKind kind : 2;
    uint16_t length : 14;
};
static_assert(sizeof(Choice) == 2);

// The parse's prices and choices, the stream and the walk that checks it.
struct ParseScratch {
    explicit ParseScratch(Alloc a) : cost(a), choice(a), nearLiteral(a), farLiteral(a), stream(a), head(a) {}
    Vec<uint32_t> cost;
    Vec<Choice> choice;
    SlidingMin nearLiteral, farLiteral;
    Vec<uint8_t> stream, head;
};

// Chooses the chunks of the cheapest stream for data into w.choice: the chunk at each position
// that starts the cheapest encoding of the rest.
void ParseOptimally(std::span<const uint8_t> data, const Runs& runs, ParseScratch& w);

// Appends the chunk `c` chosen at data[i] to `out`.
void PutChunk(Vec<uint8_t>& out, std::span<const uint8_t> data, const Runs& runs, size_t i, Choice c);

// The stream ParseOptimally and PutChunk make for a block that is one byte or increasing fill
// throughout (OneFillThroughout), without the memory of either: in such a block the cheapest rest
// depends on nothing but the bytes left.
std::vector<uint8_t> OneFillStream(std::span<const uint8_t> data);

} // namespace codec
