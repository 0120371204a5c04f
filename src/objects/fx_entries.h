#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "objects/save_commit.h"
#include "room/state_data_lists.h"

// A room state's FX list: 16-byte entries in bank $83 at the state's FX pointer, one per door by
// which the room is entered, ended by an entry for any door ($0000, a whole entry) or by the
// "no FX" word $FFFF (only the word belongs to the list). A pointer below $8000 names no list.

inline constexpr uint16_t kFXNoFX = 0xFFFF;
inline constexpr int kFX1EntrySize = 16;
inline constexpr int kFXNoFXWordSize = 2;
// The palette blend colour table (bank $89, $AA02).
inline constexpr int64_t kFXBlendColoursPc = 0x4AA02;
// Types up to this one have the row type / 2 in the type list.
inline constexpr uint8_t kLastRowNumberedFXType = 0x2C;

struct FX1Entry {
    uint16_t DoorPointer = 0;
    uint16_t SurfaceY = 0;
    uint16_t TargetY = 0;
    uint16_t Speed = 0;
    uint8_t Delay = 0;
    uint8_t Type = 0;
    uint8_t BlendA = 0;
    uint8_t BlendB = 0;
    uint8_t LiquidFlags = 0;
    uint8_t PaletteFlags = 0;
    uint8_t AnimatedTileFlags = 0;
    uint8_t PaletteBlend = 0;

    bool operator==(const FX1Entry&) const = default;
};

FX1Entry FX1EntryFromBytes(const std::array<uint8_t, kFX1EntrySize>& bytes);
std::array<uint8_t, kFX1EntrySize> FX1EntryBytes(const FX1Entry& entry);

// The list as read from the ROM.
struct FXListRead {
    bool HasFXData = false;        // the pointer is $8000 or more
    uint16_t Pointer = 0;          // the state's FX pointer the list was read at
    int64_t ListPc = -1;           // PC offset of the list; -1 without one
    std::vector<FX1Entry> Entries; // at least one; a list without entries holds one $FFFF entry
    bool Terminated = true;        // the list ended before the end of bank $83 or of the image
    int64_t LoadedBytes = 0;       // bytes the list takes in the ROM (what a save may rewrite)
    std::string Problem;           // why the list cannot be saved; empty when it can
};

FXListRead ReadFXList(const RomReader& rom, uint16_t pointer);

// The bytes a list is saved as: each entry 16 bytes, but a closing $FFFF as its one word, and a
// list that is $FFFF alone as that word.
std::vector<uint8_t> FXListBytes(const std::vector<FX1Entry>& entries);

enum class FXSaveStatus { Saved, Refused, Declined };

struct FXSaveResult {
    FXSaveStatus Status = FXSaveStatus::Saved;
    std::string Message; // why it was not saved
    int64_t WrittenBytes = 0;
};

// Asked before a list longer than the one loaded is written over the bytes after it.
using FXGrowthQuestion = std::function<bool(const std::string& question)>;

// Writes the list at the loaded list's place in one transaction allowing the loaded bytes (and,
// when the user agrees, the grown list's), never past the end of bank $83.
[[nodiscard]] FXSaveResult SaveFXList(const RomProfile& profile, const FXListRead& loaded,
                                      const std::vector<FX1Entry>& entries, const FXGrowthQuestion& askGrowth,
                                      const SaveCommit& commit = CommitPlainly);
// The loaded list's bytes as `rom` holds them: what the window read where its save writes.
RomBytesAsRead FXListAsRead(const RomReader& rom, const FXListRead& loaded);

// The three name lists of fx1_entries.txt: FX types, first and second transparency setting.
struct FX1Types {
    std::vector<std::string> Types;
    std::vector<std::string> BlendA;
    std::vector<std::string> BlendB;
};
// Blocks end at an empty line; a missing file or block leaves the lists short.
FX1Types LoadFX1Types(const std::string& path);

// The row of the type list that shows type t; nullopt when the list has none (a "NN - Unknown"
// row is to be added). t up to $2C: row t/2 (halves to the even row); above: the first row
// beginning with its two hex digits.
std::optional<int> FXTypeRow(const std::vector<std::string>& rows, uint8_t type);
// The row that shows a transparency value: value/2, the last row when past it; nullopt for an
// empty list.
std::optional<int> FXBlendRow(const std::vector<std::string>& rows, uint8_t value);
// The type a row picked by the user stands for: rows 0-22 type 2n, later rows the two hex digits
// they begin with (2n when they do not begin with two).
uint8_t FXTypeOfRow(const std::vector<std::string>& rows, int row);

// Liquid rule: speed and delay apply when the surface and target differ and the target is set.
bool FXLiquidMoves(const std::string& surfaceText, const std::string& targetText);
// The speed and delay stored from the boxes. While the rule holds them at zero (boxes disabled)
// and the surface and target are still the entry's, the entry keeps its own speed and delay:
// the zeros are the rule's, not the user's.
struct FXSpeedDelay {
    uint16_t Speed = 0;
    uint8_t Delay = 0;
};
FXSpeedDelay FXSpeedDelayToStore(const FX1Entry& stored, const std::string& surfaceText,
                                 const std::string& targetText, const std::string& speedText,
                                 const std::string& delayText);

// Adding the door text T: the rows decide (see the window). Returns the index of the shown row
// afterwards; `entries` changes in place. `shown` is the shown row whose fields have just been
// stored. nullopt: nothing was added.
struct FXAddResult {
    int Shown = 0;
    bool ResetShown = false; // a terminator row became T: its entry is the default entry
};
[[nodiscard]] std::optional<FXAddResult> AddFXDoor(std::vector<FX1Entry>& entries, int shown,
                                                   const std::string& doorText);
// Removes the shown row unless it is the last; returns the row shown afterwards.
std::optional<int> RemoveFXDoor(std::vector<FX1Entry>& entries, int shown);
// The row shown after a reload (see ReloadFXData).
int FXRowToShow(const std::vector<FX1Entry>& entries, bool openingRoom, int previousRow,
                int64_t fxDoorOffset);
