/*
 * Reads, displays, edits and saves the list of screen changes that a scroll PLM points at. Loading
 * turns the ROM's pairs into ScrollPLMChanges, where 0 means no change, and BuildScrollChangeList
 * turns those cells back into pairs for a save. The hover display runs on a tick counter in
 * ScrollPLMState and relies on the hover flag that IsScrollPLM sets. Loading also records
 * ScrollPLMDataPointer, which SaveScrollPLMChanges uses as its target, so a list must have been
 * loaded before it can be saved.
 */
#include "room/scroll_plm.h"

#include <algorithm>
#include <cmath>

#include "core/hex_address.h"
#include "core/space_text.h"
#include "room/scroll_data.h"
#include "room/state_list.h"

namespace {

constexpr const char* kCaptionGap = "       ";
constexpr const char* kSavedText = "Scroll Changes Saved    Total Bytes $";
constexpr const char* kNotSavedText = "Scroll Changes Not Saved    ";

std::string ListAddressText(const ScrollPLMPointer& pointer) {
    return "$" + HexPad(pointer.Bank, 2) + ":" + HexPad(pointer.Address, 4);
}

std::string ByteCountText(int64_t bytes) {
    return "$" + HexPad(bytes, 2);
}

// Successful and failed saves both end here, so the caption age restarts and the caption keeps the
// same layout either way.
[[nodiscard]] ScrollPLMSaveResult Finish(ListSaveStatus status, const std::string& statusText,
                                         std::string message, WindowServicesState& windows) {
    windows.LevelCaption.Age = 0;
    return {status, windows.LevelEditorTitle + windows.RoomSizeText + kCaptionGap + statusText,
            std::move(message)};
}

[[nodiscard]] ScrollPLMSaveResult NotSaved(ListSaveStatus status, const std::string& reason,
                                           WindowServicesState& windows) {
    return Finish(status, kNotSavedText + reason, reason, windows);
}

// The 16 x 16 tiles of these screens are redrawn to take their change frames away.
void AddScreensWhere(std::vector<int>& screens, size_t count, const std::function<bool(size_t)>& test) {
    for (size_t s = 0; s < count; ++s)
        if (test(s)) screens.push_back(static_cast<int>(s));
}

} // namespace

ScrollChangeList ReadScrollChangeList(const RomReader& rom, int64_t listPc) {
    ScrollChangeList list;
    int64_t pc = listPc;
    while (static_cast<int>(list.Changes.size()) < kMaxScrollChangePairs) {
        const std::optional<uint8_t> screen = rom.Byte(pc);
        if (!screen) return list;
        // The end bit is tested only where a screen index would stand, so a value byte of $80 or
        // more does not end the list. The bytes 02 01 05 00 80 give two pairs and a ByteLength of
        // 5.
        if (*screen & kScrollListEndBit) {
            list.Ended = true;
            return list;
        }
        const std::optional<uint8_t> value = rom.Byte(pc + 1);
        // The image ended in the middle of a pair: the lone screen byte is dropped and Ended stays
        // false.
        if (!value) return list;
        list.Changes.push_back({*screen, *value});
        pc += 2;
    }
    // 256 pairs without an end byte: not a list this editor can have written.
    list.Ended = false;
    return list;
}

int ApplyScrollChangeList(const ScrollChangeList& list, std::vector<uint8_t>& changes) {
    int skipped = 0;
    for (const ScrollChangeList::Change& change : list.Changes) {
        if (change.Screen >= changes.size()) {
            ++skipped;
            continue;
        }
        // Adding 1 keeps 0 free for "no change", so a change to value 0 is stored as 1. If a
        // screen is listed twice, the later pair wins.
        changes[change.Screen] = static_cast<uint8_t>(change.Value + 1);
    }
    return skipped;
}

bool IsScrollPLMId(uint16_t id, const RomProfile& profile) {
    // On the variant layout the usual id is not accepted, only the two of its own.
    if (UsesVariantStateLayout(profile)) return id == kVariantScrollPLMIdA || id == kVariantScrollPLMIdB;
    return id == kScrollPLMId;
}

bool IsScrollPLM(uint16_t id, const RomProfile& profile, ScrollPLMState& state) {
    state.ScrollPLMHover = IsScrollPLMId(id, profile);
    return state.ScrollPLMHover;
}

