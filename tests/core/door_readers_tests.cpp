// The readers of user-chosen files take them through the file door: a folder, a pipe or a device
// (/dev/zero) at the name gives the reader's message naming the file, never an exception, a read
// that waits or one that never ends, and every file (the ROM a command writes) stays as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "document/mode7_block_table.h"
#include "document/palette_file.h"
#include "document/rom_file_commands.h"
#include "room/clp_file.h"
#include "room/tile_clipboard.h"
#include "support/read_file.h"
#include "support/temp_folder.h"
#include "testroom/test_run.h"
#include "tools/bin_transfer.h"
#include "tools/debug_tools.h"
#include "tools/patching.h"
#include "tools/room_export.h"

namespace fs = std::filesystem;

namespace {

// A ROM beside the chosen file, for the commands that write one; its bytes are checked after.
fs::path RomBeside(const fs::path& chosen) {
    const fs::path rom = chosen.parent_path() / "rom.sfc";
    WriteFileBytes(rom, std::vector<uint8_t>(0x8000, 1));
    return rom;
}

RomProfile ProfileOf(const fs::path& rom) {
    RomProfile profile;
    profile.RomPath = rom.string();
    profile.RomBase = 1;
    return profile;
}

struct DoorReaderCase {
    const char* Name;
    // Reads the file at the path; the message it reports, empty when it read the file.
    std::function<std::string(const fs::path&)> Read;
};

const DoorReaderCase kReaders[] = {
    {"boot program",
     [](const fs::path& path) {
         std::string error;
         return ReadBootProgram(path, error) ? std::string() : error;
     }},
    {"room file", [](const fs::path& path) { return ReadRoomFile(path, RoomFileLimits{}).Message; }},
    {"clip file",
     [](const fs::path& path) {
         TileClipboard clip;
         return LoadClip(clip, path).message;
     }},
    {"palette file", [](const fs::path& path) { return ReadPaletteFile(path, std::nullopt).Error; }},
    {"tile table file",
     [](const fs::path& path) {
         Mode7BlockTable table;
         return LoadKoTT(table, path).message;
     }},
    {"ROM compared with",
     [](const fs::path& path) {
         const fs::path rom = path.parent_path() / "rom.sfc";
         WriteFileBytes(rom, std::vector<uint8_t>(0x100, 1));
         const CompareResult compared =
             CompareRomFiles(rom.string(), path.string(), (path.parent_path() / "report.txt").string());
         EXPECT_FALSE(fs::exists(path.parent_path() / "report.txt"));
         return compared.logLine;
     }},
    {"IPS patch applied",
     [](const fs::path& path) {
         const fs::path rom = RomBeside(path);
         return ApplyIpsPatch(rom.string(), path.string()).message;
     }},
    {"unchanged ROM of a new patch",
     [](const fs::path& path) {
         const fs::path rom = RomBeside(path);
         const fs::path patch = path.parent_path() / "new.ips";
         const std::string message = CreateIpsPatch(path.string(), rom.string(), patch.string()).message;
         EXPECT_FALSE(fs::exists(patch));
         return message;
     }},
    {".BIN imported",
     [](const fs::path& path) {
         const fs::path rom = RomBeside(path);
         return ImportBin(ProfileOf(rom), "000100", path).LogLine;
     }},
    {".BIN recompressed",
     [](const fs::path& path) {
         const fs::path rom = RomBeside(path);
         return RecompressBin(ProfileOf(rom), "000100", path).LogLine;
     }},
    {"bank part of a ROM to build",
     [](const fs::path& path) {
         // The part chosen is named <base>80.BIN: the planted name is taken as it is.
         const BankPartBuild build = BuildRomFromBankParts(path.string());
         EXPECT_FALSE(build.Written);
         EXPECT_FALSE(fs::exists(build.RomPath));
         return build.Message;
     }},
};

enum class Planted { Folder, Pipe, Device };

TEST(DoorReaders, AFolderPipeOrDeviceAtTheNameGivesAMessageNamingItAndChangesNothing) {
    for (const DoorReaderCase& reader : kReaders) {
        for (const Planted planted : {Planted::Folder, Planted::Pipe, Planted::Device}) {
            SCOPED_TRACE(std::string(reader.Name) + (planted == Planted::Folder ? " / folder"
                                                     : planted == Planted::Pipe ? " / pipe"
                                                                                : " / /dev/zero"));
            TempFolder folder;
            const fs::path path = folder / "planted80.BIN";
            if (planted == Planted::Folder)
                fs::create_directory(path);
            else if (planted == Planted::Pipe)
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            else
                fs::create_symlink("/dev/zero", path); // the user's file may be a link: it is followed
            std::string message;
            // A pipe with no writer would block a plain open, and /dev/zero never ends: the door
            // opens without waiting and takes regular files only.
            EXPECT_NO_THROW(message = reader.Read(path));
            EXPECT_NE(message.find(path.string()), std::string::npos) << message;
            // A ROM a command would write stays as it was.
            if (fs::exists(folder / "rom.sfc")) {
                const std::vector<uint8_t> rom = ReadFile(folder / "rom.sfc");
                EXPECT_TRUE(!rom.empty() && std::ranges::all_of(rom, [](uint8_t b) { return b == 1; }));
            }
        }
    }
}

} // namespace
