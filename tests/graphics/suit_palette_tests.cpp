// Palettes read and written in place: the layout with its gaps, bit 15 of each word, words past
// the image, and the preset list file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "graphics/palette_document.h"
#include "graphics/suit_palettes.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_palettes.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// kDefault and kHeat pick a row of SuitPaletteTable; kThermal picks a suit's address within that
// row.
constexpr int kDefault = 0;
constexpr int kHeat = 3;
constexpr int kThermal = 1;

// Writes a sample image to a temporary folder and reads its palettes back through the profile. The
// image object stays in rom_, so tests can take expected words from it rather than from the code
// under test.
class SuitPalettes : public ::testing::Test {
  protected:
    // The change runs after the sample palettes are added, so it can overwrite them. A failed
    // ASSERT_TRUE leaves only this helper, not the calling test, and profile_ is then not set.
    void Write(const std::function<void(SampleRom&)>& change = {}) {
        rom_ = std::make_unique<SampleRom>();
        AddSampleSuitPalettes(*rom_);
        if (change) change(*rom_);
        path_ = folder_ / "suits.sfc";
        ASSERT_TRUE(rom_->WriteFile(path_));
        profile_ = ProfileOfWrittenRom(*rom_, path_);
    }
    // Opens the image anew on each call and dereferences the result at once, so Write must have
    // succeeded before.
    RomReader Reader() const { return *RomReader::Open(profile_); }
    // Suit palettes have 16 colours a line; address, last index and gap come from the table.
    PaletteLayout SuitLayout(int suit, int condition) const {
        const SuitCondition& c = SuitPaletteTable()[static_cast<size_t>(condition)];
        return {c.Address[static_cast<size_t>(suit)], c.LastColorIndex, 16, c.LineGap};
    }
    // The last index is inclusive: 255 reads 256 colours.
    std::vector<uint32_t> ReadAll(const PaletteLayout& layout) const {
        return ReadPaletteColours(Reader(), layout, 0, layout.LastColorIndex).Colours;
    }

    TempFolder folder_;
    std::unique_ptr<SampleRom> rom_;
    fs::path path_;
    RomProfile profile_;
};

TEST_F(SuitPalettes, ColoursAreReadLineByLineOverTheGaps) {
    Write();
    const PaletteLayout heat = SuitLayout(kThermal, kHeat);
    EXPECT_EQ(heat.Address, 0x06E692);
    EXPECT_EQ(PaletteColourOffset(heat, 16 * 5), 0x06E692 + 34 * 5);
    EXPECT_EQ(PaletteColourOffset(heat, 16 * 5 + 15), 0x06E692 + 34 * 5 + 30);
    const std::vector<uint32_t> colours = ReadAll(heat);
    ASSERT_EQ(colours.size(), 256u);
    for (const int i : {0, 15, 16, 100, 255})
        EXPECT_EQ(colours[static_cast<size_t>(i)], ShownColourOfWord(SampleSuitWord(kThermal, kHeat, i)))
            << i;
    // "Default" of "Tavra": $0D9400-$0D941F.
    const std::vector<uint32_t> tavra = ReadAll(SuitLayout(0, kDefault));
    ASSERT_EQ(tavra.size(), 16u);
    // Colour 15 is the word 30 bytes after $0D9400.
    EXPECT_EQ(tavra[15], ShownColourOfWord(rom_->Word(0x0D941E)));
}

TEST_F(SuitPalettes, ShownColoursAreFiveBitChannelsTimesEight) {
    EXPECT_EQ(ShownColourOfWord(0x801F), 0x0000F8u); // red 31, bit 15 ignored
    EXPECT_EQ(ShownColourOfWord(0x03E0), 0x00F800u);
    EXPECT_EQ(ShownColourOfWord(0x7C00), 0xF80000u);
    // The way back leaves bit 15 clear, so a caller that must keep the bit has to merge it from
    // the old word.
    EXPECT_EQ(WordOfShownColour(0xFFFFFF), 0x7FFF);
    EXPECT_EQ(WordOfShownColour(0x070707), 0x0000); // remainders dropped
}

