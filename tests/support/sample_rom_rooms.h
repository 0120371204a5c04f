#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "room/level_data.h"
#include "room/room_header.h"
#include "room/room_state_record.h"
#include "support/sample_rom.h"

// Rooms of the sample image: room headers, state-condition lists and state records in bank
// $8F, level data blocks in the Level region, and the tables that describe them (mdb.txt,
// mdb_state.txt; level_entries.txt follows from the placed blocks).
//
// The header and list layouts follow the image: the compact 6-byte header when the flag byte
// has bit 6 set, and the '?' list layout (state pointer after the code) when the variant byte
// is '?'. The bytes are written here field by field, independently of the model's readers.

// The part of bank $8F's room area ($078000-$07DFFF) that room headers, lists and records use.
inline constexpr int64_t kSampleRoomAreaStart = 0x078000;
inline constexpr int64_t kSampleRoomAreaEnd = 0x079800;
// Records of non-default states are allocated from here.
inline constexpr int64_t kSampleStateRecordArea = 0x079000;

// The rooms every image carries.
inline constexpr int64_t kSampleRoom1x1Pc = 0x078000; // default state only; first in mdb.txt
inline constexpr int64_t kSampleRoom3x2Pc = 0x078040; // an event state, then the default state
inline constexpr uint8_t kSampleRoom1x1Index = 0x00;
inline constexpr uint8_t kSampleRoom3x2Index = 0x85; // high enough for enemy bank $A2
// The event state of the 3x2 room: E612 with one argument byte, or FF77 with two argument
// words in the '?' layout.
inline constexpr uint8_t kSampleEventFlag = 0x0E;
inline constexpr uint16_t kSampleVariantArgument0 = 0x1234;
inline constexpr uint16_t kSampleVariantArgument1 = 0x5678;

struct SampleStateSpec {
    std::string Code;               // "" for the default entry (E5E6, or FFB0 in the '?' layout)
    std::vector<uint8_t> Arguments; // a non-default entry is 4 + Arguments.size() bytes long
    RoomStateRecord Record;         // LevelDataPointer is set to the placed level data
    LevelData Level;
};

struct SampleRoomSpec {
    int64_t Pc = 0;
    std::string Name; // the mdb.txt name; empty: the room is not listed
    RoomHeaderRecord Header;
    std::vector<SampleStateSpec> States; // list order; the last one is the default state
    bool WithObjects = true;             // give states without lists an enemy population and a PLM list
    // Give states without them an (empty) enemy population and an enemy graphics set naming the
    // population's species, so that their pointers are valid.
    bool WithEnemySets = true;
    // Level blocks get room to grow (SampleLevelSpace); a tight block's space is its own size.
    bool TightLevelSpace = false;
};

// The space given to a level block of `rawSize` bytes that compresses to `compressedSize`: a
// quarter of the raw size more, at least $100 and at most $800 bytes, for a user's first edits.
int64_t SampleLevelSpace(int64_t rawSize, int64_t compressedSize);

// Where a room's parts were placed, state by state in list order.
struct SampleRoomPlacement {
    int64_t HeaderPc = 0;
    int64_t ListPc = 0;
    std::vector<int64_t> EntryPcs;
    std::vector<int64_t> RecordPcs;
    std::vector<int64_t> LevelPcs;
};

// A level of width x height screens: a solid border, air inside, a few typed and flipped
// tiles, and optionally a patterned layer 2. Compresses well.
LevelData SampleLevel(int widthScreens, int heightScreens, bool withLayer2);
// The uncompressed level block of `level`: the size word, layer 1, BTS and layer 2 when it has one.
std::vector<uint8_t> SampleLevelBytes(const LevelData& level);

// The standard rooms in the layouts of `rom` (see above).
SampleRoomSpec SampleRoom1x1Spec(const SampleRom& rom);
SampleRoomSpec SampleRoom3x2Spec(const SampleRom& rom);

// Places one room and adds it to mdb.txt when it has a name.
SampleRoomPlacement PlaceSampleRoom(SampleRom& rom, const SampleRoomSpec& spec);

// The state-code table the sample rooms use (the same codes and lengths as the shipped one).
std::string SampleStateCodeTableText();

// The area-name table at $01166F: seven names of 12 tile-code words.
inline const char* const kSampleAreaNames[7] = {"Landing", "Caverns", "Ruins",  "Lagoon",
                                                "Hideout", "Depths",  "Citadel"};
void PlaceSampleAreaNames(SampleRom& rom);

// The structure builder of the default image: the standard rooms, the area names,
// mdb_state.txt.
void AddSampleRooms(SampleRom& rom);
