#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_table_paths.h"
#include "core/rom_profile.h"

// The two music lists of the room panel. A state's MusicTrack (song set) and MusicControl
// (play index) are matched against the first 2 characters of the items.
struct MusicLists {
    std::vector<std::string> SongSets;    // music_names.txt, one item a line, empty lines kept
    std::vector<std::string> PlayIndexes; // fixed
    std::string Problem;                  // why music_names.txt is there but was not read
};

// The fixed play-index items.
const std::vector<std::string>& PlayIndexItems();

// The lines of a song-set list text (CR LF, LF or CR line ends; a final line end adds no item).
std::vector<std::string> ParseMusicNames(std::string_view text);

// Reads music_names.txt at path; a missing or empty file leaves the song-set list empty. The
// play-index list is always filled.
MusicLists LoadMusicLists(const std::filesystem::path& musicNamesPath);

// The index of the first item whose first 2 characters are `value` as 2 upper-case hex digits.
// When none is, an item of those digits and " = ???" is added at the end, so that the value
// survives a save.
size_t FindOrAddMusicItem(std::vector<std::string>& items, uint8_t value);