// The Palette Editor's document on a layout with gaps: an edit of every colour writes exactly their
// words, each keeping bit 15 as read; no gap byte is touched.
TEST_F(SuitPalettes, AnEditWritesOnlyItsWordsKeepingBit15AndTheGapBytes) {
    Write();
    const PaletteLayout heat = SuitLayout(kThermal, kHeat);
    PaletteDocument document;
    // The layout is set first because it tells Reload which words to read.
    document.SetLayout(heat);
    ASSERT_TRUE(document.Reload(profile_));
    for (int i = 0; i < document.ColourCount(); ++i)
        document.SetColour(i, 0xF8F8F8); // white everywhere
    // Taken before the save: the old file with just the palette words replaced is what the save
    // must produce, so a stray write anywhere in the image fails the comparison.
    std::vector<uint8_t> expected = ReadFile(path_);
    for (int i = 0; i < 256; ++i) {
        const int64_t pc = PaletteColourOffset(heat, i);
        const uint16_t old = rom_->Word(pc);
        // White is 0x7FFF; a word that had bit 15 set becomes 0xFFFF instead. The low byte is
        // stored first.
        const uint16_t word = static_cast<uint16_t>(0x7FFF | (old & 0x8000));
        expected[static_cast<size_t>(pc)] = static_cast<uint8_t>(word & 0xFF);
        expected[static_cast<size_t>(pc + 1)] = static_cast<uint8_t>(word >> 8);
    }
    ASSERT_EQ(document.Save(profile_, {}).Outcome, DocumentSaveOutcome::Written);
    const std::vector<uint8_t> after = ReadFile(path_);
    EXPECT_EQ(after, expected);
    // Gap bytes after line 0 and line 15 are as the builder left them; bit 15 of colour 3 set.
    EXPECT_EQ(after[0x06E692 + 32], SampleHeatGapByte(kThermal, 0, 0));
    EXPECT_EQ(after[0x06E692 + 34 * 15 + 33], SampleHeatGapByte(kThermal, 15, 1));
    // The high byte shows the kept bit: 0xFF where it was set, 0x7F where it was clear.
    EXPECT_EQ(after[static_cast<size_t>(PaletteColourOffset(heat, 3)) + 1], 0xFF);
    EXPECT_EQ(after[static_cast<size_t>(PaletteColourOffset(heat, 2)) + 1], 0x7F);
}

// Words past the image read black and are no edit; the user's colour there is refused with the
// reason, and nothing of the palette is written.
TEST_F(SuitPalettes, WordsPastTheImageReadBlackAndRefuseTheSave) {
    Write();
    const int64_t size = rom_->Size();
    // Four colours need 8 bytes but only 4 are left, so colours 0 and 1 lie inside the image and 2
    // and 3 past its end.
    const PaletteLayout layout{size - 4, 3, 16, 0};
    const PaletteColoursRead read = ReadPaletteColours(Reader(), layout, 0, 3);
    EXPECT_EQ(read.PastImage, 2);
    EXPECT_EQ(read.Colours[2], 0u);
    PaletteDocument document;
    document.SetLayout(layout);
    ASSERT_TRUE(document.Reload(profile_));
    EXPECT_FALSE(document.Modified());
    const std::vector<uint8_t> before = ReadFile(path_);
    // Colours 0 and 1 could be written, yet the save is all or nothing: the two that do not fit
    // hold back the others as well.
    for (int i = 0; i < 4; ++i)
        document.SetColour(i, 0xF8F8F8);
    const DocumentSaveResult result = document.Save(profile_, {});
    EXPECT_FALSE(result.Wrote());
    EXPECT_NE(result.Message.find("lies past the end of the image"), std::string::npos) << result.Message;
    EXPECT_EQ(ReadFile(path_), before);
}

