// The message boxes read from and saved to a small image: the table reached through the three
// operands, lengths forced into whole rows, the cells that take paint, the shared border rows,
// an unknown kind's border never written, and damaged pointers refused.
#include <gtest/gtest.h>

#include <fstream>

#include "special/message_box_data.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace {

constexpr int64_t kTablePc = 0x28400;            // bank $85 address $8400
constexpr uint16_t kFirstTilemap = 0x8500;       // PC $28500
constexpr int kGaps[] = {40, 64, 100, 256, 288}; // the last gap is the end entry's
constexpr uint16_t kKinds[] = {kSmallBoxKind, kLargeBoxKind, kSmallBoxKind, 0x1234};

class MessageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        image_.resize(0x30000);
        for (size_t i = 0; i < image_.size(); ++i)
            image_[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
        PutWord(kMessageListOperandPc, 0x8400);
        PutWord(kMessageKindOperandPc, 0x8402);
        PutWord(kMessageTilemapOperandPc, 0x8404);
        uint16_t pointer = kFirstTilemap;
        for (int i = 0; i <= 4; ++i) {
            const int64_t entry = kTablePc + 6 * i;
            PutWord(entry, i < 4 ? static_cast<uint16_t>(0x8000 + i) : 0x0000);
            PutWord(entry + 2, i < 4 ? kKinds[i] : 0);
            PutWord(entry + 4, pointer);
            pointer = static_cast<uint16_t>(pointer + kGaps[i]);
        }
        Write();
    }
    void PutWord(int64_t pc, uint16_t w) {
        image_[static_cast<size_t>(pc)] = static_cast<uint8_t>(w);
        image_[static_cast<size_t>(pc + 1)] = static_cast<uint8_t>(w >> 8);
    }
    uint16_t WordOf(const std::vector<uint8_t>& bytes, int64_t pc) {
        return static_cast<uint16_t>(bytes[static_cast<size_t>(pc)] | bytes[static_cast<size_t>(pc + 1)]
                                                                          << 8);
    }
    void Write() {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image_.data()), static_cast<std::streamsize>(image_.size()));
    }
    RomReader Rom() { return *RomReader::Open(profile_); }
    MessageBox Read(int index) {
        MessageBox previous;
        for (int i = 0; i < index; ++i)
            previous = ReadMessage(Rom(), i, &previous);
        return ReadMessage(Rom(), index, index > 0 ? &previous : nullptr);
    }

    TempFolder folder_;
    std::filesystem::path path_ = folder_ / "messages.sfc";
    RomProfile profile_{.RomPath = path_.string(), .RomBase = 1};
    std::vector<uint8_t> image_;
};

TEST_F(MessageBoxTest, ListsKindsAndLengths) {
    EXPECT_EQ(CountMessages(Rom()), 4);
    struct Case {
        int Length, TopRow, Left, Right;
        int64_t BorderPc, MessagePc;
    };
    // 40 bytes become one whole row; the last takes its length from the end entry, forced to 256;
    // the unknown kind keeps the previous margins and has no border place.
    const Case cases[] = {{64, 1, 3, 3, kSmallBorderPc, 0x28500},
                          {64, 1, 6, 7, kLargeBorderPc, 0x28528},
                          {100, 1, 3, 3, kSmallBorderPc, 0x28568},
                          {256, 0, 3, 3, -1, 0x285CC}};
    MessageBox previous;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const MessageBox box = ReadMessage(Rom(), i, i ? &previous : nullptr);
        ASSERT_EQ(box.Failure, "");
        EXPECT_EQ(box.Kind, kKinds[i]);
        EXPECT_EQ(box.Length, cases[i].Length);
        EXPECT_EQ(box.TopRow, cases[i].TopRow);
        EXPECT_EQ(box.LeftMargin, cases[i].Left);
        EXPECT_EQ(box.RightMargin, cases[i].Right);
        EXPECT_EQ(box.BorderPc, cases[i].BorderPc);
        EXPECT_EQ(box.MessagePc, cases[i].MessagePc);
        ASSERT_EQ(box.Tilemap.size(), static_cast<size_t>(cases[i].Length / 2));
        EXPECT_EQ(box.Tilemap[1], WordOf(image_, cases[i].MessagePc + 2));
        const int64_t border = cases[i].BorderPc >= 0 ? cases[i].BorderPc : previous.BorderPc;
        EXPECT_EQ(box.Border[5], WordOf(image_, border + 10));
        previous = box;
    }
}

