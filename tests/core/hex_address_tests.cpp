// Console addresses, PC offsets, hex text and the byte and shift helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/hex_address.h"
#include "support/profile_reads.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- console address to PC

struct SnesCase {
    // Bit 15 does not change the offset: 0x1234 and 0x9234 in bank 0x8F both give 0x79234.
    uint16_t address;
    uint8_t bank;
    bool exLoRom;
    // Offset into the ROM image, counted from zero.
    int64_t pc;
};

// Each bank holds 0x8000 bytes, so the offset is (bank & 0x7F) * 0x8000 + (address & 0x7FFF). With
// ExLoROM, banks below 0x80 lie 0x400000 higher: bank 0x40 gives 0x200000 + 0x400000 = 0x600000.
// Banks from 0x80 up give the same offset in both layouts.
TEST(SnesToPc, MapsBanksAndBothHalvesOfTheBank) {
    const SnesCase cases[] = {
        {0x8000, 0x80, false, 0x000000}, {0xFFFF, 0x80, false, 0x007FFF}, {0x8000, 0x81, false, 0x008000},
        {0x8000, 0x00, false, 0x000000}, {0x8000, 0x00, true, 0x400000},  {0x1234, 0x8F, false, 0x079234},
        {0x9234, 0x8F, false, 0x079234}, {0xFFFF, 0xFF, false, 0x3FFFFF}, {0xFFFF, 0xFF, true, 0x3FFFFF},
        {0x8000, 0x80, true, 0x000000},  {0xFFFF, 0x7F, true, 0x7FFFFF},  {0x0000, 0x40, true, 0x600000},
    };
    for (const SnesCase& c : cases) {
        SCOPED_TRACE(HexPad(c.bank, 2) + ":" + HexPad(c.address, 4) + (c.exLoRom ? " ExLoROM" : " LoROM"));
        EXPECT_EQ(SnesToPc(c.address, c.bank, c.exLoRom), c.pc);
        // The same address packed into one number, bank in bits 16 to 23, and then as three bytes
        // must agree with the split form.
        EXPECT_EQ(SnesLongToPc(static_cast<uint32_t>(c.bank) << 16 | c.address, c.exLoRom), c.pc);
        const uint8_t pointer[3] = {static_cast<uint8_t>(c.address), static_cast<uint8_t>(c.address >> 8),
                                    c.bank};
        EXPECT_EQ(SnesPointerToPc(pointer, c.exLoRom), c.pc);
    }
}

TEST(SnesPointerToPc, ReadsLowHighBank) {
    // Low byte first: 00 80 8F is 8F:8000, and 0x0F * 0x8000 = 0x78000.
    const uint8_t pointer[3] = {0x00, 0x80, 0x8F};
    EXPECT_EQ(SnesPointerToPc(pointer, false), 0x78000);
    const uint8_t other[3] = {0x34, 0x92, 0x8F};
    EXPECT_EQ(SnesPointerToPc(other, false), 0x79234);
}

// ---------------------------------------------------------------- typed addresses

struct TextCase {
    const char* text;
    bool exLoRom;
    int64_t pc;
};

// Text in banks 80 and up is read as a console address. Below that it is an offset, except in an
// ExLoROM when the low word is 8000 or more: "408000" then becomes 0x600000, while "7F7000" stays
// 0x7F7000. "7F8000" gives the same number by either reading.
TEST(SnesTextToPc, TellsPcOffsetsFromConsoleAddresses) {
    const TextCase cases[] = {
        {"8F8000", false, 0x078000},
        {"8F8000", true, 0x078000},
        {"12345", false, 0x012345},
        {"12345", true, 0x012345},
        {"7F8000", false, 0x7F8000},
        {"7F8000", true, 0x7F8000},
        {"408000", true, 0x600000},
        {"7F7000", true, 0x7F7000},
        {"7F7000", false, 0x7F7000},
        {"808000", false, 0x000000},
        {"", false, 0},
        {"8f8000", false, 0x078000},
        {"C0FFFF", false, 0x207FFF},
        {"000000", true, 0},
        {"3F8000", true, 0x5F8000},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.exLoRom ? " ExLoROM" : " LoROM"));
        EXPECT_EQ(SnesTextToPc(c.text, c.exLoRom), c.pc);
    }
}

struct PcTextCase {
    const char* text;
    // May need more than 24 bits, since the bank is not wrapped at 0xFF.
    uint32_t snes;
    const char* shown; // HexPad(result, 6)
};

// The bank is 0x80 + offset / 0x8000 and the low word is 0x8000 plus the remainder: 0xC000 gives
// bank 0x81 and word 0xC000. From 0x400000 on, the bank passes 0xFF, so 0x400000 gives 0x1008000,
// and the six digits shown lose the leading 1.
TEST(PcTextToSnes, GivesTheHighBankAddress) {
    const PcTextCase cases[] = {
        {"000000", 0x808000, "808000"}, {"007FFF", 0x80FFFF, "80FFFF"},  {"008000", 0x818000, "818000"},
        {"00C000", 0x81C000, "81C000"}, {"010000", 0x828000, "828000"},  {"3FFFFF", 0xFFFFFF, "FFFFFF"},
        {"078000", 0x8F8000, "8F8000"}, {"400000", 0x1008000, "008000"}, {"7FFFFF", 0x17FFFFF, "7FFFFF"},
    };
    for (const PcTextCase& c : cases) {
        SCOPED_TRACE(c.text);
        const uint32_t snes = PcTextToSnes(c.text);
        EXPECT_EQ(snes, c.snes);
        EXPECT_EQ(HexPad(snes, 6), c.shown);
        EXPECT_EQ(PcToSnes(HexValue(c.text)), c.snes);
    }
}

