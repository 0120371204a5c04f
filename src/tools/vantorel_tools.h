#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "core/rom_profile.h"
#include "tools/room_walk.h"

// Tools of the Vantorel ROM (the variant whose byte at $7FBF is '?'): 256 bytes opened in front
// of the open state's level data, and the block list of level_entries.txt shifted by 256.

bool IsVantorelRom(const RomProfile& profile);

inline constexpr int64_t kLevelDataShift = 0x100;

// +$100 on a LongPointer (low, high, bank): the high byte grows; from $FF it becomes $80 and the
// bank grows. The low byte never changes.
uint32_t StepLevelPointerUp(uint32_t pointer);

struct LevelEntriesShift {
    bool Written = false;
    std::string Message;    // why the file was not rewritten
    std::string NotWritten; // the task-log line of a file that could not be written
};

// Rewrites the entries file, keeping the old one as path + "_Backup": every line becomes its
// first 6 characters (padded with blanks), and a value of threshold or more (read as hex; a
// comment reads as 0) becomes value + delta in 6 hex digits.
LevelEntriesShift ShiftLevelEntries(const std::filesystem::path& entriesPath, int64_t threshold,
                                    int64_t delta);

struct LevelDataShift {
    bool Written = false;
    int PointersMoved = 0; // state records whose pointer stepped, each once
    std::string Message;   // why nothing was written
};

// Shift Level Data: every state record whose level data lies at the threshold E or after gets
// its pointer stepped by +$100 (a record shared by states once), and the data from E on move
// 256 bytes up, 256 bytes of $FF taking their place, all in one transaction. Nothing is written
// unless the 256 bytes that the move pushes off (the last 256 of the moved stretch) are $FF and
// every byte from E to the end of the image is $FF or inside a level data block that the level
// entries file lists (its compressed bytes, within its listed space): only level data pointers
// move with the data.
LevelDataShift ShiftLevelData(const RoomWalkSource& source, std::span<const std::string> roomKeys,
                              int64_t threshold, const std::filesystem::path& levelEntriesPath);

// The gathered scroll data of the Vantorel ROM: bank $B8 from $D000 to the bank's end.
inline constexpr uint16_t kScrollBlockAddress = 0xD000;
inline constexpr uint8_t kScrollDataBank = 0xB8;
inline constexpr int64_t kScrollBlockSpace = 0x3000;

struct ScrollPLMShift {
    bool Written = false;
    int ListsChanged = 0;      // PLM lists whose scroll parameters were rewritten, each once
    int64_t GatheredBytes = 0; // bytes of the new block
    bool NoScrollPLM = false;  // nothing to gather: nothing written, not a fault
    std::string Message;       // why nothing was written
};

// Shift Scroll PLMs: every PLM list of every state (a list shared by states once) gets each
// scroll PLM ($F028/$F02C) pointed into one new block at $B8:D000, the PLM's data (up to and
// including the first $FF) copied there; PLMs of one list sharing a parameter share one copy.
// Everything is checked during the walk and written in one transaction after it: a list that
// cannot be read, data without an end in bank $B8, or a block over $3000 bytes write nothing;
// with no scroll PLM at all nothing is written either.
ScrollPLMShift ShiftScrollPLMs(const RoomWalkSource& source, std::span<const std::string> roomKeys);
