/*
 * Turns the test-room settings into a patched ROM copy and a save file with matching checksums.
 * WriteQuickLoxSave loads the save file first, commits the ROM patches next, and only then
 * overlays the settings on the loaded bytes and replaces the file. An unreadable save file
 * therefore leaves the ROM as it was, and a failed patch leaves the save file as it was. Bytes
 * that no step sets keep their loaded values.
 */
#include "testroom/save_ram_builder.h"

#include <array>
#include <system_error>
#include <vector>

#include "core/rom_access.h"
#include "platform/file_door.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kInvulnerableByte = 0xA9;
constexpr std::array<int64_t, 4> kInvulnerablePcs = {0x85DF1, 0x86889, 0x86AEA, 0x875F3};
constexpr uint8_t kCodePatchByte = 0x80;
constexpr std::array<int64_t, 3> kCodePatchPcs = {0x82AAC, 0x82AD3, 0x82B10};
constexpr uint8_t kCodePatchZero = 0x00;
constexpr int64_t kCodePatchZeroPc = 0x11ECA;

constexpr size_t kEventBits = 0x70;
constexpr size_t kBossBits = 0x78;
constexpr uint16_t kEventMask = 0x7FF;

// Word and Byte do no range check; the constructor's zero padding to 0x1FFA bytes keeps the
// highest access, the word at 0x1FF8, in range. A longer file keeps its full length.
class SaveRam {
  public:
    explicit SaveRam(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
        if (bytes_.size() < kSaveRamMinimumSize) bytes_.resize(kSaveRamMinimumSize, 0);
    }
    void Word(size_t at, uint16_t value) {
        bytes_[at] = static_cast<uint8_t>(value);
        bytes_[at + 1] = static_cast<uint8_t>(value >> 8);
    }
    uint16_t Word(size_t at) const { return static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8); }
    uint8_t& Byte(size_t at) { return bytes_[at]; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

// With both switches at 0 no byte is written, yet Commit still runs and its status decides whether
// the save file is touched.
[[nodiscard]] WriteStatus PatchRom(const QuickLoxSettings& settings, const RomProfile& rom) {
    RomWriteTransaction write(rom);
    auto poke = [&](int64_t pc, uint8_t value) {
        write.Allow(pc, pc + 1);
        write.WriteByte(pc, value);
    };
    if (settings.Words[kQlInvulnerable] != 0)
        for (const int64_t pc : kInvulnerablePcs)
            poke(pc, kInvulnerableByte);
    if (settings.Words[kQlCodePatch] != 0) {
        for (const int64_t pc : kCodePatchPcs)
            poke(pc, kCodePatchByte);
        poke(kCodePatchZeroPc, kCodePatchZero);
    }
    return write.Commit();
}

} // namespace

WriteStatus WriteQuickLoxSave(const QuickLoxSettings& settings, const fs::path& saveFile,
                              const RomProfile& romCopy, const QuickLoxRoomState& room) {
    DoorRead read = ReadThroughDoor(saveFile, FileOwner::User);
    if (read.Missing) return {false, "The save file " + saveFile.string() + " is missing."};
    if (!read.Ok()) return {false, read.Message};
    const WriteStatus patched = PatchRom(settings, romCopy);
    if (!patched.ok) return {false, patched.message};

    SaveRam ram(std::move(*read.Bytes));
    const auto& w = settings.Words;
    auto word = [&](int index) { return static_cast<uint16_t>(w[static_cast<size_t>(index)]); };

    for (int i = 0; i < 4; ++i) // equipped and collected items and beams
        ram.Word(0x10 + 2 * static_cast<size_t>(i), word(15 + i));
    // Zero or negative energy becomes 99, so 0 and -5 both store 99.
    const uint16_t energy = w[kQlEnergy] < 1 ? 99 : word(kQlEnergy);
    ram.Word(0x30, energy);
    for (int i = 1; i < 8; ++i)
        ram.Word(0x30 + 2 * static_cast<size_t>(i), word(i));
    ram.Word(0x40, 0);
    // The save file holds the maximum before the current reserve, the reverse of settings words 8
    // and 9.
    ram.Word(0x42, word(kQlMaxReserve));
    ram.Word(0x44, word(kQlReserve));
    if (w[kQlMaxReserve] != 0) ram.Word(0x2E, 1);
    for (size_t at = 0x48; at <= 0x50; at += 2)
        ram.Word(at, 0);
    ram.Word(0x52, word(19));
    ram.Word(0x54, word(20));
    ram.Word(0x56, word(21));
    // Words 23 and 24 are not stored: they are the switches read in PatchRom and just below.
    ram.Word(0x58, word(22));
    ram.Word(0x5A, word(25));
    if (w[kQlRevealMaps] != 0)
        for (size_t at = 0x158; at < 0x160; at += 2)
            ram.Word(at, 0x0101);

    // The open state's own condition first; the listed events add their bits after it.
    if (room.StateCode == "E612")
        ram.Byte(kEventBits + room.Argument / 8) = static_cast<uint8_t>(1 << (room.Argument % 8));
    else if (room.StateCode == "E629" && room.Area >= 0 && room.Area < 8)
        ram.Byte(kBossBits + static_cast<size_t>(room.Area)) = room.Argument;
    // The mask limits an event to 2047, so the highest byte touched is 0x70 + 255 = 0x16F. Event
    // 10 sets bit 2 of byte 0x71.
    for (const uint16_t event : settings.Events) {
        const uint16_t e = event & kEventMask;
        ram.Byte(kEventBits + e / 8) |= static_cast<uint8_t>(1 << (e % 8));
    }

    // Must run after the last change to bytes 0x10-0x66B, the 814 words summed here modulo 65536.
    // The sum and its complement go outside that range, each stored twice; 0x1234 pairs with
    // 0xEDCB.
    uint16_t checksum = 0;
    for (size_t i = 0; i < kSaveRamChecksummedWords; ++i)
        checksum = static_cast<uint16_t>(checksum + ram.Word(kSaveRamChecksummedStart + 2 * i));
    ram.Word(0x00, checksum);
    ram.Word(0x1FF0, checksum);
    ram.Word(0x08, checksum ^ 0xFFFF);
    ram.Word(0x1FF8, checksum ^ 0xFFFF);

    const WriteStatus written = ReplaceOrCreateFile(saveFile.string(), ram.Bytes(), FileOwner::Program);
    if (!written.ok)
        return {false, "Cannot write the save file " + saveFile.string() + ": " + written.message};
    return {};
}
