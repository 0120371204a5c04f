#include "room/undo_rings.h"

#include <algorithm>

namespace {

// The oldest position a ring can still reach from its newest one.
constexpr int32_t kUndoDepth = kUndoSlotCount - 1;

size_t SlotOf(int32_t position) {
    return static_cast<size_t>(position & kUndoSlotMask);
}

// assign() keeps the capacity reserved at the first start, so a push of a room within the
// largest size allocates nothing.
void TakeSnapshot(TileUndoSlot& slot, const LevelData& level) {
    const size_t cells = level.Layer1.size();
    slot.Layer1.resize(cells);
    for (size_t i = 0; i < cells; ++i)
        slot.Layer1[i] = level.Layer1[i].Word;
    slot.BTS.assign(cells, 0);
    std::copy_n(level.BTS.begin(), std::min(cells, level.BTS.size()), slot.BTS.begin());
    if (level.HasLayer2()) {
        slot.Layer2.assign(cells, kNewLevelTile.Word);
        for (size_t i = 0; i < std::min(cells, level.Layer2.size()); ++i)
            slot.Layer2[i] = level.Layer2[i].Word;
    } else {
        slot.Layer2.clear();
    }
}

// Copies back the cells that both the snapshot and the room have; the arrays keep their sizes,
// which the view's geometry depends on. Layer 2 is there exactly when it was in the snapshot,
// so undoing Add or Delete Layer 2 takes the layer away or brings it back with its cells.
void RestoreSnapshot(const TileUndoSlot& slot, LevelData& level) {
    const size_t cells = std::min(level.Layer1.size(), slot.Layer1.size());
    for (size_t i = 0; i < cells; ++i)
        level.Layer1[i].Word = slot.Layer1[i];
    std::copy_n(slot.BTS.begin(), std::min(cells, level.BTS.size()), level.BTS.begin());
    if (slot.Layer2.empty()) {
        level.Layer2.clear();
    } else {
        level.Layer2.resize(level.Layer1.size(), kNewLevelTile);
        const size_t layer2Cells = std::min({cells, level.Layer2.size(), slot.Layer2.size()});
        for (size_t i = 0; i < layer2Cells; ++i)
            level.Layer2[i].Word = slot.Layer2[i];
    }
}

void MarkPushed(UndoMenuState& menu) {
    menu.UndoEnabled = true;
    menu.RedoEnabled = false;
}

// Moves a ring's position one step when the menu and the ring allow it; the menu items follow.
bool StepPosition(int32_t& index, int32_t newest, UndoMenuState& menu, bool redo) {
    if (redo) {
        if (!menu.RedoEnabled || index >= newest) return false;
        ++index;
        if (index == newest) menu.RedoEnabled = false;
        menu.UndoEnabled = true;
        return true;
    }
    if (!menu.UndoEnabled || index <= 0 || index <= newest - kUndoDepth) return false;
    --index;
    if (index == newest - kUndoDepth || index == 0) menu.UndoEnabled = false;
    menu.RedoEnabled = true;
    return true;
}

// Clears a flag on every way out of a scope.
class FlagGuard {
  public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

  private:
    bool& flag_;
};

// The slots are made when a ring is first used, not with the program: before a room or a Mode 7
// map is loaded nothing is kept.
void ReserveSlots(TileUndoRing& ring) {
    if (ring.Slots[0].Layer1.capacity() >= kUndoSlotCells) return;
    for (TileUndoSlot& slot : ring.Slots) {
        slot.Layer1.reserve(kUndoSlotCells);
        slot.Layer2.reserve(kUndoSlotCells);
        slot.BTS.reserve(kUndoSlotCells);
    }
}

std::span<uint8_t> Mode7Slot(Mode7UndoRing& ring, int32_t position) {
    if (ring.Slots.empty()) ring.Slots.assign(kUndoSlotCount * kMode7MapBytes, 0);
    return std::span<uint8_t>(ring.Slots).subspan(SlotOf(position) * kMode7MapBytes, kMode7MapBytes);
}

void CopyMode7(std::span<const uint8_t> from, std::span<uint8_t> to) {
    std::copy_n(from.begin(), std::min({from.size(), to.size(), kMode7MapBytes}), to.begin());
}

} // namespace

TileUndoRing::TileUndoRing() : Slots(kUndoSlotCount) {}

Mode7UndoRing::Mode7UndoRing() = default;

void StartTileUndo(TileUndoRing& ring, const LevelData& level, UndoMenuState& menu) {
    ring.TileUndoIndex = 0;
    ring.TileUndoNewest = 0;
    ReserveSlots(ring);
    TakeSnapshot(ring.Slots[0], level);
    menu.UndoEnabled = false;
    menu.RedoEnabled = false;
}

void PushTileUndo(TileUndoRing& ring, const LevelData& level, UndoMenuState& menu, int step) {
    ring.TileUndoIndex += std::max(step, 0);
    ring.TileUndoNewest = ring.TileUndoIndex;
    TakeSnapshot(ring.Slots[SlotOf(ring.TileUndoIndex)], level);
    MarkPushed(menu);
}

bool UndoRedoTiles(TileUndoRing& ring, LevelData& level, UndoMenuState& menu, bool redo,
                   const UndoRedrawCallback& redraw) {
    if (ring.UndoRunning) return false;
    FlagGuard running(ring.UndoRunning);
    if (!StepPosition(ring.TileUndoIndex, ring.TileUndoNewest, menu, redo)) return false;
    RestoreSnapshot(ring.Slots[SlotOf(ring.TileUndoIndex)], level);
    if (redraw) redraw();
    return true;
}

void StartMode7Undo(Mode7UndoRing& ring, std::span<const uint8_t> mode7Map) {
    ring.Mode7UndoIndex = 0;
    ring.Mode7UndoNewest = 0;
    CopyMode7(mode7Map, Mode7Slot(ring, 0));
}

void PushMode7Undo(Mode7UndoRing& ring, std::span<const uint8_t> mode7Map, UndoMenuState& menu, int step) {
    ring.Mode7UndoIndex += std::max(step, 0);
    ring.Mode7UndoNewest = ring.Mode7UndoIndex;
    CopyMode7(mode7Map, Mode7Slot(ring, ring.Mode7UndoIndex));
    MarkPushed(menu);
}

bool UndoRedoMode7(Mode7UndoRing& ring, std::span<uint8_t> mode7Map, UndoMenuState& menu, bool redo,
                   const UndoRedrawCallback& redraw) {
    if (!StepPosition(ring.Mode7UndoIndex, ring.Mode7UndoNewest, menu, redo)) return false;
    CopyMode7(Mode7Slot(ring, ring.Mode7UndoIndex), mode7Map);
    if (redraw) redraw();
    return true;
}
