// The green intro text: loading the item list as text, saving text as items, the refusals, and
// the intro start options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "special/intro_text.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/sample_rom_intro.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

void PutWord(Bytes& out, uint16_t w) {
    out.push_back(static_cast<uint8_t>(w & 0xFF));
    out.push_back(static_cast<uint8_t>(w >> 8));
}

// A list from items: a word below $10000 given as {w} is a control word; {timer, x, y, code}
// is a character item.
Bytes List(std::initializer_list<std::vector<uint16_t>> items) {
    Bytes out;
    for (const std::vector<uint16_t>& item : items) {
        if (item.size() == 1) {
            PutWord(out, item[0]);
            continue;
        }
        PutWord(out, item[0]);
        out.push_back(static_cast<uint8_t>(item[1]));
        out.push_back(static_cast<uint8_t>(item[2]));
        PutWord(out, item[3]);
    }
    return out;
}

uint16_t Letter(char c) {
    return CharToCode(c).Code;
}

std::vector<uint16_t> At(char c, uint16_t x, uint16_t y) {
    return {5, x, y, Letter(c)};
}

uint16_t WordAt(const Bytes& image, int64_t pc) {
    return static_cast<uint16_t>(image[pc] | image[pc + 1] << 8);
}

// An image with the intro places and `list` at $60000, written to a file.
class IntroImage {
  public:
    explicit IntroImage(const Bytes& list = SampleIntroList()) {
        AddSampleIntro(rom_, list);
        EXPECT_TRUE(rom_.Errors().empty());
        path_ = folder_ / "intro.sfc";
        EXPECT_TRUE(rom_.WriteFile(path_));
        profile_.RomPath = path_.string();
        profile_.RomBase = 1;
    }
    RomReader Reader() const { return RomReader::FromFileBytes(ReadFile(path_), 1); }
    Bytes File() const { return ReadFile(path_); }
    const RomProfile& Profile() const { return profile_; }

    // Loads, then saves `text` through the space guard; the answer to a longer list is `yes`.
    GuardedSaveResult Save(const std::string& text, IntroTextState& state, bool yes = true,
                           std::string* refusal = nullptr) {
        SpaceGuard guard;
        MeasureIntroTextPlaces(guard, state);
        const IntroTextPlan plan = PlanIntroTextSave(text, state);
        if (refusal) *refusal = plan.Refusal;
        if (!plan.Refusal.empty()) return {GuardedSaveOutcome::Failed, plan.Refusal, {}};
        const GuardedSaveResult result =
            SaveGuardedWrites(profile_, guard, plan.Writes, [yes](const std::string&) { return yes; });
        if (result.Outcome == GuardedSaveOutcome::Saved) state = plan.State;
        return result;
    }

  private:
    SampleRom rom_;
    TempFolder folder_;
    std::filesystem::path path_;
    RomProfile profile_;
};

TEST(IntroTextCodes, CharactersAndTokensBothWays) {
    EXPECT_EQ(CharToCode('A').Code, 0xD685);
    EXPECT_EQ(CharToCode('Z').Code, 0xD71B);
    EXPECT_EQ(CharToCode('9').Code, 0xD757);
    EXPECT_EQ(CharToCode(' ').Code, 0xD67D);
    EXPECT_EQ(CharToCode('a').Code, 0);
    EXPECT_TRUE(CharToCode('%').IsControl);
    EXPECT_FALSE(CharToCode('=').IsControl);
    for (char c : std::string("ABCXYZ0129 .,'!"))
        EXPECT_EQ(CodeToText(CharToCode(c).Code), std::string(1, c)) << c;
    EXPECT_EQ(CodeToText(0xB1B3), "<WAIT>");
    EXPECT_EQ(CodeToText(0xAE79), "");
    EXPECT_EQ(CodeToText(0x0000), "");
    EXPECT_EQ(CodeToText(0xD686), "<UNKNOWN>");
    EXPECT_EQ(CodeToText(0x1234), "<UNKNOWN>");
}

