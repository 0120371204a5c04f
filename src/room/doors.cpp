/*
 * Reads a room's doors from the ROM, writes them back, and builds new door entries from a cursor
 * position in the room. Loading follows the room header to a list of pointer words and each word
 * to a fixed-size entry; saving walks the same chain again in a freshly opened ROM and commits the
 * entries in one transaction. RoomDoorList ties the two together: its RoomPc says which room the
 * doors belong to, so a list must be loaded for a room before it can be saved there. The cursor
 * part is separate: it turns a cell on a screen edge into an entry and adds it to the saved doors.
 */
#include "room/doors.h"

#include <algorithm>
#include <cmath>

#include "core/byte_order.h"
#include "core/hex_address.h"
#include "room/room_header.h"

namespace {

constexpr uint16_t kSpawnDistanceDefault = 0x8000;
// Used for the top edge alone; the other three edges take the default distance.
constexpr uint16_t kSpawnDistanceTopEdge = 0x01C0;
constexpr int kRoomKeyDigits = 5;
// The room id is the tail of the same text that gives the 5-digit key: "791F8" yields $91F8.
constexpr int kRoomIdDigits = 4;

// The last `count` characters of a text (all of it when shorter).
std::string_view LastCharacters(std::string_view text, size_t count) {
    return text.size() <= count ? text : text.substr(text.size() - count);
}

} // namespace

// Reads the fields in the order DoorEntryBytes writes them, so an entry that is loaded and saved
// without an edit keeps its bytes.
DoorEntry DoorEntryFromBytes(std::span<const uint8_t, kDoorEntrySize> bytes) {
    DoorEntry door;
    door.RoomId = WordAt(bytes, 0);
    door.BitFlag = bytes[2];
    door.Direction = bytes[3];
    door.CapX = bytes[4];
    door.CapY = bytes[5];
    door.ScreenX = bytes[6];
    door.ScreenY = bytes[7];
    door.DistanceToSpawn = WordAt(bytes, 8);
    door.AsmPointer = WordAt(bytes, 10);
    return door;
}

// Words are stored low byte first: room id $91F8 becomes F8 91. The order of this list is the
// layout in the ROM, so it must change together with DoorEntryFromBytes.
std::array<uint8_t, kDoorEntrySize> DoorEntryBytes(const DoorEntry& door) {
    return {static_cast<uint8_t>(door.RoomId & 0xFF),
            static_cast<uint8_t>(door.RoomId >> 8),
            door.BitFlag,
            door.Direction,
            door.CapX,
            door.CapY,
            door.ScreenX,
            door.ScreenY,
            static_cast<uint8_t>(door.DistanceToSpawn & 0xFF),
            static_cast<uint8_t>(door.DistanceToSpawn >> 8),
            static_cast<uint8_t>(door.AsmPointer & 0xFF),
            static_cast<uint8_t>(door.AsmPointer >> 8)};
}

std::optional<int64_t> RoomDoorList::DoorOffset(size_t n) const {
    if (n >= DoorOffsets.size()) return std::nullopt;
    return DoorOffsets[n];
}

// The list carries no count: it ends at the first word below kFirstValidDoorPointer, or after
// kMaxDoors words when no such word turns up.
std::vector<uint16_t> ReadDoorPointerWords(const RomReader& rom, int64_t listOffset) {
    std::vector<uint16_t> words;
    for (int n = 0; n < kMaxDoors; ++n) {
        // A word that cannot be read counts as 0, so a list running off the ROM simply ends there.
        const uint16_t word = rom.Word(listOffset + 2 * int64_t{n}).value_or(0);
        if (word < kFirstValidDoorPointer) break;
        words.push_back(word);
    }
    return words;
}

DoorListRead ReadRoomDoors(const RomReader& rom, const RomProfile& profile, int64_t roomPc) {
    DoorListRead read;
    RoomDoorList& doors = read.Doors;
    const auto header = ReadRoomHeader(rom, roomPc, UsesCompactRoomHeader(profile));
    if (!header) {
        read.Message = "The room header at $" + Hex6(roomPc) + " lies outside the ROM";
        return read;
    }
    // Set only once the header has been read; LoadRoomDoors relies on this to tell a usable read
    // from a failed one.
    doors.RoomPc = roomPc;
    doors.ListPointer = header->DoorListPointer;
    doors.ListOffset = rom.SnesToPc(header->DoorListPointer, kRoomBank);
    // Not an error: the room gets an empty list and no message.
    if (header->DoorListPointer < kFirstValidDoorPointer) return read; // no door list

    const std::vector<uint16_t> words = ReadDoorPointerWords(rom, doors.ListOffset);
    for (size_t n = 0; n < words.size(); ++n) {
        const int64_t at = rom.SnesToPc(words[n], kDoorEntryBank);
        const auto bytes = rom.Bytes(at, kDoorEntrySize);
        if (!bytes) {
            read.Message = "Door " + std::to_string(n) + " of room $" + Hex6(roomPc) + " at $" + Hex6(at) +
                           " lies outside the ROM";
            // Later doors are dropped too, which keeps door n matched to pointer n. The doors
            // before it stay in the result beside the message.
            break;
        }
        const DoorEntry door =
            DoorEntryFromBytes(std::span<const uint8_t, kDoorEntrySize>(bytes->data(), kDoorEntrySize));
        if (n == 0) {
            doors.RoomDoors.clear();
        }
        doors.RoomDoors.push_back(door);
        doors.DoorOffsets.push_back(at);
    }
    return read;
}

