/*
 * Prepares a test run: turns a tile index and a room key into a start position, loads the boot
 * program, and writes that program with the start data into the run's ROM copy. The result of
 * TestRoomStartOf passes through WriteTestRoomBoot to BootProgramImage, which places it inside the
 * program before one transaction writes everything. The remaining functions name the run's files,
 * copy them and check that a program can be started. No state is shared; failures come back as an
 * empty optional or a status with a message.
 */
#include "testroom/test_run.h"

#include <unistd.h>

#include <cctype>
#include <system_error>

#include "core/app_paths.h"
#include "core/byte_order.h"
#include "core/hex_address.h"
#include "platform/file_door.h"
#include "platform/file_replace.h"
#include "room/room_header.h"

namespace fs = std::filesystem;

namespace {

// The game places the player 8 pixels above the tile's top.
constexpr int kStartYLift = 8;
constexpr size_t kRoomWordDigits = 4;
// A save-RAM folder of 3 characters or fewer ("", "C:\") counts as not set.
constexpr size_t kSaveRamFolderMinimum = 3;

// The cast matters because isxdigit is undefined for negative char values. Empty text is refused,
// so HexValue below gets at least one digit.
bool IsHexText(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace

// The cursor counts tiles row by row across the whole room, so a row is kScreenTiles *
// widthScreens long. In a room 2 screens wide, tile 2 * kScreenTiles + 1 is column 1 of row 1. The
// width test also prevents a division by zero.
std::optional<TestRoomStart> TestRoomStartOf(int cursorTile, int widthScreens, std::string_view roomKey) {
    if (widthScreens < 1 || cursorTile < 0 || !IsHexText(roomKey)) return std::nullopt;
    const int rowLength = kScreenTiles * widthScreens;
    TestRoomStart start;
    start.X = cursorTile % rowLength;
    start.Y = cursorTile / rowLength;
    start.ScreenX = static_cast<uint8_t>(start.X / kScreenTiles);
    start.ScreenY = static_cast<uint8_t>(start.Y / kScreenTiles);
    start.StartX = static_cast<uint16_t>((start.X % kScreenTiles) * kGamePixelsPerTile);
    // Start positions count from the screen's edge, not the room's. In the top tile row of a
    // screen the lift gives -8, stored as 0xFFF8.
    start.StartY = static_cast<uint16_t>((start.Y % kScreenTiles) * kGamePixelsPerTile - kStartYLift);
    // Longer keys keep their last four digits, so 7991F8 gives room 0x91F8; shorter ones are used
    // whole.
    const std::string_view word =
        roomKey.size() > kRoomWordDigits ? roomKey.substr(roomKey.size() - kRoomWordDigits) : roomKey;
    start.Room = static_cast<uint16_t>(HexValue(word));
    return start;
}

int64_t BootProgramPc(bool pal) {
    return pal ? kBootProgramPcPal : kBootProgramPcNtsc;
}

// Sets error only when it returns nullopt; on success the caller's string is left alone.
std::optional<std::vector<uint8_t>> ReadBootProgram(const fs::path& path, std::string& error) {
    if (path.empty()) {
        error = "The boot program is missing.";
        return std::nullopt;
    }
    DoorRead read = ReadThroughDoor(path, FileOwner::User);
    if (!read.Ok()) {
        error = read.Missing ? "The boot program " + path.string() + " is missing." : read.Message;
        return std::nullopt;
    }
    std::vector<uint8_t> bytes = std::move(*read.Bytes);
    if (bytes.size() < kQuickLoxBinMinimumSize) {
        error = "The boot program " + path.string() + " holds " + std::to_string(bytes.size()) +
                " bytes; it needs at least " + std::to_string(kQuickLoxBinMinimumSize) + ".";
        return std::nullopt;
    }
    return bytes;
}

// Works on a copy, so the caller's program can be reused for another start. The offsets below are
// not checked: each must lie inside the zero-padded image. The start data goes in after the PAL
// bytes and would win where they overlap.
std::vector<uint8_t> BootProgramImage(std::span<const uint8_t> program, bool pal,
                                      const TestRoomStart& start) {
    std::vector<uint8_t> image(program.begin(), program.end());
    if (image.size() < kQuickLoxBinMinimumSize) image.resize(kQuickLoxBinMinimumSize, 0);
    if (pal)
        for (const auto& [offset, value] : kBootPalBytes)
            image[offset] = value;
    PutWord(image, kBootStartXOffset, start.StartX);
    PutWord(image, kBootStartYOffset, start.StartY);
    PutWord(image, kBootRoomOffset, start.Room);
    image[kBootScreenOffset] = start.ScreenX;
    image[kBootScreenOffset + 1] = start.ScreenY;
    return image;
}

WriteStatus WriteTestRoomBoot(const RomProfile& copy, std::span<const uint8_t> program,
                              const TestRoomStart& start) {
    RomWriteTransaction tx(copy);
    for (const BootByte& patch : kBootPatch) {
        tx.Allow(patch.Pc, patch.Pc + 1);
        tx.WriteByte(patch.Pc, patch.Value);
    }
    // The start data lies inside the program: one write of the finished image.
    const std::vector<uint8_t> image = BootProgramImage(program, copy.IsPal, start);
    const int64_t base = BootProgramPc(copy.IsPal);
    // The allowed range follows the finished image, which may be longer than the program passed in
    // because of the padding.
    tx.Allow(base, base + static_cast<int64_t>(image.size()));
    tx.Write(base, image);
    return tx.Commit();
}

fs::path TestRoomCopyPath() {
    return FilesPath("Temp/QuickLox.SFC");
}

fs::path TestRoomSavePath() {
    return FilesPath("Temp/QuickLox.srm");
}

std::optional<fs::path> SaveRamCopyPath(const std::string& saveRamFolder) {
    if (saveRamFolder.size() <= kSaveRamFolderMinimum) return std::nullopt;
    const fs::path target = fs::path(saveRamFolder) / "QuickLox.srm";
    // Copying the run's save file onto itself would delete it first.
    std::error_code ec;
    // equivalent recognises the same file under two names but needs existing files; comparing the
    // resolved paths also covers a save file not yet made. An empty result means there is no
    // separate place to copy to.
    if (fs::equivalent(target, TestRoomSavePath(), ec)) return std::nullopt;
    if (fs::weakly_canonical(target, ec) == fs::weakly_canonical(TestRoomSavePath(), ec)) return std::nullopt;
    return target;
}

// The source is read whole before the target folder is made, so a missing source creates nothing.
// The folder step's error is not examined; the status returned rests on the write.
WriteStatus CopyFileOver(const fs::path& from, const fs::path& to, FileOwner owner) {
    std::error_code ec;
    const DoorRead read = ReadThroughDoor(from, FileOwner::User, kNoFileLimit);
    if (read.Missing) return {false, from.string() + " is missing."};
    if (!read.Ok()) return {false, read.Message};
    fs::create_directories(to.parent_path(), ec);
    const std::vector<uint8_t>& bytes = *read.Bytes;
    const WriteStatus written = ReplaceOrCreateFile(to.string(), bytes, owner);
    if (!written.ok)
        return {false, "Cannot copy " + from.string() + " to " + to.string() + ": " + written.message};
    return {};
}

// The regular-file test is needed because folders can carry the execute permission too. Filesystem
// errors count as not startable instead of throwing.
bool IsStartableProgram(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}
