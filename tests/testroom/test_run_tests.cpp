// The test run's model: the start position from the cursor tile, the boot program with its
// start data, and the boot write into the copy, checked over the whole file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/app_paths.h"
#include "support/read_file.h"
#include "support/temp_folder.h"
#include "testroom/test_run.h"

namespace fs = std::filesystem;

namespace {

// Writes low byte first, as the ROM holds its words; the vector must already reach at + 1.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

TEST(TestRoomStart, FromTheCursorTileAndTheRoomKey) {
    struct Case {
        int tile, width;
        const char* key;
        int x, y, screenX, screenY;
        uint16_t startX, startY, room;
    };
    // A row has width * 16 tiles, so tile 37 in a room 2 screens wide is column 5 of row 1. The
    // start is in pixels within the screen: X is 5 * 16 = 0x50 and Y is 1 * 16 - 8 = 8. In the top
    // row of a screen Y becomes -8, stored as 0xFFF8; row 16 is such a row too, in screen 1.
    const Case cases[] = {
        {37, 2, "78040", 5, 1, 0, 0, 0x0050, 0x0008, 0x8040},
        {3, 1, "78040", 3, 0, 0, 0, 0x0030, 0xFFF8, 0x8040}, // top row of a screen
        {16 * 48 + 7, 3, "8040", 7, 16, 0, 1, 0x0070, 0xFFF8, 0x8040},
        {20, 3, "78040", 20, 0, 1, 0, 64, 0xFFF8, 0x8040}, // second screen column
        {0, 1, "791F8", 0, 0, 0, 0, 0, 0xFFF8, 0x91F8},    // the last 4 digits
        {0, 1, "91F8", 0, 0, 0, 0, 0, 0xFFF8, 0x91F8},     // 4 digits used whole
        {0, 1, "1F8", 0, 0, 0, 0, 0, 0xFFF8, 0x01F8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tile) + " " + c.key);
        const std::optional<TestRoomStart> start = TestRoomStartOf(c.tile, c.width, c.key);
        ASSERT_TRUE(start.has_value());
        EXPECT_EQ(start->X, c.x);
        EXPECT_EQ(start->Y, c.y);
        EXPECT_EQ(start->ScreenX, c.screenX);
        EXPECT_EQ(start->ScreenY, c.screenY);
        EXPECT_EQ(start->StartX, c.startX);
        EXPECT_EQ(start->StartY, c.startY);
        EXPECT_EQ(start->Room, c.room);
    }
    EXPECT_FALSE(TestRoomStartOf(0, 0, "78040")) << "no width";
    EXPECT_FALSE(TestRoomStartOf(0, 1, "")) << "no room";
    // G is not a hex digit, so the key gives no start at all, not one from the digits before it.
    EXPECT_FALSE(TestRoomStartOf(0, 1, "7804G"));
}

// The parameter says whether the copy is PAL.
class BootWrite : public ::testing::TestWithParam<bool> {};

// Every byte of the copy outside the boot bytes and the boot program stays as it was; the
// program carries the start data (and on PAL its four bytes) at its own offsets.
TEST_P(BootWrite, WritesTheBootBytesAndTheProgramOnly) {
    const bool pal = GetParam();
    TempFolder folder;
    const fs::path rom = folder / "Copy.sfc";
    std::vector<uint8_t> image(0x100000, 0x11);
    WriteFileBytes(rom, image);
    // Longer than the 0xB1 bytes the start data needs. Byte i holds i, so a program written at a
    // shifted place fails the comparison.
    std::vector<uint8_t> program(0xC0);
    for (size_t i = 0; i < program.size(); ++i)
        program[i] = static_cast<uint8_t>(i);
    RomProfile profile;
    profile.RomPath = rom.string();
    profile.IsPal = pal;
    // The first cursor case above: X 0x0050, Y 0x0008, room 0x8040, screen 0, 0. It is known to
    // give a start, so it is dereferenced unchecked.
    const TestRoomStart start = *TestRoomStartOf(37, 2, "78040");

    ASSERT_TRUE(WriteTestRoomBoot(profile, program, start).ok);

    std::vector<uint8_t> expected = image;
    // These five bytes lie outside the program and are the same for both regions.
    for (const auto& [pc, value] : {std::pair<int64_t, uint8_t>{0x102C3, 0x80},
                                    {0x102C4, 0x1E},
                                    {0x10366, 0x6B},
                                    {0x9154, 0xEA},
                                    {0x9155, 0xEA}})
        expected[static_cast<size_t>(pc)] = value;
    // The PAL program sits 0x30 bytes lower, and so does its start data.
    const size_t base = pal ? 0x599F2 : 0x59A22;
    // The program goes in first, because the PAL bytes and the start data below replace bytes
    // inside it.
    std::copy(program.begin(), program.end(), expected.begin() + static_cast<std::ptrdiff_t>(base));
    if (pal) {
        expected[0x59A0E] = 0x9B;
        expected[0x59A1C] = 0x72;
        expected[0x59A1D] = 0xDF;
        expected[0x59A71] = 0x9B;
    }
    // The start data begins 0x63 bytes into the program in both regions: 0x59A22 + 0x63 = 0x59A85.
    const size_t startX = pal ? 0x59A55 : 0x59A85;
    PutWord(expected, startX, 0x0050);
    PutWord(expected, startX + 6, 0x0008);
    PutWord(expected, startX + 0x46, 0x8040); // $59ACB / $59A9B
    // The program holds 0xAF and 0xB0 here, so the zeros show that the screen numbers were really
    // written.
    expected[startX + 0x4C] = 0;              // $59AD1 / $59AA1: screen X, then Y
    expected[startX + 0x4D] = 0;
    EXPECT_EQ(ReadFile(rom), expected);
}

