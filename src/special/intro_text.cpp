/*
 * Turns the intro's text list into editable text with tokens in angle brackets and back into
 * planned writes, and does the same for the start options. Loading finds the list through the
 * section table and records its place, length and resume words in an IntroTextState, which the
 * save functions need. PlanIntroTextSave makes a whole list from a text. PlanIntroTextKeeping runs
 * it on both the loaded and the edited text, then puts only the changed items among the file's
 * own. The ROM is not changed here: the results are addresses with bytes.
 */
#include "special/intro_text.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "core/byte_order.h"
#include "core/hex_address.h"

namespace {

constexpr uint16_t kSpaceCode = 0xD67D;
constexpr uint16_t kFirstLetterCode = 0xD685;
constexpr uint16_t kFirstDigitCode = 0xD721;
// Neighbouring letters, and neighbouring digits, have codes this far apart: 'C' is $D685 + 2 * 6 =
// $D691.
constexpr uint16_t kCodeStep = 6;
constexpr int kFirstRow = 4;
constexpr int kRowStep = 2;
constexpr int kLastColumn = 30;
constexpr int kMaxRow = 255;

struct Token {
    uint16_t Code;
    const char* Text;
};
constexpr Token kControlTokens[] = {
    {0xAE43, "<NEW>"},    {0xAE5B, "<MOVIE1>"}, {0xAE91, "<MOVIE2>"},
    {0xB08C, "<MOVIE3>"}, {0xB0CB, "<MOVIE4>"}, {0xB1B3, "<WAIT>"},
    {0xB240, "<END>"},    {0x9698, "<PAUSE>"},  {0xADD4, "<CRLF>"},
};
// These codes show as nothing in the text, so a list made from the text alone lacks them.
// PlanIntroTextKeeping brings them back from the file's items.
constexpr uint16_t kSilentCodes[] = {0x0000, 0xAE79, 0xB074, 0xB0B3, 0xB19B, 0xB228};
constexpr struct {
    char Character;
    uint16_t Code;
} kPunctuation[] = {{'.', 0xD75D}, {',', 0xD763}, {'\'', 0xD76F}, {'!', 0xD77B}};

// The marker characters of the section tokens, in pointer order, and their codes.
constexpr char kSectionMarkers[kIntroSections] = {'%', '^', '&', '*', '('};
constexpr uint16_t kSectionCodes[kIntroSections] = {0xAE5B, 0xAE91, 0xB08C, 0xB0CB, 0xB1B3};

// Replaces every `from` (matched without regard to case) by `to`, left to right.
std::string ReplaceAll(const std::string& text, std::string_view from, std::string_view to) {
    // The search runs on upper-case copies but the output is cut from the original, so the case of
    // other text survives. This relies on UpperCase keeping the length. `from` must not be empty,
    // or the search would not advance. Replaced text is not searched again within one call.
    const std::string upperText = UpperCase(text);
    const std::string upperFrom = UpperCase(from);
    std::string out;
    size_t at = 0;
    for (size_t found; (found = upperText.find(upperFrom, at)) != std::string::npos;
         at = found + from.size()) {
        out.append(text, at, found - at);
        out.append(to);
    }
    out.append(text, at);
    return out;
}

std::vector<uint8_t> WordBytes(uint16_t w) {
    std::vector<uint8_t> out;
    AppendWord(out, w);
    return out;
}

std::string PcName(int64_t pc) {
    return "$" + HexPad(pc, 6);
}

// Word 0 of the table points to the list; words 1 to kIntroSections are the resume words of the
// sections.
int64_t TableWordPc(int k) {
    return kIntroSectionTablePc + int64_t{kIntroSectionTableStride} * k;
}

// The hexadecimal number the leading hex digits of `digits` make (none gives 0).
uint32_t LeadingHex(std::string_view digits) {
    // Reading stops at the first other character, so "1G20" gives 1. The caller passes at most
    // four characters, which cannot overflow 32 bits.
    uint32_t value = 0;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) break;
        value =
            value * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                   ? c - '0'
                                                   : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
    }
    return value;
}

} // namespace

