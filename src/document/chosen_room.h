#pragma once
#include <string>
#include <vector>

class RoomDocument;

// The room, area, state graphics and state pointers chosen for the open room, as the other
// windows' hosts answer them: made from the room document and the area table, never from the
// controls that show them. The hosts change the choice through the main window's commands.
struct RoomChoice {
    std::string PickedRoomKey;          // the room list's text
    std::string LoadedRoomKey;          // the key of the room the room list last loaded
    std::string RoomIndexText;          // the header's room index (2 hex digits)
    int Region = -1;                    // the area list's item of the header's area; -1: not listed
    std::vector<std::string> AreaNames; // the area list's items, in their order
    int Tileset = -1;                   // the tileset list's item the graphics were loaded from
    bool CreSetsOn = false;             // the ROM has CRE sets
    int CreSet = -1;                    // the CRE-set list's item
    // The state pointers' box texts, by StatePointer.
    std::vector<std::string> PointerTexts;
};

RoomChoice ChosenRoom(const RoomDocument& document, const std::vector<std::string>& areaNames);
