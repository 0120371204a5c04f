/*
 * Builds whole sample rooms from specs and writes them into a SampleRom, with the area names and
 * the text tables that go with them. The spec functions describe a room; PlaceSampleRoom turns one
 * into enemy and PLM lists, level blocks, state records, and a header followed by its state list,
 * and returns where the parts went. The image's flag byte and variant byte choose the header and
 * list layouts, so both must be set before any of this runs. Free space is taken in call order, so
 * adding a room earlier can move the data of later ones.
 */
#include "support/sample_rom_rooms.h"

#include "support/sample_rom_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/byte_order.h"

namespace {

constexpr uint8_t kCompactHeaderBit = 0x40;
constexpr int64_t kAreaNamesPc = 0x01166F;
constexpr int kAreaNameWords = 96;
constexpr int kAreaNameLength = 12;

// Condition codes and entry lengths (code, arguments, state pointer).
struct SampleStateCode {
    const char* Code;
    const char* Description;
    int Length;
};
// Both list layouts share this table. A length counts the code word, the arguments and the
// pointer: E612 is 2 + 1 + 2 = 5, FF77 is 2 + 4 + 2 = 8. The default codes have 2, because their
// record follows directly instead of being pointed to.
constexpr SampleStateCode kSampleStateCodes[] = {
    {"E5E6", "Default", 2},          {"E612", "Event Flag Set", 5},   {"E629", "Boss Beaten", 5},
    {"E5EB", "Entered By Door", 6},  {"E5FF", "Progress Check 1", 4}, {"E640", "Progress Check 2", 4},
    {"E652", "Progress Check 3", 4}, {"E669", "Progress Check 4", 4}, {"E678", "Progress Check 5", 4},
    {"FFB0", "Default", 2},          {"FF77", "Condition A", 8},      {"FF85", "Condition B", 8},
    {"FF94", "Condition C", 8},      {"FFA2", "Condition D", 8},
};

bool CompactHeaders(const SampleRom& rom) {
    return (rom.Byte(kFlagBytePc) & kCompactHeaderBit) != 0;
}
bool VariantLists(const SampleRom& rom) {
    return rom.Byte(kVariantBytePc) == kVariantLayoutMark;
}

// std::stoul throws on an empty string, so a state that is not the last in its room needs a code.
uint16_t CodeWord(const std::string& code) {
    return static_cast<uint16_t>(std::stoul(code, nullptr, 16));
}

// Pads to five upper-case digits; this is the key that starts a room's line in mdb.txt.
std::string HexKey(int64_t pc) {
    char text[16];
    std::snprintf(text, sizeof text, "%05llX", static_cast<unsigned long long>(pc));
    return text;
}

// The compact form drops the index, map position and scrollers, which makes the header 6 bytes
// instead of 11. Everything behind it in the room shifts accordingly.
std::vector<uint8_t> HeaderBytes(const RoomHeaderRecord& h, bool compact) {
    std::vector<uint8_t> out;
    if (compact) {
        out = {h.Area, h.Width, h.Height, h.SpecialGfx};
    } else {
        out = {h.Index,  h.Area,       h.MapX,         h.MapY,      h.Width,
               h.Height, h.UpScroller, h.DownScroller, h.SpecialGfx};
    }
    AppendWord(out, h.DoorListPointer);
    return out;
}

// The order of the fields is the record format: the level pointer, three single bytes, then ten
// words. Reordering the list of words would silently swap pointers.
std::vector<uint8_t> RecordBytes(const RoomStateRecord& r) {
    std::vector<uint8_t> out;
    AppendLong(out, r.LevelDataPointer);
    out.push_back(r.Tileset);
    out.push_back(r.MusicTrack);
    out.push_back(r.MusicControl);
    for (uint16_t word :
         {r.FX1Pointer, r.EnemyPopulationPointer, r.EnemyGFXPointer, r.Layer2Scroll, r.ScrollPointer,
          r.SpecialWord, r.MainAsmPointer, r.PLMPointer, r.BGDataPointer, r.SetupAsmPointer}) {
        AppendWord(out, word);
    }
    return out;
}

// Places `bytes` at the first free place of the record area.
int64_t PlaceRecord(SampleRom& rom, const std::vector<uint8_t>& bytes, const std::string& label) {
    const int64_t size = static_cast<int64_t>(bytes.size());
    // Tries even distances from the start of the area and takes the first span that is wholly
    // unclaimed and ends inside it. Returns -1 if nothing fits or if Place refuses.
    for (int64_t pc = kSampleStateRecordArea; pc + size <= kSampleRoomAreaEnd; pc += 2) {
        if (!rom.IsClaimed({pc, pc + size})) return rom.Place(pc, bytes, label) ? pc : -1;
    }
    ADD_FAILURE() << "sample rooms: no room left for " << label;
    return -1;
}

// Letters ignore case and run from 48 for 'a' to 73 for 'z'; '0' is 4 and '1' to '9' are 5 to 13.
// The casts matter because the cctype functions are undefined for negative char values.
uint8_t AreaNameTile(char c) {
    if (std::isalpha(static_cast<unsigned char>(c))) {
        return static_cast<uint8_t>(48 + (std::tolower(static_cast<unsigned char>(c)) - 'a'));
    }
    if (c == '0') return 4;
    if (c >= '1' && c <= '9') return static_cast<uint8_t>(5 + (c - '1'));
    return 1; // blank
}

RoomStateRecord SampleRecord(uint8_t tileset, uint8_t musicTrack, uint8_t musicControl) {
    RoomStateRecord record;
    record.Tileset = tileset;
    record.MusicTrack = musicTrack;
    record.MusicControl = musicControl;
    return record;
}

} // namespace

