#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "room/state_code_table.h"

// The state-condition list after a room header. Each entry is a condition code (the bank-$8F
// address of a game routine), its arguments and, except in the default entry, a pointer to
// the state's record. Lengths come from the state-code table, not from the ROM.
//
//   usual layout:  code (2) | arguments (length - 4) | state pointer (2)
//   '?' layout:    code (2) | state pointer (2)      | arguments (length - 4)
//   default entry: code (2); the default state's record follows it at once.

inline constexpr const char* kDefaultStateCode = "E5E6";
inline constexpr const char* kVariantDefaultStateCode = "FFB0";
// A list longer than this is taken as corrupt: no room has nearly as many states.
inline constexpr int kMaxStateListEntries = 256;
inline constexpr int kMaxStateArguments = 4;

inline bool UsesVariantStateLayout(const RomProfile& profile) {
    return profile.RomVariantByte == kVariantLayoutByte;
}
inline std::string DefaultStateCode(const RomProfile& profile) {
    return UsesVariantStateLayout(profile) ? kVariantDefaultStateCode : kDefaultStateCode;
}

// Which state to open: the room header's PC offset, the code ("" for the default state) and
// the 1-based occurrence of that code in the list.
struct StateChoice {
    int64_t Room = 0;
    std::string StateCode;
    int Occurrence = 1;

    bool operator==(const StateChoice&) const = default;
};

struct StateConditionEntry {
    int64_t Offset = 0; // PC offset of the entry
    uint16_t Code = 0;
    size_t TableIndex = 0; // item of the state-code table
    int Length = 0;
    int Occurrence = 0;                                  // 1-based count of this code so far in the list
    uint16_t StatePointer = 0;                           // bank $8F; 0 for the default entry
    std::array<uint8_t, kMaxStateArguments> Arguments{}; // the first argument bytes, 0 past them
    int ArgumentCount = 0;

    bool IsDefault() const { return Length == StateCodeItem::kDefaultLength; }
    std::string CodeText() const; // 4 upper-case hex digits
    // PC offset of the state's 26-byte record.
    int64_t StateRecordOffset(const RomReader& rom) const;
};

enum class StateListStatus {
    Complete,       // walked to the default entry
    UnknownCode,    // a code the table does not list: the rest cannot be read
    RunsOffImage,   // an entry reaches past the end of the image
    TooManyEntries, // no default entry within kMaxStateListEntries
};

struct StateListWalk {
    StateListStatus Status = StateListStatus::Complete;
    std::vector<StateConditionEntry> Entries; // every entry read, in list order
    int64_t FaultOffset = 0;                  // where the walk stopped on a fault
    uint16_t UnknownCode = 0;                 // for UnknownCode
    std::optional<size_t> Chosen;             // index in Entries of the chosen state

    bool Readable() const { return Status == StateListStatus::Complete; }
    std::string Message() const; // empty when readable
};

// Walks the list at listStart to its default entry, counting occurrences, and marks the entry
// of `code` (4 hex digits) at `occurrence`. Every entry is walked, also after the chosen one.
StateListWalk WalkStateList(const RomReader& rom, int64_t listStart, const StateCodeTable& table,
                            bool variantLayout, std::string_view code = {}, int occurrence = 0);

// The state list's item of an entry: the table item text, a blank and the occurrence.
std::string StateListItemText(const StateCodeTable& table, const StateConditionEntry& entry);
// The choice behind such an item: its first 4 characters and the whole number at its end.
// nullopt when the item does not end in a number of 1 or more.
std::optional<StateChoice> StateChoiceFromItem(int64_t room, std::string_view itemText);
