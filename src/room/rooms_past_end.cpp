/*
 * Finds the listed rooms whose data reaches beyond the end of the ROM image and words a message
 * naming them. Each key is turned into an offset, then the room's header, its state list, each
 * listed state record and that record's level-data block are tested in turn, and the first one
 * past the end settles the room. The tests only read the image; a cut-off block is walked on a
 * padded copy of its tail.
 */
#include "room/rooms_past_end.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/hex_address.h"
#include "core/mdb_list.h"
#include "platform/codec.h"
#include "room/room_header.h"
#include "room/room_state_record.h"
#include "room/state_list.h"

namespace {

// A compressed block of at most $10000 bytes takes at most this many bytes of the image: copy
// commands add two bytes per 1024 copied, and the end mark one.
constexpr int64_t kLongestCompressedBlock = 0x10000 + 0x100;
// Used as padding behind the image's tail, so that a walk running off the real bytes comes to a
// stop.
constexpr uint8_t kBlockEndMark = 0xFF;

std::optional<int64_t> RoomOffsetOf(const std::string& key) {
    // The result of from_chars is not looked at, so this check alone keeps text that is no room
    // key from being taken as offset 0.
    if (!IsRoomKey(key)) return std::nullopt;
    int64_t pc = 0;
    std::from_chars(key.data(), key.data() + key.size(), pc, 16);
    return pc;
}

// A block that starts inside the image but whose end lies past it: it is walked again over the
// image's tail followed by end marks, which end any command that was cut off.
bool BlockRunsPastEnd(const RomReader& rom, int64_t start) {
    const auto size = static_cast<int64_t>(rom.ImageSize());
    // With this many bytes left, even the longest block fits: 0x10000 bytes in copies of 1024 are
    // 64 commands, adding 128 bytes and one end mark, well within the 0x100 allowance. The early
    // return also spares copying large parts of the image.
    if (start < 0 || start >= size || size - start >= kLongestCompressedBlock) return false;
    const std::span<const uint8_t> image = rom.Image();
    std::vector<uint8_t> tail(image.begin() + start, image.end());
    const size_t held = tail.size();
    tail.resize(held + kLongestCompressedBlock, kBlockEndMark);
    uint8_t probe[2];
    const DecompressResult walked = DecompressBlock(tail, 0, probe, sizeof probe);
    // An end equal to held means the block's last byte is the image's last byte, which still fits.
    // With 0x200 bytes held, an end of 0x201 shows that padding was consumed. A walk that yields
    // no data is not reported.
    return walked.size > 0 && walked.end > held;
}

bool StatePastEnd(const RomReader& rom, const StateConditionEntry& entry) {
    const int64_t recordPc = entry.StateRecordOffset(rom);
    const auto bytes = rom.Bytes(recordPc, kRoomStateRecordSize);
    // Bytes that cannot be read count as past the end only for a non-negative offset; a negative
    // one is no position in the image at all.
    if (!bytes) return recordPc >= 0;
    std::array<uint8_t, kRoomStateRecordSize> raw{};
    std::copy(bytes->begin(), bytes->end(), raw.begin());
    const RoomStateRecord record = RoomStateRecordFromBytes(raw);
    const int64_t levelPc = SnesLongToPc(record.LevelDataPointer, rom.IsExLoRom());
    // A negative level offset passes this test and is then turned down by the start check in
    // BlockRunsPastEnd, so it does not mark the room.
    if (levelPc >= static_cast<int64_t>(rom.ImageSize())) return true;
    return BlockRunsPastEnd(rom, levelPc);
}

bool RoomPastEnd(const RomReader& rom, const RomProfile& profile, const StateCodeTable& table,
                 int64_t roomPc) {
    const bool compact = UsesCompactRoomHeader(profile);
    // The header form decides both how many bytes must be present here and where the state list
    // starts below.
    if (!rom.InRange(roomPc, RoomHeaderSize(compact))) return true;
    const StateListWalk walk =
        WalkStateList(rom, StateListStart(roomPc, compact), table, UsesVariantStateLayout(profile));
    // Any other status falls through, and the entries the walk did gather are still tested.
    if (walk.Status == StateListStatus::RunsOffImage) return true;
    return std::any_of(walk.Entries.begin(), walk.Entries.end(),
                       [&rom](const StateConditionEntry& entry) { return StatePastEnd(rom, entry); });
}

} // namespace

std::vector<std::string> RoomsPastImageEnd(const RomReader& rom, const RomProfile& profile,
                                           const StateCodeTable& table,
                                           std::span<const std::string> roomKeys) {
    std::vector<std::string> past;
    // Keys that are not room keys are skipped silently; the rest keep the order of the list.
    for (const std::string& key : roomKeys)
        if (const std::optional<int64_t> pc = RoomOffsetOf(key); pc && RoomPastEnd(rom, profile, table, *pc))
            past.push_back(key);
    return past;
}

std::string RoomsPastImageEndText(size_t imageSize, std::span<const std::string> keys, size_t shown) {
    std::string text = "The ROM image ends at $" + HexPad(static_cast<int64_t>(imageSize), 6) +
                       ", before the data of " + (keys.size() == 1 ? "this room: " : "these rooms: ");
    for (size_t i = 0; i < keys.size() && i < shown; ++i)
        text += (i > 0 ? ", " : "") + keys[i];
    // Five keys with shown at 3 read "a, b, c and 2 more".
    if (keys.size() > shown) text += " and " + std::to_string(keys.size() - shown) + " more";
    return text + ".";
}