// Layout: the byte size of layer 1, its words, one BTS byte per tile, then the layer 2 words if
// there are any. With 256 tiles the size word is 512 and the data without layer 2 is 2 + 512 + 256
// = 770 bytes. The size is a 16-bit word, so layer 1 must stay below 32768 tiles.
std::vector<uint8_t> SampleLevelBytes(const LevelData& level) {
    std::vector<uint8_t> out;
    AppendWord(out, static_cast<uint16_t>(level.Layer1.size() * 2));
    for (const LevelTile& tile : level.Layer1)
        AppendWord(out, tile.Word);
    out.insert(out.end(), level.BTS.begin(), level.BTS.end());
    for (const LevelTile& tile : level.Layer2)
        AppendWord(out, tile.Word);
    return out;
}

// Builds a solid frame around new-level tiles, then overwrites three inner cells so that other
// block types, flips and BTS values occur too. Without layer 2 the vector stays empty, and
// SampleLevelBytes then writes nothing for it.
LevelData SampleLevel(int widthScreens, int heightScreens, bool withLayer2) {
    const int columns = widthScreens * kTilesPerScreenSide;
    const int rows = heightScreens * kTilesPerScreenSide;
    LevelData level;
    level.Layer1.resize(static_cast<size_t>(columns * rows));
    level.BTS.assign(level.Layer1.size(), 0);
    level.Layer1ByteCount = static_cast<uint16_t>(level.Layer1.size() * 2);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const size_t i = LevelCellIndex(column, row, widthScreens);
            const bool border = row == 0 || column == 0 || row == rows - 1 || column == columns - 1;
            level.Layer1[i] = border ? LevelTile::Make(0x010, false, false, BlockType::Solid) : kNewLevelTile;
        }
    }
    // A few cells of other kinds inside the border.
    level.Layer1[LevelCellIndex(2, 2, widthScreens)] = LevelTile::Make(0x005, true, true, BlockType::AirXRay);
    level.Layer1[LevelCellIndex(1, rows - 3, widthScreens)] =
        LevelTile::Make(0x003, false, false, BlockType::Door);
    // BTS shares its index with layer 1, so the value must go to the same cell as its tile.
    level.BTS[LevelCellIndex(1, rows - 3, widthScreens)] = 0x01;
    level.Layer1[LevelCellIndex(5, rows - 2, widthScreens)] =
        LevelTile::Make(0x1A0, true, false, BlockType::Slope);
    level.BTS[LevelCellIndex(5, rows - 2, widthScreens)] = 0x13;
    if (withLayer2) {
        level.Layer2.resize(level.Layer1.size());
        for (size_t i = 0; i < level.Layer2.size(); ++i) {
            // Cycles through four graphics and toggles the second flag every 64 tiles: cell 65
            // gets 0x0A1 with the flag set.
            level.Layer2[i] = LevelTile::Make(static_cast<uint16_t>(0x0A0 + i % 4), false, (i / 64) % 2 == 1,
                                              BlockType::Air);
        }
    }
    return level;
}

int64_t SampleLevelSpace(int64_t rawSize, int64_t compressedSize) {
    return compressedSize + SampleGrowthRoom(rawSize);
}

