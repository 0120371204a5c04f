// The block defaults file as the tile table reads and writes it, and its dialog "Tile Table
// Defaults".
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <vector>

#include "leveleditor/TileTableVal.h"
#include "platform/bitmap32.h"
#include "room/default_block_types.h"
#include "support/gif_writer.h"
#include "support/sample_val.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"

namespace fs = std::filesystem;

namespace {

// Fills a buffer with a repeatable, mostly non-zero pattern, so that lost, shifted or zeroed bytes
// show up in a comparison. The cast keeps the low 8 bits: i = 20 gives 267, stored as 11.
std::vector<uint8_t> Sequence(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + 7);
    return bytes;
}

class ValFile : public ::testing::Test {
  protected:
    // Only names the file. Each test decides whether it exists, and in what state, before the
    // table functions see it.
    fs::path File() const { return folder_ / "00.val"; }
    TempFolder folder_;
};

// --- reading and completing

TEST_F(ValFile, AMissingFileIsCreatedAsFourThousandNinetySixZeros) {
    // Reading has a side effect here: the missing file is also created on disk, which the last
    // check confirms separately from the returned bytes.
    const TileTableDefaultsRead read = ReadTileTableDefaults(File());
    EXPECT_EQ(read.Problem, "");
    EXPECT_EQ(read.Bytes, TileTableDefaultsBytes{});
    EXPECT_EQ(sample_val::Read(File()), std::vector<uint8_t>(4096, 0));
}

// A file shorter than 4096 bytes has its bytes 0-2047 (0 past its end) written again at
// 2048-4095, over whatever it held there.
TEST_F(ValFile, AShortFileIsCompletedFromItsFirstHalf) {
    // The sizes cover an empty file, a start inside the first half, exactly the first half, a
    // partly filled second half, and a file one byte short of complete.
    for (size_t size : {size_t{0}, size_t{1}, size_t{100}, size_t{2048}, size_t{3000}, size_t{4095}}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> original = Sequence(size);
        // The read of the previous pass left 4096 bytes on disk, so the file has to be set back to
        // its short length every time.
        sample_val::Write(File(), original);

        // Builds the expected table in the order the completion works: zeros, then the original
        // bytes, then the first half over the second. With size 100, bytes 0-99 and 2048-2147 hold
        // the pattern and the rest is 0. With size 3000, bytes 3000-4095 come from 952-2047.
        std::vector<uint8_t> expected(4096, 0);
        std::copy(original.begin(), original.end(), expected.begin());
        std::copy_n(expected.begin(), 2048, expected.begin() + 2048);

        const TileTableDefaultsRead read = ReadTileTableDefaults(File());
        EXPECT_EQ(read.Problem, "");
        EXPECT_EQ(std::vector<uint8_t>(read.Bytes.begin(), read.Bytes.end()), expected);
        EXPECT_EQ(sample_val::Read(File()), expected);
    }
}

TEST_F(ValFile, AWholeOrLongerFileIsReadAsItIs) {
    // 4096 is the smallest size that is not completed. With 5000 the read returns the first 4096
    // bytes and must leave the other 904 in the file.
    for (size_t size : {size_t{4096}, size_t{5000}}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> original = Sequence(size);
        sample_val::Write(File(), original);
        const TileTableDefaultsRead read = ReadTileTableDefaults(File());
        EXPECT_EQ(read.Problem, "");
        // The range is bounded by the 4096 bytes read, so the tail of a 5000-byte original takes
        // no part in this comparison; the next check covers it on disk.
        EXPECT_TRUE(std::equal(read.Bytes.begin(), read.Bytes.end(), original.begin()));
        EXPECT_EQ(sample_val::Read(File()), original);
    }
}

TEST_F(ValFile, AFileThatCannotBeReadOrCreatedReadsAsZerosWithAProblem) {
    fs::create_directory(File()); // a folder where the file should be
    const fs::path unmade = folder_ / "no such folder" / "00.val";
    // Two ways to fail: the path exists but cannot be opened as a file, and the path cannot be
    // created because its parent folder is missing. Both must name the path in the problem and
    // fall back to zeros.
    for (const fs::path& file : {File(), unmade}) {
        SCOPED_TRACE(file.string());
        const TileTableDefaultsRead read = ReadTileTableDefaults(file);
        EXPECT_NE(read.Problem, "");
        EXPECT_NE(read.Problem.find(file.string()), std::string::npos);
        EXPECT_EQ(read.Bytes, TileTableDefaultsBytes{});
    }
    // A failed read must not leave anything behind, so the missing parent folder is not made on
    // the way.
    EXPECT_FALSE(fs::exists(unmade));
}

