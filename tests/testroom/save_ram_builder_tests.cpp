// The save-RAM builder and the settings file: the fields of the save file, the event and state
// bits, the checksum, and the code patches in the given ROM copy only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/read_file.h"
#include "support/temp_folder.h"
#include "testroom/quicklox_settings.h"
#include "testroom/save_ram_builder.h"

namespace fs = std::filesystem;

namespace {

// Reads a word stored low byte first; at + 1 must still lie inside the bytes.
uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The files of one build: a zeroed save file of 0x2000 bytes that Run has written in place, the
// ROM copy named in the profile, and a second ROM file that the builder is never told of.
struct Builder {
    TempFolder folder;
    fs::path srm = folder / "QuickLox.srm";
    fs::path rom = folder / "Copy.sfc";
    fs::path users = folder / "User.sfc";
    std::vector<uint8_t> image = std::vector<uint8_t>(0x100000, 0x11);
    Builder() {
        WriteFileBytes(srm, std::vector<uint8_t>(0x2000, 0));
        WriteFileBytes(rom, image);
        WriteFileBytes(users, image);
    }
    // Returns the whole save file after the build. The default room state sets no bits in the
    // bytes the tests look at.
    std::vector<uint8_t> Run(const QuickLoxSettings& settings,
                             const QuickLoxRoomState& room = {"E5E6", 0, 0}) {
        RomProfile profile;
        profile.RomPath = rom.string();
        const WriteStatus status = WriteQuickLoxSave(settings, srm, profile, room);
        EXPECT_TRUE(status.ok) << status.message;
        return ReadFile(srm);
    }
};

QuickLoxSettings Zero() {
    return QuickLoxSettings{};
}

TEST(SaveRamBuilderTest, AZeroTemplateGivesTheKnownChecksum) {
    Builder b;
    const std::vector<uint8_t> ram = b.Run(Zero());
    // The sum is just the energy's 99, 0x0063, and its complement is 0xFFFF - 0x0063 = 0xFF9C.
    // Both are stored twice, the second pair from 0x1FF0.
    EXPECT_EQ(WordAt(ram, 0x00), 0x0063);
    EXPECT_EQ(WordAt(ram, 0x1FF0), 0x0063);
    EXPECT_EQ(WordAt(ram, 0x08), 0xFF9C);
    EXPECT_EQ(WordAt(ram, 0x1FF8), 0xFF9C);
    EXPECT_EQ(WordAt(ram, 0x30), 99) << "energy 0 is written as 99";
    EXPECT_EQ(ReadFile(b.rom), b.image) << "both patch words 0: nothing written";
}

TEST(SaveRamBuilderTest, StateAndEventBits) {
    struct Case {
        const char* what;
        QuickLoxRoomState room;
        std::vector<uint16_t> events;
        size_t at;
        uint8_t value;
    };
    // Event n is bit n % 8 of byte 0x70 + n / 8, with only the low 11 bits of n counting: $7FF is
    // bit 7 of 0x70 + 255 = 0x16F, and $0805 lands where event 5 would. State $0A of E612 sets the
    // bit of event 10, 0x04 in 0x71; event 9 adds 0x02 to it, giving 0x06.
    const std::vector<Case> cases = {
        {"E612 $0A", {"E612", 0x0A, 0}, {}, 0x71, 0x04},
        {"E612 $0A then event 9", {"E612", 0x0A, 0}, {9}, 0x71, 0x06},
        {"E629 area 3", {"E629", 0x01, 3}, {}, 0x7B, 0x01},
        {"event $0805", {"E5E6", 0, 0}, {0x0805}, 0x70, 0x20},
        {"event $7FF", {"E5E6", 0, 0}, {0x07FF}, 0x16F, 0x80},
    };
    for (const Case& c : cases) {
        // Each case gets a zeroed save file of its own, so no bit carries over from the case
        // before.
        Builder b;
        QuickLoxSettings settings = Zero();
        settings.Events = c.events;
        EXPECT_EQ(b.Run(settings, c.room)[c.at], c.value) << c.what;
    }
}

TEST(SaveRamBuilderTest, FieldsAndTheChecksumOverThem) {
    Builder b;
    QuickLoxSettings settings = Zero();
    // Word i holds 0x100 + i, so an expected value tells which word it came from: 0x10F at 0x10 is
    // word 15. Words 9 and 8 go to 0x42 and 0x44, in that swapped order.
    for (int i = 0; i < kQuickLoxWordCount; ++i)
        settings.Words[static_cast<size_t>(i)] = static_cast<int16_t>(0x100 + i);
    settings.Words[kQlInvulnerable] = 0;
    const std::vector<uint8_t> ram = b.Run(settings);
    EXPECT_EQ(WordAt(ram, 0x10), 0x10F);
    EXPECT_EQ(WordAt(ram, 0x16), 0x112);
    // No word holds 1, so this value is not a plain copy of a setting.
    EXPECT_EQ(WordAt(ram, 0x2E), 1);
    EXPECT_EQ(WordAt(ram, 0x30), 0x100);
    EXPECT_EQ(WordAt(ram, 0x3E), 0x107);
    EXPECT_EQ(WordAt(ram, 0x42), 0x109);
    EXPECT_EQ(WordAt(ram, 0x44), 0x108);
    EXPECT_EQ(WordAt(ram, 0x52), 0x113);
    EXPECT_EQ(WordAt(ram, 0x5A), 0x119);
    EXPECT_EQ(WordAt(ram, 0x158), 0x0101);
    uint16_t sum = 0;
    // The range starts after the checksum and its complement, so neither is part of the sum. The
    // end, 0x66C, is excluded, and the sum wraps at 16 bits.
    for (size_t at = 0x10; at < 0x66C; at += 2)
        sum = static_cast<uint16_t>(sum + WordAt(ram, at));
    EXPECT_EQ(WordAt(ram, 0), sum);
    EXPECT_EQ(WordAt(ram, 8), sum ^ 0xFFFF);
}

TEST(SaveRamBuilderTest, CodePatchesGoIntoTheGivenCopyOnly) {
    Builder b;
    QuickLoxSettings settings = Zero();
    settings.Words[kQlCodePatch] = 1;
    settings.Words[kQlInvulnerable] = 1;
    b.Run(settings);
    // With both patch words on, exactly eight bytes of the copy may change; comparing the whole
    // file catches a write anywhere else.
    std::vector<uint8_t> want = b.image;
    for (const size_t pc : {0x85DF1, 0x86889, 0x86AEA, 0x875F3})
        want[pc] = 0xA9;
    for (const size_t pc : {0x82AAC, 0x82AD3, 0x82B10})
        want[pc] = 0x80;
    want[0x11ECA] = 0x00;
    EXPECT_EQ(ReadFile(b.rom), want);
    EXPECT_EQ(ReadFile(b.users), b.image);
}

TEST(QuickLoxSettingsFileTest, ReadAndWriteKeepEveryWord) {
    TempFolder folder;
    const fs::path ini = folder / "QuickLox.ini";
    std::vector<uint8_t> bytes(52);
    // The 52 values are all different (1, 4, 7 up to 154), so swapped bytes or words cannot pass.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 3 + 1);
    // The zero word, then two events low byte first: 05 08 is 0x0805 and FF 07 is 0x07FF.
    bytes.insert(bytes.end(), {0, 0, 0x05, 0x08, 0xFF, 0x07});
    WriteFileBytes(ini, bytes);
    const QuickLoxRead read = ReadQuickLoxSettings(ini);
    ASSERT_TRUE(read.FromFile);
    EXPECT_EQ(read.Settings.Events, (std::vector<uint16_t>{0x0805, 0x07FF}));
    ASSERT_TRUE(WriteQuickLoxSettings(ini, read.Settings).ok);
    EXPECT_EQ(ReadFile(ini), bytes);

    QuickLoxSettings empty = read.Settings;
    // The zero word is written even when no event follows: 52 + 2 = 54 bytes.
    empty.Events.clear();
    ASSERT_TRUE(WriteQuickLoxSettings(ini, empty).ok);
    EXPECT_EQ(ReadFile(ini).size(), 54u);
}

TEST(QuickLoxSettingsFileTest, AMissingOrShortFileGivesTheDefaults) {
    TempFolder folder;
    const fs::path ini = folder / "QuickLox.ini";
    QuickLoxRead read = ReadQuickLoxSettings(ini);
    EXPECT_FALSE(read.FromFile);
    EXPECT_FALSE(fs::exists(ini)) << "reading never creates the file";
    EXPECT_EQ(read.Settings.Words[0], 99);
    EXPECT_EQ(read.Settings.Words[1], 99);
    EXPECT_EQ(read.Settings.Words[2], 0);
    // One byte less than the 26 words need, so none of the 7s may reach the settings.
    WriteFileBytes(ini, std::vector<uint8_t>(51, 7));
    read = ReadQuickLoxSettings(ini);
    EXPECT_FALSE(read.FromFile);
    EXPECT_FALSE(read.LogLine.empty());
    // Reading does not repair or lengthen the short file.
    EXPECT_EQ(ReadFile(ini).size(), 51u);
}

} // namespace
