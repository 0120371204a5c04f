/*
 * Builds an image with one chosen fault by adding a room and then spoiling a pointer, a header
 * byte, a list or a script. AddSampleDamage places the room, which fills in the pointers of its
 * record, and reads that record back into a copy. A case then either changes the copy, which
 * reaches the image in the last step, or writes straight into the image. SampleDamagedRoom follows
 * the record's pointers to the room's lists, both for the cases here and for a caller afterwards.
 */
#include "support/sample_rom_damage.h"

#include <array>

#include "room/room_state_record.h"
#include "special/credits.h"
#include "special/intro_text.h"
#include "support/sample_rom_cre.h"
#include "support/sample_rom_credits.h"
#include "support/sample_rom_doors.h"
#include "support/sample_rom_intro.h"
#include "support/sample_rom_intro_graphics.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_showrooms.h"

namespace {

// Must stay below $80, or kEnemyBank would no longer be the bank of this room's population.
constexpr uint8_t kDamagedRoomIndex = 0x40;
constexpr uint8_t kPLMBank = 0x8F;
constexpr uint8_t kEnemyBank = 0xA1; // of room indexes below $80
constexpr int kPLMEntrySize = 6;
constexpr int64_t kClearCountAfterEnd = 2;

SnesAddress InBank(uint8_t bank, uint16_t address) {
    return SnesAddress{static_cast<uint32_t>(bank) << 16 | address};
}

RoomStateRecord RecordAt(const SampleRom& rom, int64_t pc) {
    std::array<uint8_t, kRoomStateRecordSize> bytes{};
    const std::vector<uint8_t> read = rom.Bytes(pc, kRoomStateRecordSize);
    std::copy(read.begin(), read.end(), bytes.begin());
    return RoomStateRecordFromBytes(bytes);
}

void PutRecord(SampleRom& rom, int64_t pc, const RoomStateRecord& record) {
    const auto bytes = RoomStateRecordBytes(record);
    rom.PutBytes(pc, bytes);
}

// Record of the default state: after the 11-byte header and the default code word.
constexpr int64_t kRecordInRoom = 11 + 2;
constexpr int64_t kWidthInHeader = 4;
constexpr int64_t kCreditsBankEndPc = 0x068000;
// At 4 bytes an entry this is $100 bytes, exactly the space from $1A7F00 to the bank's end at
// $1A8000.
constexpr int kUnendedGfxSetEntries = 64;
constexpr uint8_t kSizeWordFill = 0x41; // a word fill of two bytes
constexpr int64_t kLevelPointerInRecord = 0;

} // namespace