// --- the brush word and the cells

TEST(TileTableBrushWord, HoldsTheBlockNoFlipsAndTheTypesLowFourBits) {
    struct Case {
        int Block;
        uint8_t TypeByte;
        uint16_t Word;
    };
    // The word is the low 4 bits of the type in bits 12-15 and the block in bits 0-9, with bits 10
    // and 11 clear. Block 700 is 0x2BC, so type 8 gives 0x82BC, and type 0x18 gives the same
    // because its high 4 bits are dropped. Likewise 0xF1 counts as type 1, which makes block 256
    // into 0x1100.
    const Case cases[] = {
        {700, 8, 0x82BC},   {700, 0x18, 0x82BC}, {0, 0, 0x0000},
        {1023, 15, 0xF3FF}, {256, 0xF1, 0x1100}, {0x123, 0x0C, 0xC123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Block);
        EXPECT_EQ(TileTableBrushWord(c.Block, c.TypeByte).Word, c.Word);
    }
}

TEST(GetTileTableDefaults, TakesThePairOfTheButtonForTheBlockAtColumnAndRow) {
    TileTableDefaultsBytes table{};
    const std::vector<uint8_t> sample = sample_val::Bytes();
    std::copy(sample.begin(), sample.end(), table.begin());

    struct Case {
        int Button, Column, Row;
        int Block;
    };
    // The block is row * 32 + column, so column 28, row 21 gives 672 + 28 = 700. Positions outside
    // the 32 x 32 table are clamped to its edge: (-3, -1) becomes (0, 0), and (40, 2) becomes (31,
    // 2), which is 64 + 31 = 95.
    const Case cases[] = {
        {kDefaultsLeftButton, 10, 0, 10},   {kDefaultsRightButton, 10, 0, 10},
        {kDefaultsLeftButton, 28, 21, 700}, {kDefaultsRightButton, 31, 31, 1023},
        {kDefaultsLeftButton, -3, -1, 0},   {kDefaultsRightButton, 40, 2, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Block);
        const bool right = c.Button == kDefaultsRightButton;
        const uint8_t type = right ? sample_val::RightType(c.Block) : sample_val::LeftType(c.Block);
        const uint8_t bts = right ? sample_val::RightBts(c.Block) : sample_val::LeftBts(c.Block);
        const TileTableCellDefaults cell = GetTileTableDefaults(c.Button, c.Column, c.Row, table);
        EXPECT_EQ(cell.Tile.Word, TileTableBrushWord(c.Block, type).Word);
        EXPECT_EQ(cell.Bts, bts);
    }
}

// --- saving one block

TEST_F(ValFile, SavingABlockChangesExactlyItsFourBytes) {
    const std::vector<uint8_t> before = sample_val::Bytes();
    sample_val::Write(File(), before);
    ASSERT_EQ(SaveTileTableBlockDefaults(File(), 0x123, {{9, 0x44}, {12, 0x0A}}), "");

    std::vector<uint8_t> expected = before;
    // The four values of a block lie 0x400 bytes apart, in the order left type, left BTS, right
    // type, right BTS. For block 0x123 that makes 0x123, 0x523, 0x923 and 0xD23.
    expected[0x123] = 9;
    expected[0x523] = 0x44;
    expected[0x923] = 12;
    expected[0xD23] = 0x0A;
    EXPECT_EQ(sample_val::Read(File()), expected);
}

// Saving does not complete a short file: it grows only as far as its last written byte.
TEST_F(ValFile, SavingIntoAShortOrMissingFileGrowsItWithZerosWithoutCompletingIt) {
    for (size_t size : {size_t{0}, size_t{100}, size_t{2048}}) {
        SCOPED_TRACE(size);
        // Without the removal, the 3078 bytes saved by the previous pass would still be there, and
        // the growth could not be measured.
        fs::remove(File());
        const std::vector<uint8_t> original = Sequence(size);
        // Size 0 stands for a missing file here, so nothing is written and the save has to create
        // it.
        if (size > 0) sample_val::Write(File(), original);
        ASSERT_EQ(SaveTileTableBlockDefaults(File(), 5, {{1, 2}, {3, 4}}), "");

        // The last byte written is the right BTS of block 5 at offset 3077, so the file ends up
        // 3078 bytes long, not 4096. Gaps between the old end and the written bytes read as 0.
        std::vector<uint8_t> expected(3072 + 5 + 1, 0);
        // The original goes in before the four saved values because it can cover their offsets: 5
        // in both non-empty cases, and 1029 as well when the size is 2048.
        std::copy(original.begin(), original.end(), expected.begin());
        expected[5] = 1;
        expected[1024 + 5] = 2;
        expected[2048 + 5] = 3;
        expected[3072 + 5] = 4;
        EXPECT_EQ(sample_val::Read(File()), expected);
    }
}

