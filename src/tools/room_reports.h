#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/room_walk.h"

// Reports over every room of the room list, written beside the ROM: the room details (each
// header and each state record as hex columns), and the door and item PLM indexes.

inline constexpr const char* kRoomDetailsSuffix = "_Room_Details.txt"; // after the full ROM path

// The whole room details report of the rooms (lines ended by CR LF).
std::string RoomDetailsReportText(const RoomWalkSource& source, std::span<const std::string> roomKeys);

// Door and item PLMs carry a 9-bit index in the low bits of their parameter.
enum class PlmIndexKind { Door, Item };
inline constexpr uint16_t kPlmIndexMask = 0x1FF;
inline constexpr size_t kPlmIndexSlots = 512;

bool IsDoorPlmId(uint16_t id, bool vantorelRom);
bool IsItemPlmId(uint16_t id);

struct PlmIndexSearch {
    PlmIndexKind Kind = PlmIndexKind::Door;
    bool ShowAll = false;  // false: find the one index
    std::string IndexText; // the box's hex digits ("" is 0)
};

struct PlmIndexResult {
    bool Found = false;
    std::vector<std::string> MatchLines;           // Find: one task-log line per matching PLM, in walk order
    std::array<std::string, kPlmIndexSlots> Slots; // Show All: the report's text per used index
};

// The searched index as the messages show it: the box's text padded to 3 digits.
std::string PlmIndexShownText(const std::string& indexText);
// "Door Index $01F Found In:" and its " Not Found" sibling.
std::string PlmIndexHeadLine(PlmIndexKind kind, const std::string& indexText, bool found);

[[nodiscard]] PlmIndexResult SearchPlmIndexes(const RoomWalkSource& source,
                                              std::span<const std::string> roomKeys,
                                              const PlmIndexSearch& search);

// RomSiblingPath's suffix of the Show All report.
const char* PlmIndexReportSuffix(PlmIndexKind kind);
std::string PlmIndexReportText(const std::string& romPath, PlmIndexKind kind,
                               const std::array<std::string, kPlmIndexSlots>& indexSlots);
// The log line of the written report, naming its file (`reportPath`, as RomSiblingPath made it).
std::string PlmIndexSavedLogLine(const std::string& reportPath, PlmIndexKind kind);

// Writes text as the whole file at path, in place of any older one (ReplaceOrCreateFile: a failed
// write leaves the older file as it was and no half report). False with the reason in *error.
[[nodiscard]] bool WriteReportFile(const std::string& path, const std::string& text, std::string* error);

// Opens a report in the text editor. When nothing could be started: the task-log line that says
// so ("Not opened: " and why); otherwise "".
std::string OpenReportInTextEditor(const std::string& path);
