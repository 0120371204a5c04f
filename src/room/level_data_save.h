#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/compression.h"
#include "core/file_services.h"
#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "core/window_service_rules.h"
#include "room/level_data.h"
#include "room/level_data_file.h" // WriteStagingFile
#include "room/save_status.h"
#include "room/state_code_table.h"

// Saving a room's level data: the arrays are recompressed and written over the block they came
// from. Blocks lie back to back; level_entries.txt says where each begins, so the space of a
// block is the distance to the next listed start, and a block that grows past it overwrites its
// neighbour. A block larger than its listed space is therefore never written; where no space is
// listed, growing past the old block is asked first (alert 1). A shrunken block is padded with
// $FF up to its old size so no stale tail of the old stream is left behind.

inline constexpr int kLevelDataTooLargeAlert = 1;
// SaveGraceTicks after a save that passed the check, the raise after a refused save, and the
// count below which the question is asked.
inline constexpr int16_t kSaveGraceAfterSave = 100;
inline constexpr int16_t kSaveGraceAfterRefusal = 50;
inline constexpr int16_t kSaveGraceAskBelow = 50;
inline constexpr uint8_t kLevelDataPadByte = 0xFF;

// The staging files of the level-data image, under Files/Temp: the room save's
// (<RomBaseName>_LevelData.bin) and the measurer's. Each is deleted and rewritten per image
// (WriteStagingFile).
inline constexpr const char* kRoomSaveStagingSuffix = "_LevelData.bin";
inline constexpr const char* kMeasureStagingFile = "Temp/RoomCompression.bin";
std::filesystem::path RoomSaveStagingPath(const RomProfile& profile);
std::filesystem::path MeasureStagingPath();

// The level-data image of the arrays: the size word S = 2 x cells, layer 1, BTS and, when the
// room has layer 2, layer 2 and, when the loaded block had one, a closing $00 byte.
std::vector<uint8_t> LevelDataImage(const LevelData& level);

// The shared cells of level-data saving, kept while the program runs.
struct LevelDataSaveState {
    // The next save writes without the space check, caption or log line (the level-data mover
    // and the test room set it); a save whose compression succeeds clears it.
    bool SkipSpaceCheck = false;
    int32_t OldCompressedSize = 0; // of the block the last save was about to replace
    CompressionSizes Sizes;        // LastCompressedSize: of the last compression (0: it failed)
    // The measurer's cached lookup: the text of the line after the block's line (empty when the
    // block is not listed), valid until a paint stroke clears the flag.
    bool LevelSpaceLookupValid = false;
    std::string MeasuredNextEntry;
};

struct LevelDataSaveContext {
    const RomProfile& Profile;
    const RomReader& Rom; // the ROM as it is before this save
    const std::filesystem::path& LevelEntriesPath;
    LevelDataSaveState& State;
    int16_t& SaveGraceTicks; // counted down by the housekeeping tick
    AlertService& Alerts;
    const WindowServicesState& Windows; // LevelEditorTitle and RoomSizeText of the captions
    std::string RoomKeyText;            // the room list's text, for the log line
    std::string StateItemText;          // the state list's text: code first, occurrence last
    // Where the state's level data lay before the last pointer save moved it (0: not moved).
    // A block written elsewhere is not padded: the old size belongs to another block.
    int64_t OldLevelDataOffset = 0;
    // The block that the room's load had to mend (OpenRoom::MendedLevelBlock): writing at it
    // asks first, naming what the load mended (no table lists it, another state's pointer names
    // it, it holds more cells, its size word did not fit its bytes, ...).
    std::optional<int64_t> MendedBlock;
    // Every listed room (the room list's keys) and the state codes, to find the states whose
    // level-data pointer names a mended block; without them only the listing is checked.
    std::span<const std::string> RoomKeys = {};
    const StateCodeTable* StateCodes = nullptr;
    // The cells are as the room read them from this block: it is measured and reported, but
    // nothing is staged (the block stays as the file holds it, another program's change kept).
    bool Unedited = false;
};

struct LevelDataSaveResult {
    SaveStatus Status = SaveStatus::Failed;
    int32_t CompressedSize = 0;    // n; 0 when the compression failed
    int32_t OldCompressedSize = 0; // of the block now at the offset; 0 when it does not decompress
    std::optional<int64_t> Space;  // from level_entries.txt; nullopt when unknown
    bool Asked = false;            // alert 1 was asked
    // The mended block's question was answered Cancel: the save that asked ends, writing nothing.
    bool Cancelled = false;
    int64_t StagedLength = 0; // bytes staged at the offset, padding included
    SaveReport Report;
    std::string Message; // why it failed
};

// Compresses the image and stages it at pcOffset into tx (allowing exactly the bytes staged).
// A block at context.MendedBlock is written only after a Yes to kMendedLevelBlockQuestion, which
// names its range, what the load mended and the cells it will write; any other answer refuses
// (Cancel also sets Cancelled). A block that grows past its old size has its space end at the
// first place inside it that a state's level-data pointer names, as a whole table would say.
// A block larger than its listed space is refused unasked (stages nothing, shows the sizes in
// the caption, logs why). With no space listed, the question (alert 1) is asked while
// SaveGraceTicks is below 50 and SkipSpaceCheck is off, when the block is larger than the block
// it replaces. A refusal stages nothing, raises SaveGraceTicks by 50 and shows the sizes in the
// caption; a staged save sets SaveGraceTicks to 100, adds the log line and shows the sizes.
// Padding: a block shorter than the old one is filled with $FF up to the old size, never past a
// listed space, and not at all when the old block's size is unknown or the block moved.
// A compression failure, or a block that would run off the image, stages nothing and is
// reported in the caption and the log.
[[nodiscard]] LevelDataSaveResult SaveRoomLevelData(int64_t pcOffset, std::span<const uint8_t> image,
                                                    LevelDataSaveContext& context, RomWriteTransaction& tx);

// The compressed size of the open state's arrays and the space of its block (at the state
// record's LevelDataPointer) as text for the room-size display: "n / R", or "n / ???" when the
// space is unknown; "" when the compression fails (tooLarge then stays as it was). tooLarge is
// set (never cleared) when the block does not fit or its space is unknown. openingRoom (or an
// invalid cache) looks the block up in level_entries.txt anew; otherwise the last lookup is
// reused. The image is staged in Files/Temp/RoomCompression.bin.
std::string MeasureRoomLevelData(uint32_t levelDataPointer, const LevelData& level, const RomProfile& profile,
                                 const std::filesystem::path& levelEntriesPath, LevelDataSaveState& state,
                                 bool openingRoom, bool& tooLarge);
