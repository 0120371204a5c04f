/*
 * Checks how room headers and room state records turn into fields and back into bytes, and two
 * rules built on them. The layout tests decode a short byte array, compare the fields and encode
 * them again, so a swapped field or byte order shows up in one direction or the other. The pointer
 * set is gathered from a record and a header together, edited by box number, then applied back to
 * both. The last test tabulates which bank enemy populations come from.
 */
#include <gtest/gtest.h>

#include "built_rom.h"
#include "room/room_header.h"
#include "room/room_state_record.h"

namespace {

TEST(RoomHeader, FieldsInOrderWithDoorPointerLast) {
    const std::array<uint8_t, kRoomHeaderSize> bytes = {0x85, 0x02, 0x0A, 0x03, 0x03, 0x02,
                                                        0x90, 0xA0, 0x05, 0x34, 0xA1};
    // Words are stored low byte first: the closing bytes 0x34, 0xA1 at offsets 9 and 10 become the
    // door pointer 0xA134.
    const RoomHeaderRecord header = RoomHeaderFromBytes(bytes);
    EXPECT_EQ(header, (RoomHeaderRecord{0x85, 2, 0x0A, 3, 3, 2, 0x90, 0xA0, 5, 0xA134}));
    EXPECT_EQ(RoomHeaderBytes(header), bytes);
}

TEST(RoomHeader, CompactHeaderExpandsWithFixedFields) {
    const std::array<uint8_t, kCompactRoomHeaderSize> bytes = {0x02, 0x03, 0x01, 0x00, 0x00, 0xA0};
    // The compact bytes hold the second field, width, height, ninth field and door pointer. What
    // they lack is filled with constants: 1 for the index and for the two fields before the width,
    // then 0x70 and 0xA0 after the height.
    const RoomHeaderRecord header = ConvertPackedRoomHeader(CompactHeaderFromBytes(bytes));
    EXPECT_EQ(header, (RoomHeaderRecord{1, 2, 1, 1, 3, 1, 0x70, 0xA0, 0, 0xA000}));
}

TEST(RoomHeader, PackingDropsWhatTheCompactLayoutLacks) {
    const RoomHeaderRecord header{0x85, 2, 9, 9, 3, 1, 0x10, 0x20, 4, 0xA000};
    // The index 0x85, both nines, 0x10 and 0x20 have no place in the six bytes, so packing a full
    // header loses them for good.
    const CompactRoomHeader packed = ConvertPackedRoomHeader(header);
    EXPECT_EQ(CompactHeaderBytes(packed), (std::array<uint8_t, 6>{2, 3, 1, 4, 0x00, 0xA0}));
    // Packing a header that came from a compact one gives the same bytes back.
    EXPECT_EQ(ConvertPackedRoomHeader(ConvertPackedRoomHeader(packed)), packed);
}

TEST(RoomHeader, ReadFromImageInBothLayouts) {
    const SampleRom rom = RoomsImage();
    const BuiltRom built(rom);
    const auto full = ReadRoomHeader(built.Reader, kSampleRoom3x2Pc, false);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->Index, kSampleRoom3x2Index);
    EXPECT_EQ(full->Width, 3);
    EXPECT_EQ(full->Height, 2);
    // Ten bytes are left here, one too few for the eleven-byte header, so the read gives nullopt.
    // Six bytes are just enough for a compact one.
    EXPECT_EQ(ReadRoomHeader(built.Reader, rom.Size() - 10, false), std::nullopt);
    EXPECT_TRUE(ReadRoomHeader(built.Reader, rom.Size() - 6, true).has_value());
}

TEST(RoomStateRecord, TwentySixBytesRoundTrip) {
    std::array<uint8_t, kRoomStateRecordSize> bytes{};
    // Byte i holds 0x10 + i, so a value names the offsets it was read from: 0x121110 is offsets 0
    // to 2, low byte first, and 0x2928 is offsets 24 and 25.
    for (int i = 0; i < kRoomStateRecordSize; ++i)
        bytes[i] = static_cast<uint8_t>(0x10 + i);
    const RoomStateRecord record = RoomStateRecordFromBytes(bytes);
    EXPECT_EQ(record.LevelDataPointer, 0x121110u);
    EXPECT_EQ(record.Tileset, 0x13);
    EXPECT_EQ(record.MusicTrack, 0x14);
    EXPECT_EQ(record.MusicControl, 0x15);
    EXPECT_EQ(record.FX1Pointer, 0x1716);
    EXPECT_EQ(record.EnemyPopulationPointer, 0x1918);
    EXPECT_EQ(record.EnemyGFXPointer, 0x1B1A);
    EXPECT_EQ(record.Layer2Scroll, 0x1D1C);
    EXPECT_EQ(record.ScrollPointer, 0x1F1E);
    EXPECT_EQ(record.SpecialWord, 0x2120);
    EXPECT_EQ(record.MainAsmPointer, 0x2322);
    EXPECT_EQ(record.PLMPointer, 0x2524);
    EXPECT_EQ(record.BGDataPointer, 0x2726);
    EXPECT_EQ(record.SetupAsmPointer, 0x2928);
    EXPECT_EQ(RoomStateRecordBytes(record), bytes);
}

