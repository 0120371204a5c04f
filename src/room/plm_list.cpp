/*
 * Reads a room's PLM list from the ROM, resizes or moves it in memory, and stages it for writing
 * back. Beside the editable entries, the list remembers how it stood in the ROM: its count,
 * entries, end word and whether it was cut. StageRoomPLMs uses that record to decide how many
 * bytes the list owns and what needs confirmation. MarkRoomPLMsSaved then makes the saved list the
 * new record, so it belongs after a successful write.
 */
#include "room/plm_list.h"

#include <algorithm>

#include "core/byte_order.h"
#include "core/hex_address.h"
#include "core/space_text.h"
#include "room/room_field_writes.h"

namespace {

// A list saved at the length it was read with (and not cut) ends with the word it was read with.
bool KeepsEndWord(const PLMList& list) {
    // For a list that was cut at kMaxPLMs the word after the last entry was another PLM's id, so
    // it has no end word to keep.
    return !list.RomListTooLong && static_cast<int>(list.Entries.size()) == list.RomEntryCount;
}

// Highest in-memory id that can be raised for PAL without reaching the stop mark or wrapping.
constexpr uint16_t kPalPLMRaiseLimit = kPLMListStop - kPalPLMShift - 1;

int64_t ListExtent(int entries, int entrySize) {
    // The 2 is the end word: three 6-byte entries take 20 bytes.
    return int64_t{entrySize} * entries + 2;
}

} // namespace

int PLMEntrySize(const RomProfile& profile) {
    return (profile.RomFlagBits & kLongPLMEntriesFlag) != 0 ? kLongPLMEntrySize : kShortPLMEntrySize;
}

// In memory, ids are held in their non-PAL form; PLMEntryRomId turns them back for writing.
uint16_t PLMIdFromRom(uint16_t romId, bool isPal) {
    if (!isPal || romId < kPalPLMShiftFrom) return romId;
    return static_cast<uint16_t>(romId - kPalPLMShift);
}

uint16_t PLMIdToRom(uint16_t id, bool isPal) {
    // Ids above the limit are left alone, because raising them would reach the stop mark or wrap
    // past 16 bits.
    if (!isPal || id < kPalPLMShiftFrom || id > kPalPLMRaiseLimit) return id;
    return static_cast<uint16_t>(id + kPalPLMShift);
}

// Lowering PAL ids is not reversible by itself: a ROM id of exactly kPalPLMShiftFrom lands below
// that bound, where PLMIdToRom no longer raises it. The word that was read is therefore reused as
// long as it still stands for the current id. Once the user changes the id, it is converted
// afresh.
uint16_t PLMEntryRomId(const PLMEntry& entry, bool isPal) {
    if (entry.RomId && PLMIdFromRom(*entry.RomId, isPal) == entry.Id) return *entry.RomId;
    return PLMIdToRom(entry.Id, isPal);
}

PLMLoadResult LoadRoomPLMs(const RomReader& rom, const RomProfile& profile, int64_t listOffset) {
    PLMLoadResult result;
    PLMList& list = result.List;
    list.ListOffset = listOffset;
    if (listOffset == 0) return result;

    const int size = PLMEntrySize(profile);
    int count = 0;
    bool ended = false;
    // The loop ends at an end word, at bytes that cannot be read, or at kMaxPLMs entries. The
    // ended flag and count tell the three apart below.
    for (; count < kMaxPLMs; ++count) {
        const int64_t at = listOffset + int64_t{size} * count;
        const auto id = rom.Word(at);
        if (!id) break;
        if (*id == kPLMListEnd || *id == kPLMListStop) {
            ended = true;
            list.RomEndWord = *id;
            break;
        }
        const auto x = rom.Byte(at + 2);
        const auto y = rom.Byte(at + 3);
        const auto parameter = rom.Word(at + 4);
        // Short entries have no second parameter. The 0 stands in for it, so the test below fails
        // only on bytes that could not be read.
        const auto parameter2 = size == kLongPLMEntrySize ? rom.Word(at + 6) : std::optional<uint16_t>(0);
        // An entry cut off by the end of the ROM is dropped whole and not counted.
        if (!x || !y || !parameter || !parameter2) break;
        PLMEntry e;
        e.Id = PLMIdFromRom(*id, profile.IsPal);
        e.RomId = *id;
        e.X = *x;
        e.Y = *y;
        e.Parameter = *parameter;
        e.Parameter2 = *parameter2;
        list.Entries.push_back(e);
    }
    list.RomEntryCount = count;
    // This copy lets StageRoomPLMs see whether a list that was read short has been edited.
    list.RomEntries = list.Entries;
    if (!ended && count == kMaxPLMs) {
        // A full list is too long only if yet another PLM follows, so one that ends right after
        // kMaxPLMs entries keeps its end word.
        const auto next = rom.Word(listOffset + int64_t{size} * count);
        list.RomListTooLong = next && *next != kPLMListEnd && *next != kPLMListStop;
        if (next && !list.RomListTooLong) list.RomEndWord = *next;
    } else if (!ended) {
        result.Message = "The PLM list at $" + HexPad(listOffset, 6) + " runs past the end of the ROM.";
        list.ReadShort = true;
    }
    return result;
}