INSTANTIATE_TEST_SUITE_P(Regions, BootWrite, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Pal" : "Ntsc"; });

// The last byte of start data, screen Y, is at offset 0x63 + 0x4D = 0xB0. A program of 0xB0 (176)
// bytes is therefore one too short, and 0xB1 is the smallest size accepted.
TEST(TestRoomFiles, TheBootProgramMustHoldItsStartData) {
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(ReadBootProgram(folder / "missing.bin", error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    WriteFileBytes(folder / "short.bin", std::vector<uint8_t>(0xB0, 0xEA));
    EXPECT_FALSE(ReadBootProgram(folder / "short.bin", error));
    EXPECT_NE(error.find("176 bytes"), std::string::npos) << error;
    WriteFileBytes(folder / "boot.bin", std::vector<uint8_t>(0xB1, 0xEA));
    EXPECT_EQ(ReadBootProgram(folder / "boot.bin", error)->size(), 0xB1u);
}

// The run's own save is Temp/QuickLox.srm, so a copy into Temp would land on it. Temp is
// recognised with a slash at its end and by way of "..", not just by equal text.
TEST(TestRoomFiles, TheSaveRamCopyNeverNamesTheRunsOwnSaveFile) {
    TempAppFolder app;
    EXPECT_FALSE(SaveRamCopyPath(""));
    EXPECT_FALSE(SaveRamCopyPath("C:/"));
    EXPECT_FALSE(SaveRamCopyPath(app.FilePath("Temp").string()));
    EXPECT_FALSE(SaveRamCopyPath(app.FilePath("Temp").string() + "/"));
    EXPECT_FALSE(SaveRamCopyPath(app.FilePath("Temp/../Temp").string()));
    // This folder is never created here: the path is worked out without needing it to exist.
    const fs::path other = app.Path() / "saves";
    EXPECT_EQ(SaveRamCopyPath(other.string()), other / "QuickLox.srm");
    EXPECT_EQ(TestRoomSavePath(), app.FilePath("Temp/QuickLox.srm"));
    EXPECT_EQ(TestRoomCopyPath(), app.FilePath("Temp/QuickLox.SFC"));
}

TEST(TestRoomFiles, CopyFileOverReplacesTheWholeTarget) {
    TempFolder folder;
    WriteFileBytes(folder / "from", {1, 2, 3});
    // Longer than the source: a copy that only wrote over the start would leave seven old bytes
    // behind.
    WriteFileBytes(folder / "to", std::vector<uint8_t>(10, 9));
    ASSERT_TRUE(CopyFileOver(folder / "from", folder / "to").ok);
    EXPECT_EQ(ReadFile(folder / "to"), (std::vector<uint8_t>{1, 2, 3}));
    // A missing source must fail before the target is touched, so its three bytes are still there.
    EXPECT_FALSE(CopyFileOver(folder / "none", folder / "to").ok);
    EXPECT_EQ(ReadFile(folder / "to"), (std::vector<uint8_t>{1, 2, 3}));
    // Neither the finished nor the failed copy may leave a partial file beside the target.
    EXPECT_FALSE(fs::exists(folder / "to.part"));
}

} // namespace