TEST(StatePointerSet, BoxesReachTheirFieldsAndApplyBack) {
    std::array<uint8_t, kRoomStateRecordSize> bytes{};
    for (int i = 0; i < kRoomStateRecordSize; ++i)
        bytes[i] = static_cast<uint8_t>(0x10 + i);
    RoomStateRecord record = RoomStateRecordFromBytes(bytes);
    RoomHeaderRecord header;
    header.DoorListPointer = 0xA1B2;
    // The door list pointer lives in the header and the other ten in the state record, which is
    // why both are needed here and when applying.
    StatePointerSet pointers = MakeStatePointerSet(record, header);

    const std::vector<std::pair<StatePointer, uint32_t>> boxes = {
        {StatePointer::LevelData, 0x121110},   {StatePointer::Background, 0x2726},
        {StatePointer::Doors, 0xA1B2},         {StatePointer::SetupCode, 0x2928},
        {StatePointer::MainCode, 0x2322},      {StatePointer::FX, 0x1716},
        {StatePointer::XRayGraphics, 0x2120},  {StatePointer::Scrolls, 0x1F1E},
        {StatePointer::PLMSet, 0x2524},        {StatePointer::EnemySet, 0x1918},
        {StatePointer::EnemyGraphics, 0x1B1A},
    };
    ASSERT_EQ(boxes.size(), static_cast<size_t>(kStatePointerCount));
    for (const auto& [box, value] : boxes)
        EXPECT_EQ(StatePointerValue(pointers, box), value) << static_cast<int>(box);

    // Every box is its own field: setting each to a distinct value changes only that one.
    for (int box = 0; box < kStatePointerCount; ++box) {
        SetStatePointerValue(pointers, static_cast<StatePointer>(box),
                             0xC08000u + static_cast<uint32_t>(box));
    }
    // Box 0 is left out because the level data pointer is 24 bits wide and keeps its bank. The
    // others hold 16 bits, so 0xC08003 reads back as 0x8003.
    for (int box = 1; box < kStatePointerCount; ++box) {
        EXPECT_EQ(StatePointerValue(pointers, static_cast<StatePointer>(box)),
                  0x8000u + static_cast<uint32_t>(box));
    }
    EXPECT_EQ(pointers.LevelDataPointer, 0xC08000u);

    ApplyStatePointerSet(pointers, record, header);
    // The low digit is the box number: doors are box 2, the background box 1 and enemy graphics
    // box 10 (0x800A).
    EXPECT_EQ(header.DoorListPointer, 0x8002);
    EXPECT_EQ(record.BGDataPointer, 0x8001);
    EXPECT_EQ(record.EnemyGFXPointer, 0x800A);
    EXPECT_EQ(record.Layer2Scroll, 0x1D1C); // not part of the set
    EXPECT_EQ(record.Tileset, 0x13);
    EXPECT_EQ(MakeStatePointerSet(record, header), pointers);
}

TEST(EnemyPopulationBank, RuleOfIndexFlagByteAndLayout) {
    struct Case {
        uint8_t index;
        uint8_t flags;
        uint8_t bank;
    };
    // Bank 0xA2 takes both an index of at least 0x80 and a flag byte of 0x01 or 0x10 here. 0x7F
    // and 0x80 pin the index limit, and 0x41 shows that bit 0x40 wins over bit 0x01.
    for (const Case& c : {Case{0x80, 0x01, 0xA2}, Case{0xFF, 0x10, 0xA2}, Case{0x80, 0x00, 0xA1},
                          Case{0x7F, 0x01, 0xA1}, Case{0x80, 0x40, 0xA1}, Case{0x80, 0x41, 0xA1}}) {
        RoomHeaderRecord header;
        header.Index = c.index;
        RomProfile profile;
        profile.RomFlagBits = c.flags;
        EXPECT_EQ(EnemyPopulationBank(header, profile), c.bank)
            << "index " << int(c.index) << " flags " << int(c.flags);
    }
}

} // namespace
