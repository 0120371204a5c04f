#pragma once
#include <string>
#include <vector>

// The room, area, state graphics and state pointers chosen in the main window's room controls.
// The main window makes it from what its controls show when asked; the other windows' hosts
// answer from it and change the choice through the main window's commands.
struct RoomChoice {
    std::string PickedRoomKey;          // the room list's text
    std::string LoadedRoomKey;          // the key of the room the room list last loaded
    std::string RoomIndexText;          // the room index box as typed (2 hex digits)
    int Region = -1;                    // the area list's index; -1 while none is chosen
    std::vector<std::string> AreaNames; // the area list's items, in their order
    int Tileset = -1;                   // the tileset list's index
    bool CreSetsOn = false;             // the CRE-set list's own switch (the ROM has CRE sets)
    int CreSet = -1;                    // the CRE-set list's index
    // The state pointer boxes' texts, by StatePointer; empty before the boxes are made.
    std::vector<std::string> PointerTexts;
};
