#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"

// Uncompressed palettes edited in place: the suit palettes of a fixed table, presets named in
// palette_entries.txt, and any palette at a typed address.
//
// A palette is lines of L colours (2-byte colour words), each line followed by `LineGap` bytes
// that belong to something else: colour i lies at
//   Address + 2 i + (i div L) * LineGap.
// Colours are shown as Windows RGB (red bits 0-7, green 8-15, blue 16-23) of the word's 5-bit
// channels times 8; bit 15 of a word is kept as it was on writing.

struct PaletteLayout {
    int64_t Address = 0;    // PcOffset of colour 0
    int LastColorIndex = 0; // 0-255: colour count - 1
    int LineSize = 16;      // 1-16 colours a line
    int LineGap = 0;        // 0-255 bytes after each line
};

inline constexpr int kPaletteMaxColours = 256;
// The one word of "Charge Release": the operand of an immediate load whose opcode is the byte
// before it. The word is written only while that byte is the opcode.
inline constexpr int64_t kChargeReleasePc = 0x08D7A2;
inline constexpr uint8_t kChargeReleaseOpcode = 0xA9;

// PcOffset of colour i's word.
int64_t PaletteColourOffset(const PaletteLayout& layout, int index);

uint32_t ShownColourOfWord(uint16_t word);
// The 15-bit value of a shown colour: each 8-bit channel divided by 8.
uint16_t WordOfShownColour(uint32_t colour);

// Colours first..last (inclusive) of the layout; a colour whose word lies past the image is
// black and counted in PastImage.
struct PaletteColoursRead {
    std::vector<uint32_t> Colours; // colour first at [0]
    int PastImage = 0;
};
PaletteColoursRead ReadPaletteColours(const RomReader& rom, const PaletteLayout& layout, int first, int last);

// The suit palettes: 3 suits x 13 conditions, line size 16.
inline constexpr int kSuitCount = 3;
inline constexpr int kSuitConditionCount = 13;
struct SuitCondition {
    const char* Name;
    std::array<int64_t, kSuitCount> Address; // "Tavra", "Thermal", "Gravity"
    int LastColorIndex;
    int LineGap;
};
std::span<const char* const> SuitNames();
std::span<const SuitCondition> SuitPaletteTable();

// One preset of the palette list; entry 0 is the user's own ("I'm A Genius").
struct PaletteListEntry {
    std::string Name;
    std::string AddressText;
    std::string LastIndexText;
    std::string LineSizeText;
    std::string GapText;
};
inline constexpr int kPaletteListSize = 256;
inline constexpr const char* kUserPaletteName = "I'm A Genius";

struct PaletteEntriesRead {
    std::vector<PaletteListEntry> Entries; // entries 1 upwards of the list
    std::vector<std::string> LogLines;
};
// palette_entries.txt: outside entries everything up to the next apostrophe is skipped; an
// entry is 'name', then one separator before each of: 6 characters of address, 2 of last colour
// index, 2 of line size, 2 of gap (hex). A line size of 0 (or no hex) or above $10 is kept as
// "10". A missing file is created empty. An entry cut short by the end of the file is dropped;
// entries past the 255th are ignored with one log line.
PaletteEntriesRead ReadPaletteEntries(const std::string& path);

// The index in `list` (the user entry first) of the first preset whose colours all lie in the
// image: the list the window opens on, so that it shows a palette rather than one colour at
// $000000. 0 (the user entry) when no preset does.
int FirstPresetWithColours(const RomReader& rom, const RomProfile& profile,
                           std::span<const PaletteListEntry> list);