// A character found in none of the tables gives code 0 and is not a control, so PlanIntroTextSave
// makes a character item of it. The delay is not marked as a control either, because it takes a
// six-byte item and not a bare word.
IntroCharCode CharToCode(char c) {
    if (c >= 'A' && c <= 'Z') return {static_cast<uint16_t>(kFirstLetterCode + kCodeStep * (c - 'A')), false};
    if (c >= '0' && c <= '9') return {static_cast<uint16_t>(kFirstDigitCode + kCodeStep * (c - '0')), false};
    if (c == ' ') return {kSpaceCode, false};
    for (const auto& p : kPunctuation)
        if (p.Character == c) return {p.Code, false};
    if (c == '=') return {kIntroDelayCode, false};
    for (int k = 0; k < kIntroSections; ++k)
        if (kSectionMarkers[k] == c) return {kSectionCodes[k], true};
    switch (c) {
    case '-':
        return {kIntroPause, true};
    case '$':
        return {kIntroNew, true};
    case ')':
        return {kIntroEnd, true};
    case '_':
        return {kIntroCrlf, true};
    default:
        return {0, false};
    }
}

std::string CodeToText(uint16_t code) {
    if (std::ranges::find(kSilentCodes, code) != std::end(kSilentCodes)) return "";
    for (const Token& t : kControlTokens)
        if (t.Code == code) return t.Text;
    if (code == kIntroDelayCode) return "<DELAY>";
    if (code == kSpaceCode) return " ";
    for (const auto& p : kPunctuation)
        if (p.Code == code) return std::string(1, p.Character);
    // The letters end exactly where the digits begin: $D685 + 26 * 6 = $D721. The remainder test
    // turns away codes that fall between two characters, such as $D686.
    if (code >= kFirstLetterCode && code < kFirstLetterCode + 26 * kCodeStep &&
        (code - kFirstLetterCode) % kCodeStep == 0)
        return std::string(1, static_cast<char>('A' + (code - kFirstLetterCode) / kCodeStep));
    if (code >= kFirstDigitCode && code < kFirstDigitCode + 10 * kCodeStep &&
        (code - kFirstDigitCode) % kCodeStep == 0)
        return std::string(1, static_cast<char>('0' + (code - kFirstDigitCode) / kCodeStep));
    return "<UNKNOWN>";
}

