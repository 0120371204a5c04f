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
    // The pointer boxes as they read, typed or not: the FX editor takes its pointer from its box.
    const StatePointerTexts& texts = document.PointerTexts();
    choice.PointerTexts.assign(texts.begin(), texts.end());
    return choice;
}
