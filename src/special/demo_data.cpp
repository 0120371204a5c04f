/*
 * Finds a demo's room and equipment entries through the ROM's pointer tables, follows the
 * equipment entry to the demo's input words, and converts those words to and from an editable
 * text. ReadDemo supplies the place that ReadDemoInput needs, so it has to succeed first.
 * DemoInputText and ParseDemoInputText share one text form, in which lines starting with an
 * apostrophe are remarks and words are written as $ and hex digits. The terminator word ends the
 * list in both directions.
 */
#include "special/demo_data.h"

#include <cctype>

#include "core/hex_address.h"

namespace {

std::string PcText(int64_t pc) {
    return "$" + HexPad(pc, 6);
}

// One past the bank's last byte, so the callers compare it with exclusive ends.
int64_t BankEnd(const RomReader& rom, uint8_t bank) {
    return rom.SnesToPc(0xFFFF, bank) + 1;
}

} // namespace

// A set number out of range falls back to the first set instead of indexing past the table. The
// table is static, so the returned reference stays valid.
const std::array<const char*, kDemosPerSet>& DemoNames(int set) {
    static const std::array<std::array<const char*, kDemosPerSet>, kDemoSets> names = {{
        {"$00 Landing Site Start", "$01 Blue Verdance Coil", "$02 Spore Bloom Corridor",
         "$03 Speed Booster Bugs", "$04 Grapple Beam Lava", "$05 Charge Beam Red Bugs"},
        {"$06 Ice Beam Red Verdance", "$07 Firefly Glow Darken", "$08 Blue Gate Opening",
         "$09 Skarn Lava SpaceJump", "$0A Spin Strike To Bombs", "$0B Lopar Corridor"},
        {"$0C Sunken Hull Robots", "$0D LS Flashdash", "$0E Karrog's Eye Door", "$0F Red Verdance Crawlers",
         "$10 Karrog Boss Rising", "$11 Statue Room"},
    }};
    return names[static_cast<size_t>(set < 0 || set >= kDemoSets ? 0 : set)];
}

DemoRead ReadDemo(const RomReader& rom, int set, int demo) {
    DemoRead read;
    // Returns everything read so far along with the reason, so a failed result can already hold
    // entry places and words. InputPc is set only on success.
    const auto fail = [&read](const std::string& why) {
        read.Failure = why;
        return read;
    };
    const std::optional<uint16_t> roomTable = rom.Word(kDemoRoomTablePointersPc + 2 * set);
    const std::optional<uint16_t> equipTable = rom.Word(kDemoEquipTablePointersPc + 2 * set);
    if (!roomTable || !equipTable) return fail("the demo table pointers lie outside the ROM");
    // The pointer word for the set gives a table, and the demo number picks an entry of
    // kDemoRoomWords words in it; the equipment table works alike.
    read.Places.RoomEntryPc = rom.SnesToPc(*roomTable, kDemoRoomBank) + 2 * kDemoRoomWords * demo;
    read.Places.EquipEntryPc = rom.SnesToPc(*equipTable, kDemoEquipBank) + 2 * kDemoEquipWords * demo;
    // Each entry is read by the game within its bank.
    if (*roomTable < 0x8000 || read.Places.RoomEntryPc + 2 * kDemoRoomWords > BankEnd(rom, kDemoRoomBank) ||
        !rom.InRange(read.Places.RoomEntryPc, 2 * kDemoRoomWords))
        return fail("the demo room entry at " + PcText(read.Places.RoomEntryPc) + " lies outside bank $82");
    if (*equipTable < 0x8000 ||
        read.Places.EquipEntryPc + 2 * kDemoEquipWords > BankEnd(rom, kDemoEquipBank) ||
        !rom.InRange(read.Places.EquipEntryPc, 2 * kDemoEquipWords))
        return fail("the demo equipment entry at " + PcText(read.Places.EquipEntryPc) +
                    " lies outside bank $91");
    for (int i = 0; i < kDemoRoomWords; ++i)
        read.Entries.Room[i] = rom.Word(read.Places.RoomEntryPc + 2 * i).value_or(0);
    for (int i = 0; i < kDemoEquipWords; ++i)
        read.Entries.Equip[i] = rom.Word(read.Places.EquipEntryPc + 2 * i).value_or(0);
    // Word 7 of the equipment entry is the bank-$91 address of a header, and the word 4 bytes into
    // that header is the address of the input list. Both must be $8000 or above.
    const uint16_t header = read.Entries.Equip[7];
    const std::optional<uint16_t> input =
        header >= 0x8000 ? rom.Word(rom.SnesToPc(header + 4, kDemoEquipBank)) : std::nullopt;
    if (!input || *input < 0x8000)
        return fail("the demo input header at $91:" + HexPad(header, 4) + " is not valid");
    read.Places.InputPc = rom.SnesToPc(*input, kDemoEquipBank);
    return read;
}