TEST_F(MessageBoxTest, AnEmptyListHasNoMessages) {
    PutWord(kTablePc, 0x7FFF);
    Write();
    EXPECT_EQ(CountMessages(Rom()), 0);
}

TEST_F(MessageBoxTest, CellsThatTakePaint) {
    MessageBox small = Read(0);   // top border row 2, message row 3, bottom border row 4
    MessageBox partial = Read(2); // 100 bytes: the top border and the first message row only
    MessageBox large = Read(1);
    MessageBox big = Read(3); // four rows, top border row 1, unknown kind
    struct Case {
        MessageBox* Box;
        int X, Y;
        uint16_t* Expected;
    };
    const Case cases[] = {
        {&small, 24, 16, &small.Border[3]},
        {&small, 23, 16, nullptr},
        {&small, 100, 0, nullptr},
        {&small, 8 * 28, 24, &small.Tilemap[28]},
        {&small, 8 * 29, 24, nullptr},
        {&small, 24, 39, &small.Border[3]},
        {&small, 24, 40, nullptr},
        {&small, -50, 24, nullptr},
        {&partial, 40, 24, &partial.Tilemap[5]},
        {&partial, 40, 32, nullptr},
        {&partial, 40, 16, &partial.Border[5]},
        {&large, 47, 24, nullptr},
        {&large, 48, 24, &large.Tilemap[6]},
        {&large, 8 * 24, 24, &large.Tilemap[24]},
        {&large, 8 * 25, 24, nullptr},
        {&big, 80, 8, nullptr},
        {&big, 80, 32, &big.Tilemap[10 + 64]},
        {&big, 80, 300, nullptr},
        {&big, 80, 16, &big.Tilemap[10]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        EXPECT_EQ(MessageCell(*c.Box, c.X, c.Y), c.Expected);
    }
    small.Tilemap[4] = 0xC123;
    const uint16_t* picked = MessageCell(small, 39, 31);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(*picked & 0xFF, 0x23);
    EXPECT_EQ(*picked >> 8, 0xC1);
}

TEST_F(MessageBoxTest, SavingWithoutAnEditKeepsTheFile) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(SaveMessage(profile_, Read(i)).ok);
        EXPECT_EQ(ReadFile(path_), image_);
    }
}

TEST_F(MessageBoxTest, SavesThePaintedCellsAndTheSharedBorder) {
    MessageBox first = Read(0);
    *MessageCell(first, 8 * 10, 24) = 0x2455;
    *MessageCell(first, 8 * 4, 16) = 0x2066;
    ASSERT_TRUE(SaveMessage(profile_, first).ok);
    std::vector<uint8_t> expected = image_;
    expected[0x28500 + 20] = 0x55;
    expected[0x28500 + 21] = 0x24;
    expected[kSmallBorderPc + 8] = 0x66;
    expected[kSmallBorderPc + 9] = 0x20;
    EXPECT_EQ(ReadFile(path_), expected);
    // The third message is small too: it shows the border painted in the first.
    EXPECT_EQ(Read(2).Border[4], 0x2066);
    EXPECT_NE(Read(1).Border[4], 0x2066);
}

TEST_F(MessageBoxTest, AnUnknownKindsBorderIsNeverWritten) {
    MessageBox box = Read(3);
    box.Border.fill(0x1111);
    box.Tilemap[0] = 0x2077;
    ASSERT_TRUE(SaveMessage(profile_, box).ok);
    std::vector<uint8_t> expected = image_;
    expected[0x285CC] = 0x77;
    expected[0x285CD] = 0x20;
    EXPECT_EQ(ReadFile(path_), expected);
}

TEST_F(MessageBoxTest, DamagedPointersAreRefused) {
    struct Case {
        int64_t Pc;
        uint16_t Word;
        int Message;
    };
    const Case cases[] = {
        {kMessageTilemapOperandPc, 0x1234, 0}, // operand below $8000
        {kTablePc + 4, 0x7F00, 0},             // tilemap pointer below $8000
        {kTablePc + 4, 0xFFD0, 0},             // a 64-byte tilemap past the bank's end
        {kMessageKindOperandPc, 0xFFFE, 1},    // the entry lies past the image's end
    };
    const std::vector<uint8_t> original = image_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pc);
        image_ = original;
        PutWord(c.Pc, c.Word);
        Write();
        EXPECT_NE(ReadMessage(Rom(), c.Message).Failure, "");
    }
}

} // namespace
