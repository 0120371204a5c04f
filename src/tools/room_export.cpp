/*
 * Carries a room between the editor and a .room file. Export runs from RoomFileOf, which gathers
 * the open room into a RoomFile, through RoomFileBytes to WriteRoomFile; import runs from
 * ReadRoomFile through ParseRoomFile to ImportRoomFile, which changes the open room in memory. The
 * format has no field names or tags, so RoomFileBytes and ParseRoomFile must keep the same order
 * and widths. Parsing checks the file against itself and the given limits, while ImportRoomFile
 * checks it against the room it goes into.
 */
#include "tools/room_export.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/file_door.h"
#include "platform/file_replace.h"
#include "room/room_loader.h"
#include "room/scroll_data.h"

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kPlmListEnd = 0x0000;
constexpr uint16_t kOtherListEnd = 0xFFFF;

// Collects the file's bytes, words low byte first: 0x1234 is stored as 34 12. Take moves the
// buffer out, so it comes last.
class Writer {
  public:
    void Byte(uint8_t value) { bytes_.push_back(value); }
    void Word(uint16_t value) {
        bytes_.push_back(static_cast<uint8_t>(value));
        bytes_.push_back(static_cast<uint8_t>(value >> 8));
    }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

// Reads in order; a read past the end marks the file short and gives 0.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    // The short mark stays set once made, so a caller can read several values and test Short()
    // once after them.
    uint8_t Byte() {
        if (at_ >= bytes_.size()) {
            shortFile_ = true;
            return 0;
        }
        return bytes_[at_++];
    }
    // The low byte is read in a statement of its own because the operands of "|" have no fixed
    // order; two reads in one expression could swap the bytes.
    uint16_t Word() {
        const uint8_t low = Byte();
        return static_cast<uint16_t>(low | Byte() << 8);
    }
    // Asked before a list is sized from a count in the file, so a damaged count cannot cause a
    // large allocation. The min keeps the unsigned subtraction from wrapping.
    bool Has(size_t count) const { return bytes_.size() - std::min(at_, bytes_.size()) >= count; }
    bool Short() const { return shortFile_; }
    bool AtEnd() const { return at_ == bytes_.size(); }

  private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    bool shortFile_ = false;
};

// Gives 0 when either side is 0; the callers that check a size refuse that as less than 1.
int Screens(const RoomHeaderRecord& header) {
    return header.Width * header.Height;
}

// A list whose only entry is an end word counts as empty.
template <typename Entry, typename IdOf>
std::vector<Entry> ListEntries(const std::vector<Entry>& entries, IdOf id) {
    // Both end words are tested whichever list is passed. A list of two or more entries is
    // returned as it is, even if one of them holds such a word.
    if (entries.size() == 1 && (id(entries[0]) == kPlmListEnd || id(entries[0]) == kOtherListEnd)) return {};
    return entries;
}

RoomFileRead Refused(std::string why) {
    return {std::nullopt, std::move(why)};
}

} // namespace

// The ROM's extension stays in the name: "game.smc" with key "A1" gives "game.smc_Room_A1.room".
fs::path RoomFilePath(const std::string& romPath, const std::string& roomKey) {
    return fs::path(romPath + "_Room_" + roomKey + ".room");
}

// Copies the room and leaves `open` untouched. A negative index means nothing is selected and is
// stored as kRoomFileNoChoice.
RoomFile RoomFileOf(const OpenRoom& open, int tilesetIndex, int creSetIndex) {
    RoomFile file;
    file.Header = open.Room.RoomHeader;
    file.Tileset = tilesetIndex < 0 ? kRoomFileNoChoice : static_cast<uint8_t>(tilesetIndex);
    file.CreSet = creSetIndex < 0 ? kRoomFileNoChoice : static_cast<uint8_t>(creSetIndex);
    const LevelData& level = open.Room.Level;
    file.Layer1 = level.Layer1;
    file.BTS = level.BTS;
    file.Layer2 = level.Layer2;
    const size_t screens = static_cast<size_t>(Screens(file.Header));
    const uint16_t pointer = open.Room.StateData.ScrollPointer;
    // Below kFirstScrollDataPointer the pointer is not an address but stands for one value shared
    // by every screen, so that value is written out once per screen.
    if (pointer >= kFirstScrollDataPointer) {
        file.Scrolls = open.Scrolls.ScrollValues;
        // Makes the list fit the room: 4 values in a room of 6 screens gain two red ones, and
        // surplus values are cut.
        file.Scrolls.resize(screens, kRedScrollValue);
    } else {
        file.Scrolls.assign(screens, ScrollValueOfPointer(pointer));
    }
    file.PLMs = ListEntries(open.PLMs.Entries, [](const PLMEntry& e) { return e.Id; });
    for (PLMEntry& entry : file.PLMs) {
        // The file stores only Id, X, Y and Parameter of a PLM. Clearing the rest makes this
        // RoomFile equal to what a read of the file would give; ImportRoomFile restores these
        // fields where it can.
        entry.Parameter2 = 0;
        entry.RomId.reset();
    }
    file.Enemies = ListEntries(open.Enemies.Entries, [](const EnemyPopulationEntry& e) { return e.Species; });
    return file;
}