DoorListRead LoadRoomDoors(const RomReader& rom, const RomProfile& profile, int64_t roomPc,
                           RoomDoorList& doors) {
    DoorListRead read = ReadRoomDoors(rom, profile, roomPc);
    // Without a readable header the caller's old list stays as it was. A read that stopped at a
    // bad door still replaces it with the doors found so far.
    if (read.Doors.RoomPc == roomPc) doors = read.Doors;
    return read;
}

// Writes to the places the ROM's pointers name now, not to the offsets remembered at load, so a
// list moved in the meantime is followed. The held list is updated only after a successful commit.
DoorSaveResult SaveRoomDoors(const RomProfile& profile, int64_t roomPc, RoomDoorList& doors,
                             const WindowAsRead* asRead) {
    DoorSaveResult result;
    // Stops one room's doors from being written over those of another.
    if (doors.RoomPc != roomPc) {
        result.Status = DoorSaveStatus::Refused;
        result.Message = doors.RoomPc < 0 ? "No door list is loaded"
                                          : "The doors held belong to room $" + Hex6(doors.RoomPc) +
                                                ", not to room $" + Hex6(roomPc);
        return result;
    }
    std::string error;
    std::optional<RomReader> rom = RomReader::Open(profile, &error);
    if (!rom) {
        result.Status = DoorSaveStatus::WriteFailed;
        result.Message = error;
        return result;
    }
    const auto header = ReadRoomHeader(*rom, roomPc, UsesCompactRoomHeader(profile));
    if (!header) {
        result.Status = DoorSaveStatus::Refused;
        result.Message = "The room header at $" + Hex6(roomPc) + " lies outside the ROM";
        return result;
    }
    std::vector<uint16_t> words;
    const int64_t listOffset = rom->SnesToPc(header->DoorListPointer, kRoomBank);
    // With no valid list pointer the words stay empty, and the save ends as NothingToWrite.
    if (header->DoorListPointer >= kFirstValidDoorPointer) words = ReadDoorPointerWords(*rom, listOffset);
    // Only doors that were loaded have contents to write.
    const size_t count = std::min(words.size(), doors.DoorCount());
    // The count is the smaller of the two lists: 4 pointers in the ROM and 3 loaded doors write 3
    // entries, and the fourth is left alone.
    if (count == 0) {
        result.Status = DoorSaveStatus::NothingToWrite;
        return result;
    }

    RomWriteTransaction tx(profile);
    // A working copy, so the entries added below do not alter the caller's record.
    RomBytesAsRead read = asRead ? asRead->Read : RomBytesAsRead{};
    std::vector<int64_t> offsets;
    for (size_t n = 0; n < count; ++n) {
        const int64_t at = rom->SnesToPc(words[n], kDoorEntryBank);
        // The range is allowed before it is written, and covers exactly this one entry.
        tx.AllowWithinBank(at, at + kDoorEntrySize);
        tx.Write(at, DoorEntryBytes(doors.RoomDoors[n]));
        // Only ranges the caller has not already recorded are added. This uses the open ROM, so it
        // must happen before the reset below.
        if (asRead && !read.Covers(at, at + kDoorEntrySize))
            read.Add(*rom, "door entry", at, at + kDoorEntrySize);
        offsets.push_back(at);
    }
    rom.reset(); // the commit may then write into the ROM's image instead of copying it
    const AsReadCommit commit = asRead ? CommitAsRead(tx, asRead->Window, std::move(read), asRead->Ask)
                                       : AsReadCommit{tx.Commit(), std::nullopt};
    // Passed on before the status check, so the caller also sees the answer when nothing was
    // written.
    result.Answer = commit.Answer;
    if (!commit.Written()) {
        result.Status = DoorSaveStatus::WriteFailed;
        // When the answer ended the save the message stays empty; text is given only for a real
        // write error.
        result.Message = commit.EndedByAnswer() ? std::string() : commit.Status.message;
        return result;
    }
    doors.ListPointer = header->DoorListPointer;
    doors.ListOffset = listOffset;
    // Only the first count offsets are replaced; any beyond them keep their earlier values.
    std::copy(offsets.begin(), offsets.end(), doors.DoorOffsets.begin());
    result.DoorsWritten = static_cast<int>(count);
    return result;
}

