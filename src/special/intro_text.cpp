#include "special/intro_text.h"

#include <algorithm>
#include <cctype>

#include "core/byte_order.h"
#include "core/hex_address.h"

namespace {

constexpr uint16_t kSpaceCode = 0xD67D;
constexpr uint16_t kFirstLetterCode = 0xD685;
constexpr uint16_t kFirstDigitCode = 0xD721;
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

int64_t TableWordPc(int k) {
    return kIntroSectionTablePc + int64_t{kIntroSectionTableStride} * k;
}

// The hexadecimal number the leading hex digits of `digits` make (none gives 0).
uint32_t LeadingHex(std::string_view digits) {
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
    if (code >= kFirstLetterCode && code < kFirstLetterCode + 26 * kCodeStep &&
        (code - kFirstLetterCode) % kCodeStep == 0)
        return std::string(1, static_cast<char>('A' + (code - kFirstLetterCode) / kCodeStep));
    if (code >= kFirstDigitCode && code < kFirstDigitCode + 10 * kCodeStep &&
        (code - kFirstDigitCode) % kCodeStep == 0)
        return std::string(1, static_cast<char>('0' + (code - kFirstDigitCode) / kCodeStep));
    return "<UNKNOWN>";
}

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
    while (offset < kIntroListMaxBytes) {
        const std::optional<uint16_t> w = rom.Word(start + static_cast<int64_t>(offset));
        if (!w) {
            load.Message = "The intro text list at " + PcName(start) + " runs past the end of the ROM.";
            return load;
        }
        uint16_t code = *w;
        std::string token;
        if (code >= 0x8000) {
            text += '\n';
        } else {
            const std::optional<uint8_t> row = rom.Byte(start + static_cast<int64_t>(offset) + 3);
            const std::optional<uint16_t> character = rom.Word(start + static_cast<int64_t>(offset) + 4);
            if (!row || !character) {
                load.Message = "The intro text list at " + PcName(start) + " runs past the end of the ROM.";
                return load;
            }
            if (*row != lastRow) {
                text += '\n';
                lastRow = *row;
            }
            code = *character;
            offset += 4;
        }
        token = CodeToText(code);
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

    text = ReplaceAll(text, "<NEW>", "");
    text = ReplaceAll(text, "<PAUSE>", "");
    text = ReplaceAll(text, "\n\n", "\n");
    text = ReplaceAll(text, "\n\n", "\n");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.front() == '\n') text.erase(text.begin());
    load.Text = std::move(text);
    load.Ok = true;
    return load;
}

