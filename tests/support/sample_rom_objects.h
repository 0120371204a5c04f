#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "core/rom_profile.h"
#include "platform/bitmap32.h"
#include "room/enemy_population.h"
#include "room/plm_list.h"
#include "support/sample_rom.h"

// Enemy populations and PLM lists of the sample image, the species code operands, and the
// marker pictures of its Files/ tree.
//
// Lists are placed first-fit in their ranges; entries are given as the ROM holds them (PAL
// numbering on a PAL image) and PLM entries are written in the layout the image's flag byte asks
// for (bit 4: 8 bytes).

inline constexpr PcRange kSampleEnemyListsA1{0x108000, 0x110000}; // bank $A1
inline constexpr PcRange kSampleEnemyListsA2{0x110000, 0x112800}; // bank $A2, below the species code
inline constexpr PcRange kSamplePLMLists{0x07C000, 0x07E000};     // bank $8F, below the tileset table

// The species code: an instruction byte, then the 2-byte operand that saving patches.
inline constexpr int64_t kSpeciesScaledComparePc = 0x11280F; // CMP #((Y - 25) / 1.5)
inline constexpr int64_t kSpeciesComparePc = 0x1128AD;       // CMP #(Y - 25)
inline constexpr int64_t kSpeciesLoadPc = 0x1128B2;          // LDA #(Y - 25)
inline constexpr uint8_t kCompareImmediate = 0xC9;
inline constexpr uint8_t kLoadImmediate = 0xA9;

// Marker-picture frames: the unknown enemy and unknown PLM pictures differ only in colour.
inline constexpr uint32_t kUnknownEnemyFrame = 0xFFE02828;
inline constexpr uint32_t kUnknownPLMFrame = 0xFF2890E0;

// The bytes of a list: entries, $FFFF, the "Clear Room" byte.
std::vector<uint8_t> EnemyPopulationBytes(std::span<const EnemyPopulationEntry> romEntries,
                                          uint8_t clearRoomCount);
// The bytes of a list: entries in the given layout, $0000.
std::vector<uint8_t> PLMListBytes(std::span<const PLMEntry> romEntries, bool longEntries);

// Places a list (with `extra` bytes of $FF claimed after it) in bank $A1 or $A2, or in the PLM
// range; returns its PC offset, or -1 (a test failure) when there is no room.
int64_t PlaceEnemyPopulation(SampleRom& rom, uint8_t bank, std::span<const EnemyPopulationEntry> romEntries,
                             uint8_t clearRoomCount, std::string_view label, int64_t extra = 0);
int64_t PlacePLMList(SampleRom& rom, std::span<const PLMEntry> romEntries, std::string_view label,
                     int64_t extra = 0);
// Any bytes placed first-fit in a range (lists built by hand, such as ones without an end).
int64_t PlaceInRange(SampleRom& rom, PcRange range, std::span<const uint8_t> bytes, std::string_view label);

bool SampleRomIsPal(const SampleRom& rom);
bool SampleRomHasLongPLMEntries(const SampleRom& rom);
// The profile that opening the image written at romPath records (base, region, flag byte).
RomProfile ProfileOfWrittenRom(const SampleRom& rom, const std::filesystem::path& romPath);

// The free bytes after each list of a sample state, for entries a user adds: four enemies, four
// PLMs (eight-byte entries).
inline constexpr int64_t kSampleEnemyListRoom = 4 * 16;
inline constexpr int64_t kSamplePLMListRoom = 4 * 8;

// What a state record points to.
struct SampleStateObjects {
    int64_t enemyListPc = -1;
    uint16_t enemyPointer = 0; // EnemyPopulationPointer (in the enemy bank)
    int64_t plmListPc = -1;
    uint16_t plmPointer = 0;       // PLMPointer (in bank $8F)
    std::vector<uint16_t> species; // the population's species as the ROM holds them, each once
};

// A population and a PLM list for one room state of the given size in screens, spread over the
// room; `seed` varies them between states. Ids are NTSC ids made PAL on a PAL image. Each list
// has its room (above) after it.
SampleStateObjects AddSampleStateObjects(SampleRom& rom, uint8_t enemyBank, int widthScreens,
                                         int heightScreens, int enemies, int plms, int seed = 0);

// Enemy graphics sets of the sample's room states, first-fit in bank $B4 ($B4:F200-$F7FF).
inline constexpr PcRange kSampleStateGfxSets{0x1A7200, 0x1A7800};
inline constexpr int kSampleGfxSetRoom = 4; // entries a set has room for
// A set naming `species` (as the ROM holds them; palettes 1, 2, ...), then $FFFF, padded with $FF
// to the room of four entries. Returns its bank-$B4 address, or 0 (a test failure).
uint16_t PlaceSampleStateGfxSet(SampleRom& rom, std::span<const uint16_t> species, std::string_view label);

// An empty population ($FFFF and a "Clear Room" count of 0) for a state without enemies.
SampleStateObjects AddSampleEmptyPopulation(SampleRom& rom, uint8_t enemyBank);

// The species and PLM ids the sample populations and PLM lists use (NTSC ids).
std::span<const uint16_t> SampleStateSpecies();
std::span<const uint16_t> SampleStatePLMIds();

// The species code in bank $A2 and the Files/ tree's marker pictures (the unknown pictures, and
// Enemies/<species>.gif and PLM/<id>.gif for the species and PLM ids above) and plm_offset.txt.
void AddSampleObjects(SampleRom& rom);

// The picture shown for a species or PLM without a picture of its own: a framed dark box
// with a white "?", 16 x 16 pixels.
Bitmap32 DrawUnknownMarkerPicture(uint32_t frameColour);
// A species' picture: a round body of `colour` with two eyes and the id in white below them,
// 16 x 16 pixels on a see-through ground.
Bitmap32 DrawSampleEnemyPicture(uint16_t id, uint32_t colour);
// A PLM's picture: a framed tile of `colour` with the id in two rows of two digits, 16 x 16.
Bitmap32 DrawSamplePLMPicture(uint16_t id, uint32_t colour);
