// The readers of user-chosen files take them through the file door: a folder or a pipe at the
// name gives the reader's message naming the file, never an exception or a read that waits.
#include <gtest/gtest.h>
#include <sys/stat.h>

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
#include "tools/room_export.h"

namespace fs = std::filesystem;

namespace {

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
};

enum class Planted { Folder, Pipe };

TEST(DoorReaders, AFolderOrPipeAtTheNameGivesAMessageNamingIt) {
    for (const DoorReaderCase& reader : kReaders) {
        for (const Planted planted : {Planted::Folder, Planted::Pipe}) {
            SCOPED_TRACE(std::string(reader.Name) + (planted == Planted::Folder ? " / folder" : " / pipe"));
            TempFolder folder;
            const fs::path path = folder / "planted.bin";
            if (planted == Planted::Folder)
                fs::create_directory(path);
            else
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            std::string message;
            // A pipe with no writer would block a plain open: the door opens without waiting.
            EXPECT_NO_THROW(message = reader.Read(path));
            EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        }
    }
}

} // namespace