IntroTextPlan PlanIntroTextSave(const std::string& text, const IntroTextState& state) {
    IntroTextPlan plan;
    plan.State = state;

    // Stage 1: one marker character per item.
    std::string m = "<NEW>" + ReplaceAll(ReplaceAll(text, "\r\n", "\n"), "\r", "\n");
    const std::pair<const char*, const char*> steps[] = {
        {"\n<", "<"},       {">\n", ">"},       {"]\n", "]"},       {"<NEW>", "$"},   {"<MOVIE1>", "%-"},
        {"<MOVIE2>", "^-"}, {"<MOVIE3>", "&-"}, {"<MOVIE4>", "*-"}, {"<WAIT>", "(-"}, {"<END>", ")-"},
        {"<DELAY>", "="},   {"<CRLF>", "_"},    {"\n", "+"},        {"[", ""},        {"]", ""},
        {"<", ""},          {">", ""},
    };
    for (const auto& [from, to] : steps)
        m = ReplaceAll(m, from, to);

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
    bool pending = false;
    for (size_t i = 0; i < m.size(); ++i) {
        const char c = m[i];
        const IntroCharCode code = CharToCode(c);
        if (c == '+') {
            column = 1;
            row += kRowStep;
        } else if (c == '=') {
            const std::string digits = m.substr(i + 1, 4);
            const uint32_t delay = LeadingHex(digits);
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
            const auto k = static_cast<size_t>(marker - std::begin(kSectionMarkers));
            pointers.push_back({kIntroSectionPointerPcs[k],
                                WordBytes(static_cast<uint16_t>(kIntroFirstSectionPointer + 6 * sections))});
            pending = true;
            AppendWord(list, code.Code);
        } else if (code.IsControl) {
            AppendWord(list, code.Code);
            if (c == '-') {
                column = 1;
                row = kFirstRow;
            }
        } else {
            if (row > kMaxRow) {
                plan.Refusal = "the text needs a row above 255; the screen has room for " +
                               std::to_string((kMaxRow - kFirstRow) / kRowStep + 1) + " lines";
                return plan;
            }
            if (pending) {
                // The game resumes 6 bytes before the item (bank $8C, LoROM).
                const int64_t itemPc = state.ListStart + static_cast<int64_t>(list.size());
                plan.State.SectionWords[static_cast<size_t>(sections)] =
                    static_cast<uint16_t>(((itemPc - 6) & 0x7FFF) | 0x8000);
                ++sections;
                pending = false;
            }
            AppendWord(list, kIntroCharacterTimer);
            list.push_back(static_cast<uint8_t>(column));
            list.push_back(static_cast<uint8_t>(row));
            AppendWord(list, code.Code);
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

    plan.Writes.push_back({state.ListStart, list});
    plan.Writes.insert(plan.Writes.end(), pointers.begin(), pointers.end());
    for (int k = 0; k < kIntroSections; ++k)
        plan.Writes.push_back(
            {TableWordPc(k + 1), WordBytes(plan.State.SectionWords[static_cast<size_t>(k)])});
    return plan;
}

void MeasureIntroTextPlaces(SpaceGuard& guard, const IntroTextState& state) {
    guard.MeasurePlace("Intro text", state.ListStart, state.OldListBytes);
    for (int64_t pc : kIntroSectionPointerPcs)
        guard.MeasurePlace("Intro scene pointer", pc, 2);
    for (int k = 1; k <= kIntroSections; ++k)
        guard.MeasurePlace("Intro section table", TableWordPc(k), 2);
}

// ---------------------------------------------------------------------------------------------
// Start options

const std::vector<IntroPatch>& IntroStartPatches() {
    static const std::vector<IntroPatch> patches = {
        {0x5C2B3, {0xC2E4}, {0xB75B}},
        {0x5B764, {0xBCA0}, {0xC3A5}},
        {0x5B75B, {0x9EAA, 0x198D, 0xCACA, 0xF910}, {0xA9AA, 0x0022, 0x148F, 0x7ED9}},
        {0x2CF19D, {0x5BE0, 0x5C25, 0x5C6B, 0x5C98}, {0x5CE4, 0x0000, 0x0000, 0x0000}},
    };
    return patches;
}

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

void ClickIntroOption(IntroOptions& options, int index) {
    if (index != kLoadCeyla && index != kLoadOrvane) return;
    const int other = 1 - index;
    bool& mine = options.Checked[static_cast<size_t>(index)];
    bool& theirs = options.Checked[static_cast<size_t>(other)];
    if (!mine && !theirs) mine = true;
    if (mine && theirs) theirs = false;
}

std::vector<PlannedWrite> IntroOptionsWrites(const IntroOptions& options) {
    const bool ceyla = options.Checked[kLoadCeyla];
    const uint16_t start = ceyla ? kStartCeyla : kStartOrvane;
    const bool white = options.Checked[kIntroTextWhite], green = options.Checked[kIntroTextGreen];
    std::vector<PlannedWrite> writes;
    if (white) {
        writes.push_back({kIntroChainFirstPc, WordBytes(kIntroWhiteText)});
        writes.push_back({kIntroChainAfterWhitePc, WordBytes(green ? kIntroGreenText : start)});
    } else {
        writes.push_back({kIntroChainFirstPc, WordBytes(green ? kIntroGreenText : start)});
    }
    if (green) writes.push_back({kIntroChainAfterGreenPc, WordBytes(start)});
    for (const IntroPatch& patch : IntroStartPatches()) {
        std::vector<uint8_t> bytes;
        for (uint16_t w : ceyla ? patch.Ceyla : patch.Orvane)
            AppendWord(bytes, w);
        writes.push_back({patch.Pc, bytes});
    }
    return writes;
}

void MeasureIntroOptionPlaces(SpaceGuard& guard) {
    for (int64_t pc : {kIntroChainFirstPc, kIntroChainAfterWhitePc, kIntroChainAfterGreenPc})
        guard.MeasurePlace("Intro start chain", pc, 2);
    for (const IntroPatch& patch : IntroStartPatches())
        guard.MeasurePlace("Intro start patch", patch.Pc, static_cast<int64_t>(2 * patch.Ceyla.size()));
}
