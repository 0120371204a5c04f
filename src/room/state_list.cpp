/*
 * Reads a room's state-condition list and converts its entries to list items and back.
 * WalkStateList takes each code word, gets the entry's length from the table, decodes pointer and
 * arguments by layout, and stops at the default entry or the first fault, keeping the entries read
 * until then. StateListItemText writes the form that StateChoiceFromItem parses, so the two must
 * change together: code first, then a blank and the occurrence at the end.
 */
#include "room/state_list.h"

#include <algorithm>

#include "core/hex_address.h"
#include "room/room_header.h"

std::string StateConditionEntry::CodeText() const {
    return HexPad(Code, 4);
}

// The default entry has no pointer; its record starts right behind the 2-byte code, so an entry at
// $1000 has its record at $1002.
int64_t StateConditionEntry::StateRecordOffset(const RomReader& rom) const {
    if (IsDefault()) return Offset + 2;
    return rom.SnesToPc(StatePointer, kRoomBank);
}

std::string StateListWalk::Message() const {
    switch (Status) {
    case StateListStatus::Complete:
        return {};
    case StateListStatus::UnknownCode:
        return "Unknown state code $" + HexPad(UnknownCode, 4) + " at $" + HexPad(FaultOffset, 6);
    case StateListStatus::RunsOffImage:
        return "The state list runs past the end of the ROM at $" + HexPad(FaultOffset, 6);
    case StateListStatus::TooManyEntries:
        return "The state list has no default state within " + std::to_string(kMaxStateListEntries) +
               " entries";
    }
    return {};
}

StateListWalk WalkStateList(const RomReader& rom, int64_t listStart, const StateCodeTable& table,
                            bool variantLayout, std::string_view code, int occurrence) {
    StateListWalk walk;
    // One counter per table item. Find gives equal codes the same index, so this counts
    // occurrences per code.
    std::vector<int> counts(table.Items.size(), 0);
    int64_t offset = listStart;
    for (int n = 0; n < kMaxStateListEntries; ++n) {
        const auto word = rom.Word(offset);
        if (!word) {
            walk.Status = StateListStatus::RunsOffImage;
            walk.FaultOffset = offset;
            return walk;
        }
        StateConditionEntry entry;
        entry.Offset = offset;
        entry.Code = *word;
        const auto index = table.Find(entry.CodeText());
        if (!index) {
            walk.Status = StateListStatus::UnknownCode;
            walk.FaultOffset = offset;
            walk.UnknownCode = entry.Code;
            return walk;
        }
        entry.TableIndex = *index;
        entry.Length = table.Items[*index].Length;
        entry.Occurrence = ++counts[*index];
        // The word read above proved only that the code fits. This covers the whole entry, and the
        // indexing below relies on it.
        const auto bytes = rom.Bytes(offset, entry.Length);
        if (!bytes) {
            walk.Status = StateListStatus::RunsOffImage;
            walk.FaultOffset = offset;
            return walk;
        }
        if (!entry.IsDefault()) {
            // With length 5, the usual layout has the argument at byte 2 and the pointer at bytes
            // 3-4; the variant has the pointer at 2-3 and the argument at 4.
            const int pointerAt = variantLayout ? 2 : entry.Length - 2;
            // A length of 3 has no room for a pointer: it would overlap the code or pass the
            // entry's end. StatePointer then stays 0.
            if (pointerAt >= 2 && pointerAt + 2 <= entry.Length) {
                entry.StatePointer =
                    static_cast<uint16_t>((*bytes)[pointerAt] | ((*bytes)[pointerAt + 1] << 8));
            }
            const int argumentsAt = variantLayout ? 4 : 2;
            // Length 3 would give -1, hence the lower bound. Past length 8 only the first 4
            // argument bytes are kept, while the walk still advances by the full length.
            entry.ArgumentCount = std::min(std::max(entry.Length - 4, 0), kMaxStateArguments);
            for (int i = 0; i < entry.ArgumentCount; ++i)
                entry.Arguments[i] = (*bytes)[argumentsAt + i];
        }
        // Runs before the push, so the current size is the index this entry gets. The default
        // arguments match nothing, because occurrences start at 1.
        if (!walk.Chosen && entry.CodeText() == code && entry.Occurrence == occurrence) {
            walk.Chosen = walk.Entries.size();
        }
        walk.Entries.push_back(entry);
        if (entry.IsDefault()) return walk;
        offset += entry.Length;
    }
    walk.Status = StateListStatus::TooManyEntries;
    walk.FaultOffset = offset;
    return walk;
}

std::string StateListItemText(const StateCodeTable& table, const StateConditionEntry& entry) {
    // One arm is a temporary, so the whole expression is one; binding it to the const reference
    // keeps it alive to the end of the function.
    const std::string& text =
        entry.TableIndex < table.Items.size() ? table.Items[entry.TableIndex].Text : entry.CodeText();
    return text + " " + std::to_string(entry.Occurrence);
}

std::optional<StateChoice> StateChoiceFromItem(int64_t room, std::string_view itemText) {
    if (itemText.size() < 4) return std::nullopt;
    // Scans back over the trailing digits: for "E5E6 12" it stops at index 5, with the blank at
    // index 4.
    size_t digitsStart = itemText.size();
    while (digitsStart > 0 && itemText[digitsStart - 1] >= '0' && itemText[digitsStart - 1] <= '9')
        --digitsStart;
    // The number must stand after the blank, not be the tail of the code itself.
    if (digitsStart == itemText.size() || digitsStart < 5 || itemText[digitsStart - 1] != ' ')
        return std::nullopt;
    int occurrence = 0;
    for (size_t i = digitsStart; i < itemText.size(); ++i) {
        occurrence = occurrence * 10 + (itemText[i] - '0');
        // Checked after each digit, so a long run of digits cannot overflow the int. The walk
        // never counts higher than this limit.
        if (occurrence > kMaxStateListEntries) return std::nullopt;
    }
    if (occurrence < 1) return std::nullopt;
    return StateChoice{room, std::string(itemText.substr(0, 4)), occurrence};
}
