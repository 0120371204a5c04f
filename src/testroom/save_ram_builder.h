#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/file_services.h"
#include "core/rom_profile.h"
#include "testroom/quicklox_settings.h"

// The save file a test run starts the game with, built from the test-room settings over a copy
// of the template save file, and the settings' code patches written into the run's ROM copy.

// The open room state as the main window shows it.
struct QuickLoxRoomState {
    std::string StateCode; // the first 4 characters of the state list's text
    uint8_t Argument = 0;  // the condition argument box, as a hex byte
    int Area = 0;          // the area list's index (0-7)
};

inline constexpr size_t kSaveRamChecksummedStart = 0x10;
inline constexpr size_t kSaveRamChecksummedWords = 814;
inline constexpr size_t kSaveRamMinimumSize = 0x1FFA;
// The word at this PC offset is $0429 on ROMs whose save RAM keeps the extra item bits.
inline constexpr int64_t kExtraItemBitsMarkPc = 0x80225;
inline constexpr uint16_t kExtraItemBitsMark = 0x0429;

// Patches the ROM `romCopy` names (one transaction allowing exactly the patched bytes) and
// rewrites the save file in place. Nothing is written when the ROM cannot be patched.
[[nodiscard]] WriteStatus WriteQuickLoxSave(const QuickLoxSettings& settings,
                                            const std::filesystem::path& saveFile, const RomProfile& romCopy,
                                            const QuickLoxRoomState& room);