SampleRoomSpec SampleRoom1x1Spec(const SampleRom&) {
    SampleRoomSpec spec;
    spec.Pc = kSampleRoom1x1Pc;
    spec.Name = "Sample Room 1x1";
    spec.Header = RoomHeaderRecord{kSampleRoom1x1Index, 0, 4, 6, 1, 1, 0x70, 0xA0, 0x00, 0x0000};
    // The empty code is fine here: the last state of a room gets the default code of the image's
    // layout instead.
    spec.States.push_back(SampleStateSpec{"", {}, SampleRecord(0, 0x09, 0x05), SampleLevel(1, 1, false)});
    spec.WithObjects = false; // the plainest room: no enemies, no PLMs
    return spec;
}

SampleRoomSpec SampleRoom3x2Spec(const SampleRom& rom) {
    SampleRoomSpec spec;
    spec.Pc = kSampleRoom3x2Pc;
    spec.Name = "Sample Room 3x2";
    spec.Header = RoomHeaderRecord{kSampleRoom3x2Index, 1, 10, 3, 3, 2, 0x90, 0xA0, 0x00, 0x0000};
    SampleStateSpec event;
    // The condition has to match the list layout: FF77 takes two argument words, E612 a single
    // byte.
    if (VariantLists(rom)) {
        event.Code = "FF77";
        AppendWord(event.Arguments, kSampleVariantArgument0);
        AppendWord(event.Arguments, kSampleVariantArgument1);
    } else {
        event.Code = "E612";
        event.Arguments = {kSampleEventFlag};
    }
    event.Record = SampleRecord(2, 0x0C, 0x06);
    event.Record.Layer2Scroll = 0x0190;
    event.Level = SampleLevel(3, 2, true);
    spec.States.push_back(event);
    // The default state must come last, since PlaceSampleRoom ends the list there.
    spec.States.push_back(SampleStateSpec{"", {}, SampleRecord(1, 0x0C, 0x05), SampleLevel(3, 2, false)});
    return spec;
}