// Walks the list item by item up to the end code or the size limit, then tidies the line breaks. A
// read outside the ROM sets Message and returns before the text is stored.
IntroTextLoad LoadIntroText(const RomReader& rom) {
    IntroTextLoad load;
    std::array<uint16_t, kIntroSections + 1> table{};
    for (int k = 0; k <= kIntroSections; ++k) {
        const std::optional<uint16_t> w = rom.Word(TableWordPc(k));
        if (!w) {
            load.Message = "The intro section table at " + PcName(TableWordPc(k)) + " lies outside the ROM.";
            return load;
        }
        table[static_cast<size_t>(k)] = *w;
    }
    // Slot k is the word a save writes to table word k + 1, so an unchanged section keeps its word.
    std::copy(table.begin() + 1, table.end(), load.State.SectionWords.begin());
    load.State.ListStart = rom.SnesToPc(table[0], kIntroListBank);
    const int64_t start = load.State.ListStart;

    std::string text;
    size_t offset = 0;
    int lastRow = 0;
    bool ended = false;
    // A word of $8000 or more is a control code of two bytes. A smaller one is a timer that opens
    // a six-byte item: timer word, column byte, row byte, code word.
    while (offset < kIntroListMaxBytes) {
        const std::optional<uint16_t> w = rom.Word(start + static_cast<int64_t>(offset));
        if (!w) {
            load.Message = "The intro text list at " + PcName(start) + " runs past the end of the ROM.";
            return load;
        }
        uint16_t code = *w;
        std::string token;
        if (code >= 0x8000) {
            // Each control code starts a new line of the text; the surplus breaks are removed
            // after the loop.
            text += '\n';
        } else {
            const std::optional<uint8_t> row = rom.Byte(start + static_cast<int64_t>(offset) + 3);
            const std::optional<uint16_t> character = rom.Word(start + static_cast<int64_t>(offset) + 4);
            if (!row || !character) {
                load.Message = "The intro text list at " + PcName(start) + " runs past the end of the ROM.";
                return load;
            }
            // Only the row is compared, so a line that wrapped at the last column also shows as
            // two lines. Delays made by PlanIntroTextSave carry row 1 and so stand on a line of
            // their own.
            if (*row != lastRow) {
                text += '\n';
                lastRow = *row;
            }
            code = *character;
            // With the 2 added below for every item, this makes the six bytes of a timed item.
            offset += 4;
        }
        token = CodeToText(code);
        // The length of a delay is the item's first word, not its code: a first word of $0040
        // shows as "<DELAY>[0040]".
        if (token == "<DELAY>") token = "<DELAY>[" + HexPad(*w, 4) + "]";
        text += token;
        offset += 2;
        if (code == kIntroEnd) {
            ended = true;
            break;
        }
    }
    // The old list ends with $B240 and the pause after it.
    load.State.OldListBytes = static_cast<int64_t>(ended ? offset + 2 : offset);

    // These two tokens can be dropped because PlanIntroTextSave puts <NEW> at the front and a
    // pause after each scene token, <WAIT> and <END>.
    text = ReplaceAll(text, "<NEW>", "");
    text = ReplaceAll(text, "<PAUSE>", "");
    // One pass only halves a run of breaks: four become two, and the second pass makes them one.
    text = ReplaceAll(text, "\n\n", "\n");
    text = ReplaceAll(text, "\n\n", "\n");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.front() == '\n') text.erase(text.begin());
    load.Text = std::move(text);
    load.Ok = true;
    return load;
}

