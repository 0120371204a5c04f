#include "tools/room_walk.h"

#include "core/hex_address.h"
#include "core/task_log.h"
#include "room/room_load_observer.h"
#include "room/room_loader.h"
#include "room/state_list.h"

namespace {

// The walk shows nothing: windows stay as the user left them.
class SilentLoadObserver : public RoomLoadObserver {};

} // namespace

RoomWalkSummary WalkAllRooms(const RoomWalkSource& source, std::span<const std::string> roomKeys,
                             const RoomWalkSteps& steps) {
    RoomWalkSummary summary;
    OpenRoom scratch;
    SilentLoadObserver silent;
    RoomLoadContext context{.Profile = source.Profile,
                            .StateCodes = source.StateCodes,
                            .Observer = silent,
                            .Flags = {.BatchMode = true},
                            .Log = source.Log,
                            .Rom = &source.Rom};
    const auto load = [&](const StateChoice& choice) {
        ++summary.Loads;
        return LoadRoom(scratch, choice, context).Succeeded();
    };

    const size_t roomCount = roomKeys.size();
    for (size_t r = 0; r < roomCount; ++r) {
        RoomWalkVisit visit;
        visit.RoomIndex = r;
        visit.RoomKey = roomKeys[r];
        visit.RoomOffset = HexValue(visit.RoomKey);
        visit.Room = &scratch;
        visit.Loaded = load(StateChoice{.Room = visit.RoomOffset, .StateCode = "", .Occurrence = 1});
        ++summary.RoomsVisited;
        if (!visit.Loaded) ++summary.RoomsFailed;
        const bool walkStates = steps.RoomStep ? steps.RoomStep(visit) : visit.Loaded;
        // A failed room has no state list of its own to walk.
        if (!walkStates || !visit.Loaded) continue;
        const std::vector<std::string> items = scratch.StateListItems;
        for (size_t i = items.size(); i-- > 0;) {
            if (i + 1 < items.size()) {
                const std::optional<StateChoice> choice = StateChoiceFromItem(visit.RoomOffset, items[i]);
                visit.Loaded = choice && load(*choice);
            }
            if (steps.StateStep) steps.StateStep(visit, i, items[i]);
        }
    }
    if (steps.EndStep) steps.EndStep();
    return summary;
}
