#include "document/chosen_room.h"

#include "core/hex_address.h"
#include "document/room_document.h"
#include "room/state_pointer_panel.h"

RoomChoice ChosenRoom(const RoomDocument& document, const std::vector<std::string>& areaNames) {
    const RoomPick& pick = document.Choice();
    const RoomHeaderRecord& header = document.HeaderValues();
    RoomChoice choice{
        .PickedRoomKey = pick.PickedKey,
        .LoadedRoomKey = pick.LoadedKey,
        .RoomIndexText = HexPad(header.Index, 2),
        .Region = AreaListItem(header.Area, areaNames.size()),
        .AreaNames = areaNames,
        .Tileset = pick.ShownTileset,
        .CreSetsOn = pick.CreSetsOn,
        .CreSet = pick.CreSet,
        .PointerTexts = {},
    };
    const StatePointerSet& pointers = document.Room().Room.StatePointerValues;
    for (int i = 0; i < kStatePointerCount; ++i)
        choice.PointerTexts.push_back(PointerBoxText(pointers, static_cast<StatePointer>(i)));
    return choice;
}