std::vector<uint8_t> RoomFileBytes(const RoomFile& file) {
    Writer out;
    for (const uint8_t byte : RoomHeaderBytes(file.Header))
        out.Byte(byte);
    out.Byte(file.Tileset);
    out.Byte(file.CreSet);
    // The count is stored less one, so 256 cells are written as 0x00FF. An empty layer 1 would
    // wrap to 0xFFFF, which ParseRoomFile reads as 0 cells and refuses.
    out.Word(static_cast<uint16_t>(file.Layer1.size() - 1));
    for (const LevelTile tile : file.Layer1)
        out.Word(tile.Word);
    // BTS has no count of its own and must give exactly one byte per cell: missing ones are
    // written as 0, extra ones left out.
    for (size_t i = 0; i < file.Layer1.size(); ++i)
        out.Byte(i < file.BTS.size() ? file.BTS[i] : 0);
    if (file.Layer2.empty()) {
        // A stored 0 means one word, following the less-one rule. ParseRoomFile reads that word
        // and drops it, leaving layer 2 empty.
        out.Word(0);
        out.Word(0); // the one word a file without layer 2 carries
    } else {
        out.Word(static_cast<uint16_t>(file.Layer2.size() - 1));
        for (const LevelTile tile : file.Layer2)
            out.Word(tile.Word);
    }
    // From here on the counts are stored as they are, not less one.
    out.Word(static_cast<uint16_t>(file.Scrolls.size()));
    for (const uint8_t value : file.Scrolls)
        out.Byte(value);
    out.Word(static_cast<uint16_t>(file.PLMs.size()));
    for (const PLMEntry& entry : file.PLMs) {
        out.Word(entry.Id);
        out.Byte(entry.X);
        out.Byte(entry.Y);
        out.Word(entry.Parameter);
    }
    out.Word(static_cast<uint16_t>(file.Enemies.size()));
    for (const EnemyPopulationEntry& e : file.Enemies)
        for (const uint16_t word :
             {e.Species, e.X, e.Y, e.Orientation, e.Special, e.Graphics, e.Speed, e.Speed2})
            out.Word(word);
    return out.Take();
}

WriteStatus WriteRoomFile(const fs::path& path, const RoomFile& file) {
    const WriteStatus written = ReplaceOrCreateFile(path.string(), RoomFileBytes(file));
    if (!written.ok) return {false, written.message};
    return {};
}

