#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// plm_offset.txt in the PLM picture folder: one line per PLM whose marker is drawn away from its
// tile, "IIII XX YY": the id as 4 hex digits, then how many tiles to the left (characters 6-7)
// and how many tiles up (the last two characters) the marker is drawn. The first line of an id
// counts.
inline constexpr char kPLMOffsetFileName[] = "plm_offset.txt";

struct PLMMarkerShift {
    int Left = 0; // tiles
    int Up = 0;
};

// The file's lines without line ends; none when the file is missing. An empty file is deleted.
std::vector<std::string> ReadPLMOffsetLines(const std::filesystem::path& file);

// The shift of the first line for this id; no shift when there is none.
PLMMarkerShift FindPLMMarkerShift(const std::vector<std::string>& lines, uint16_t id);
