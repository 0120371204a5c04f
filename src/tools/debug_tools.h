#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "tools/room_walk.h"

// The commands of the "Debug Stuff" section: the files the program holds open, a ROM joined
// from its bank part files, the XOR decode of every state's level-data pointer, and the count
// of every room's doors.

// The regular files this process holds open inside any of the folders (or their subfolders),
// each once, in the order the system lists them.
std::vector<std::string> OpenFilesUnder(std::span<const std::filesystem::path> folders);

inline constexpr int kBankPartSize = 0x8000;
inline constexpr int kFirstPartBank = 0x80;
inline constexpr int kPartBanks = 128; // $80-$FF

struct BankPartBuild {
    bool Written = false;
    std::string RomPath; // base + ".SFC"
    int PartsRead = 0;   // part files that held bytes
    std::string Message; // why nothing was written
    // The parts that are there but could not be read (a folder, a pipe, a device), each said by
    // the door naming it; their banks read as zeros.
    std::vector<std::string> Skipped;
};

// Joins base + two hex digits of the bank + ".BIN" for banks $80-$FF (base: the chosen part's
// path without its last 6 characters) into base + ".SFC", 4 MB, bank $80 first. A missing or
// short part reads as zeros and is never created (one that cannot be read too, listed in Skipped;
// the chosen part itself unreadable builds nothing and says why); the ROM is written whole, in place of any
// older file, which a failed write leaves as it was. An older file is replaced as a ROM (RebuildRomFile): the
// write waits for the program's own assembler run on it or is refused. progress(bank) is told before each
// bank.
BankPartBuild BuildRomFromBankParts(const std::string& chosenPart,
                                    const std::function<void(int)>& progress = {});
// The ROM that BuildRomFromBankParts writes for the chosen part (empty when its name is too short).
std::string BankPartRomPath(const std::string& chosenPart);

// The decode value's bytes (BBHHLL) XORed into a LongPointer (low, high, bank).
uint32_t XorLevelPointer(uint32_t pointer, const std::string& decodeText);

struct LevelPointerDecode {
    bool Written = false;
    int RecordsDecoded = 0; // each record once, however many states share it
    std::string Message;    // why nothing was written
};

// Walks every state of every room and XORs each state record's level-data pointer with the
// decode value, all in one transaction: a record shared by states is decoded once, and either
// every record is written or none.
LevelPointerDecode DecodeAllLevelPointers(const RoomWalkSource& source, std::span<const std::string> roomKeys,
                                          const std::string& decodeText);

// The doors of every room: a room whose list is empty (or unreadable) counts 1, as the door
// editor holds one entry for it.
int CountAllDoors(const RomReader& rom, const RomProfile& profile, std::span<const std::string> roomKeys);
