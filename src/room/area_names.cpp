/*
 * Turns the ROM's table of area names into the list of labels for areas 0-7. LoadAreaNames picks
 * the tile codes out of the table, AreaNameFromTiles joins and trims them, and AreaNameTileToChar
 * translates each code. When the table cannot be read, the list keeps its length and the labels go
 * without names.
 */
#include "room/area_names.h"

namespace {

constexpr uint8_t kBlankTile = 1;
constexpr uint8_t kPercentTile = 2;
constexpr uint8_t kZeroTile = 4;
constexpr uint8_t kFirstDigitTile = 5; // "1"
constexpr uint8_t kLastDigitTile = 13; // "9"
constexpr uint8_t kFirstLetterTile = 48;
constexpr uint8_t kLastLetterTile = 73;
constexpr uint8_t kFullStopTile = 74;
constexpr uint8_t kQuestionTile = 75;
constexpr uint8_t kExclamationTile = 76;

} // namespace

char AreaNameTileToChar(uint8_t tile, bool first) {
    if (tile == kBlankTile) return ' ';
    if (tile == kPercentTile) return '%';
    if (tile == kZeroTile) return '0';
    if (tile >= kFirstDigitTile && tile <= kLastDigitTile)
        return static_cast<char>('1' + (tile - kFirstDigitTile));
    if (tile >= kFirstLetterTile && tile <= kLastLetterTile) {
        // Code 50 gives 'C' as the first character kept and 'c' after that.
        return static_cast<char>((first ? 'A' : 'a') + (tile - kFirstLetterTile));
    }
    if (tile == kFullStopTile) return '.';
    if (tile == kQuestionTile) return '?';
    if (tile == kExclamationTile) return '!';
    // Codes without a character, such as 3 or 14-47, become blanks and are trimmed like real ones.
    return ' ';
}

std::string AreaNameFromTiles(const uint8_t (&tiles)[kAreaNameLength]) {
    std::string name;
    bool first = true;
    for (uint8_t tile : tiles) {
        name += AreaNameTileToChar(tile, first);
        // This holds just while nothing but a blank has been collected, so a whole run of leading
        // blanks is dropped.
        if (name == " ") {
            name.clear(); // the next character still counts as the first
        } else {
            first = false;
        }
    }
    while (name.size() > 1 && name.back() == ' ')
        name.pop_back();
    return name;
}

AreaNameList LoadAreaNames(const RomReader& rom) {
    AreaNameList list;
    const auto table = rom.Bytes(kAreaNameTablePc, kAreaNameTableWords * 2);
    list.ReadFromRom = table.has_value();
    for (int area = 0; area < kNamedAreaCount; ++area) {
        std::string name;
        if (table) {
            uint8_t tiles[kAreaNameLength];
            // Takes every second byte: area 6, j = 11 reads byte (72 + 11) * 2 = 166 of 192.
            for (int j = 0; j < kAreaNameLength; ++j)
                tiles[j] = (*table)[(area * kAreaNameLength + j) * 2];
            name = AreaNameFromTiles(tiles);
        }
        list.Items.push_back("$0" + std::to_string(area) + " " + name);
    }
    // Added last so that an entry's position equals its area number.
    list.Items.push_back("$0" + std::to_string(kDebugArea) + " Debug");
    return list;
}