// The terminator is kept as the last word. HasEnd stays false when the bank or the image ends
// first, and the words up to there are still returned.
DemoInput ReadDemoInput(const RomReader& rom, int64_t pc) {
    DemoInput input;
    const int64_t limit = BankEnd(rom, kDemoEquipBank);
    for (int64_t at = pc; at + 2 <= limit; at += 2) {
        const std::optional<uint16_t> word = rom.Word(at);
        if (!word) break;
        input.Words.push_back(*word);
        if (*word == kDemoInputEnd) {
            input.HasEnd = true;
            break;
        }
    }
    return input;
}

std::string DemoInputText(const std::vector<uint16_t>& words) {
    std::string text = "'Frames, Current Input, New Input\r\n";
    const auto word = [](uint16_t w) { return "$" + HexPad(w, 4); };
    // The words before the terminator (all of them when there is none).
    size_t end = words.size();
    // Only the first terminator counts; words after it do not reach the text.
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i] == kDemoInputEnd) {
            end = i;
            break;
        }
    size_t i = 0;
    // Only full triples before the terminator share a line. With four words and then the
    // terminator, the first three go on one line, and the fourth and the terminator each get their
    // own below.
    for (; i + 2 < end; i += 3)
        text += word(words[i]) + "," + word(words[i + 1]) + "," + word(words[i + 2]) + "\r\n";
    for (; i < words.size() && i <= end; ++i)
        text += word(words[i]) + "\r\n";
    return text;
}

std::vector<uint16_t> ParseDemoInputText(const std::string& text) {
    std::vector<uint16_t> words;
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // Skips remark lines, including the heading DemoInputText writes.
        if (!line.empty() && line[0] == '\'') continue;
        // Only a $ starts a number, so commas, spaces and the carriage return left at the line's
        // end need no handling.
        for (size_t at = 0; at < line.size(); ++at) {
            if (line[at] != '$') continue;
            uint32_t value = 0;
            // At most four digits are taken, so the value fits a word and the cast below loses
            // nothing.
            for (size_t k = at + 1; k < std::min(at + 5, line.size()); ++k) {
                const int digit = HexDigitValue(line[k]);
                if (digit < 0) break;
                value = value * 16 + static_cast<uint32_t>(digit);
            }
            words.push_back(static_cast<uint16_t>(value));
            // Anything after the terminator is ignored, so the result holds it exactly once, as
            // its last word.
            if (value == kDemoInputEnd) return words;
            at += 4;
        }
    }
    // The game needs the terminator: a text without it gets it.
    words.push_back(kDemoInputEnd);
    return words;
}

std::string FileNameSafe(const std::string& name) {
    std::string safe = name;
    for (char& c : safe) {
        // Where char is signed, bytes from $80 up would be negative and pass for control
        // characters; the cast keeps them as they are.
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) c = '_';
    }
    return safe;
}

// Only the demo name is cleaned, because the ROM path needs its separators. The $ of the demo
// names is allowed and stays.
std::string DemoInputFilePath(const std::string& romPath, const std::string& demoName) {
    return romPath + "_Demo_Input_" + FileNameSafe(demoName) + ".txt";
}