// The sample list loads as its text, and saving that text unchanged leaves the file as it was.
TEST(IntroText, SampleListLoadsAndSavesUnchanged) {
    IntroImage image;
    const IntroTextLoad load = LoadIntroText(image.Reader());
    ASSERT_TRUE(load.Ok) << load.Message;
    EXPECT_EQ(load.Text, kSampleIntroText);
    EXPECT_EQ(load.State.ListStart, kSampleIntroListPc);
    EXPECT_EQ(load.State.OldListBytes, static_cast<int64_t>(SampleIntroList().size()));
    const Bytes before = image.File();
    IntroTextState state = load.State;
    EXPECT_EQ(image.Save(load.Text, state).Outcome, GuardedSaveOutcome::Saved);
    EXPECT_EQ(image.File(), before);
}

struct RoundTrip {
    std::string name;
    Bytes list;           // the list in the image
    std::string loaded;   // the text it loads as
    std::string saved;    // the text saved (empty: the loaded text)
    Bytes written;        // the list the save writes
    std::string reloaded; // the text the written list loads as
};

std::vector<RoundTrip> RoundTrips() {
    const Bytes hello =
        List({{0xAE43}, At('H', 1, 4), At('E', 2, 4), At('L', 3, 4), At('L', 4, 4), At('O', 5, 4), {0xB240}});
    Bytes thirtyOne = List({{0xAE43}});
    std::string line;
    for (int i = 0; i < 31; ++i) {
        const char c = static_cast<char>('A' + i % 26);
        line += c;
        const Bytes item = List({i < 30 ? At(c, static_cast<uint16_t>(i + 1), 4) : At(c, 0, 6)});
        thirtyOne.insert(thirtyOne.end(), item.begin(), item.end());
    }
    const Bytes end = List({{0xB240}, {0x9698}});
    thirtyOne.insert(thirtyOne.end(), end.begin(), end.end());
    return {
        {"Hello", hello, "HELLO\n<END>", "",
         List({{0xAE43},
               At('H', 1, 4),
               At('E', 2, 4),
               At('L', 3, 4),
               At('L', 4, 4),
               At('O', 5, 4),
               {0xB240},
               {0x9698}}),
         "HELLO\n<END>"},
        // The 31st character goes to column 0 two rows lower, and loads on a line of its own.
        {"ThirtyFirstCharacterWraps", List({{0xAE43}, {0xB240}}), "<END>", line + "\n<END>", thirtyOne,
         line.substr(0, 30) + "\n" + line.substr(30) + "\n<END>"},
        // A line break after a delay does not count: the next character follows on its row.
        {"Delay", List({{0xAE43}, {0xB240}}), "<END>", "AB\n<DELAY>[0010]\nCD\n<END>",
         List({{0xAE43},
               At('A', 1, 4),
               At('B', 2, 4),
               {0x0010, 1, 1, 0xD683},
               At('C', 3, 4),
               At('D', 4, 4),
               {0xB240},
               {0x9698}}),
         "AB\n<DELAY>[0010]\nCD\n<END>"},
        // A pasted lower-case letter has no code: it is written as code 0, which loads as nothing.
        {"LowerCase", List({{0xAE43}, {0xB240}}), "<END>", "AbC\n<END>",
         List({{0xAE43}, At('A', 1, 4), {5, 2, 4, 0}, At('C', 3, 4), {0xB240}, {0x9698}}), "AC\n<END>"},
        {"UnknownCodeSavesAsSevenLetters", List({{0xAE43}, {5, 1, 4, 0x1234}, {0xB240}}), "<UNKNOWN>\n<END>",
         "",
         List({{0xAE43},
               At('U', 1, 4),
               At('N', 2, 4),
               At('K', 3, 4),
               At('N', 4, 4),
               At('O', 5, 4),
               At('W', 6, 4),
               At('N', 7, 4),
               {0xB240},
               {0x9698}}),
         "UNKNOWN\n<END>"},
        // Silent codes and "<NEW>" / "<PAUSE>" in mid-list are dropped: one $AE43 at the start.
        {"SilentAndMidListCodesDropped",
         List({{0xAE43},
               At('H', 1, 4),
               {0xAE79},
               {0xAE43},
               {0x9698},
               {5, 2, 4, 0xB074},
               At('I', 3, 4),
               {0xB240},
               {0x9698}}),
         "H\nI\n<END>", "", List({{0xAE43}, At('H', 1, 4), At('I', 1, 6), {0xB240}, {0x9698}}),
         "H\nI\n<END>"},
        // Rows 4 apart load as one line break and are written 2 apart.
        {"RowsFourApart", List({{0xAE43}, At('A', 1, 4), At('B', 1, 8), {0xB240}}), "A\nB\n<END>", "",
         List({{0xAE43}, At('A', 1, 4), At('B', 1, 6), {0xB240}, {0x9698}}), "A\nB\n<END>"},
        // "<CRLF>" is a control word; typed brackets vanish.
        {"CrlfAndBrackets", List({{0xAE43}, {0xB240}}), "<END>", "A<CRLF>B]\n<END>",
         List({{0xAE43}, At('A', 1, 4), {0xADD4}, At('B', 2, 4), {0xB240}, {0x9698}}), "A\n<CRLF>B\n<END>"},
    };
}