// Shrinking drops entries from the end. RomEntryCount is left alone, so the next save still knows
// how many old bytes to overwrite.
void ResizePLMList(PLMList& list, int wanted, uint16_t defaultId, uint8_t newX, uint8_t newY) {
    wanted = std::clamp(wanted, 0, kMaxPLMs);
    PLMEntry added;
    added.Id = defaultId == 0 ? 1 : defaultId;
    added.X = newX;
    added.Y = newY;
    list.Entries.resize(static_cast<size_t>(wanted), added);
}

void MovePLMListTo(PLMList& list, int64_t newListOffset) {
    list.ListOffset = newListOffset;
    // With no entries counted, the list owns only its 2-byte end word at the new place. Saving
    // three 6-byte entries there needs 20 bytes and so asks for growth confirmation.
    list.RomEntryCount = 0;
    list.RomListTooLong = false;
    list.RomEntries.clear();
    list.RomEndWord = kPLMListEnd;
    list.ReadShort = false;
}

// All refusals and questions come before the first call on tx, so the caller can ask the user and
// call again with the matching flag set.
ListSaveResult StageRoomPLMs(const RomProfile& profile, const PLMList& list, RomWriteTransaction& tx,
                             bool longListConfirmed, bool growthConfirmed, const BlockStartLists& lists,
                             const RomBytesAsRead* base) {
    const int64_t a = list.ListOffset;
    if (a == 0) return {ListSaveStatus::NothingToWrite, ""};
    // No end word was found for such a list, so an untouched one is not written at all.
    if (list.ReadShort && list.Entries == list.RomEntries) return {ListSaveStatus::KeptAsRead, ""};
    const int n = static_cast<int>(list.Entries.size());
    if (n > kMaxPLMs) {
        return {ListSaveStatus::Refused, "A room holds at most " + std::to_string(kMaxPLMs) + " PLMs."};
    }
    if (list.RomListTooLong && !longListConfirmed) {
        return {ListSaveStatus::NeedsConfirmation,
                "The PLM list in the ROM holds more than " + std::to_string(kMaxPLMs) +
                    " PLMs. Saving keeps only the first " + std::to_string(kMaxPLMs) + "."};
    }

    const int size = PLMEntrySize(profile);
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < list.Entries.size(); ++i) {
        const auto& e = list.Entries[i];
        const uint16_t id = PLMEntryRomId(e, profile.IsPal);
        // The test is on the id as written, after PAL conversion. An end word in the middle would
        // hide every later PLM from the next load.
        if (id == kPLMListEnd || id == kPLMListStop) {
            return {ListSaveStatus::Refused, "PLM " + std::to_string(i) + " has the id $" + HexPad(id, 4) +
                                                 ", which would end the list."};
        }
        AppendWord(bytes, id);
        bytes.push_back(e.X);
        bytes.push_back(e.Y);
        AppendWord(bytes, e.Parameter);
        if (size == kLongPLMEntrySize) AppendWord(bytes, e.Parameter2);
    }
    // A list that keeps its length keeps the end word it was read with.
    AppendWord(bytes, KeepsEndWord(list) ? list.RomEndWord : kPLMListEnd);
    // Overwrite the rest of a longer old list, exactly up to its end mark.
    const int64_t owned = ListExtent(list.RomEntryCount, size);
    // Five 6-byte entries own 32 bytes. Saving three needs 20, so the extent stays 32; saving six
    // needs 38 and has to be confirmed.
    const int64_t extent = std::max(ListExtent(n, size), owned);
    if (extent > owned && !growthConfirmed) {
        const std::optional<RomReader> rom = RomReader::Open(profile);
        if (!rom) return {ListSaveStatus::Refused, "The ROM could not be read."};
        return {ListSaveStatus::NeedsGrowthConfirmation,
                ListGrowthMessage("PLM list", a, owned, extent, *rom, lists)};
    }
    // The bytes freed by a shorter list, 12 in the case of five entries cut to three, are filled
    // with $FF.
    bytes.resize(static_cast<size_t>(extent), 0xFF);

    tx.AllowWithinBank(a, a + extent);
    // A list of the length it was read with: the fields the user changed alone (a base names what
    // was read); one that changed length is written whole.
    const std::optional<RomReader> rom =
        base && n == list.RomEntryCount ? RomReader::Open(profile) : std::nullopt;
    // These sizes must follow the order in which the entry bytes were appended above, or edits
    // would be compared at the wrong fields.
    constexpr int kShortEntryFields[] = {2, 1, 1, 2};
    constexpr int kLongEntryFields[] = {2, 1, 1, 2, 2};
    const std::span<const int> fields = size == kLongPLMEntrySize ? std::span<const int>(kLongEntryFields)
                                                                  : std::span<const int>(kShortEntryFields);
    // If the ROM cannot be opened for the comparison, the list is written whole as well.
    if (rom)
        WriteEditedFields(tx, *rom, base, a, bytes, ListFieldSizes(fields, n));
    else
        tx.Write(a, bytes);
    return {ListSaveStatus::Saved, ""};
}

void MarkRoomPLMsSaved(PLMList& list, const RomProfile& profile) {
    // This has to be asked first, because the answer depends on RomEntryCount and RomListTooLong,
    // which are overwritten below.
    const bool kept = KeepsEndWord(list);
    for (auto& e : list.Entries)
        e.RomId = PLMEntryRomId(e, profile.IsPal);
    list.RomEntryCount = static_cast<int>(list.Entries.size());
    list.RomListTooLong = false;
    list.ReadShort = false;
    // Copied after the RomId updates, so the saved entries and their record are equal.
    list.RomEntries = list.Entries;
    if (!kept) list.RomEndWord = kPLMListEnd;
}
