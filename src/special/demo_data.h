#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "special/special_space_guard.h"

// The demo scenes the game plays by itself on the title screen: 3 sets of 6 demos. Each demo
// has a room entry (9 words, bank $82), an equipment entry (8 words, bank $91) whose last word
// leads to an input header, and a controller input list (bank $91) of word triples (frames,
// current input, new input) ended by the word $8427.

inline constexpr int64_t kDemoRoomTablePointersPc = 0x1076C;  // one word a set, bank $82
inline constexpr int64_t kDemoEquipTablePointersPc = 0x88885; // one word a set, bank $91
inline constexpr uint8_t kDemoRoomBank = 0x82;
inline constexpr uint8_t kDemoEquipBank = 0x91;
inline constexpr int kDemoSets = 3;
inline constexpr int kDemosPerSet = 6;
inline constexpr int kDemoRoomWords = 9;
inline constexpr int kDemoEquipWords = 8;
inline constexpr uint16_t kDemoInputEnd = 0x8427;

// The six names of a set (0-2), as the demo list shows them.
const std::array<const char*, kDemosPerSet>& DemoNames(int set);

// Where one demo's data lies, as the last demo choice found it.
struct DemoPlaces {
    int64_t RoomEntryPc = 0;
    int64_t EquipEntryPc = 0;
    int64_t InputPc = 0;
};

struct DemoEntries {
    std::array<uint16_t, kDemoRoomWords> Room{};
    std::array<uint16_t, kDemoEquipWords> Equip{};
};

struct DemoRead {
    std::string Failure; // non-empty: a table or pointer leads outside the image
    DemoPlaces Places;
    DemoEntries Entries;
};

// Reads demo `demo` of set `set`: both entries and the input location.
DemoRead ReadDemo(const RomReader& rom, int set, int demo);

// The input words at pc up to and including $8427, read no further than the end of bank $91.
struct DemoInput {
    std::vector<uint16_t> Words;
    bool HasEnd = false;
};
DemoInput ReadDemoInput(const RomReader& rom, int64_t pc);

// The export text: the header line, a line per complete triple before the terminator, then each
// remaining word and the terminator on lines of their own. Lines end in CR LF.
std::string DemoInputText(const std::vector<uint16_t>& words);

// Reads the words of an export text: lines starting "'" are skipped, every "$" is followed by up
// to 4 hex digits, and $8427 ends the reading. A text without $8427 gets it appended.
std::vector<uint16_t> ParseDemoInputText(const std::string& text);

// The name with every character a file name cannot hold ("/", "\", ":", "*", "?", '"', "<",
// ">", "|" and control characters) turned into "_".
std::string FileNameSafe(const std::string& name);
// The export file of a demo: the ROM path, extension included, "_Demo_Input_", the demo's name
// made safe, ".txt".
std::string DemoInputFilePath(const std::string& romPath, const std::string& demoName);