// Returns positions in the order of spec.States. If a record finds no place, it returns early: the
// level blocks are already in the image, but the header, the list and the name line are not
// written.
SampleRoomPlacement PlaceSampleRoom(SampleRom& rom, const SampleRoomSpec& spec) {
    const bool compact = CompactHeaders(rom);
    const bool variant = VariantLists(rom);
    const std::string label = "room " + HexKey(spec.Pc);
    SampleRoomPlacement placed;
    placed.HeaderPc = spec.Pc;

    // Level data and the records of the non-default states first, so the list can point at them.
    RomProfile profile;
    // Only the two layout bytes of the profile are filled in, for the choice of the enemy bank.
    profile.RomFlagBits = rom.Byte(kFlagBytePc);
    profile.RomVariantByte = rom.Byte(kVariantBytePc);
    const uint8_t enemyBank = EnemyPopulationBank(spec.Header, profile);
    std::vector<RoomStateRecord> records;
    for (size_t i = 0; i < spec.States.size(); ++i) {
        RoomStateRecord record = spec.States[i].Record;
        std::vector<uint16_t> species;
        // Pointers already set in the spec are kept: one of them being nonzero is enough to skip
        // the generated lists. State 0 gets two enemies and two PLMs, state 1 three of each.
        if (spec.WithObjects && record.EnemyPopulationPointer == 0 && record.PLMPointer == 0) {
            // A few enemies and PLMs spread over the room, different in every state.
            const SampleStateObjects objects =
                AddSampleStateObjects(rom, enemyBank, spec.Header.Width, spec.Header.Height,
                                      2 + static_cast<int>(i), 2 + static_cast<int>(i), static_cast<int>(i));
            record.EnemyPopulationPointer = objects.enemyPointer;
            record.PLMPointer = objects.plmPointer;
            species = objects.species;
        }
        // Runs after the step above, so only a state still without a population gets the empty
        // one. The graphics set below names the species collected there, or none.
        if (spec.WithEnemySets && record.EnemyPopulationPointer == 0)
            record.EnemyPopulationPointer = AddSampleEmptyPopulation(rom, enemyBank).enemyPointer;
        if (spec.WithEnemySets && record.EnemyGFXPointer == 0)
            record.EnemyGFXPointer =
                PlaceSampleStateGfxSet(rom, species, label + " enemy graphics set " + std::to_string(i));
        const std::vector<uint8_t> levelBytes = SampleLevelBytes(spec.States[i].Level);
        const int64_t compressedSize = static_cast<int64_t>(SampleCompressedBlock(levelBytes).size());
        // Tight space passes 0, leaving out the growth room that a level otherwise gets on top of
        // its compressed size.
        const int64_t space = spec.TightLevelSpace
                                  ? 0
                                  : SampleLevelSpace(static_cast<int64_t>(levelBytes.size()), compressedSize);
        const PlacedBlock* block =
            rom.PlaceCompressed(BlockKind::Level, levelBytes, label + " level " + std::to_string(i), space);
        // A failed placement is recorded as 0, which keeps LevelPcs in step with the states.
        const int64_t levelPc = block ? block->pc : 0;
        placed.LevelPcs.push_back(levelPc);
        record.LevelDataPointer = rom.PcToSnes(levelPc).value;
        records.push_back(record);
    }

    std::vector<uint8_t> bytes = HeaderBytes(spec.Header, compact);
    // With the full 11-byte header and one E612 entry, the list starts at Pc + 11, the default
    // entry at Pc + 16 and its record at Pc + 18.
    placed.ListPc = spec.Pc + static_cast<int64_t>(bytes.size());
    placed.RecordPcs.assign(spec.States.size(), 0);
    for (size_t i = 0; i < spec.States.size(); ++i) {
        const SampleStateSpec& state = spec.States[i];
        const bool isDefault = i + 1 == spec.States.size();
        placed.EntryPcs.push_back(spec.Pc + static_cast<int64_t>(bytes.size()));
        if (isDefault) {
            AppendWord(bytes, CodeWord(variant ? "FFB0" : "E5E6"));
            // Taken after the code word is appended, because the default record sits directly
            // behind it.
            placed.RecordPcs[i] = spec.Pc + static_cast<int64_t>(bytes.size());
            const std::vector<uint8_t> record = RecordBytes(records[i]);
            bytes.insert(bytes.end(), record.begin(), record.end());
            break;
        }
        const int64_t recordPc =
            PlaceRecord(rom, RecordBytes(records[i]), label + " state " + std::to_string(i));
        if (recordPc < 0) return placed;
        placed.RecordPcs[i] = recordPc;
        const uint16_t pointer = rom.PcToSnes(recordPc).Address();
        AppendWord(bytes, CodeWord(state.Code));
        // The variant layout puts the record pointer before the arguments, the other one after
        // them.
        if (variant) AppendWord(bytes, pointer);
        bytes.insert(bytes.end(), state.Arguments.begin(), state.Arguments.end());
        if (!variant) AppendWord(bytes, pointer);
    }
    rom.Place(spec.Pc, bytes, label);
    if (!spec.Name.empty()) rom.Files().AddLine("Data/mdb.txt", HexKey(spec.Pc) + " " + spec.Name);
    return placed;
}

// Produces lines such as 'E612 Event Flag Set',05 with CRLF endings; the length is written in
// decimal with two digits.
std::string SampleStateCodeTableText() {
    std::string text = "# State codes: the code and a description, a comma, the entry length.\r\n";
    for (const SampleStateCode& code : kSampleStateCodes) {
        char length[8];
        std::snprintf(length, sizeof length, "%02d", code.Length);
        text += "'" + std::string(code.Code) + " " + code.Description + "'," + length + "\r\n";
    }
    return text;
}

// The table has 8 rows of 12 words. Word 25 is row 2, letter 1. Shorter names are filled up with
// the blank tile 1, longer ones are cut at 12, and the eighth row has no name and stays blank.
void PlaceSampleAreaNames(SampleRom& rom) {
    std::vector<uint8_t> table;
    for (int word = 0; word < kAreaNameWords; ++word) {
        const int area = word / kAreaNameLength;
        const int j = word % kAreaNameLength;
        uint8_t tile = 1;
        if (area < 7) {
            const std::string name = kSampleAreaNames[area];
            if (j < static_cast<int>(name.size())) tile = AreaNameTile(name[j]);
        }
        AppendWord(table, tile);
    }
    rom.Place(kAreaNamesPc, table, "area names");
}

void AddSampleRooms(SampleRom& rom) {
    PlaceSampleRoom(rom, SampleRoom1x1Spec(rom));
    PlaceSampleRoom(rom, SampleRoom3x2Spec(rom));
    PlaceSampleAreaNames(rom);
    rom.Files().Set("Data/mdb_state.txt", SampleStateCodeTableText());
}