TEST(IntroText, LoadSaveReloadCases) {
    for (const RoundTrip& c : RoundTrips()) {
        SCOPED_TRACE(c.name);
        IntroImage image(c.list);
        const IntroTextLoad load = LoadIntroText(image.Reader());
        ASSERT_TRUE(load.Ok) << load.Message;
        EXPECT_EQ(load.Text, c.loaded);
        IntroTextState state = load.State;
        const Bytes before = image.File();
        ASSERT_EQ(image.Save(c.saved.empty() ? load.Text : c.saved, state).Outcome,
                  GuardedSaveOutcome::Saved);
        const Bytes after = image.File();
        EXPECT_EQ(
            Bytes(after.begin() + kSampleIntroListPc, after.begin() + kSampleIntroListPc + c.written.size()),
            c.written);
        // Outside the list only the table words and pointers may change.
        Bytes expected = before;
        std::copy(c.written.begin(), c.written.end(), expected.begin() + kSampleIntroListPc);
        for (int64_t pc = 0x5CF49; pc < 0x5CF49 + 30; pc += 6) {
            expected[pc] = after[pc];
            expected[pc + 1] = after[pc + 1];
        }
        for (int64_t pc : kIntroSectionPointerPcs) {
            expected[pc] = after[pc];
            expected[pc + 1] = after[pc + 1];
        }
        EXPECT_EQ(after, expected);
        const IntroTextLoad again = LoadIntroText(image.Reader());
        EXPECT_EQ(again.Text, c.reloaded);
    }
}

TEST(IntroText, SectionTokensSetPointersAndResumeWords) {
    IntroImage image(List({{0xAE43}, {0xB240}, {0x9698}}));
    IntroTextState state = LoadIntroText(image.Reader()).State;
    const Bytes before = image.File();
    ASSERT_EQ(image.Save("<MOVIE1>\nTHE\n<END>", state).Outcome, GuardedSaveOutcome::Saved);
    const Bytes after = image.File();
    // $AE43, $AE5B, $9698, then the T's item at byte 6: the game resumes 6 bytes before it.
    EXPECT_EQ(WordAt(after, kSampleIntroListPc + 2), 0xAE5B);
    EXPECT_EQ(WordAt(after, kSampleIntroListPc + 4), 0x9698);
    EXPECT_EQ(WordAt(after, 0x5B360), 0xCF45);
    EXPECT_EQ(WordAt(after, 0x5CF49), 0x8000);
    // Absent tokens keep their pointers; the other table words keep theirs.
    for (int64_t pc : {0x5B371, 0x5B382, 0x5B393, 0x5B20F})
        EXPECT_EQ(WordAt(after, pc), WordAt(before, pc)) << pc;
    for (int64_t pc = 0x5CF4F; pc < 0x5CF49 + 30; pc += 6)
        EXPECT_EQ(WordAt(after, pc), WordAt(before, pc)) << pc;

    // Two section tokens with nothing between them share one resume address.
    ASSERT_EQ(image.Save("<MOVIE2>\n<WAIT>\nX\n<END>", state).Outcome, GuardedSaveOutcome::Saved);
    const Bytes shared = image.File();
    EXPECT_EQ(WordAt(shared, 0x5B371), 0xCF45);
    EXPECT_EQ(WordAt(shared, 0x5B20F), 0xCF45);
    // $AE43, $AE91, $9698, $B1B3, $9698, then the X at byte 10.
    EXPECT_EQ(WordAt(shared, 0x5CF49), 0x8004);
    EXPECT_EQ(WordAt(shared, 0x5B360), 0xCF45); // kept from the save before
}

