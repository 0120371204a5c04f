#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_services.h"
#include "core/rom_access.h"
#include "core/rom_profile.h"

// A test run starts the game in an emulator inside the open room: the ROM is copied, the room
// saved into the copy, a boot program and the start position written into it. The user's ROM
// file is never written.

// Where the game starts: the cursor tile's place in its screen and the screen in the room.
struct TestRoomStart {
    int X = 0; // the tile's column and row in the room
    int Y = 0;
    uint8_t ScreenX = 0;
    uint8_t ScreenY = 0;
    uint16_t StartX = 0; // pixels from the screen's left edge
    uint16_t StartY = 0; // pixels from the screen's top, 8 above the tile (top row: $FFF8)
    uint16_t Room = 0;   // the room header's bank-$8F address
};

// cursorTile: the tile index row by row (16 x widthScreens a row). roomKey: the room list's
// text; its last 4 hex digits are the room word. nullopt for a width below 1 or a key that is
// not hex.
std::optional<TestRoomStart> TestRoomStartOf(int cursorTile, int widthScreens, std::string_view roomKey);

// The boot program must reach past the start data it carries.
inline constexpr size_t kQuickLoxBinMinimumSize = 0xB1;
inline constexpr int64_t kBootProgramPcNtsc = 0x59A22;
inline constexpr int64_t kBootProgramPcPal = 0x599F2;
// Offsets in the boot program of the start data.
inline constexpr size_t kBootStartXOffset = 0x63;
inline constexpr size_t kBootStartYOffset = 0x69;
inline constexpr size_t kBootRoomOffset = 0xA9;
inline constexpr size_t kBootScreenOffset = 0xAF;

struct BootByte {
    int64_t Pc;
    uint8_t Value;
};
// The game's code changed so that it boots into the loaded save and jumps to the boot program.
inline constexpr BootByte kBootPatch[] = {
    {0x102C3, 0x80}, {0x102C4, 0x1E}, {0x10366, 0x6B}, {0x9154, 0xEA}, {0x9155, 0xEA}};
// The boot program's bytes that differ on a PAL image, as offsets in the program.
inline constexpr std::pair<size_t, uint8_t> kBootPalBytes[] = {
    {0x1C, 0x9B}, {0x2A, 0x72}, {0x2B, 0xDF}, {0x7F, 0x9B}};

int64_t BootProgramPc(bool pal);

// Reads the boot program; nullopt with the reason when it is missing or shorter than its start data.
std::optional<std::vector<uint8_t>> ReadBootProgram(const std::filesystem::path& path, std::string& error);

// The boot program as it goes into the ROM: the PAL bytes (on PAL) and the start data put in.
std::vector<uint8_t> BootProgramImage(std::span<const uint8_t> program, bool pal, const TestRoomStart& start);

// Writes the boot bytes and the boot program with its start data into the ROM `copy` names, in
// one transaction allowing exactly those bytes.
[[nodiscard]] WriteStatus WriteTestRoomBoot(const RomProfile& copy, std::span<const uint8_t> program,
                                            const TestRoomStart& start);

// The run's files under Files/Temp: the ROM copy and the save file the game starts with.
std::filesystem::path TestRoomCopyPath();
std::filesystem::path TestRoomSavePath();
// The copy of the save file the user's save-RAM folder receives; nullopt when the folder is not
// set (3 characters or fewer), or names the run's own save file.
std::optional<std::filesystem::path> SaveRamCopyPath(const std::string& saveRamFolder);

// A file that exists and may be run.
bool IsStartableProgram(const std::string& path);

// Copies a file over another (replacing it) through a file beside the target renamed over it;
// `owner` says whether a link at the target is followed (the user's file) or replaced (the run's
// own copies under Files/Temp).
[[nodiscard]] WriteStatus CopyFileOver(const std::filesystem::path& from, const std::filesystem::path& to,
                                       FileOwner owner = FileOwner::User);