// Reads in the order RoomFileBytes writes, checking each count before the list it sizes. Values
// that need the whole file or the limits are checked at the end, and the first failure returns a
// message without a file.
RoomFileRead ParseRoomFile(std::span<const uint8_t> bytes, const RoomFileLimits& limits) {
    Reader in(bytes);
    RoomFile file;
    std::array<uint8_t, kRoomHeaderSize> header{};
    // Not checked byte by byte: a file that ends anywhere up to the cell count is caught by the
    // Short() test below.
    for (uint8_t& byte : header)
        byte = in.Byte();
    file.Header = RoomHeaderFromBytes(header);
    file.Tileset = in.Byte();
    file.CreSet = in.Byte();
    // The signed cast turns counts from 0x8000 up into negative numbers: 0xFFFF gives 0 cells and
    // is refused, 0x00FF gives 256.
    const int cells = static_cast<int16_t>(in.Word()) + 1;
    if (in.Short()) return Refused("The file is shorter than a room header.");
    if (cells < 1 || cells > kRoomFileMaxScreens * kTilesPerScreen)
        return Refused("The file holds " + std::to_string(cells) +
                       " level cells; a room has 1 to 50 screens.");
    // Three bytes per cell: a two-byte tile word and one BTS byte. 256 cells need 768 bytes.
    if (!in.Has(static_cast<size_t>(cells) * 3)) return Refused("The file is shorter than its level data.");
    file.Layer1.resize(static_cast<size_t>(cells));
    for (LevelTile& tile : file.Layer1)
        tile.Word = in.Word();
    file.BTS.resize(static_cast<size_t>(cells));
    for (uint8_t& value : file.BTS)
        value = in.Byte();
    // If this count is cut off, the bytes left cannot hold the words it announces, so the Has test
    // below refuses the file.
    const int layer2 = static_cast<int16_t>(in.Word()) + 1;
    if (layer2 < 1) return Refused("The layer-2 count of the file is damaged.");
    if (!in.Has(static_cast<size_t>(layer2) * 2)) return Refused("The file is shorter than its layer 2.");
    std::vector<LevelTile> second(static_cast<size_t>(layer2));
    for (LevelTile& tile : second)
        tile.Word = in.Word();
    // One word is the filler of a file without layer 2, so it is read past but not kept.
    if (layer2 > 1) {
        if (layer2 != cells) return Refused("Layer 2 of the file is not as large as its layer 1.");
        file.Layer2 = std::move(second);
    }
    // A missing count reads as 0 and passes the Has test; the Short() test after the PLM count
    // catches it.
    const int screens = in.Word();
    if (!in.Has(static_cast<size_t>(screens))) return Refused("The file is shorter than its scroll bytes.");
    file.Scrolls.resize(static_cast<size_t>(screens));
    for (uint8_t& value : file.Scrolls)
        value = in.Byte();
    const int plms = in.Word();
    if (in.Short()) return Refused("The file is shorter than its counts.");
    if (plms > kMaxPLMs)
        return Refused("The file holds " + std::to_string(plms) + " PLMs; a room takes at most 40.");
    if (!in.Has(static_cast<size_t>(plms) * kShortPLMEntrySize))
        return Refused("The file is shorter than its PLM list.");
    file.PLMs.resize(static_cast<size_t>(plms));
    for (PLMEntry& entry : file.PLMs) {
        entry.Id = in.Word();
        entry.X = in.Byte();
        entry.Y = in.Byte();
        entry.Parameter = in.Word();
    }
    const int enemies = in.Word();
    if (in.Short()) return Refused("The file is shorter than its counts.");
    if (enemies > kMaxEnemies)
        return Refused("The file holds " + std::to_string(enemies) + " enemies; a room takes at most 32.");
    if (!in.Has(static_cast<size_t>(enemies) * kEnemyEntrySize))
        return Refused("The file is shorter than its enemy list.");
    file.Enemies.resize(static_cast<size_t>(enemies));
    for (EnemyPopulationEntry& e : file.Enemies)
        for (uint16_t* word :
             {&e.Species, &e.X, &e.Y, &e.Orientation, &e.Special, &e.Graphics, &e.Speed, &e.Speed2})
            *word = in.Word();
    // Leftover bytes mean the counts and the data disagree, so the file is refused instead of
    // being read in part.
    if (!in.AtEnd()) return Refused("The file is longer than its counts say.");

    if (file.Header.Area >= limits.Areas)
        return Refused("The area " + std::to_string(file.Header.Area) +
                       " of the file is not in the area list.");
    if (file.Tileset >= limits.Tilesets)
        return Refused("The tileset " + std::to_string(file.Tileset) +
                       " of the file is not in the tileset list.");
    // Unlike the tileset above, the CRE set may be kRoomFileNoChoice.
    if (file.CreSet != kRoomFileNoChoice && file.CreSet >= limits.CreSets)
        return Refused("The CRE set " + std::to_string(file.CreSet) +
                       " of the file is not in the CRE-set list.");
    // The cell count is not compared with this size here; ImportRoomFile does that against the
    // room's final size, which need not come from the file's header.
    if (Screens(file.Header) < 1 || Screens(file.Header) > kRoomFileMaxScreens)
        return Refused("The room of the file has " + std::to_string(Screens(file.Header)) +
                       " screens; a room has 1 to 50.");
    // An empty scroll list is accepted, and ImportRoomFile then leaves the room's scrolls to its
    // own rules.
    if (!file.Scrolls.empty() && static_cast<int>(file.Scrolls.size()) != Screens(file.Header))
        return Refused("The file's scroll bytes do not match its screens.");
    return {std::move(file), {}};
}

RoomFileRead ReadRoomFile(const fs::path& path, const RoomFileLimits& limits) {
    const DoorRead read = ReadThroughDoor(path, FileOwner::User);
    if (read.Missing) return Refused("Cannot read " + path.string());
    // Bytes is read only after Missing and Ok() have been tested.
    if (!read.Ok()) return Refused(read.Message);
    return ParseRoomFile(*read.Bytes, limits);
}

// Level data is counted unpacked: 256 cells with a full layer 2 come to 768 + 512 = 1280 bytes.
// The PLM list includes 2 bytes for its end word, and the enemy list a fixed 3 bytes on top of its
// entries.
RoomFileSizes RoomFileSizesOf(const RoomFile& file) {
    RoomFileSizes sizes;
    sizes.LevelData = static_cast<int>(3 * file.Layer1.size() + 2 * file.Layer2.size());
    sizes.Scrolls = static_cast<int>(file.Scrolls.size());
    sizes.PLMs = static_cast<int>(kShortPLMEntrySize * file.PLMs.size() + 2);
    sizes.Enemies = static_cast<int>(kEnemyEntrySize * file.Enemies.size() + 3);
    return sizes;
}

