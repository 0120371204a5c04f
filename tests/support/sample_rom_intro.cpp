/*
 * Writes the green intro text list and the words around it into the sample image. SampleIntroList
 * builds the list from low-byte-first words and single bytes; AddSampleIntro places that list, or
 * one a test passes in, then adds the section table, the scene pointers and the start patches.
 * Word 0 of the table must keep naming the place where the list goes.
 */
#include "support/sample_rom_intro.h"

#include <string_view>

namespace {

void PutWord(std::vector<uint8_t>& out, uint16_t w) {
    out.push_back(static_cast<uint8_t>(w & 0xFF));
    out.push_back(static_cast<uint8_t>(w >> 8));
}

std::vector<uint8_t> Words(std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> out;
    for (uint16_t w : words)
        PutWord(out, w);
    return out;
}

// A character item: display time 5, column, row, the letter's code.
void PutLetter(std::vector<uint8_t>& out, char letter, uint8_t column, uint8_t row) {
    // Each item takes six bytes. Letter codes are six apart, so 'H' gives $D685 + 6 * 7 = $D6AF;
    // only capitals A-Z fit this formula.
    PutWord(out, 5);
    out.push_back(column);
    out.push_back(row);
    PutWord(out, static_cast<uint16_t>(0xD685 + 6 * (letter - 'A')));
}

} // namespace

std::vector<uint8_t> SampleIntroList() {
    std::vector<uint8_t> list;
    PutWord(list, 0xAE43);
    uint8_t column = 1;
    for (char c : std::string_view("HELLO"))
        PutLetter(list, c, column++, 4);
    column = 1;
    for (char c : std::string_view("OK"))
        PutLetter(list, c, column++, 6);
    PutWord(list, 0xAE5B);
    PutWord(list, 0x9698);
    PutWord(list, 0x0010); // delay item
    list.push_back(1);
    list.push_back(1);
    PutWord(list, 0xD683);
    PutWord(list, 0xB240);
    PutWord(list, 0x9698);
    return list;
}

void AddSampleIntro(SampleRom& rom, const std::vector<uint8_t>& list) {
    rom.Place(kSampleIntroListPc, list, "intro text list");
    // The sample list has 58 bytes, so the claim covers [$06003A, $060400) and holds the room a
    // longer text may need. A list that fills the space leaves nothing to claim.
    const int64_t listEnd = kSampleIntroListPc + static_cast<int64_t>(list.size());
    if (listEnd < kSampleIntroListPc + kSampleIntroListSpace)
        rom.Claim({listEnd, kSampleIntroListPc + kSampleIntroListSpace}, "free space after the intro text");
    // Table words 0-5 at stride 6; word 1 is where the game resumes after "<MOVIE1>".
    const uint16_t table[] = {kSampleIntroListAddress, 0x8028, 0x8100, 0x8200, 0x8300, 0x8400};
    for (int k = 0; k < 6; ++k)
        rom.Place(0x05CF43 + 6 * k, Words({table[k]}), "intro section table");
    // The scene pointers name table words 1-5 in turn.
    const int64_t pointers[] = {0x05B360, 0x05B371, 0x05B382, 0x05B393, 0x05B20F};
    // Pointer k is $CF45 + 6k, two bytes past the start of table word k; the five run from $CF45
    // to $CF5D.
    for (int k = 0; k < 5; ++k)
        rom.Place(pointers[k], Words({static_cast<uint16_t>(0xCF45 + 6 * k)}), "intro scene pointer");
    // White text, then green text, then the Ceyla start.
    rom.Place(0x05A593, Words({0xA5A7}), "intro chain");
    rom.Place(0x05A669, Words({0xA66F}), "intro chain after white");
    rom.Place(0x05B241, Words({0xB72F}), "intro chain after green");
    rom.Place(0x05C2B3, Words({0xC2E4}), "intro start patch");
    rom.Place(0x05B764, Words({0xBCA0}), "intro start patch");
    rom.Place(0x05B75B, Words({0x9EAA, 0x198D, 0xCACA, 0xF910}), "intro start patch");
    rom.Place(0x2CF19D, Words({0x5BE0, 0x5C25, 0x5C6B, 0x5C98}), "intro start patch");
}