// Expects a column and row of 0 or more. BitFlag and AsmPointer are not set here and keep the
// defaults of DoorEntry.
std::optional<DoorEntry> DoorDestinationForTile(uint16_t roomId, int column, int row) {
    const int cx = column % kScreenTiles;
    const int cy = row % kScreenTiles;
    const int screenX = column / kScreenTiles;
    // The right edge of screen 2 gives 16 * 2 + $E = $2E. The mask keeps the result in one byte:
    // screen 18 gives $2E as well, while ScreenX still tells them apart.
    const int screenY = row / kScreenTiles;
    // The cap digits: the screen's last hex digit, then a fixed digit.
    const auto cap = [](int screen, int digit) { return static_cast<uint8_t>(16 * (screen & 15) + digit); };

    DoorEntry door;
    door.RoomId = roomId;
    door.ScreenX = static_cast<uint8_t>(screenX);
    door.ScreenY = static_cast<uint8_t>(screenY);
    // The four edges: direction, cap digits and spawn distance. Tested in this order; a later
    // match replaces an earlier one (a corner cell takes the vertical edge).
    struct EdgeDoor {
        bool onEdge;
        uint8_t direction, capX, capY;
        uint16_t spawnDistance;
    };
    const EdgeDoor edges[] = {
        {cx == 0, 4, 0x1, 0x6, kSpawnDistanceDefault},
        {cx == kScreenTiles - 1, 5, 0xE, 0x6, kSpawnDistanceDefault},
        {cy == 0, 6, 0x6, 0x2, kSpawnDistanceTopEdge},
        {cy == kScreenTiles - 1, 7, 0x6, 0xD, kSpawnDistanceDefault},
    };
    bool onEdge = false;
    for (const EdgeDoor& edge : edges) {
        if (!edge.onEdge) continue;
        door.Direction = edge.direction;
        door.CapX = cap(screenX, edge.capX);
        door.CapY = cap(screenY, edge.capY);
        door.DistanceToSpawn = edge.spawnDistance;
        onEdge = true;
    }
    // A cell inside the screen touches no edge and so has no direction to offer.
    if (!onEdge) return std::nullopt;
    return door;
}

// Finds the cell under the cursor, refuses a room and BTS pair that is already saved, then builds
// and stores the door. Since the duplicate test comes first, a cell away from the edges can still
// report AlreadySaved.
DoorDestinationResult SaveDoorDestination(SavedDoors& saved, const DoorCursor& cursor,
                                          std::string_view roomKeyText, std::span<const uint8_t> bts) {
    DoorDestinationResult result;
    // A tile size of 0 would divide by zero below, and negative positions would turn into huge
    // indexes when cast to size_t.
    if (cursor.TileSize <= 0 || cursor.RoomWidthTiles <= 0 || cursor.Left < 0 || cursor.Top < 0) {
        result.Status = DoorDestinationStatus::OutsideRoom;
        return result;
    }
    // Rounds to the nearest cell, with halves going up: a position of 24 with 16-pixel tiles is
    // 1.5 and gives column 2.
    const int column = static_cast<int>(
        std::lround(static_cast<double>(cursor.Left) / static_cast<double>(cursor.TileSize)));
    const int row =
        static_cast<int>(std::lround(static_cast<double>(cursor.Top) / static_cast<double>(cursor.TileSize)));
    const size_t tile =
        static_cast<size_t>(row) * static_cast<size_t>(cursor.RoomWidthTiles) + static_cast<size_t>(column);
    // The column needs its own test, because one past the right side would land on the next row:
    // in a room 16 wide, row 0 and column 16 also give index 16.
    if (column >= cursor.RoomWidthTiles || tile >= bts.size()) {
        result.Status = DoorDestinationStatus::OutsideRoom;
        return result;
    }

    const std::string roomKey(LastCharacters(roomKeyText, kRoomKeyDigits));
    // The key has the form "$791F8 $05": the room's last five characters, then the cell's BTS.
    const std::string key = "$" + roomKey + " $" + HexPad(bts[tile], 2);
    for (const SavedDoor& item : saved.Items) {
        // Compares only the start of the label, so the padding or text after the key does not hide
        // a duplicate.
        if (item.Label.compare(0, kSavedDoorKeyLength, key) == 0) {
            result.Status = DoorDestinationStatus::AlreadySaved;
            return result;
        }
    }
    const uint16_t roomId = static_cast<uint16_t>(HexValue(LastCharacters(roomKeyText, kRoomIdDigits)));
    const auto door = DoorDestinationForTile(roomId, column, row);
    if (!door) {
        result.Status = DoorDestinationStatus::NotOnScreenEdge;
        return result;
    }
    SavedDoor item;
    item.Label = key;
    // Pads with blanks to the fixed label width; taking the larger size keeps a longer key from
    // being cut.
    item.Label.resize(std::max(kSavedDoorLabelLength, key.size()), ' ');
    item.Door = *door;
    saved.Items.push_back(item);
    result.CaptionStatus = "       Saved Door - $" + roomKey + " BTS $" + HexPad(bts[tile], 2);
    return result;
}