std::string SampleDamageName(SampleDamage damage) {
    switch (damage) {
    case SampleDamage::LevelIntoIntroFont:
        return "LevelIntoIntroFont";
    case SampleDamage::LevelIntoTilesetBlock:
        return "LevelIntoTilesetBlock";
    case SampleDamage::WideRoom:
        return "WideRoom";
    case SampleDamage::TallRoom:
        return "TallRoom";
    case SampleDamage::TilesetPastList:
        return "TilesetPastList";
    case SampleDamage::PLMListStop:
        return "PLMListStop";
    case SampleDamage::EmptyEnemyList:
        return "EmptyEnemyList";
    case SampleDamage::UnknownIntroStart:
        return "UnknownIntroStart";
    case SampleDamage::CreditsRepeatFlood:
        return "CreditsRepeatFlood";
    case SampleDamage::HugeRoom:
        return "HugeRoom";
    case SampleDamage::LevelIntoOtherRoom:
        return "LevelIntoOtherRoom";
    case SampleDamage::UnreadablePalette:
        return "UnreadablePalette";
    case SampleDamage::CreBankMirror:
        return "CreBankMirror";
    case SampleDamage::CreditsWithoutEnd:
        return "CreditsWithoutEnd";
    case SampleDamage::GfxSetWithoutEnd:
        return "GfxSetWithoutEnd";
    case SampleDamage::TightRoomNoHeight:
        return "TightRoomNoHeight";
    case SampleDamage::Layer2RoomNoHeight:
        return "Layer2RoomNoHeight";
    case SampleDamage::NarrowRoom:
        return "NarrowRoom";
    case SampleDamage::BigRoomSizeWordZero:
        return "BigRoomSizeWordZero";
    case SampleDamage::BigRoomSizeWordHalf:
        return "BigRoomSizeWordHalf";
    case SampleDamage::SizeWordAboveData:
        return "SizeWordAboveData";
    case SampleDamage::GrownWidth:
        return "GrownWidth";
    case SampleDamage::LevelOntoUnusedBlock:
        return "LevelOntoUnusedBlock";
    case SampleDamage::LongGfxSet:
        return "LongGfxSet";
    case SampleDamage::CutImage:
        return "CutImage";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new enumerator lacks its name.
    return "?";
}

// Follows the image as it is now: after a case that moved the level pointer, LevelPc is where the
// damaged pointer leads. The record offset holds because the default code word comes straight
// after the header.
SampleDamagedRoomPlaces SampleDamagedRoom(const SampleRom& rom) {
    SampleDamagedRoomPlaces places;
    places.RecordPc = kSampleDamagedRoomPc + kRecordInRoom;
    const RoomStateRecord record = RecordAt(rom, places.RecordPc);
    places.LevelPc = rom.SnesToPc(SnesAddress{record.LevelDataPointer});
    // The level pointer carries its own bank; the population and PLM pointers are 16-bit, so their
    // banks come from the constants.
    places.EnemyListPc = rom.SnesToPc(InBank(kEnemyBank, record.EnemyPopulationPointer));
    places.PLMListPc = rom.SnesToPc(InBank(kPLMBank, record.PLMPointer));
    return places;
}

void PutSampleLevelSizeWord(SampleRom& rom, int64_t blockPc, uint16_t word) {
    if (rom.Byte(blockPc) != kSizeWordFill) {
        rom.PutByte(rom.Size(), 0); // a failure the builder records: the block does not begin so
        return;
    }
    // Only the operand changes and the fill command stays: word $3200 turns the start into 41 00
    // 32.
    rom.PutWord(blockPc + 1, word);
}

void AddSampleDamage(SampleRom& rom, SampleDamage damage) {
    // These two sizes are set before the room is placed, since SampleLevel below builds its cells
    // from the header: $12 by 1 screens for the wide room, 2 by $11 for the tall one and 2 by 1
    // for the rest.
    const bool wide = damage == SampleDamage::WideRoom;
    const bool tall = damage == SampleDamage::TallRoom;
    SampleRoomSpec spec;
    spec.Pc = kSampleDamagedRoomPc;
    spec.Name = "Damaged Room";
    spec.Header = RoomHeaderRecord{kDamagedRoomIndex,
                                   0,
                                   20,
                                   20,
                                   wide ? kSampleDamagedWidth : uint8_t{2},
                                   tall ? kSampleDamagedHeight : uint8_t{1},
                                   0x70,
                                   0xA0,
                                   0x00,
                                   0x0000};
    RoomStateRecord record;
    record.Tileset = 0;
    record.MusicTrack = 0x09;
    record.MusicControl = 0x05;
    spec.States.push_back(
        SampleStateSpec{"", {}, record, SampleLevel(spec.Header.Width, spec.Header.Height, false)});
    const SampleRoomPlacement placed = PlaceSampleRoom(rom, spec);
    const int64_t recordPc = placed.RecordPcs.at(0);
    // Read back, not reused: the record passed in has no pointers set, so writing it again would
    // lose the ones the placement filled in.
    RoomStateRecord damaged = RecordAt(rom, recordPc);
    const SampleDamagedRoomPlaces places = SampleDamagedRoom(rom);

    switch (damage) {
    case SampleDamage::LevelIntoIntroFont:
        damaged.LevelDataPointer = rom.PcToSnes(kSampleIntroFontPc).value;
        break;
    case SampleDamage::LevelIntoTilesetBlock:
        damaged.LevelDataPointer = rom.PcToSnes(rom.BlocksOfKind(BlockKind::Tileset).at(0).pc).value;
        break;
    case SampleDamage::TilesetPastList:
        damaged.Tileset = kSampleTilesetPastList;
        break;
    // Steps entry by entry to the $0000 end word and overwrites only that, so the PLMs before it
    // stay as placed.
    case SampleDamage::PLMListStop: {
        int64_t at = places.PLMListPc;
        while (rom.Word(at) != 0x0000)
            at += kPLMEntrySize;
        rom.PutWord(at, 0xFFFF);
        break;
    }
    // An end mark in place of the first entry empties the list, and the byte straight after the
    // mark is the clear count.
    case SampleDamage::EmptyEnemyList:
        rom.PutWord(places.EnemyListPc, 0xFFFF);
        rom.PutByte(places.EnemyListPc + kClearCountAfterEnd, kSampleDamagedClearCount);
        break;
    case SampleDamage::UnknownIntroStart:
        rom.PutWord(kIntroChainFirstPc, kSampleUnknownIntroStart);
        break;
    // Records are 4 bytes long, so the list start + 4 is $C004, the line record; both repeats name
    // it and not the record that sets the count.
    case SampleDamage::CreditsRepeatFlood:
        // As long as the sample's script: a line, then two repeats of it $7FFF times.
        rom.PutBytes(kSampleCreditsScriptPc,
                     CreditsScriptBytes({{kCreditsSetCount, 0x7FFF},
                                         {0x0000, 8 * kSampleCreditsLineA},
                                         {kCreditsRepeat, kSampleCreditsListStart + 4},
                                         {kCreditsRepeat, kSampleCreditsListStart + 4},
                                         {kCreditsEndOp, kCreditsEndArg}}));
        break;
    // The header is patched after placement, so the level data keeps its 2 by 1 screens.
    case SampleDamage::HugeRoom:
        rom.PutByte(kSampleDamagedRoomPc + kWidthInHeader, kSampleHugeWidth);
        rom.PutByte(kSampleDamagedRoomPc + kWidthInHeader + 1, kSampleHugeHeight);
        break;
    // Long reads the 24-bit level pointer, the first field of that room's record, so the 1x1 room
    // must be placed by now.
    case SampleDamage::LevelIntoOtherRoom:
        // The 1x1 room's block holds half the cells of this 2x1 room: the load mends it.
        damaged.LevelDataPointer = rom.Long(kSampleRoom1x1Pc + kRecordInRoom);
        break;
    case SampleDamage::UnreadablePalette: {
        // A copy from the block's own first byte: no decompressor can follow it.
        const uint8_t corrupt[] = {0x80, 0x00, 0x00};
        // The block is found by its label, so renaming the label would leave the palette whole.
        for (const PlacedBlock& block : rom.BlocksOfKind(BlockKind::Tileset))
            if (block.label == "tileset 0 palette") rom.PutBytes(block.pc, corrupt);
        break;
    }
    // Clearing the top bit turns a bank such as $B9 into $39, its mirror in a LoROM map.
    case SampleDamage::CreBankMirror:
        for (const int64_t bank : {kSampleCreTableBankPc, kSampleCreGraphicsBankPc})
            rom.PutByte(bank, rom.Byte(bank) & 0x7F);
        break;
    // From $067FE0 to $068000 are 32 bytes, so 8 line records fill the bank to its last byte. The
    // start word then becomes $FFE0, and the sample's own script stays in place.
    case SampleDamage::CreditsWithoutEnd: {
        std::vector<CreditsRecord> records;
        for (int64_t at = kSampleUnendedCreditsPc; at < kCreditsBankEndPc; at += 4)
            records.push_back({0x0000, static_cast<uint16_t>(8 * kSampleCreditsLineA)});
        const std::vector<uint8_t> bytes = CreditsScriptBytes(records);
        rom.Place(kSampleUnendedCreditsPc, bytes, "credits script without an end");
        rom.PutWord(kCreditsListStartPc, rom.PcToSnes(kSampleUnendedCreditsPc).Address());
        break;
    }
    case SampleDamage::GfxSetWithoutEnd: {
        std::vector<uint8_t> entries;
        for (int i = 0; i < kUnendedGfxSetEntries; ++i)
            entries.insert(entries.end(), {0x01, 0x00, static_cast<uint8_t>(1 + i % 3), 0x00});
        rom.Place(kSampleUnendedGfxSetPc, entries, "enemy graphics set without an end");
        damaged.EnemyGFXPointer = rom.PcToSnes(kSampleUnendedGfxSetPc).Address();
        break;
    }
    // Only the show room's header changes; the damaged room's own record is written back as it
    // was.
    case SampleDamage::TightRoomNoHeight:
        rom.PutByte(kSampleTightRoomPc + kWidthInHeader + 1, 0);
        break;
    case SampleDamage::Layer2RoomNoHeight:
        rom.PutByte(kSampleLayer2RoomPc + kWidthInHeader + 1, 0);
        break;
    case SampleDamage::NarrowRoom:
        rom.PutByte(kSampleDamagedRoomPc + kWidthInHeader, 1);
        break;
    // The 5x10 room has 12800 cells, so its full size word would be 25600 bytes. Writing 12800
    // makes the block announce 6400 cells, and 0 none, while its packed cells stay complete.
    case SampleDamage::BigRoomSizeWordZero:
    case SampleDamage::BigRoomSizeWordHalf: {
        const int64_t block = rom.SnesToPc(SnesAddress{rom.Long(kSampleBigRoomPc + kRecordInRoom)});
        // The size word counts 2 bytes a cell: half of it is the cell count.
        const auto half = static_cast<uint16_t>(kSampleBigRoomWidth * kSampleBigRoomHeight * kTilesPerScreen);
        PutSampleLevelSizeWord(rom, block, damage == SampleDamage::BigRoomSizeWordZero ? 0 : half);
        break;
    }
    case SampleDamage::SizeWordAboveData:
        PutSampleLevelSizeWord(rom, places.LevelPc, kSampleSizeWordAboveData);
        break;
    case SampleDamage::GrownWidth:
        rom.PutByte(kSampleDamagedRoomPc + kWidthInHeader, kSampleGrownWidth);
        break;
    // Needs the unlisted room from AddSampleDoors, whose one record lies at the same offset.
    case SampleDamage::LevelOntoUnusedBlock:
        damaged.LevelDataPointer = rom.Long(kSampleUnlistedRoomPc + kRecordInRoom + kLevelPointerInRecord);
        break;
    case SampleDamage::LongGfxSet: {
        std::vector<uint16_t> species;
        for (int i = 0; i < kSampleLongGfxSetEntries; ++i)
            species.push_back(SampleStateSpecies()[static_cast<size_t>(i) % SampleStateSpecies().size()]);
        damaged.EnemyGFXPointer = PlaceSampleStateGfxSet(rom, species, "enemy graphics set of 5 entries");
        break;
    }
    // The room's record at $078A0D lies below the cut at $0924F8, so the write after the switch
    // still lands inside the image.
    case SampleDamage::CutImage:
        rom.Image().resize(kSampleCutImageSize);
        break;
    case SampleDamage::WideRoom:
    case SampleDamage::TallRoom:
        break;
    }
    // Cases that changed only the copy take effect here; for the others this writes the same
    // record again.
    PutRecord(rom, recordPc, damaged);
}
