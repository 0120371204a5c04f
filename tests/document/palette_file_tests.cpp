// Palette files in their three forms: writer and reader round trips, the form by extension and
// the refusal of short files.
#include <fstream>
#include <gtest/gtest.h>

#include "document/palette_file.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Each channel follows the index in its own way, so a swapped channel or a shifted record shows up
// in a comparison. Record 40 is 40, 215, 24, the last being 280 cut to a byte. From record 256 on
// the colours repeat.
std::vector<PaletteRgb> Ramp(int count) {
    std::vector<PaletteRgb> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back(
            {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
    return colours;
}

struct FormCase {
    PaletteFileForm Form;
    // The extension matters: the round trip reads the file back by path alone, so the form has to
    // be found from this name.
    const char* Name;
    size_t Size; // of 256 records
    std::vector<uint8_t> Header;
};

class PaletteFileForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(PaletteFileForms, RoundTripsByteForByte) {
    const FormCase& c = GetParam();
    TempFolder folder;
    const fs::path path = folder / c.Name;
    const std::vector<PaletteRgb> colours = Ramp(256);
    ASSERT_TRUE(WritePaletteFile(path, c.Form, colours));
    const std::vector<uint8_t> bytes = ReadFile(path);
    // Asserted before the header is compared, because std::equal walks the whole expected header
    // and would run past the end of a shorter file.
    ASSERT_EQ(bytes.size(), c.Size);
    EXPECT_TRUE(std::equal(c.Header.begin(), c.Header.end(), bytes.begin()));
    const PaletteFileRead read = ReadPaletteFile(path, std::nullopt);
    ASSERT_TRUE(read.Ok()) << read.Error;
    EXPECT_EQ(read.Colours, colours);
    // Written again from what was read: the same bytes.
    EXPECT_EQ(EncodePaletteFile(c.Form, read.Colours), bytes);
}

// 256 records of three bytes are 768; the Tpl header adds 4 and the Fpl header 7, and Pal has
// none. The upper-case x.FPL also puts the extension's case through the reader.
INSTANTIATE_TEST_SUITE_P(
    AllForms, PaletteFileForms,
    ::testing::Values(FormCase{PaletteFileForm::Tpl, "x.tpl", 772, {0x54, 0x50, 0x4C, 0x00}},
                      FormCase{
                          PaletteFileForm::Fpl, "x.FPL", 775, {0x06, 0x46, 0x54, 0x50, 0x31, 0x2E, 0x30}},
                      FormCase{PaletteFileForm::Pal, "x.pal", 768, {}}));

TEST(PaletteFile, FormsAndExtensions) {
    EXPECT_EQ(PaletteFormOfPath("a/b/x.tpl"), PaletteFileForm::Tpl);
    EXPECT_EQ(PaletteFormOfPath("x.Tpl"), PaletteFileForm::Tpl);
    EXPECT_EQ(PaletteFormOfPath("x.fpl"), PaletteFileForm::Fpl);
    EXPECT_EQ(PaletteFormOfPath("x.bin"), PaletteFileForm::Pal);
    EXPECT_EQ(PaletteFormOfPath("noextension"), PaletteFileForm::Pal);
    EXPECT_EQ(PaletteFormOfMenuItem(0), PaletteFileForm::Tpl);
    EXPECT_EQ(PaletteFormOfMenuItem(1), PaletteFileForm::Fpl);
    EXPECT_EQ(PaletteFormOfMenuItem(2), PaletteFileForm::Pal);
    EXPECT_EQ(PaletteFormOfMenuItem(-1), PaletteFileForm::None);
    EXPECT_EQ(PaletteFileExtension(PaletteFileForm::None), "");
    EXPECT_TRUE(PaletteFileHeader(PaletteFileForm::None).empty());
}

TEST(PaletteFile, OtherExtensionIsReadWithoutHeader) {
    TempFolder folder;
    // TPL bytes under another name: the header is taken as the first colour records.
    WriteFileBytes(folder / "x.dat", {0x54, 0x50, 0x4C, 1, 2, 3});
    const PaletteFileRead read = ReadPaletteFile(folder / "x.dat", std::nullopt);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.Colours, (std::vector<PaletteRgb>{{0x54, 0x50, 0x4C}, {1, 2, 3}}));
}

TEST(PaletteFile, TplHeaderBytesAreSkippedUnchecked) {
    TempFolder folder;
    // Four bytes that are not the Tpl header, in the place where it belongs.
    std::vector<uint8_t> bytes = {9, 9, 9, 9};
    for (int i = 0; i < 16; ++i)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(i), 0, 255});
    WriteFileBytes(folder / "odd.TPL", bytes);
    const PaletteFileRead read = ReadPaletteFile(folder / "odd.TPL", 16);
    ASSERT_TRUE(read.Ok());
    ASSERT_EQ(read.Colours.size(), 16u);
    // Record 5 starts at byte 4 + 5 * 3 = 19. Had the four bytes been taken as colours, it would
    // start at byte 15 and read 255, 4, 0.
    EXPECT_EQ(read.Colours[5], (PaletteRgb{5, 0, 255}));
}

TEST(PaletteFile, ShortFilesAreRefused) {
    TempFolder folder;
    WriteFileBytes(folder / "short.pal", std::vector<uint8_t>(40, 7));
    // Sixteen records need 48 bytes and the file has 40. A fixed count is all or nothing, so no
    // part of the colours comes back.
    const PaletteFileRead fixed = ReadPaletteFile(folder / "short.pal", 16);
    EXPECT_FALSE(fixed.Ok());
    EXPECT_TRUE(fixed.Colours.empty());
    // Without a fixed count the 13 whole records are taken, the last byte dropped.
    EXPECT_EQ(ReadPaletteFile(folder / "short.pal", std::nullopt).Colours.size(), 13u);
    // After the four header bytes two are left, less than one record. A read that finds no whole
    // record fails even without a fixed count.
    WriteFileBytes(folder / "empty.tpl", {0x54, 0x50, 0x4C, 0x00, 1, 2});
    EXPECT_FALSE(ReadPaletteFile(folder / "empty.tpl", std::nullopt).Ok());
    EXPECT_FALSE(ReadPaletteFile(folder / "missing.pal", std::nullopt).Ok());
}

TEST(PaletteFile, AtMost256RecordsAreRead) {
    TempFolder folder;
    // All 300 colours are handed to the writer, which reports success; the limit is checked on
    // what the reader returns.
    ASSERT_TRUE(WritePaletteFile(folder / "big.pal", PaletteFileForm::Pal, Ramp(300)));
    EXPECT_EQ(ReadPaletteFile(folder / "big.pal", std::nullopt).Colours.size(), 256u);
}

} // namespace