// Each refusal writes nothing, and a longer list answered No writes nothing either.
TEST(IntroText, RefusalsAndDeclinedSavesLeaveTheFileAlone) {
    std::string lines126, lines127;
    for (int i = 0; i < 127; ++i) {
        (i < 126 ? lines126 : lines127) += "A\n";
    }
    lines127 = lines126 + lines127;
    std::string long2400;
    for (int i = 0; i < 790; ++i)
        long2400 += (i % 30 == 29) ? "A\n" : "A";
    struct Case {
        std::string name;
        std::string text;
        std::string refusalHas; // empty: not refused, but longer: declined
    };
    const std::vector<Case> cases = {
        {"SixSectionTokens", "<MOVIE1>A<MOVIE2>B<MOVIE3>C<MOVIE4>D<WAIT>E<MOVIE1>F<END>", "6 scene tokens"},
        {"DelayAbove7FFF", "A\n<DELAY>[8000]\n<END>", "<DELAY>[8000]"},
        {"RowAbove255", lines127 + "<END>", "row above 255"},
        {"ListPast4700Bytes", long2400 + "<END>", "4700"},
        {"LongerListDeclined", "HELLO THERE\nA LONGER TEXT\n<END>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntroImage image;
        IntroTextState state = LoadIntroText(image.Reader()).State;
        const Bytes before = image.File();
        std::string refusal;
        const GuardedSaveResult result = image.Save(c.text, state, false, &refusal);
        if (c.refusalHas.empty()) {
            EXPECT_TRUE(refusal.empty());
            EXPECT_EQ(result.Outcome, GuardedSaveOutcome::Declined);
        } else {
            EXPECT_NE(refusal.find(c.refusalHas), std::string::npos) << refusal;
        }
        EXPECT_EQ(image.File(), before);
    }
    // 126 one-letter lines fit (rows 4 to 254).
    IntroImage image;
    IntroTextState state = LoadIntroText(image.Reader()).State;
    EXPECT_EQ(image.Save(lines126 + "<END>", state).Outcome, GuardedSaveOutcome::Saved);
    EXPECT_EQ(image.File()[kSampleIntroListPc + 2 + 125 * 6 + 3], 254);
}

TEST(IntroText, CorruptTablesAreReported) {
    SampleRom rom;
    AddSampleIntro(rom);
    // Table word 0 pointing near the end of the image: the list runs off it.
    RomReader reader = RomReader::FromFileBytes(rom.FileBytes(), 1);
    Bytes bytes(reader.FileBytes().begin(), reader.FileBytes().end());
    bytes[0x5CF43] = 0xFE;
    bytes[0x5CF44] = 0xFF;
    bytes.resize(0x068000); // the list at $8C:FFFE has one word before the image ends
    const IntroTextLoad load = LoadIntroText(RomReader::FromFileBytes(bytes, 1));
    EXPECT_FALSE(load.Ok);
    EXPECT_FALSE(load.Message.empty());
}

// ---------------------------------------------------------------------------------------------
// Start options

IntroOptions Options(bool ceyla, bool orvane, bool white, bool green) {
    IntroOptions o;
    o.Checked = {ceyla, orvane, white, green};
    return o;
}

TEST(IntroOptions, LoadCases) {
    struct Case {
        std::string name;
        uint16_t first, afterWhite, afterGreen;
        IntroOptions expected;
    };
    const std::vector<Case> cases = {
        {"WhiteOnlyOrvane", 0xA5A7, 0xC11B, 0xB72F, Options(false, true, true, false)},
        {"GreenOnlyCeyla", 0xA66F, 0xC11B, 0xB72F, Options(true, false, false, true)},
        {"BothCeyla", 0xA5A7, 0xA66F, 0xB72F, Options(true, false, true, true)},
        {"NoIntroOrvane", 0xC11B, 0xA66F, 0xB72F, Options(false, true, false, false)},
        {"UnknownStart", 0xA66F, 0xA66F, 0x1234, Options(false, false, false, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleRom rom;
        AddSampleIntro(rom);
        Bytes bytes = rom.FileBytes();
        auto put = [&bytes](int64_t pc, uint16_t w) {
            bytes[pc] = static_cast<uint8_t>(w);
            bytes[pc + 1] = static_cast<uint8_t>(w >> 8);
        };
        put(kIntroChainFirstPc, c.first);
        put(kIntroChainAfterWhitePc, c.afterWhite);
        put(kIntroChainAfterGreenPc, c.afterGreen);
        EXPECT_EQ(LoadIntroOptions(RomReader::FromFileBytes(bytes, 1)).Checked, c.expected.Checked);
    }
}

TEST(IntroOptions, SavesTheChainAndTheStartPatches) {
    IntroImage image;
    const IntroOptions loaded = LoadIntroOptions(image.Reader());
    EXPECT_EQ(loaded.Checked, Options(true, false, true, true).Checked);
    SpaceGuard guard;
    MeasureIntroOptionPlaces(guard);
    auto save = [&](const IntroOptions& o) {
        return SaveGuardedWrites(image.Profile(), guard, IntroOptionsWrites(o), {}).Outcome;
    };

    // Saving the loaded options leaves the file as it was.
    const Bytes before = image.File();
    EXPECT_EQ(save(loaded), GuardedSaveOutcome::Saved);
    EXPECT_EQ(image.File(), before);

    // White off, green on: $5A669 keeps its word.
    EXPECT_EQ(save(Options(true, false, false, true)), GuardedSaveOutcome::Saved);
    Bytes after = image.File();
    EXPECT_EQ(WordAt(after, kIntroChainFirstPc), 0xA66F);
    EXPECT_EQ(WordAt(after, kIntroChainAfterWhitePc), 0xA66F);
    EXPECT_EQ(WordAt(after, kIntroChainAfterGreenPc), 0xB72F);
    EXPECT_EQ(LoadIntroOptions(image.Reader()).Checked, Options(true, false, false, true).Checked);

    // Neither start box (an unknown chain): the Orvane start and its whole patch set.
    EXPECT_EQ(save(Options(false, false, false, false)), GuardedSaveOutcome::Saved);
    after = image.File();
    EXPECT_EQ(WordAt(after, kIntroChainFirstPc), 0xC11B);
    for (const IntroPatch& patch : IntroStartPatches())
        for (size_t k = 0; k < patch.Orvane.size(); ++k)
            EXPECT_EQ(WordAt(after, patch.Pc + 2 * static_cast<int64_t>(k)), patch.Orvane[k]);
    Bytes expected = before;
    for (const PlannedWrite& w : IntroOptionsWrites(Options(false, false, false, false)))
        std::copy(w.Bytes.begin(), w.Bytes.end(), expected.begin() + w.Pc);
    EXPECT_EQ(after, expected);
}

TEST(IntroOptions, StartBoxesStayAnExclusivePair) {
    IntroOptions o = Options(true, false, false, false);
    o.Checked[kLoadCeyla] = false; // clicking the checked box unchecks it ...
    ClickIntroOption(o, kLoadCeyla);
    EXPECT_EQ(o.Checked, Options(true, false, false, false).Checked); // ... and it comes back
    o.Checked[kLoadOrvane] = true;
    ClickIntroOption(o, kLoadOrvane);
    EXPECT_EQ(o.Checked, Options(false, true, false, false).Checked);
    o.Checked[kIntroTextWhite] = true;
    ClickIntroOption(o, kIntroTextWhite);
    EXPECT_EQ(o.Checked, Options(false, true, true, false).Checked);
}

} // namespace