// Reduces the text to marker characters, then walks them with a cursor to make the list, the scene
// pointers and the resume words. Writes are added only at the very end, so a refused plan has
// none.
IntroTextPlan PlanIntroTextSave(const std::string& text, const IntroTextState& state) {
    IntroTextPlan plan;
    plan.State = state;

    // Stage 1: one marker character per item.
    std::string m = "<NEW>" + ReplaceAll(ReplaceAll(text, "\r\n", "\n"), "\r", "\n");
    // The order matters. Breaks beside tokens must go while the brackets still stand, and the
    // remaining breaks become "+" only after that. Brackets are stripped last, as the token names
    // need them. "<MOVIE1>", a break, "AB", a break and "C" become "$%-AB+C"; "<DELAY>[0040]"
    // becomes "=0040".
    const std::pair<const char*, const char*> steps[] = {
        {"\n<", "<"},       {">\n", ">"},       {"]\n", "]"},       {"<NEW>", "$"},   {"<MOVIE1>", "%-"},
        {"<MOVIE2>", "^-"}, {"<MOVIE3>", "&-"}, {"<MOVIE4>", "*-"}, {"<WAIT>", "(-"}, {"<END>", ")-"},
        {"<DELAY>", "="},   {"<CRLF>", "_"},    {"\n", "+"},        {"[", ""},        {"]", ""},
        {"<", ""},          {">", ""},
    };
    for (const auto& [from, to] : steps)
        m = ReplaceAll(m, from, to);

    // Each scene token can use up one resume slot, so this check also keeps the index `sections`
    // inside SectionWords in the loop below.
    const auto sectionTokens = std::ranges::count_if(
        m, [](char c) { return std::ranges::find(kSectionMarkers, c) != std::end(kSectionMarkers); });
    if (sectionTokens > kIntroSections) {
        plan.Refusal = "the text has " + std::to_string(sectionTokens) +
                       " scene tokens; the intro has room for " + std::to_string(kIntroSections);
        return plan;
    }

    // Stage 2: the items.
    std::vector<uint8_t>& list = plan.List;
    std::vector<PlannedWrite> pointers;
    int column = 1, row = kFirstRow, sections = 0;
    // Set by a scene token and cleared by the first character after it. Breaks, delays and other
    // controls in between leave it set.
    bool pending = false;
    for (size_t i = 0; i < m.size(); ++i) {
        const char c = m[i];
        const IntroCharCode code = CharToCode(c);
        // A line break only moves the cursor and adds nothing to the list. It has to be caught
        // before the last branch, which would make a character item of it.
        if (c == '+') {
            column = 1;
            row += kRowStep;
        } else if (c == '=') {
            // The four characters after the marker are the length in hex. They are skipped below
            // so that they do not become digits on the screen.
            const std::string digits = m.substr(i + 1, 4);
            const uint32_t delay = LeadingHex(digits);
            // The limit keeps the top bit of the word clear; with it set, the word would be read
            // back as a control code and the item would fall apart.
            if (delay > kIntroMaxDelay) {
                plan.Refusal = "\"<DELAY>[" + digits + "]\" is longer than the longest delay, 7FFF";
                return plan;
            }
            AppendWord(list, static_cast<uint16_t>(delay));
            list.push_back(1);
            list.push_back(1);
            AppendWord(list, kIntroDelayCode);
            i += 4;
        } else if (const auto* marker = std::ranges::find(kSectionMarkers, c);
                   marker != std::end(kSectionMarkers)) {
            // The pointer's place depends on which token it is, its value on how many slots are
            // filled so far: with two filled it is the first pointer plus 12. Two scene tokens
            // with no character between them therefore name the same slot.
            const auto k = static_cast<size_t>(marker - std::begin(kSectionMarkers));
            pointers.push_back({kIntroSectionPointerPcs[k],
                                WordBytes(static_cast<uint16_t>(kIntroFirstSectionPointer + 6 * sections))});
            pending = true;
            AppendWord(list, code.Code);
        } else if (code.IsControl) {
            AppendWord(list, code.Code);
            // A pause puts the cursor back at the top left. As every scene token brings a pause,
            // the text of each scene starts there.
            if (c == '-') {
                column = 1;
                row = kFirstRow;
            }
        } else {
            // The row is stored in one byte. It is tested only when a character is placed, so
            // trailing breaks refuse nothing. The last usable row is 4 + 2 * 125 = 254, which
            // makes 126 lines.
            if (row > kMaxRow) {
                plan.Refusal = "the text needs a row above 255; the screen has room for " +
                               std::to_string((kMaxRow - kFirstRow) / kRowStep + 1) + " lines";
                return plan;
            }
            if (pending) {
                // The game resumes 6 bytes before the item (bank $8C, LoROM).
                const int64_t itemPc = state.ListStart + static_cast<int64_t>(list.size());
                // Turns the PC address into the address within its bank: 6 bytes before the item
                // at $064016 is $064010, which gives $4010 and, with the top bit set, $C010.
                plan.State.SectionWords[static_cast<size_t>(sections)] =
                    static_cast<uint16_t>(((itemPc - 6) & 0x7FFF) | 0x8000);
                ++sections;
                pending = false;
            }
            AppendWord(list, kIntroCharacterTimer);
            list.push_back(static_cast<uint8_t>(column));
            list.push_back(static_cast<uint8_t>(row));
            AppendWord(list, code.Code);
            // A wrapped line goes on at column 0, while a typed break starts at column 1. The
            // first line thus holds 30 characters and each line wrapped from it 31.
            if (++column == kLastColumn + 1) {
                column = 0;
                row += kRowStep;
            }
        }
    }
    if (list.size() > kIntroListMaxBytes) {
        plan.Refusal = "the text makes a list of " + std::to_string(list.size()) + " bytes; the game reads " +
                       std::to_string(kIntroListMaxBytes);
        return plan;
    }

    // Table word 0 is not among the writes, so the list stays at its address. Resume slots the
    // text does not use are written with the words they were loaded with.
    plan.Writes.push_back({state.ListStart, list});
    plan.Writes.insert(plan.Writes.end(), pointers.begin(), pointers.end());
    for (int k = 0; k < kIntroSections; ++k)
        plan.Writes.push_back(
            {TableWordPc(k + 1), WordBytes(plan.State.SectionWords[static_cast<size_t>(k)])});
    return plan;
}

