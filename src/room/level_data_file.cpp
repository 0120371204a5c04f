/*
 * Moves one level-data block from the ROM through a scratch file into arrays.
 * DecompressBlockToFile expands the block in memory and hands it to WriteStagingFile, and
 * ReadLevelDataFile later decodes such a file. Between the two, the caller must check Written and
 * pass on the returned Path, which may differ from the one beside the ROM.
 */
#include "room/level_data_file.h"

#include <iterator>
#include <vector>

#include "core/app_paths.h"
#include "core/file_services.h"
#include "core/hex_address.h"
#include "platform/file_door.h"
#include "platform/file_replace.h"

std::filesystem::path LevelDataFilePath(const RomProfile& profile) {
    return std::filesystem::path(profile.RomPath + kLevelDataFileSuffix);
}

WriteStatus WriteStagingFile(const std::filesystem::path& path, std::span<const uint8_t> image) {
    WriteStatus deleted = DeleteFileIfAny(path);
    if (!deleted.ok) return deleted;
    const WriteStatus written = ReplaceOrCreateCacheFile(path.string(), image);
    if (!written.ok)
        return {false, "Cannot write the staging file " + path.string() + ": " + written.message};
    return {};
}

namespace {

// Keeps only the file name, so ROMs of the same name in different folders share one fallback file.
std::filesystem::path StagingFallbackPath(const std::filesystem::path& besideRom) {
    return FilesPath("Temp/" + besideRom.filename().string());
}

} // namespace

DecompressToFileResult DecompressBlockToFile(const CompressionSession& session, const RomProfile& profile,
                                             int64_t pcOffset, std::string_view suffix,
                                             CompressionSizes& sizes) {
    DecompressToFileResult result;
    result.Path = std::filesystem::path(profile.RomPath + std::string(suffix));
    if (!session.IsOpen()) {
        // This return comes before DecompressAt, so the size is cleared here; otherwise it would
        // still be the previous block's.
        sizes.LastDecompressedSize = 0;
        result.Message = "Cannot read the ROM: " + session.Error();
        return result;
    }
    std::vector<uint8_t> data;
    DecompressAt(session, profile.RomBase + pcOffset, data, result.Size, sizes);
    if (result.Size == 0) {
        result.Message = "No compressed level data at $" + HexPad(pcOffset, 6);
        return result;
    }
    // Beside the ROM first; a ROM in a folder that cannot be written stages under Files/Temp.
    std::string failure;
    // The list holds copies of both paths, so setting result.Path inside the loop cannot change
    // the path being tried.
    for (const std::filesystem::path& path : {result.Path, StagingFallbackPath(result.Path)}) {
        const WriteStatus written = WriteStagingFile(path, data);
        if (!written.ok) {
            failure = written.message;
            continue;
        }
        result.Path = path;
        result.Written = true;
        return result;
    }
    // Both writes failed: the message is the fallback's, Path still names the file beside the ROM,
    // and Size stays nonzero, so Written is what tells failure.
    result.Message = failure;
    return result;
}

LevelDataDecode ReadLevelDataFile(const std::filesystem::path& path, std::optional<size_t> roomCells) {
    // A folder or a pipe at the name is said, never read (nor waited on).
    const DoorRead read = ReadThroughDoor(path, FileOwner::User);
    if (!read.Ok()) {
        // Data stays nullopt, as for a block DecodeLevelData refuses, so one check covers both.
        LevelDataDecode result;
        result.Message =
            read.Missing ? "Cannot read " + path.string() + ": there is no such file" : read.Message;
        return result;
    }
    return DecodeLevelData(*read.Bytes, roomCells);
}