TEST(PcTextToSnes, ShownAddressMapsBackToTheOffset) {
    // The offsets sit on both sides of a bank end and of the 0x400000 limit, where an error of one
    // would show.
    for (int64_t pc : {0x0, 0x7FFF, 0x8000, 0x79234, 0x3FFFFF, 0x400000, 0x5F8000, 0x7FFFFF}) {
        SCOPED_TRACE(HexPad(pc, 6));
        // Six digits drop the carry out of the bank, so the upper half is shown with banks below
        // 0x80. Only the ExLoROM flag brings the missing 0x400000 back: 008000 returns to
        // 0x400000.
        const bool exLoRom = pc >= 0x400000;
        const uint32_t shown = HexValue(HexPad(PcToSnes(pc), 6));
        EXPECT_EQ(SnesLongToPc(shown, exLoRom), pc);
        // The flag can stay true for every offset here, because those in the lower half are shown
        // with banks from 0x80 up, which ignore it.
        EXPECT_EQ(SnesTextToPc(HexPad(PcToSnes(pc), 6), true), pc);
    }
}

// ---------------------------------------------------------------- the ExLoROM test

class RomSizeTest : public ::testing::Test {
  protected:
    // Every call rewrites the same rom.sfc, so a profile from an earlier call in the same test
    // then describes the new length.
    RomProfile ProfileOfSize(int64_t fileLength, int romBase) {
        const fs::path path = dir_ / "rom.sfc";
        { std::ofstream(path, std::ios::binary); }
        // The file must exist before it can be resized, and the block above has already closed the
        // stream. Only the length matters, so no content is written.
        fs::resize_file(path, static_cast<uintmax_t>(fileLength));
        RomProfile profile;
        profile.RomPath = path.string();
        profile.RomBase = romBase;
        return profile;
    }
    TempFolder dir_;
};

TEST_F(RomSizeTest, ExLoRomStartsAboveFourMegabytesOfImage) {
    struct SizeCase {
        int64_t fileLength;
        int romBase;
        bool exLoRom;
    };
    // The image is the file less its RomBase - 1 leading bytes, and exactly 0x400000 is still
    // LoROM. A file of 0x400200 with base 513 holds 0x400000 of image, and one byte more tips it
    // over.
    const SizeCase cases[] = {
        {0x300000, 1, false},   {0x400000, 1, false},  {0x400001, 1, true},
        {0x400200, 513, false}, {0x400201, 513, true}, {0x800000, 1, true},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(HexPad(c.fileLength, 6) + " base " + std::to_string(c.romBase));
        const RomProfile profile = ProfileOfSize(c.fileLength, c.romBase);
        std::string error;
        EXPECT_EQ(IsExLoRom(profile, &error), c.exLoRom);
        EXPECT_EQ(error, "");
        EXPECT_EQ(SnesToPc(0x8000, 0x00, profile), c.exLoRom ? 0x400000 : 0);
    }
}

TEST_F(RomSizeTest, LengthIsReadAgainOnEveryCall) {
    const RomProfile profile = ProfileOfSize(0x400000, 1);
    // With 4 MB of image the text is a plain offset. After the resize the same unchanged profile
    // reads it as bank 0x40, so a remembered length would give the old answer.
    EXPECT_EQ(SnesTextToPc("408000", profile), 0x408000);
    fs::resize_file(profile.RomPath, 0x800000); // the ROM tools expanded it
    EXPECT_EQ(SnesTextToPc("408000", profile), 0x600000);
    const uint8_t pointer[3] = {0x00, 0x80, 0x00};
    EXPECT_EQ(SnesPointerToPc(pointer, profile), 0x400000);
}

TEST_F(RomSizeTest, UnreadableRomCountsAsLoRomAndSaysWhy) {
    RomProfile missing;
    missing.RomPath = (dir_ / "missing.sfc").string();
    std::string error;
    EXPECT_FALSE(IsExLoRom(missing, &error));
    EXPECT_NE(error.find("missing.sfc"), std::string::npos) << error;
    // Address conversion still returns an offset when the ROM cannot be read, using the LoROM
    // layout.
    EXPECT_EQ(SnesToPc(0x8000, 0x00, missing), 0);

    RomProfile none;
    // Cleared so that the message checked next cannot be the one left by the missing file.
    error.clear();
    EXPECT_FALSE(IsExLoRom(none, &error));
    EXPECT_FALSE(error.empty());

    // 100 bytes are fewer than the 512 ahead of the image, so there is no size to give, rather
    // than a negative or wrapped one.
    const RomProfile shorterThanHeader = ProfileOfSize(100, 513);
    EXPECT_EQ(RomImageSize(shorterThanHeader, &error), std::nullopt);
    EXPECT_FALSE(error.empty());
}

