#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/rom_access.h"
#include "room/level_data.h" // kTilesPerScreenSide
#include "room/open_room.h"
#include "room/room_list_save.h"

// A state's scroll data: one byte per screen (16 x 16 tiles), screens row by row, at the
// state's scroll pointer in the scroll bank when the pointer is $8000 or more. Some ROMs pack
// it four screens to a byte; in memory it is always one value a screen.

// A scroll pointer below this means the state has no scroll bytes in the ROM: $0000 stands for
// every screen blue (1), $0001 for every screen green (2), any other such pointer for red (0).
inline constexpr uint16_t kFirstScrollDataPointer = 0x8000;
inline constexpr uint16_t kAllBlueScrollPointer = 0x0000;
inline constexpr uint16_t kAllGreenScrollPointer = 0x0001;
inline constexpr uint8_t kRedScrollValue = 0;
inline constexpr uint8_t kBlueScrollValue = 1;
inline constexpr uint8_t kGreenScrollValue = 2;
// The value each screen has under a pointer below $8000.
uint8_t ScrollValueOfPointer(uint16_t pointer);

// Two probes of the game's code decide how scroll bytes are read. The scroll code of an
// unchanged game reads CD 7E 29 FF at $2577 and allows three values a screen; a changed one six.
inline constexpr int64_t kScrollValueCountProbePc = 0x002577;
inline constexpr std::array<uint8_t, 4> kThreeScrollValuesProbeBytes = {0xCD, 0x7E, 0x29, 0xFF};
inline constexpr int kThreeScrollValueKinds = 3;
inline constexpr int kSixScrollValueKinds = 6;
// A ROM whose word at $16B2B is $3C80 packs scroll data four screens to a byte.
inline constexpr int64_t kPackedScrollsProbePc = 0x016B2B;
inline constexpr uint16_t kPackedScrollsProbeWord = 0x3C80;

// Packed form: screen s in byte s / 4, bits 7-6 for s mod 4 = 0 down to bits 1-0 for 3. Bytes
// that hold no value above 2 are taken as plain values; the game unpacks at most 14 bytes.
inline constexpr int kScreensPerPackedByte = 4;
inline constexpr uint8_t kHighestPlainScrollValue = 2;
inline constexpr size_t kMaxPackedScreens = 56;

int ProbeScrollValueCount(const RomReader& rom);
bool ProbePackedScrolls(const RomReader& rom);

// The room's screen count as the game keeps it: the 8-bit product of width and height.
size_t ScrollScreenCount(uint8_t widthScreens, uint8_t heightScreens);

// The scroll data of a state as room loading reads it: the probes, and one byte a screen read
// at the pointer (bytes past the image read as 0), unpacked on packing ROMs. Below $8000 the
// values are all 0 and NoScrollData is set. The change array is sized to the room and cleared.
RoomScrolls ReadScrollData(const RomReader& rom, uint8_t scrollBank, uint8_t widthScreens,
                           uint8_t heightScreens, uint16_t scrollPointer);

// The packed bytes of the values: ceil(count / 4) bytes, each value kept to its low 2 bits,
// fields past the last screen 0.
std::vector<uint8_t> PackScrollValues(std::span<const uint8_t> values);
// Unpacks raw bytes in place when one of them is above 2 (the first 56 screens at most);
// returns whether it did.
bool UnpackScrollBytes(std::vector<uint8_t>& values);

// The bytes a save writes at ScrollDataOffset: packed on packing ROMs, else one a screen.
std::vector<uint8_t> ScrollBytesForSave(const RoomScrolls& scrolls);
// Stages the scroll bytes into tx, allowing exactly their range. NothingToWrite when the state
// has no scroll data in the ROM.
[[nodiscard]] ListSaveResult StageScrollData(const RoomScrolls& scrolls, RomWriteTransaction& tx);

// The tile index of screen s's top-left tile in a room roomWidthTiles wide: column 16 x (s mod
// w), row 16 x (s div w) for a room w screens wide. 0 for a room of no width.
int ScreenToBlockIndex(int screen, int roomWidthTiles);