namespace {

// One item of a list: its bytes and what it stands for (the code, and a delay's length).
struct ListItem {
    // Two bytes for a control code, six for a timed item, or what is left over at the end of a
    // list.
    std::vector<uint8_t> Bytes;
    uint32_t Key = 0;
    bool Character = false; // a 6-byte item other than a delay
    // Equality takes in timer, column and row, so a character that moved is a different item.
    // AlignKeys compares only Key and still matches it.
    bool operator==(const ListItem& other) const { return Bytes == other.Bytes; }
};

// The items' bytes joined in order give exactly the list again, which PlanIntroTextKeeping relies
// on when it copies file items. Nothing is dropped, not even an odd last byte.
std::vector<ListItem> SplitItems(const std::vector<uint8_t>& list) {
    std::vector<ListItem> items;
    size_t at = 0;
    while (at + 2 <= list.size()) {
        const uint16_t word = static_cast<uint16_t>(list[at] | list[at + 1] << 8);
        // A small word with fewer than six bytes left cannot be a whole timed item and is kept as
        // a two-byte one.
        if (word >= 0x8000 || at + 6 > list.size()) {
            items.push_back({{list.begin() + static_cast<std::ptrdiff_t>(at),
                              list.begin() + static_cast<std::ptrdiff_t>(at + 2)},
                             word,
                             false});
            at += 2;
            continue;
        }
        const uint16_t code = static_cast<uint16_t>(list[at + 4] | list[at + 5] << 8);
        const bool delay = code == kIntroDelayCode;
        // A delay's length goes into the upper half of its key, so delays of different lengths do
        // not match. A character's key is its code alone, so its timer and position do not matter.
        items.push_back({{list.begin() + static_cast<std::ptrdiff_t>(at),
                          list.begin() + static_cast<std::ptrdiff_t>(at + 6)},
                         delay ? (uint32_t{word} << 16 | code) : code,
                         !delay});
        at += 6;
    }
    if (at < list.size())
        items.push_back({{list.begin() + static_cast<std::ptrdiff_t>(at), list.end()}, 0, false});
    return items;
}

// The pairs (i, j) of a longest common run of keys of `a` and `b`, in order.
std::vector<std::pair<size_t, size_t>> AlignKeys(const std::vector<ListItem>& a,
                                                 const std::vector<ListItem>& b) {
    const size_t n = a.size(), m = b.size();
    // longest[i][j] is the length of the best match between a from i on and b from j on. It is
    // filled from the back so that the walk below can go forward and step to the side that loses
    // nothing. Keys A B C against A X C give the pairs (0, 0) and (2, 2).
    std::vector<std::vector<uint16_t>> longest(n + 1, std::vector<uint16_t>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            longest[i][j] = a[i].Key == b[j].Key ? static_cast<uint16_t>(longest[i + 1][j + 1] + 1)
                                                 : std::max(longest[i + 1][j], longest[i][j + 1]);
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (a[i].Key == b[j].Key) {
            pairs.emplace_back(i++, j++);
        } else if (longest[i + 1][j] >= longest[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return pairs;
}

bool IsSectionCode(uint32_t key) {
    return std::ranges::find(kSectionCodes, key) != std::end(kSectionCodes);
}

// The resume words and pointer words a list makes, as the save's rule sets them: for each
// section token its pointer names the next resume word; the first character after it resumes
// there. `from`: for each resume slot, the index of the item that set it.
struct ListWords {
    // Resume and ResumeItem are indexed by the order in which sections appear, Pointers by the
    // kind of token. An entry without a value means the list does not set that word.
    std::array<std::optional<uint16_t>, kIntroSections> Resume{};
    std::array<size_t, kIntroSections> ResumeItem{};
    std::array<std::optional<uint16_t>, kIntroSections> Pointers{};
};
// Has to follow the same counting as PlanIntroTextSave, so a change to the slot rule must be made
// in both. Unlike there, the number of scene tokens is not checked beforehand, so each use of a
// slot tests the limit.
ListWords WordsOfList(const std::vector<ListItem>& items, int64_t listStart) {
    ListWords words;
    int64_t at = listStart;
    int sections = 0;
    bool pending = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const ListItem& item = items[i];
        // The size test keeps out a timed item whose character code happens to equal a section
        // code.
        if (item.Bytes.size() == 2 && IsSectionCode(item.Key)) {
            const auto k =
                static_cast<size_t>(std::ranges::find(kSectionCodes, item.Key) - std::begin(kSectionCodes));
            if (sections < kIntroSections)
                words.Pointers[k] = static_cast<uint16_t>(kIntroFirstSectionPointer + 6 * sections);
            pending = true;
        } else if (item.Character && pending && sections < kIntroSections) {
            words.Resume[static_cast<size_t>(sections)] = static_cast<uint16_t>(((at - 6) & 0x7FFF) | 0x8000);
            words.ResumeItem[static_cast<size_t>(sections)] = i;
            ++sections;
            pending = false;
        }
        // Added last, so that within the loop `at` is the address where the current item starts.
        at += static_cast<int64_t>(item.Bytes.size());
    }
    return words;
}

} // namespace

// Finds what the edit changed by comparing two lists made by the same rules, maps the unchanged
// start and end onto the file's items, and puts the newly made items between them. The resume and
// pointer words are then worked out for the joined list.
IntroTextPlan PlanIntroTextKeeping(const std::string& text, const std::string& fileText,
                                   const std::vector<uint8_t>& fileList,
                                   const std::array<uint16_t, kIntroSections>& filePointers,
                                   const IntroTextState& state) {
    IntroTextPlan plan = PlanIntroTextSave(text, state);
    if (!plan.Refusal.empty()) return plan;
    // Comparing against this list and not the file's shows only the user's edit. The file's own
    // timers, positions and silent codes would otherwise count as changes.
    const IntroTextPlan shown = PlanIntroTextSave(fileText, state);
    const std::vector<ListItem> file = SplitItems(fileList);
    const std::vector<ListItem> before = SplitItems(shown.List);
    const std::vector<ListItem> after = SplitItems(plan.List);

    // What the user changed: the items between the common start and end of the text's lists.
    size_t head = 0;
    // Whole items are compared, so what an edit shifts is made anew too. Turning "AB" into "AXB"
    // keeps A but remakes B, whose column goes from 2 to 3.
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    size_t tail = 0;
    // Leaving out the head keeps an item from being counted at both ends, as could happen when
    // equal items stand side by side.
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    // The file's items that stand for the unchanged ones.
    size_t fileHead = 0, fileTail = file.size();
    bool tailFound = false;
    // The last pair inside the head ends the file's kept start, and the first pair inside the tail
    // begins its kept end. File items between these two are replaced, including ones the text does
    // not show. If no tail item has a partner, nothing of the file is kept after the new items.
    for (const auto& [i, j] : AlignKeys(before, file)) {
        if (i < head) fileHead = j + 1;
        if (i >= before.size() - tail && !tailFound) {
            fileTail = j;
            tailFound = true;
        }
    }
    fileTail = std::max(fileTail, fileHead);

    // The list: the file's items, the changed ones made anew, the file's items.
    std::vector<ListItem> items(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(fileHead));
    // madeFrom and madeTo enclose the new items, so that the resume words below can tell whether
    // the item they name is one of them.
    const size_t madeFrom = items.size();
    items.insert(items.end(), after.begin() + static_cast<std::ptrdiff_t>(head),
                 after.end() - static_cast<std::ptrdiff_t>(tail));
    const size_t madeTo = items.size();
    items.insert(items.end(), file.begin() + static_cast<std::ptrdiff_t>(fileTail), file.end());
    std::vector<uint8_t> list;
    for (const ListItem& item : items)
        list.insert(list.end(), item.Bytes.begin(), item.Bytes.end());
    // The size is tested again because kept items that the text does not show can make this list
    // longer than the first plan's. Writes still holds the first plan's entries here, so callers
    // must look at Refusal before using them.
    if (list.size() > kIntroListMaxBytes) {
        plan.Refusal = "the text makes a list of " + std::to_string(list.size()) + " bytes; the game reads " +
                       std::to_string(kIntroListMaxBytes);
        return plan;
    }

    // A word the file holds as its own list makes it follows the list; one it holds otherwise is
    // kept unless the item it names was made anew.
    const ListWords was = WordsOfList(file, state.ListStart);
    const ListWords now = WordsOfList(items, state.ListStart);
    // Drops the resume words of the first plan, which were worked out for a list with other
    // offsets.
    plan.State = state;
    for (size_t k = 0; k < kIntroSections; ++k) {
        // A slot the joined list does not fill keeps its loaded word.
        if (!now.Resume[k]) continue;
        const bool made = now.ResumeItem[k] >= madeFrom && now.ResumeItem[k] < madeTo;
        if (made || was.Resume[k] == state.SectionWords[k]) plan.State.SectionWords[k] = *now.Resume[k];
    }
    plan.List = list;
    plan.Writes = {{state.ListStart, list}};
    for (size_t k = 0; k < kIntroSections; ++k) {
        uint16_t word = filePointers[k];
        // A scene token that the file's list did not have has no earlier pointer and takes the new
        // word. A token no longer in the list leaves the file's word as it is.
        if (now.Pointers[k] && (!was.Pointers[k] || was.Pointers[k] == filePointers[k]))
            word = *now.Pointers[k];
        plan.Writes.push_back({kIntroSectionPointerPcs[k], WordBytes(word)});
    }
    for (int k = 0; k < kIntroSections; ++k)
        plan.Writes.push_back(
            {TableWordPc(k + 1), WordBytes(plan.State.SectionWords[static_cast<size_t>(k)])});
    return plan;
}

// Needs the state of a finished load. The table is measured from word 1 on, since no save writes
// word 0.
void MeasureIntroTextPlaces(SpaceGuard& guard, const IntroTextState& state) {
    guard.MeasurePlace("Intro text", state.ListStart, state.OldListBytes, true);
    for (int64_t pc : kIntroSectionPointerPcs)
        guard.MeasurePlace("Intro scene pointer", pc, 2);
    for (int k = 1; k <= kIntroSections; ++k)
        guard.MeasurePlace("Intro section table", TableWordPc(k), 2);
}

// ---------------------------------------------------------------------------------------------
// Start options

const std::vector<IntroPatch>& IntroStartPatches() {
    // Both word lists of an entry are equally long, so writing one replaces the other completely.
    // Keep it so when adding a patch: MeasureIntroOptionPlaces takes the size from one of them
    // only.
    static const std::vector<IntroPatch> patches = {
        {0x5C2B3, {0xC2E4}, {0xB75B}},
        {0x5B764, {0xBCA0}, {0xC3A5}},
        {0x5B75B, {0x9EAA, 0x198D, 0xCACA, 0xF910}, {0xA9AA, 0x0022, 0x148F, 0x7ED9}},
        {0x2CF19D, {0x5BE0, 0x5C25, 0x5C6B, 0x5C98}, {0x5CE4, 0x0000, 0x0000, 0x0000}},
    };
    return patches;
}

// Follows the chain from its first word: each text found ticks its box and leads to the next
// place, and the word that is no text is the start. With white then green, the start comes from
// the place after green. An unreadable word counts as 0.
IntroOptions LoadIntroOptions(const RomReader& rom) {
    IntroOptions options;
    auto word = [&rom](int64_t pc) { return rom.Word(pc).value_or(0); };
    const uint16_t first = word(kIntroChainFirstPc);
    uint16_t start = first;
    if (first == kIntroWhiteText) {
        options.Checked[kIntroTextWhite] = true;
        const uint16_t next = word(kIntroChainAfterWhitePc);
        if (next == kIntroGreenText) {
            options.Checked[kIntroTextGreen] = true;
            start = word(kIntroChainAfterGreenPc);
        } else {
            start = next;
        }
    } else if (first == kIntroGreenText) {
        options.Checked[kIntroTextGreen] = true;
        start = word(kIntroChainAfterGreenPc);
    }
    // Checking one start box from code runs the click, which leaves the other unchecked.
    if (start == kStartCeyla) options.Checked[kLoadCeyla] = true;
    if (start == kStartOrvane) options.Checked[kLoadOrvane] = true;
    return options;
}

// For a start box, exactly one of the two is checked afterwards. If both are on, the clicked one
// wins; if both are off, the clicked one comes back on. Other boxes are left alone.
void ClickIntroOption(IntroOptions& options, int index) {
    if (index != kLoadCeyla && index != kLoadOrvane) return;
    // Works only while the two start boxes have the indexes 0 and 1.
    const int other = 1 - index;
    bool& mine = options.Checked[static_cast<size_t>(index)];
    bool& theirs = options.Checked[static_cast<size_t>(other)];
    if (!mine && !theirs) mine = true;
    if (mine && theirs) theirs = false;
}

std::vector<PlannedWrite> IntroOptionsWrites(const IntroOptions& options) {
    // Orvane is also what gets written when neither start box is checked.
    const bool ceyla = options.Checked[kLoadCeyla];
    const uint16_t start = ceyla ? kStartCeyla : kStartOrvane;
    const bool white = options.Checked[kIntroTextWhite], green = options.Checked[kIntroTextGreen];
    std::vector<PlannedWrite> writes;
    // Each place gets the next text that is switched on, or the start after the last one. The
    // place behind a text that is off is not written, because the chain does not reach it. With
    // green alone, the first word names green and the word after green names the start.
    if (white) {
        writes.push_back({kIntroChainFirstPc, WordBytes(kIntroWhiteText)});
        writes.push_back({kIntroChainAfterWhitePc, WordBytes(green ? kIntroGreenText : start)});
    } else {
        writes.push_back({kIntroChainFirstPc, WordBytes(green ? kIntroGreenText : start)});
    }
    if (green) writes.push_back({kIntroChainAfterGreenPc, WordBytes(start)});
    // The patches are written for either start, so changing the choice also replaces the words of
    // the other one.
    for (const IntroPatch& patch : IntroStartPatches()) {
        std::vector<uint8_t> bytes;
        for (uint16_t w : ceyla ? patch.Ceyla : patch.Orvane)
            AppendWord(bytes, w);
        writes.push_back({patch.Pc, bytes});
    }
    return writes;
}

// Covers all three chain places, since a change of the boxes decides which of them a save writes.
void MeasureIntroOptionPlaces(SpaceGuard& guard) {
    for (int64_t pc : {kIntroChainFirstPc, kIntroChainAfterWhitePc, kIntroChainAfterGreenPc})
        guard.MeasurePlace("Intro start chain", pc, 2);
    for (const IntroPatch& patch : IntroStartPatches())
        guard.MeasurePlace("Intro start patch", patch.Pc, static_cast<int64_t>(2 * patch.Ceyla.size()));
}