// Makes every check that can refuse before the first change to `open`, so a refused import leaves
// the room as it was. Keep new checks above the assignment of the header.
RoomImportResult ImportRoomFile(OpenRoom& open, const RoomFile& file, const RoomImportChoice& choice) {
    RoomImportResult result;
    RoomHeaderRecord header = open.Room.RoomHeader;
    if (choice.Header) {
        // The values come from the choice, not from file.Header. Header fields that are not listed
        // here keep what the room has.
        const RoomHeaderRecord& boxes = choice.HeaderValues;
        header.Index = boxes.Index;
        header.Area = boxes.Area;
        header.MapX = boxes.MapX;
        header.MapY = boxes.MapY;
        header.Width = boxes.Width;
        header.Height = boxes.Height;
        header.UpScroller = boxes.UpScroller;
        header.DownScroller = boxes.DownScroller;
    }
    const int screens = Screens(header);
    if (screens < 1 || screens > kRoomFileMaxScreens) {
        result.Message = "A room of " + std::to_string(header.Width) + " x " + std::to_string(header.Height) +
                         " screens cannot be made; a room has 1 to 50 screens.";
        return result;
    }
    // Measured by the size the room will have: without the header chosen, the file's level data
    // must fit the room's present size.
    const size_t cells = RoomCellCount(header);
    if (choice.LevelData && file.Layer1.size() != cells) {
        result.Message = "The file's level data holds " + std::to_string(file.Layer1.size()) +
                         " cells; a room of " + std::to_string(header.Width) + " x " +
                         std::to_string(header.Height) + " screens has " + std::to_string(cells) + ".";
        return result;
    }
    if (choice.Scrolls && !file.Scrolls.empty() && static_cast<int>(file.Scrolls.size()) != screens) {
        result.Message =
            "The file's scroll bytes do not match the room's " + std::to_string(screens) + " screens.";
        return result;
    }

    // Must be worked out before the room's header is overwritten on the next line, or both sides
    // would be equal.
    result.SizeChanged =
        header.Width != open.Room.RoomHeader.Width || header.Height != open.Room.RoomHeader.Height;
    open.Room.RoomHeader = header;
    if (choice.LevelData) {
        LevelData& level = open.Room.Level;
        // The byte count changes only with the number of cells, two bytes each: 512 cells give
        // 1024. Otherwise the room keeps the count it had.
        if (level.Layer1.size() != file.Layer1.size())
            level.Layer1ByteCount = static_cast<uint16_t>(2 * file.Layer1.size());
        level.Layer1 = file.Layer1;
        level.BTS = file.BTS;
        // A file without layer 2 leaves the room's own in place, for FitLevelDataToRoom to fit
        // below.
        if (!file.Layer2.empty()) level.Layer2 = file.Layer2;
    }
    // A new size without the file's level data resizes the room's own, as a header change does.
    FitLevelDataToRoom(open.Room.Level, header);
    if (choice.Scrolls && !file.Scrolls.empty()) {
        open.Scrolls.ScrollValues = file.Scrolls;
        // Kept as long as the scroll values, one for each screen: present entries stay and new
        // ones start at 0.
        open.Scrolls.ScrollPLMChanges.resize(file.Scrolls.size(), 0);
    } else if (result.SizeChanged) {
        // Without scrolls from the file, a resized room keeps its values in list order; added
        // screens become red and surplus ones are cut.
        open.Scrolls.ScrollValues.resize(static_cast<size_t>(screens), kRedScrollValue);
        open.Scrolls.ScrollPLMChanges.resize(static_cast<size_t>(screens), 0);
    }
    // An empty list in the file does not clear the room's PLMs; the same holds for the enemies
    // below.
    if (choice.PLMs && !file.PLMs.empty()) {
        std::vector<PLMEntry> entries = file.PLMs;
        // An entry the file gives unchanged keeps what the file format drops.
        for (size_t i = 0; i < entries.size() && i < open.PLMs.Entries.size(); ++i) {
            // Entries are matched by position, so one inserted at the front of the file's list
            // shifts the others and they may no longer match. A match on all four stored fields
            // brings back Parameter2 and RomId.
            const PLMEntry& old = open.PLMs.Entries[i];
            if (old.Id == entries[i].Id && old.X == entries[i].X && old.Y == entries[i].Y &&
                old.Parameter == entries[i].Parameter)
                entries[i] = old;
        }
        // Assigned after the loop, which still reads the old entries.
        open.PLMs.Entries = std::move(entries);
        result.PLMsTaken = true;
    }
    if (choice.Enemies && !file.Enemies.empty()) {
        open.Enemies.Entries = file.Enemies;
        result.EnemiesTaken = true;
    }
    // Set only here, after everything chosen has been applied.
    result.Ok = true;
    return result;
}