ScrollChangeLoad LoadScrollPLMChanges(const RomReader& rom, const RomProfile& profile, uint16_t parameter,
                                      RoomScrolls& scrolls, ScrollPLMState& state) {
    ScrollChangeLoad load;
    // Returning here leaves the data pointer and the changes of the previously loaded list as they
    // were.
    if (parameter < kFirstScrollListPointer) {
        load.Problem = "Scroll PLM parameter $" + HexPad(parameter, 4) + " names no list";
        return load;
    }
    state.ScrollPLMDataPointer = {parameter, profile.ScrollPlmBank};
    // ApplyScrollChangeList sets only the cells the list names, so changes left from another list
    // would otherwise show through.
    std::fill(scrolls.ScrollPLMChanges.begin(), scrolls.ScrollPLMChanges.end(), uint8_t{0});
    const ScrollChangeList list = ReadScrollChangeList(rom, rom.SnesToPc(parameter, profile.ScrollPlmBank));
    const int skipped = ApplyScrollChangeList(list, scrolls.ScrollPLMChanges);
    load.Read = true;
    const std::string where = "Scroll change list at " + ListAddressText(state.ScrollPLMDataPointer);
    // A missing end byte is reported in preference to skipped screens. In both cases Read stays
    // true, and the pairs that fit the room are already applied.
    if (!list.Ended)
        load.Problem = where + " has no end byte; " + std::to_string(list.Changes.size()) + " pairs read";
    else if (skipped > 0)
        load.Problem = where + " names " + std::to_string(skipped) + " screens outside the room";
    return load;
}

ScrollHoverTickResult ScrollPLMHoverTick(ScrollPLMState& state, RoomScrolls& scrolls, bool scrollsMenuChecked,
                                         const PLMEntry* hovered, const RomProfile& profile) {
    ScrollHoverTickResult result;
    if (!scrollsMenuChecked) {
        state.ScrollPLMHoverTicks = 0;
        state.ScrollPLMHover = false;
        return result;
    }
    // A reference, so each assignment below is kept for the next tick. Resting on a marker counts
    // 0 up to 40, where the list is shown and the count jumps to 150. After the pointer leaves, it
    // falls by one a tick and reaches 40 again 110 ticks later, which hides the frames.
    int16_t& ticks = state.ScrollPLMHoverTicks;
    if (state.ScrollPLMHover) {
        if (ticks < kScrollHoverShowTicks) ++ticks;
    } else if (ticks <= kScrollHoverShowTicks) {
        // Leaving before the changes were shown starts the wait over, with nothing to redraw.
        ticks = 0;
    } else {
        --ticks;
    }
    // The count meets 40 from both sides: going up it means show, going down it means hide. The
    // hover flag tells them apart.
    if (ticks != kScrollHoverShowTicks) return result;

    std::vector<uint8_t>& changes = scrolls.ScrollPLMChanges;
    if (!state.ScrollPLMHover) {
        AddScreensWhere(result.ScreensToRedraw, changes.size(), [&](size_t s) { return changes[s] != 0; });
        // Dropping to 0 keeps the next tick from hiding the frames a second time.
        ticks = 0;
        return result;
    }

    // A PLM without a list stays at the count, so the test repeats on later ticks.
    if (!hovered || hovered->Parameter < kFirstScrollListPointer) return result;
    // The lambda below indexes both arrays by the same screen, so the shown copy must match the
    // present room's size; added cells count as not shown.
    state.ScrollPLMChangesShown.resize(changes.size(), 0);
    // Cleared before the ROM is opened, so that a failed open leaves no changes of the former list
    // on display.
    std::fill(changes.begin(), changes.end(), uint8_t{0});
    std::string error;
    if (const std::optional<RomReader> rom = RomReader::Open(profile, &error)) {
        result.Problem = LoadScrollPLMChanges(*rom, profile, hovered->Parameter, scrolls, state).Problem;
    } else {
        state.ScrollPLMDataPointer = {hovered->Parameter, profile.ScrollPlmBank};
        result.Problem = error;
    }
    const std::vector<uint8_t>& shown = state.ScrollPLMChangesShown;
    // Only screens that had a frame and have none now need their tiles back; the overlay covers
    // those that still have a change.
    AddScreensWhere(result.ScreensToRedraw, changes.size(),
                    [&](size_t s) { return changes[s] == 0 && shown[s] != 0; });
    state.ScrollPLMChangesShown = changes;
    result.DrawChangeOverlay = true;
    ticks = kScrollHoverShownTicks;
    return result;
}