// ---------------------------------------------------------------- hex text

TEST(HexValue, ReadsUpToEightLeadingHexDigits) {
    // Reading stops at the first character that is no hex digit, so "12G4" gives 0x12 and a
    // leading blank or dollar gives 0. A ninth digit is ignored instead of overflowing the 32
    // bits.
    const std::pair<const char*, uint32_t> cases[] = {
        {"", 0},
        {"0", 0},
        {"FF", 0xFF},
        {"ff", 0xFF},
        {"8F8000", 0x8F8000},
        {"12G4", 0x12},
        {"xyz", 0},
        {"$12", 0},
        {"FFFFFFFF", 0xFFFFFFFF},
        {"123456789", 0x12345678},
        {" 12", 0},
        {"7fFf", 0x7FFF},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(HexValue(text), value) << '"' << text << '"';
}

TEST(HexValue, FourDigitsReadAsSignedWordMakeHighPointersNegative) {
    // 0x8000 is 32768, and as a signed 16-bit word 32768 - 65536 = -32768.
    EXPECT_EQ(HexWordValue("8000"), -32768);
    EXPECT_EQ(HexWordValue("FFFF"), -1);
    EXPECT_EQ(HexWordValue("7FFF"), 0x7FFF);
    EXPECT_EQ(HexWordValue(""), 0);
}

// The width is exact: digits are cut from the left, so 256 at width 2 gives "00". A negative value
// is written at the width of its own type and then padded with zeros, not with F: an int16_t of -1
// at width 6 is "00FFFF".
TEST(HexPad, CutsOrPadsToTheWidth) {
    EXPECT_EQ(HexPad(255, 2), "FF");
    EXPECT_EQ(HexPad(256, 2), "00");
    EXPECT_EQ(HexPad(int16_t{-1}, 4), "FFFF");
    EXPECT_EQ(HexPad(int16_t{-1}, 6), "00FFFF");
    EXPECT_EQ(HexPad(5, 6), "000005");
    EXPECT_EQ(HexPad(int32_t{-1}, 8), "FFFFFFFF");
    EXPECT_EQ(HexPad(int32_t{-1}, 10), "00FFFFFFFF");
    EXPECT_EQ(HexPad(uint8_t{0xAB}, 1), "B");
    EXPECT_EQ(HexPad(0x1008000, 6), "008000");
    EXPECT_EQ(HexPad(0xABCDEF, 6), "ABCDEF");
    EXPECT_EQ(HexPad(0, 0), "");
}

TEST(Hex6, SixDigitsPlainAndAfterTheDollar) {
    struct Case {
        int64_t value;
        const char* plain;
    };
    // Offsets of the ExLoROM half (and above) keep their low six digits.
    const Case cases[] = {{0, "000000"}, {0x7E0, "0007E0"}, {0x1F3A0F, "1F3A0F"}, {0x1008000, "008000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(Hex6(c.value), c.plain);
        EXPECT_EQ(DollarHex6(c.value), std::string("$") + c.plain);
    }
}

// ---------------------------------------------------------------- keystroke filter

struct KeyCase {
    int key;
    bool digitsOnly;
    bool allowSpace;
    // One more character to let through, or 0 for none.
    int extraChar;
    // The key after filtering, where 0 means the keystroke is swallowed.
    int result;
};

// Letters a to f come out in upper case, and digitsOnly refuses them. Codes 8 and 13 and the
// period pass with no extra asked for. The extra character passes unchanged, so 'x' stays in lower
// case.
TEST(FilterHexKeyPress, KeepsHexDigitsAndTheCallersExtras) {
    const KeyCase cases[] = {
        {'a', false, false, 0, 'A'},  {'f', false, false, 0, 'F'}, {'g', false, false, 0, 0},
        {'A', false, false, 0, 'A'},  {'G', false, false, 0, 0},   {'7', false, false, 0, '7'},
        {'.', false, false, 0, '.'},  {' ', false, false, 0, 0},   {' ', false, true, 0, ' '},
        {8, false, false, 0, 8},      {13, false, false, 0, 13},   {'-', false, false, '-', '-'},
        {'$', false, false, 0, 0},    {'A', true, false, 0, 0},    {'a', true, false, 0, 0},
        {'7', true, false, 0, '7'},   {'.', true, false, 0, '.'},  {' ', true, true, 0, ' '},
        {'x', true, false, 'x', 'x'}, {8, true, false, 0, 8},
    };
    for (const KeyCase& c : cases) {
        // The filter changes its argument in place, so each case works on a copy.
        int key = c.key;
        FilterHexKeyPress(key, c.digitsOnly, c.allowSpace, c.extraChar);
        EXPECT_EQ(key, c.result) << "key " << c.key << " digitsOnly " << c.digitsOnly << " allowSpace "
                                 << c.allowSpace << " extra " << c.extraChar;
    }
}

} // namespace
