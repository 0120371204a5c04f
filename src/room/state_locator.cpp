/*
 * Turns a state choice into the room's header, state list and state record. The steps depend on
 * each other: the header layout fixes where the list starts, the list yields the chosen entry, and
 * the entry yields the record's offset. The first step that fails sets status and message and
 * returns, with the results of the earlier steps still filled in.
 */
#include "room/state_locator.h"

#include <algorithm>
#include <cctype>

#include "core/hex_address.h"

LocatedState LocateState(const RomReader& rom, const RomProfile& profile, const StateCodeTable& table,
                         const StateChoice& choice) {
    LocatedState located;
    const bool compact = UsesCompactRoomHeader(profile);
    const auto header = ReadRoomHeader(rom, choice.Room, compact);
    if (!header) {
        located.Status = LocateStatus::HeaderOutsideImage;
        located.Message = "The room header at $" + Hex6(choice.Room) + " lies outside the ROM";
        return located;
    }
    located.Header = *header;
    located.EnemyPopulationBank = EnemyPopulationBank(*header, profile);

    // The walk compares with upper-case code text, so a choice of "e5e6" would match nothing
    // without the conversion.
    const std::string code =
        choice.StateCode.empty() ? DefaultStateCode(profile) : UpperCase(choice.StateCode);
    located.Walk = WalkStateList(rom, StateListStart(choice.Room, compact), table,
                                 UsesVariantStateLayout(profile), code, choice.Occurrence);
    // A fault anywhere in the list fails the search, even if the chosen entry was already met
    // before it.
    if (!located.Walk.Readable()) {
        located.Status = LocateStatus::UnreadableStateList;
        located.Message = "Room $" + Hex6(choice.Room) + ": " + located.Walk.Message();
        return located;
    }
    const StateConditionEntry* entry = located.ChosenEntry();
    if (!entry) {
        located.Status = LocateStatus::StateNotFound;
        located.Message =
            "Room $" + Hex6(choice.Room) + " has no state " + code + " " + std::to_string(choice.Occurrence);
        return located;
    }
    // Set before the record is read, so the arguments are there even when the record lies outside
    // the image.
    located.Arguments = entry->Arguments;
    located.StateDataOffset = entry->StateRecordOffset(rom);
    const auto bytes = rom.Bytes(located.StateDataOffset, kRoomStateRecordSize);
    if (!bytes) {
        located.Status = LocateStatus::RecordOutsideImage;
        located.Message = "The state record at $" + Hex6(located.StateDataOffset) + " lies outside the ROM";
        return located;
    }
    std::array<uint8_t, kRoomStateRecordSize> raw{};
    std::copy(bytes->begin(), bytes->end(), raw.begin());
    located.StateData = RoomStateRecordFromBytes(raw);
    return located;
}
