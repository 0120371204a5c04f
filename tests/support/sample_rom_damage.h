#pragma once
#include <cstdint>
#include <string>

#include "support/sample_rom.h"

// Damaged images: the default sample with one fault a damaged or hand-edited ROM shows, each in
// an extra room of its own ("Damaged Room", one default state with enemies and PLMs) so the
// sample's own rooms stay whole (but for the show rooms given a height of 0). The room is placed
// before the tables are written (pass the function as the change of SampleProgramTest::Prepare).

inline constexpr int64_t kSampleDamagedRoomPc = 0x078A00; // bank $8F, after the show rooms
inline constexpr uint8_t kSampleDamagedWidth = 0x12;      // wider than a one-digit box can show
inline constexpr uint8_t kSampleDamagedHeight = 0x11;     // higher than a one-digit box can show
inline constexpr uint8_t kSampleTilesetPastList = 0xF0;
inline constexpr uint8_t kSampleDamagedClearCount = 0x05;
inline constexpr uint16_t kSampleUnknownIntroStart = 0x1234;
inline constexpr uint8_t kSampleHugeWidth = 0xE3;
inline constexpr uint8_t kSampleHugeHeight = 0xD6;
// The script without an end: a few lines up to the last byte of bank $8C.
inline constexpr int64_t kSampleUnendedCreditsPc = 0x067FE0;
// The enemy graphics set without an end: 64 entries to the last byte of bank $B4.
inline constexpr int64_t kSampleUnendedGfxSetPc = 0x1A7F00;
inline constexpr int kSampleLongGfxSetEntries = 5; // one more than the editor's 4
inline constexpr uint8_t kSampleGrownWidth = 0x32;
inline constexpr uint16_t kSampleSizeWordAboveData = 0xFF00;
// The cut image: no bank past $92 (an incomplete bank, as a cut download leaves it).
inline constexpr int64_t kSampleCutImageSize = 0x0924F8;

enum class SampleDamage {
    LevelIntoIntroFont,    // the level-data pointer leads to the intro font block
    LevelIntoTilesetBlock, // ... to the first tileset block
    WideRoom,              // width $12 (one screen high), with level data of that size
    TallRoom,              // height $11 (one screen wide), with level data of that size
    TilesetPastList,       // the state's tileset number lies past the tileset list
    PLMListStop,           // the PLM list ends with a $FFFF stop instead of $0000
    EmptyEnemyList,        // the population is empty and its "Clear Room" byte is not 0
    UnknownIntroStart,     // the intro start chain begins with a value the editor does not know
    CreditsRepeatFlood,    // the credits set a count of $7FFF and repeat a line with it twice
    HugeRoom,              // width $E3 and height $D6 in the header, level data of 2 x 1 screens
    LevelIntoOtherRoom,    // the level-data pointer leads to the 1x1 room's listed block
    UnreadablePalette,     // tileset 0's palette block does not decompress
    CreBankMirror,         // the CRE operand banks name their banks below $80
    CreditsWithoutEnd,     // the credits script runs to the end of bank $8C without an end record
    GfxSetWithoutEnd,      // the state's enemy graphics set runs 64 entries without $FFFF
    TightRoomNoHeight,     // the tight room's header says height 0 (its level data is 1 x 1)
    Layer2RoomNoHeight,    // the layer-2 room's header says height 0
    NarrowRoom,            // width 1 in the header over level data of 2 x 1 screens
    BigRoomSizeWordZero,   // the 5x10 room's level block says 0 cells; its bytes hold all 12800
    BigRoomSizeWordHalf,   // ... says 6400 cells
    SizeWordAboveData,     // the damaged room's level block promises $7F80 cells
    GrownWidth,            // width $32 (50 screens) in the header over level data of 2 x 1 screens
    LevelOntoUnusedBlock,  // the level-data pointer leads to the listed block of the unlisted room
    LongGfxSet,            // the state's enemy graphics set holds 5 entries and its end mark
    CutImage,              // the image ends at $0924F8, before the level data and the populations
};

std::string SampleDamageName(SampleDamage damage);

// Adds the damaged room (for UnknownIntroStart, CreditsRepeatFlood and the rooms of no height: an
// undamaged one, and the damaged chain, script or show room).
void AddSampleDamage(SampleRom& rom, SampleDamage damage);

// The places in the damaged room's default state, read back from the image.
struct SampleDamagedRoomPlaces {
    int64_t RecordPc = 0;
    int64_t LevelPc = 0;
    int64_t EnemyListPc = 0;
    int64_t PLMListPc = 0;
};
SampleDamagedRoomPlaces SampleDamagedRoom(const SampleRom& rom);

// Sets the size word at the start of the level block at blockPc. The sample's level blocks begin
// with a two-byte fill of their size word ($41 lo hi), which is patched in place.
void PutSampleLevelSizeWord(SampleRom& rom, int64_t blockPc, uint16_t word);
