#pragma once
#include <cstdint>
#include <string>

#include "room/entries_file.h"

class RomReader;

// What saving one of a room state's object lists (enemies, PLMs) did.
enum class ListSaveStatus {
    Saved,             // the list was written
    NothingToWrite,    // the state has no list (pointer 0)
    NeedsConfirmation, // the ROM list is longer than the editor keeps: ask, then save again confirmed
    Refused,           // the list cannot be written as it stands; nothing was written
    WriteFailed,       // the ROM could not be read or written; nothing was written
    // The list would grow past its old end over bytes it does not own: ask (the message names
    // them), then stage again with the growth confirmed.
    NeedsGrowthConfirmation,
    // The reader took the list short (the image's end or damage cut it) and the user did not edit
    // it: nothing is written, so the bytes past what was read stay as the file holds them.
    KeptAsRead,
};

// The growth question of a list grown from oldExtent to newExtent bytes at listPc: the bytes it
// would take, and whether they are free ($FF, or unused by the blocks `lists` name) or would be
// overwritten.
std::string ListGrowthMessage(const char* listName, int64_t listPc, int64_t oldExtent, int64_t newExtent,
                              const RomReader& rom, const BlockStartLists& lists = {});

struct ListSaveResult {
    ListSaveStatus Status = ListSaveStatus::Saved;
    std::string Message; // for the caption or task log; empty when saved
};
