/*
 * Finds the list entries that move along with a dragged one and gives them its position. The
 * dragged entry's species picks one rule, which either tests fixed neighbours or walks the whole
 * list. The rules gather indices in a Followers object, and MovePossessors writes X and Y to the
 * entries at those indices.
 */
#include "room/possessors.h"

#include <algorithm>

namespace {

// Species of enemies built from several list entries (in-memory numbers).
constexpr uint16_t kTwinBodyA = 0xD07F;
constexpr uint16_t kTwinBodyB = 0xD0BF;
constexpr uint16_t kPairedBody = 0xD4BF;
constexpr uint16_t kFourPartA[] = {0xDE3F, 0xDE7F, 0xDEBF, 0xDEFF};
constexpr uint16_t kFourPartB[] = {0xE4BF, 0xE4FF, 0xE53F, 0xE57F};
constexpr uint16_t kChainHead = 0xE63F;
constexpr uint16_t kChainTail = 0xE67F;
constexpr uint16_t kPendulum = 0xE8BF;
// These three belong to the entry just before them in the list.
constexpr uint16_t kAttachedParts[] = {0xEAFF, 0xEB7F, 0xEBFF};
constexpr uint16_t kSegmented = 0xF07F;

// The $D4BF Special bits: $2000 alone keeps the previous entry still, both keep the next one.
constexpr uint16_t kPairedSideBits = 0x2400;
constexpr uint16_t kPairedNextOnly = 0x2000;
constexpr uint16_t kPairedPreviousOnly = 0x2400;

// A $F07F entry with Speed 0 heads a chain; its k-th follower has Speed 2k.
constexpr int kSegmentSpeedStep = 2;

template <size_t N> bool OneOf(uint16_t species, const uint16_t (&group)[N]) {
    return std::find(std::begin(group), std::end(group), species) != std::end(group);
}

// Gathers the result of one drag. It keeps a reference to the entries, so it must not outlive the
// list, and the dragged index is never gathered. Take moves the result out, so it comes last.
class Followers {
  public:
    Followers(const std::vector<EnemyPopulationEntry>& entries, int dragged)
        : entries_(entries), dragged_(dragged) {}

    // Entry `index` follows when it lies in the list and `when` holds for its species.
    template <typename Test> void Neighbour(int index, Test when) {
        // This range test lets the rules ask for dragged - 1 or dragged + 2 without checking the
        // list's ends themselves.
        if (index < 0 || index >= Count() || index == dragged_) return;
        if (when(entries_[static_cast<size_t>(index)].Species)) found_.push_back(index);
    }
    void Neighbour(int index) {
        Neighbour(index, [](uint16_t) { return true; });
    }
    // Every other entry whose species passes `when`, in list order.
    template <typename Test> void Walk(Test when) {
        for (int i = 0; i < Count(); ++i)
            Neighbour(i, when);
    }
    // Gathers the entries of all segment chains in one pass, whichever chain the dragged entry
    // belongs to. A segment must have the Speed that fits its distance from the latest head: with
    // the head at index 3, the entry at index 5 needs Speed 4.
    void SegmentWalk() {
        int head = -1;
        for (int i = 0; i < Count(); ++i) {
            const EnemyPopulationEntry& entry = entries_[static_cast<size_t>(i)];
            // Entries of other species are passed over but still count in the distance i - head.
            if (entry.Species != kSegmented) continue;
            // The head is set before the test below, so a head passes it too: its distance is 0
            // and its Speed is 0.
            if (entry.Speed == 0) head = i;
            if (i != dragged_ && head >= 0 && entry.Speed == kSegmentSpeedStep * (i - head))
                found_.push_back(i);
        }
    }

    int Count() const { return static_cast<int>(entries_.size()); }
    std::vector<int> Take() { return std::move(found_); }

  private:
    const std::vector<EnemyPopulationEntry>& entries_;
    int dragged_;
    std::vector<int> found_;
};

} // namespace

std::vector<int> PossessorFollowers(const std::vector<EnemyPopulationEntry>& entries, int dragged) {
    Followers rule(entries, dragged);
    // Must come before the entry is indexed.
    if (dragged < 0 || dragged >= rule.Count()) return {};
    const EnemyPopulationEntry& d = entries[static_cast<size_t>(dragged)];
    const uint16_t species = d.Species;
    const auto twin = [](uint16_t s) { return s == kTwinBodyA || s == kTwinBodyB; };
    const auto chainPart = [](uint16_t s) { return s == kChainHead || s == kChainTail; };
    const auto chainHead = [](uint16_t s) { return s == kChainHead; };
    const auto chainTail = [](uint16_t s) { return s == kChainTail; };
    const auto pendulum = [](uint16_t s) { return s == kPendulum; };

    if (twin(species)) {
        rule.Walk(twin);
    } else if (species == kPairedBody) {
        // Special $2000 moves the next entry only and $2400 the previous only; with neither bit,
        // or $0400 alone, both neighbours move, whatever their species.
        const uint16_t side = d.Special & kPairedSideBits;
        if (side != kPairedPreviousOnly) rule.Neighbour(dragged + 1);
        if (side != kPairedNextOnly) rule.Neighbour(dragged - 1);
    } else if (OneOf(species, kFourPartA)) {
        rule.Walk([](uint16_t s) { return OneOf(s, kFourPartA); });
    } else if (OneOf(species, kFourPartB)) {
        rule.Walk([](uint16_t s) { return OneOf(s, kFourPartB); });
    } else if (species == kChainHead) {
        // A chain spans up to three entries. With head, head, tail at 4, 5, 6, dragging 4 moves 5
        // and 6, dragging 5 moves 6 and 4, and dragging 6 moves 5 and 4.
        rule.Neighbour(dragged + 1, chainPart);
        rule.Neighbour(dragged + 2, chainTail);
        rule.Neighbour(dragged - 1, chainHead);
    } else if (species == kChainTail) {
        rule.Neighbour(dragged - 1, chainHead);
        rule.Neighbour(dragged - 2, chainPart);
    } else if (species == kPendulum) {
        // Speed tells the two halves apart: 1 looks forward, 0 looks back, and any other value
        // moves alone.
        if (d.Speed == 1) rule.Neighbour(dragged + 1, pendulum);
        if (d.Speed == 0) rule.Neighbour(dragged - 1, pendulum);
    } else if (OneOf(species, kAttachedParts)) {
        rule.Neighbour(dragged - 1);
    } else if (species == kSegmented) {
        rule.SegmentWalk();
    } else {
        // The reverse of the attached part's rule: an entry of any species not handled above takes
        // along an attached part directly after it, but not a second one behind that.
        rule.Neighbour(dragged + 1, [](uint16_t s) { return OneOf(s, kAttachedParts); });
    }
    return rule.Take();
}

std::vector<int> MovePossessors(std::vector<EnemyPopulationEntry>& entries, int dragged) {
    std::vector<int> followers = PossessorFollowers(entries, dragged);
    // An index outside the list gives no followers, so this return also guards the indexing below.
    if (followers.empty()) return followers;
    const EnemyPopulationEntry& d = entries[static_cast<size_t>(dragged)];
    const uint16_t x = d.X;
    const uint16_t y = d.Y;
    for (int i : followers) {
        entries[static_cast<size_t>(i)].X = x;
        entries[static_cast<size_t>(i)].Y = y;
    }
    return followers;
}