ScrollCycleResult CycleScrollAtPoint(RoomScrolls& scrolls, double x, double y, int button, int canvasWidth,
                                     bool scrollPlmEditMode) {
    ScrollCycleResult result;
    const int n = scrolls.ScrollValueCount;
    // A count of 0 must not get past this point, because the steps below take remainders by n.
    if (scrolls.NoScrollData || n <= 0) return result;
    const long px = std::lround(x);
    const long py = std::lround(y);
    const int screensAcross = canvasWidth / kScrollViewScreenPixels;
    // A point left of, above or right of the room's screens names no screen of its own.
    if (px < 0 || py < 0 || px / kScrollViewScreenPixels >= screensAcross) return result;
    // On a canvas 512 pixels wide there are 4 screens across, so the point (300, 130) lies in row
    // 1, column 2: screen 1 * 4 + 2 = 6.
    const long screen = (py / kScrollViewScreenPixels) * screensAcross + px / kScrollViewScreenPixels;
    if (screen >= static_cast<long>(scrolls.ScrollValues.size())) return result;
    const auto s = static_cast<size_t>(screen);
    result.Screen = static_cast<int>(screen);
    result.DrawOverlay = true;
    if (scrollPlmEditMode) {
        if (s >= scrolls.ScrollPLMChanges.size())
            scrolls.ScrollPLMChanges.resize(scrolls.ScrollValues.size(), 0);
        uint8_t& change = scrolls.ScrollPLMChanges[s];
        // Changes have n + 1 states, one more than values, because 0 means none. With n = 3, left
        // takes 3 to (3 + 5) % 4 = 0 and right takes 0 to (0 + 3) % 4 = 3.
        if (button == kLeftButton)
            change = static_cast<uint8_t>((change + n + 2) % (n + 1));
        else if (button == kRightButton)
            change = static_cast<uint8_t>((change + n) % (n + 1));
        else
            return result;
        result.RedrawScreenTiles = change == 0;
        return result;
    }
    uint8_t& value = scrolls.ScrollValues[s];
    // Adding n before the remainder keeps the step down from going negative: with n = 3, right
    // takes 0 to (0 + 2) % 3 = 2.
    if (button == kLeftButton)
        value = static_cast<uint8_t>((value + n + 1) % n);
    else if (button == kRightButton)
        value = static_cast<uint8_t>((value + n - 1) % n);
    return result;
}

std::optional<std::vector<uint8_t>> BuildScrollChangeList(const std::vector<uint8_t>& changes,
                                                          size_t screenCount) {
    std::vector<uint8_t> bytes;
    const size_t count = std::min(changes.size(), screenCount);
    for (size_t s = 0; s < count; ++s) {
        if (changes[s] == 0) continue;
        // Reached only for a screen with a change, so a large room can still be saved while its
        // screens from $80 on have none.
        if (s & kScrollListEndBit) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(s));
        // Undoes the + 1 of ApplyScrollChangeList: the changes 0, 3, 0, 1 become 01 02 03 00 80.
        // With no changes the list is the end byte alone.
        bytes.push_back(static_cast<uint8_t>(changes[s] - 1));
    }
    bytes.push_back(kScrollListEnd);
    return bytes;
}

ScrollPLMSaveResult SaveScrollPLMChanges(const RomProfile& profile, const RoomScrolls& scrolls,
                                         const ScrollPLMState& state, WindowServicesState& windows,
                                         const ScrollListOverrunQuestion& askOverrun) {
    const ScrollPLMPointer pointer = state.ScrollPLMDataPointer;
    if (!pointer.IsSet()) return NotSaved(ListSaveStatus::Refused, "No Scroll PLM List Is Open", windows);
    const std::optional<std::vector<uint8_t>> bytes =
        BuildScrollChangeList(scrolls.ScrollPLMChanges, scrolls.ScrollValues.size());
    if (!bytes) return NotSaved(ListSaveStatus::Refused, "Screens From $80 On Cannot Be Listed", windows);

    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(profile, &error);
    if (!rom) return NotSaved(ListSaveStatus::WriteFailed, error, windows);
    const int64_t listPc = rom->SnesToPc(pointer.Address, pointer.Bank);
    const auto newLength = static_cast<int64_t>(bytes->size());
    const ScrollChangeList old = ReadScrollChangeList(*rom, listPc);
    // Ended is tested first because ByteLength means nothing without it. Two old pairs take 5
    // bytes, so three new ones, at 7, bring up the question; an equal or shorter list is written
    // without asking.
    if (!old.Ended || newLength > old.ByteLength()) {
        const std::string where = "The scroll change list at " + ListAddressText(pointer);
        const std::string question =
            old.Ended
                ? where + " takes " + ByteCountText(old.ByteLength()) + " bytes; the new list takes " +
                      ByteCountText(newLength) + ". " +
                      GrowthTakesText(*rom, listPc + old.ByteLength(), listPc + newLength) + " Save anyway?"
                : where + " has no end byte, so its length is unknown; the new list of " +
                      ByteCountText(newLength) + " bytes may overwrite other data. Save anyway?";
        // An empty askOverrun counts as a refusal, so a caller that cannot ask never overruns the
        // old list.
        if (!askOverrun || !askOverrun(question))
            return NotSaved(
                ListSaveStatus::Refused,
                ByteCountText(newLength) + " Bytes Do Not Fit In " +
                    (old.Ended ? ByteCountText(old.ByteLength()) : std::string("An Unended List")),
                windows);
    }

    RomWriteTransaction tx(profile);
    // The range ends with the new list, so when that is shorter, the old list's remaining bytes
    // stay in the ROM behind the new end byte.
    tx.Allow(listPc, listPc + newLength);
    tx.Write(listPc, *bytes);
    const WriteStatus written = tx.Commit();
    if (!written.ok) return NotSaved(ListSaveStatus::WriteFailed, written.message, windows);
    return Finish(ListSaveStatus::Saved, kSavedText + HexPad(newLength, 2), {}, windows);
}
