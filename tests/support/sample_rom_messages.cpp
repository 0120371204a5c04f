/*
 * Builds the message boxes of the sample image: operands, table, tilemaps, border rows and the
 * 2bpp sheet. AddSampleMessages takes the table's pointers from SampleMessagePc, which adds up
 * kSampleMessageGaps, while the tilemap bytes come from the TextCells lengths, so a message's cell
 * count must stay half of its gap or later pointers miss their text. Letter tiles use the ASCII
 * code as tile number, which lets TextWord and the sheet share one index.
 */
#include "support/sample_rom_messages.h"

#include <string>

#include "platform/planar_tile.h"
#include "support/tile_encoding.h"

namespace {

constexpr int64_t kListOperandPc = 0x028255;
constexpr int64_t kKindOperandPc = 0x028251;
constexpr int64_t kTilemapOperandPc = 0x0282F2;
constexpr int64_t kSmallBorderPc = 0x028000;
constexpr int64_t kLargeBorderPc = 0x028040;
constexpr int64_t kSheetPc = 0x0D3200;
constexpr uint16_t kSmallKind = 0x825A;
constexpr uint16_t kLargeKind = 0x8289;
constexpr uint16_t kKinds[kSampleMessageCount] = {kSmallKind, kSmallKind, kLargeKind, kSampleUnknownBoxKind};

constexpr int kBlankTile = 0x00;
constexpr int kBorderLeftTile = 0x01;
constexpr int kBorderBarTile = 0x02;
constexpr int kBorderRightTile = 0x03;
constexpr int kBlockTile = 0x04;

// Capital letters, 5 x 7, '#' set.
const char* const kFont[26][7] = {
    {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}, // A
    {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}, // B
    {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}, // C
    {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}, // D
    {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}, // E
    {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}, // F
    {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ### "}, // G
    {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}, // H
    {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}, // I
    {"  ###", "    #", "    #", "    #", "    #", "#   #", " ### "}, // J
    {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}, // K
    {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}, // L
    {"#   #", "## ##", "# # #", "#   #", "#   #", "#   #", "#   #"}, // M
    {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}, // N
    {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}, // O
    {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}, // P
    {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}, // Q
    {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}, // R
    {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}, // S
    {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}, // T
    {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}, // U
    {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}, // V
    {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}, // W
    {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}, // X
    {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}, // Y
    {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}, // Z
};

void Put(std::vector<uint8_t>& out, uint16_t w) {
    out.push_back(static_cast<uint8_t>(w & 0xFF));
    out.push_back(static_cast<uint8_t>(w >> 8));
}

// Draws into an 8 x 8 array of colour numbers, row by row. A tile number without a picture keeps
// colour 0 everywhere, so the rest of the sheet is blank.
TilePixels TilePixelsOf(int tile) {
    TilePixels pixels{};
    const auto set = [&pixels](int x, int y, uint8_t v) { pixels[static_cast<size_t>(8 * y + x)] = v; };
    if (tile >= 'A' && tile <= 'Z') {
        // The letter in colour 3 with a colour-1 shadow down and to the right.
        const char* const* rows = kFont[tile - 'A'];
        // The 5 x 7 glyph sits in columns 1-5 and rows 0-6, which leaves column 6 and row 7 for
        // its shadow.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x)
                if (rows[y][x] == '#') {
                    set(x + 1, y, 3);
                    // The shadow fills only pixels that are still 0, so it never covers a stroke
                    // drawn earlier, and a stroke drawn later replaces it with 3. The top-left
                    // pixel of E at (1, 0) casts its shadow at (2, 1).
                    if (y + 1 < 8 && x + 2 < 8 && pixels[static_cast<size_t>(8 * (y + 1) + x + 2)] == 0)
                        set(x + 2, y + 1, 1);
                }
        return pixels;
    }
    switch (tile) {
    case kBorderLeftTile:
    case kBorderRightTile:
        for (int y = 2; y <= 5; ++y)
            for (int x = 0; x < 8; ++x) {
                // The two end pieces mirror each other: a cap two pixels wide in colour 3 on rows
                // 2-5, then six pixels of colour 2 on rows 3-4, which line up with the same two
                // rows of the bar tile.
                const bool cap = tile == kBorderLeftTile ? x <= 1 : x >= 6;
                const bool inner = tile == kBorderLeftTile ? x >= 2 : x <= 5;
                if (cap || (inner && (y == 3 || y == 4))) set(x, y, cap ? 3 : 2);
            }
        break;
    case kBorderBarTile:
        for (int x = 0; x < 8; ++x) {
            set(x, 2, 1);
            set(x, 3, 2);
            set(x, 4, 2);
            set(x, 5, 1);
        }
        break;
    case kBlockTile:
        for (int i = 0; i < 64; ++i)
            pixels[static_cast<size_t>(i)] = 3;
        break;
    default:
        break;
    }
    return pixels;
}

uint16_t TextWord(char c) {
    // Any character but A-Z becomes the blank tile yet still carries the attribute byte. 'A' gives
    // $2841.
    const int tile = c >= 'A' && c <= 'Z' ? c : kBlankTile;
    return static_cast<uint16_t>(tile | kSampleMessageTextAttr << 8);
}

// `cells` blank text words with each line of `lines` written from its column.
std::vector<uint16_t> TextCells(int cells, std::initializer_list<std::pair<int, const char*>> lines) {
    // Starting from blank words gives the cells between the lines a proper value too. Text that
    // would run past `cells` is cut off.
    std::vector<uint16_t> words(static_cast<size_t>(cells), TextWord(' '));
    for (const auto& [start, text] : lines)
        for (int k = 0; text[k] != '\0'; ++k)
            if (start + k < cells) words[static_cast<size_t>(start + k)] = TextWord(text[k]);
    return words;
}

// Makes one row of 32 cells, 64 bytes: blank outside first..last, an end piece at each of the two
// and bars between. With 3 and 28 the bars fill columns 4-27. The small row at $028000 therefore
// ends exactly where the large one at $028040 begins.
std::vector<uint8_t> BorderRow(int first, int last, uint8_t attr) {
    std::vector<uint8_t> row;
    for (int c = 0; c < 32; ++c) {
        int tile = kBlankTile;
        if (c == first) tile = kBorderLeftTile;
        if (c > first && c < last) tile = kBorderBarTile;
        if (c == last) tile = kBorderRightTile;
        Put(row, static_cast<uint16_t>(tile | attr << 8));
    }
    return row;
}

} // namespace

int64_t SampleMessagePc(int index) {
    int64_t pc = kSampleMessageTilemapsPc;
    // Adds the sizes of the messages before this one: index 2 gives $028500 + 40 + 64 = $028568.
    // An index above 4 stops at the end of the last message, $0286CC.
    for (int i = 0; i < index && i < kSampleMessageCount; ++i)
        pc += kSampleMessageGaps[i];
    return pc;
}

std::vector<uint8_t> SampleMessageTile(int tile) {
    return EncodeTile(TilePixelsOf(tile), TileFormat::Planar2bpp);
}

void AddSampleMessages(SampleRom& rom) {
    // The operands: the bank-$85 addresses of entry 0's listing word, kind and tilemap pointer.
    const auto operand = [&rom](int64_t pc, uint16_t address) {
        std::vector<uint8_t> bytes;
        Put(bytes, address);
        rom.Place(pc, bytes, "message table operand");
    };
    // Keeps the offset within a 32 KB bank and moves it to the upper half: $028400 becomes $8400.
    // The bank number is dropped.
    const auto address = [](int64_t pc) { return static_cast<uint16_t>(0x8000 + (pc & 0x7FFF)); };
    operand(kListOperandPc, address(kSampleMessageTablePc));
    operand(kKindOperandPc, address(kSampleMessageTablePc + 2));
    operand(kTilemapOperandPc, address(kSampleMessageTablePc + 4));

    std::vector<uint8_t> table;
    // Runs once more than there are messages: the fifth entry has zero listing and kind words, and
    // its pointer, $86CC, tells where message 4 ends.
    for (int i = 0; i <= kSampleMessageCount; ++i) {
        const bool end = i == kSampleMessageCount;
        Put(table, end ? 0x0000 : static_cast<uint16_t>(0x8100 + i));
        Put(table, end ? 0x0000 : kKinds[i]);
        Put(table, address(SampleMessagePc(i)));
    }
    rom.Place(kSampleMessageTablePc, table, "message table");

    // Message 1 owns 20 cells; message 3's second row holds 18.
    const std::vector<uint16_t> texts[kSampleMessageCount] = {
        TextCells(20, {{8, "SAVED"}}),
        TextCells(32, {{12, "MAP DATA"}}),
        TextCells(50, {{12, "NEW ITEM"}, {40, "FOUND"}}),
        TextCells(128, {{13, "HELLO"}, {32 + 12, "THIS IS"}, {64 + 11, "ROW THREE"}, {96 + 12, "FLIP F"}}),
    };
    // The texts are joined without gaps: 20 + 32 + 50 + 128 cells make 460 bytes, the sum of
    // kSampleMessageGaps.
    std::vector<uint8_t> tilemaps;
    for (int i = 0; i < kSampleMessageCount; ++i) {
        // A copy, because `texts` is const and one word may change. The vertical flip is bit 7 of
        // the attribute byte, so that word is $A846 where the plain F at cell 17 is $2846.
        std::vector<uint16_t> words = texts[i];
        // Cell 19 of message 4's last row shows the F again, upside down.
        if (i == 3) words[96 + 19] = static_cast<uint16_t>('F' | (kSampleMessageTextAttr | 0x80) << 8);
        for (uint16_t w : words)
            Put(tilemaps, w);
    }
    rom.Place(kSampleMessageTilemapsPc, tilemaps, "message tilemaps");

    rom.Place(kSmallBorderPc, BorderRow(3, 28, 0x2C), "small message border row");
    rom.Place(kLargeBorderPc, BorderRow(6, 24, 0x30), "large message border row");

    std::vector<uint8_t> sheet;
    // Sheet order is tile order at 16 bytes each, so tile 'A' ($41) lies $410 bytes into the
    // sheet.
    for (int t = 0; t < 256; ++t) {
        const std::vector<uint8_t> bytes = SampleMessageTile(t);
        sheet.insert(sheet.end(), bytes.begin(), bytes.end());
    }
    rom.Place(kSheetPc, sheet, "message box sheet");
}