TEST_F(ValFile, SavingRefusesABlockOutsideTheTableAndAFileThatCannotBeWritten) {
    sample_val::Write(File(), sample_val::Bytes());
    // Valid blocks are 0-1023. The limit matters because the four arrays adjoin: an unchecked
    // block 1024 would write its left type at offset 1024, which is the left BTS of block 0.
    EXPECT_NE(SaveTileTableBlockDefaults(File(), 1024, {}), "");
    EXPECT_NE(SaveTileTableBlockDefaults(File(), -1, {}), "");
    EXPECT_EQ(sample_val::Read(File()), sample_val::Bytes());
    // Block 0 is valid, so this refusal can come only from the path, whose parent folder does not
    // exist.
    EXPECT_NE(SaveTileTableBlockDefaults(folder_ / "missing" / "00.val", 0, {}), "");
}

// --- the dialog

class DefaultsDialog : public WindowTest {
  protected:
    fs::path File() const { return app_.FilePath("Menus/00.val"); }
    void WriteSample() { sample_val::Write(File(), sample_val::Bytes()); }

    TempAppFolder app_;
};

TEST_F(DefaultsDialog, ShowsBothPairsOfItsBlock) {
    WriteSample();
    const int block = 0x123;
    TileTableVal dialog(File(), block, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Tile Table Defaults");
    EXPECT_EQ(dialog.LoadProblem(), "");
    // In each control array of the dialog, index 0 belongs to the left click and index 1 to the
    // right click.
    EXPECT_EQ(dialog.DescLabel[0]->text(), "Left Click");
    EXPECT_EQ(dialog.DescLabel[1]->text(), "Right Click");
    EXPECT_EQ(dialog.VScroll1[0]->value(), sample_val::LeftType(block)); // 3
    EXPECT_EQ(dialog.PatternText[0]->text(), "Treadmill");
    EXPECT_EQ(dialog.VScroll1[1]->value(), sample_val::RightType(block)); // 8
    EXPECT_EQ(dialog.PatternText[1]->text(), "Solid");
    EXPECT_EQ(dialog.BTS_List1[0]->text(),
              QString("%1").arg(sample_val::LeftBts(block), 2, 16, QChar('0')).toUpper());
    EXPECT_EQ(dialog.BTS_List1[1]->text(),
              QString("%1").arg(sample_val::RightBts(block), 2, 16, QChar('0')).toUpper());
    EXPECT_EQ(dialog.HexLabel[0]->text(), "BTS $");
}

// The picture of a type is Files/Images/<type>.gif when the installation has it.
TEST_F(DefaultsDialog, ShowsThePictureFileOfEachType) {
    // Indexed by type / 8 below, so type 0 takes the first colour and type 8 the second. Each
    // picture is one solid colour, so a single pixel is enough to tell them apart.
    const uint32_t colours[] = {0xFF204060, 0xFFC08000};
    for (int type : {0, 8})
        ASSERT_TRUE(WriteGif(app_.FilePath("Images/" + std::to_string(type) + ".gif"),
                             Bitmap32(4, 4, colours[type / 8])));
    WriteSample();
    TileTableVal dialog(File(), 0x120, nullptr); // left type 0, right type 5
    EXPECT_EQ(dialog.PatternText[0]->text(), "Air");
    EXPECT_EQ(dialog.PatternPreview[0]->pixmap().toImage().pixel(1, 1), colours[0]);
    // Moving the bar alone has to load the other picture; nothing is saved or reopened in between.
    dialog.VScroll1[0]->setValue(8);
    EXPECT_EQ(dialog.PatternPreview[0]->pixmap().toImage().pixel(1, 1), colours[1]);
    EXPECT_FALSE(dialog.PatternPreview[1]->pixmap().isNull()); // no 5.gif: the program's own picture
}

TEST_F(DefaultsDialog, WithoutAFileShowsAirAndZeroAndCreatesTheFile) {
    // The constructor does the reading, so merely opening the dialog creates the zero-filled file,
    // without a save.
    TileTableVal dialog(File(), 40, nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(dialog.VScroll1[i]->value(), 0);
        EXPECT_EQ(dialog.PatternText[i]->text(), "Air");
        EXPECT_EQ(dialog.BTS_List1[i]->text(), "00");
    }
    EXPECT_EQ(sample_val::Read(File()), std::vector<uint8_t>(4096, 0));
}

// The bars hold 0-15: a type byte above 15 shows by its low 4 bits, as the brush uses it.
TEST_F(DefaultsDialog, ATypeByteAboveFifteenShowsItsLowFourBits) {
    WriteSample();
    TileTableVal dialog(File(), sample_val::kOddTypeBlock, nullptr);
    EXPECT_EQ(dialog.VScroll1[0]->value(), 8);
    EXPECT_EQ(dialog.PatternText[0]->text(), "Solid");
}

TEST_F(DefaultsDialog, AnUnreadableFileShowsZerosAndSaysWhy) {
    fs::create_directory(File());
    TileTableVal dialog(File(), 3, nullptr);
    EXPECT_NE(dialog.LoadProblem(), "");
    EXPECT_EQ(dialog.PatternText[0]->text(), "Air");
    EXPECT_EQ(dialog.BTS_List1[1]->text(), "00");
}

TEST_F(DefaultsDialog, MovingABarShowsTheTypesName) {
    TileTableVal dialog(File(), 0, nullptr);
    // The bar starts at 0 because there was no file, so this is a real change of value. A Qt bar
    // signals only changes, and the name follows that signal.
    dialog.VScroll1[1]->setValue(14);
    EXPECT_EQ(dialog.PatternText[1]->text(), "Grapple");
    dialog.VScroll1[1]->setValue(2);
    EXPECT_EQ(dialog.PatternText[1]->text(), "Air (X-Ray)");
}

TEST_F(DefaultsDialog, SaveWritesTheEditedValuesIntoTheBlocksFourBytesOnly) {
    WriteSample();
    const std::vector<uint8_t> before = sample_val::Read(File());
    TileTableVal dialog(File(), 0x123, nullptr);
    dialog.VScroll1[0]->setValue(11);
    dialog.VScroll1[1]->setValue(1);
    // The box opens with two digits, which is all it can hold, so it must be emptied before a
    // typed key can get in.
    dialog.BTS_List1[0]->clear();
    QTest::keyClicks(dialog.BTS_List1[0], "a"); // typed lower case, shown and saved as hex A
    EXPECT_EQ(dialog.BTS_List1[0]->text(), "A");
    dialog.BTS_List1[1]->clear(); // an empty box saves 0
    QTest::mouseClick(dialog.SaveCancel[0], Qt::LeftButton);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    std::vector<uint8_t> expected = before;
    expected[0x123] = 11;
    expected[0x523] = 0x0A;
    expected[0x923] = 1;
    expected[0xD23] = 0;
    EXPECT_EQ(sample_val::Read(File()), expected);
}

// The edits live only in the controls until Save, so leaving through Cancel must keep the file
// byte for byte.
TEST_F(DefaultsDialog, CancelWritesNothingEvenAfterEdits) {
    WriteSample();
    TileTableVal dialog(File(), 0x123, nullptr);
    dialog.VScroll1[0]->setValue(15);
    dialog.BTS_List1[1]->setText("FF");
    QTest::mouseClick(dialog.SaveCancel[1], Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(sample_val::Read(File()), sample_val::Bytes());
}

TEST_F(DefaultsDialog, TheBtsBoxTakesOnlyHexDigits) {
    TileTableVal dialog(File(), 0, nullptr);
    QLineEdit& box = *dialog.BTS_List1[0];
    box.clear();
    QTest::keyClicks(&box, "g-z");
    EXPECT_EQ(box.text(), "");
    // The first two keys fill the box in upper case and the f no longer fits. Backspace must still
    // pass the filter, or a full box could not be corrected.
    QTest::keyClicks(&box, "c4f"); // two characters at most
    EXPECT_EQ(box.text(), "C4");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "C");
}

TEST_F(DefaultsDialog, ASaveThatCannotWriteKeepsTheDialogOpenAndSaysWhy) {
    const fs::path unwritable = app_.Path() / "no such folder" / "00.val";
    TileTableVal dialog(unwritable, 0, nullptr);
    // The dialog is shown because isVisible() is false for a window that was never shown, and the
    // test tells open from closed by it.
    dialog.show();
    QTest::mouseClick(dialog.SaveCancel[0], Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.SaveProblem->isHidden());
    EXPECT_NE(dialog.SaveProblem->text(), "");
    // After a failed save, Cancel must still close the dialog, so that the user is not held in it
    // by an unwritable file.
    QTest::mouseClick(dialog.SaveCancel[1], Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