// --- palette_entries.txt

class PaletteEntries : public ::testing::Test {
  protected:
    PaletteEntriesRead ReadText(const std::string& text) {
        const fs::path path = folder_ / "palette_entries.txt";
        // Binary mode keeps the "\r\n" of the test texts as given. The temporary stream closes at
        // the end of the statement, so the text is on disk before it is read.
        std::ofstream(path, std::ios::binary) << text;
        return ReadPaletteEntries(path.string());
    }
    TempFolder folder_;
};

TEST_F(PaletteEntries, BothSeparatorFormsAndTheLineSizeRule) {
    // Text outside an entry is skipped, and a second entry may follow on the same line. The
    // separator can be a comma, blank, semicolon or even "x", because fields are taken by their
    // width: six digits, then three times two.
    const PaletteEntriesRead read =
        ReadText("a comment\r\n'One',0D9400,0F,00,02\r\n'Two' 0D9400 0F 00 02\r\n"
                 "'Wide',9B9820,3F,11,00 'Four';868000;3F;04;00\r\n'Bad'x123456xFFxZZx01");
    ASSERT_EQ(read.Entries.size(), 5u);
    const PaletteListEntry& one = read.Entries[0];
    const PaletteListEntry& two = read.Entries[1];
    EXPECT_EQ(one.Name, "One");
    EXPECT_EQ(two.Name, "Two");
    for (const auto& e : {one, two}) {
        EXPECT_EQ(e.AddressText, "0D9400");
        EXPECT_EQ(e.LastIndexText, "0F");
        // A line size of 00 is replaced by 10, which is hexadecimal for 16 colours.
        EXPECT_EQ(e.LineSizeText, "10");
        EXPECT_EQ(e.GapText, "02");
    }
    // 3F and 11 are hexadecimal too: 0x11 is 17, one more than a line may hold, so the size falls
    // back to 16.
    EXPECT_EQ(read.Entries[2].LineSizeText, "10"); // 11 is above 16
    EXPECT_EQ(read.Entries[3].LineSizeText, "04");
    EXPECT_EQ(read.Entries[3].AddressText, "868000");
    EXPECT_EQ(read.Entries[4].LineSizeText, "10"); // not hex
    EXPECT_EQ(read.Entries[4].LastIndexText, "FF");
    EXPECT_TRUE(read.LogLines.empty());
}

TEST_F(PaletteEntries, AnEntryCutShortByTheEndOfTheFileIsDropped) {
    // The cuts fall inside the name, right after it, inside the address and one digit before the
    // end of the gap. The complete entry ahead of them must survive each time.
    for (const std::string tail : {"'Cut", "'Cut'", "'Cut',0D94", "'Cut',0D9400,0F,10,0"}) {
        const PaletteEntriesRead read = ReadText("'Whole',0D9400,0F,10,00\r\n" + tail);
        ASSERT_EQ(read.Entries.size(), 1u) << tail;
        EXPECT_EQ(read.Entries[0].Name, "Whole");
    }
    // The last field may end the file.
    EXPECT_EQ(ReadText("'End',0D9400,0F,10,00").Entries.size(), 1u);
}

TEST_F(PaletteEntries, AMissingFileIsCreatedEmpty) {
    const fs::path path = folder_ / "palette_entries.txt";
    const PaletteEntriesRead read = ReadPaletteEntries(path.string());
    EXPECT_TRUE(read.Entries.empty());
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(PaletteEntries, MoreThan255EntriesKeep255WithOneLogLine) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "'P" + std::to_string(i) + "',0D9400,0F,10,00\r\n";
    const PaletteEntriesRead read = ReadText(text);
    // The first 255 entries are kept, P0 to P254; the 45 dropped ones share a single log line.
    ASSERT_EQ(read.Entries.size(), 255u);
    EXPECT_EQ(read.Entries.back().Name, "P254");
    EXPECT_EQ(read.LogLines.size(), 1u);
}

} // namespace
