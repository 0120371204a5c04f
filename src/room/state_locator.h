#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "room/room_header.h"
#include "room/room_state_record.h"
#include "room/state_code_table.h"
#include "room/state_list.h"

enum class LocateStatus {
    Found,
    HeaderOutsideImage,
    UnreadableStateList, // see Walk.Status
    StateNotFound,       // the list has no entry of that code and occurrence
    RecordOutsideImage,
};

// A located room state: the room's header, its whole state list and the chosen state's record.
struct LocatedState {
    LocateStatus Status = LocateStatus::Found;
    RoomHeaderRecord Header;
    StateListWalk Walk;
    int64_t StateDataOffset = 0; // PC offset of StateData
    RoomStateRecord StateData;
    std::array<uint8_t, kMaxStateArguments> Arguments{}; // of the chosen entry; 0 when it has none
    uint8_t EnemyPopulationBank = kEnemyPopulationBankLow;
    std::string Message; // why the state could not be located; empty when found

    bool Found() const { return Status == LocateStatus::Found; }
    const StateConditionEntry* ChosenEntry() const {
        return Walk.Chosen ? &Walk.Entries[*Walk.Chosen] : nullptr;
    }
};

// Reads the header of choice.Room in the ROM's header layout, walks its state list in the
// ROM's list layout and reads the chosen state's record. An empty code chooses the default
// state (occurrence as given). Header and list are filled as far as they could be read, also
// when the state is not found.
LocatedState LocateState(const RomReader& rom, const RomProfile& profile, const StateCodeTable& table,
                         const StateChoice& choice);
