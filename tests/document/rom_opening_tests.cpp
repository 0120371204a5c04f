// Opening a ROM without windows: the copier-header decision, the questions, the identity read
// from the image, the tables, and the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/data_table_paths.h"
#include "document/rom_opening.h"
#include "document/start_options.h"
#include "support/sample_rom.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr uintmax_t k2MiB = 0x200000;

// A file of `length` bytes whose image (after `headerBytes`) carries the region byte.
fs::path WriteImageFile(const TempFolder& folder, uintmax_t length, uintmax_t headerBytes, uint8_t region) {
    std::vector<char> bytes(length, 0);
    const uintmax_t regionAt = headerBytes + kRomRegionBytePc;
    // A file too short to reach the region byte is written without it, which the cases for
    // unreadable files need.
    if (regionAt < length) bytes[regionAt] = static_cast<char>(region);
    const fs::path path = folder / "image.sfc";
    // The stream is a temporary and is closed at the end of this statement, so the file is
    // complete before its path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Answers the two questions and counts them.
struct Answers {
    // By default the size question is cancelled and the PAL question accepted; a test sets the
    // answer it is about.
    int BadRomSize = kAlertCancel;
    bool Pal = true;
    int BadRomSizeAsked = 0;
    int PalAsked = 0;

    // The callbacks hold a pointer to this object, so it must outlive the returned questions.
    // Answers and counters are used when a question is asked, not when the callbacks are made.
    // Without askPal the second callback stays empty, which is how the start-up reopen is played.
    RomOpenQuestions Questions(bool askPal = true) {
        RomOpenQuestions questions;
        questions.AskBadRomSize = [this] {
            ++BadRomSizeAsked;
            return BadRomSize;
        };
        if (askPal)
            questions.AskPalRom = [this] {
                ++PalAsked;
                return Pal;
            };
        return questions;
    }
};

TEST(RomOpeningHeader, TheBaseFollowsTheFileLengthOrTheAnswer) {
    struct Case {
        const char* name;
        uintmax_t length;
        // Where the image really starts in the written file, so that the region byte lands where
        // the expected base will look for it.
        uintmax_t header;
        int answer;
        RomCheckOutcome outcome;
        // Compared for accepted files alone; the loop goes on to the next case before this check
        // when the outcome is another one.
        int base;
        int asked;
    };
    // The length beyond a multiple of 4096 decides: 0 gives base 1, 512 gives base 513, both
    // without a question. 200 fits neither, so the user is asked, and Yes means 513, No means 1.
    // The 300-byte file is asked about as well, but with Yes the 512-byte header would be longer
    // than the file. 0x4000 is a multiple of 4096 and fails without a question.
    const std::vector<Case> cases = {
        {"2 MiB: no header, no question", k2MiB, 0, kAlertCancel, RomCheckOutcome::Accepted, 1, 0},
        {"2 MiB + 512: a copier header, no question", k2MiB + 512, 512, kAlertCancel,
         RomCheckOutcome::Accepted, 513, 0},
        {"2 MiB + 200, Yes: a header", k2MiB + 200, 512, kAlertYes, RomCheckOutcome::Accepted, 513, 1},
        {"2 MiB + 200, No: no header", k2MiB + 200, 0, kAlertNo, RomCheckOutcome::Accepted, 1, 1},
        {"2 MiB + 200, Cancel: nothing", k2MiB + 200, 0, kAlertCancel, RomCheckOutcome::Cancelled, 0, 1},
        {"too short to hold the cartridge header", 0x4000, 0, kAlertCancel, RomCheckOutcome::Unreadable, 0,
         0},
        {"shorter than the header it is said to have", 300, 0, kAlertYes, RomCheckOutcome::Unreadable, 0, 1},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        Answers answers{.BadRomSize = c.answer};
        // Region 1 in each file keeps the PAL question out of these cases.
        const RomFileCheck check =
            CheckRomFile(WriteImageFile(folder, c.length, c.header, 1), answers.Questions());
        EXPECT_EQ(check.Outcome, c.outcome) << c.name;
        EXPECT_EQ(answers.BadRomSizeAsked, c.asked) << c.name;
        if (c.outcome != RomCheckOutcome::Accepted) {
            EXPECT_FALSE(check.Rom.has_value()) << c.name;
            continue;
        }
        EXPECT_EQ(check.Identity.Profile.RomBase, c.base) << c.name;
        // Asserted and not merely expected, because the next line reads through the optional.
        ASSERT_TRUE(check.Rom.has_value()) << c.name;
        EXPECT_EQ(check.Rom->RomBase(), c.base) << c.name;
    }
}

TEST(RomOpeningHeader, AMissingFileIsUnreadable) {
    TempFolder folder;
    Answers answers;
    const RomFileCheck check = CheckRomFile(folder / "none.sfc", answers.Questions());
    EXPECT_EQ(check.Outcome, RomCheckOutcome::Unreadable);
    // An unreadable file comes with a message for the user.
    EXPECT_FALSE(check.Message.empty());
}

TEST(RomOpeningHeader, TheBaseIsTheLengthModuloFourKibibytesPlusOne) {
    EXPECT_EQ(HeaderBaseOfLength(0x300000), 1);
    EXPECT_EQ(HeaderBaseOfLength(0x300200), 513);
    // 0xC8 is 200, so the base is 201. As it is neither 1 nor 513, it is no known base, which
    // agrees with the question asked for 2 MiB + 200 above.
    EXPECT_EQ(HeaderBaseOfLength(0x3000C8), 201);
    EXPECT_EQ(HeaderBaseOfLength(0x300FFF), 4096);
    EXPECT_FALSE(IsKnownHeaderBase(201));
}

TEST(RomOpeningRegion, PalImagesAreAskedAbout) {
    struct Case {
        const char* name;
        uint8_t region;
        bool askPal; // false: the start-up reopen, which does not ask
        bool answer;
        RomCheckOutcome outcome;
        int asked;
        uint8_t palRom;
    };
    // Regions 0 and 1 pass without a question, while 2 and 9 count as PAL. An accepted PAL image
    // has the value 8 and an NTSC image 0. At start-up the PAL image is accepted unasked and still
    // gets the 8, so leaving out the question does not change what is recorded.
    const std::vector<Case> cases = {
        {"region 0: NTSC", 0, true, false, RomCheckOutcome::Accepted, 0, 0},
        {"region 1: NTSC", 1, true, false, RomCheckOutcome::Accepted, 0, 0},
        {"region 2, OK", 2, true, true, RomCheckOutcome::Accepted, 1, 8},
        {"region 9, OK", 9, true, true, RomCheckOutcome::Accepted, 1, 8},
        {"region 2, Cancel", 2, true, false, RomCheckOutcome::Cancelled, 1, 0},
        {"region 2 at start-up: not asked", 2, false, false, RomCheckOutcome::Accepted, 0, 8},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        Answers answers{.Pal = c.answer};
        const RomFileCheck check =
            CheckRomFile(WriteImageFile(folder, k2MiB, 0, c.region), answers.Questions(c.askPal));
        EXPECT_EQ(check.Outcome, c.outcome) << c.name;
        EXPECT_EQ(answers.PalAsked, c.asked) << c.name;
        // A cancelled check has no identity to compare, so palRom is not looked at in that row.
        if (c.outcome == RomCheckOutcome::Accepted) {
            EXPECT_EQ(PalRomValue(check.Identity.Profile), c.palRom) << c.name;
        }
    }
}

// An image of 2 MiB with the given bytes.
RomReader ImageWith(const std::vector<std::pair<int64_t, uint8_t>>& bytes, int64_t size = k2MiB) {
    // The image has no copier header, hence base 1 below, and the addresses given are direct
    // indexes. They must be less than the size, as nothing checks them here.
    std::vector<uint8_t> image(static_cast<size_t>(size), 0);
    for (const auto& [pc, value] : bytes)
        image[static_cast<size_t>(pc)] = value;
    return RomReader::FromFileBytes(std::move(image), 1);
}

TEST(RomOpeningIdentity, BankBytesFollowTheGamesCode) {
    struct Case {
        const char* name;
        std::vector<std::pair<int64_t, uint8_t>> bytes;
        uint8_t plm, scrollPlm, scroll;
    };
    // The scroll bank is not always the operand itself: $B9 is turned into $8F, while $0E and $20
    // send the reader to a second and a third place. Those two rows fill both places with
    // different values, so a mix-up gives the wrong bank. Bytes not listed are 0 and are expected
    // back as 0, since a zero inside the image is a value that was read, not a missing one.
    const std::vector<Case> cases = {
        {"the banks as the code names them",
         {{kPlmBankPc, 0x8F}, {kScrollPlmBankPc, 0x8E}, {kScrollDataBankPc, 0xA3}},
         0x8F,
         0x8E,
         0xA3},
        {"scroll operand $B9 stands for $8F", {{kScrollDataBankPc, 0xB9}}, 0x00, 0x00, 0x8F},
        {"scroll operand $0E: the bank is at $16884",
         {{kScrollDataBankPc, 0x0E}, {kScrollDataBankSecondPc, 0xC1}, {kScrollDataBankThirdPc, 0xC2}},
         0x00,
         0x00,
         0xC1},
        {"scroll operand $20: the bank is at $12006",
         {{kScrollDataBankPc, 0x20}, {kScrollDataBankSecondPc, 0xC1}, {kScrollDataBankThirdPc, 0xC2}},
         0x00,
         0x00,
         0xC2},
        {"a '?' image uses $B8 whatever its code says",
         {{kRomVariantBytePc, '?'}, {kPlmBankPc, 0x8F}, {kScrollPlmBankPc, 0x8F}, {kScrollDataBankPc, 0xB9}},
         0xB8,
         0xB8,
         0xB8},
    };
    for (const Case& c : cases) {
        // The image comes from memory and the name is just recorded, so no file x.sfc has to
        // exist.
        const RomProfile profile = ReadRomIdentity(ImageWith(c.bytes), "x.sfc").Profile;
        EXPECT_EQ(profile.PlmBank, c.plm) << c.name;
        EXPECT_EQ(profile.ScrollPlmBank, c.scrollPlm) << c.name;
        EXPECT_EQ(profile.ScrollBank, c.scroll) << c.name;
    }
}

TEST(RomOpeningIdentity, RecordsTheFlagVariantAndPaletteMark) {
    const RomIdentity identity = ReadRomIdentity(ImageWith({{kRomFlagBytePc, 0x41},
                                                            {kRomVariantBytePc, 0x21},
                                                            {kRomPaletteMarkPc, 'i'},
                                                            {kRomRegionBytePc, 2}}),
                                                 "/roms/a.sfc");
    EXPECT_EQ(identity.Profile.RomPath, "/roms/a.sfc");
    EXPECT_EQ(identity.Profile.RomBase, 1);
    EXPECT_EQ(identity.Profile.RomFlagBits, 0x41);
    EXPECT_EQ(identity.Profile.RomVariantByte, 0x21);
    EXPECT_TRUE(identity.Profile.IsPal);
    // Written to the image as the letter 'i' and compared with the constant, so the test also
    // holds the constant to that letter.
    EXPECT_EQ(identity.RomPaletteMark, kRomPaletteVariantMark);
}

TEST(RomOpeningIdentity, BytesPastAShortImageReadAsDefaults) {
    // 64 KiB are enough for the flag byte but not for the bank bytes or the palette mark. What
    // lies past the end gives kGameDataBank or 0 instead of an error, unlike the zeros inside a
    // longer image.
    const RomIdentity identity = ReadRomIdentity(ImageWith({{kRomFlagBytePc, 0x10}}, 0x10000), "a.sfc");
    EXPECT_EQ(identity.Profile.RomFlagBits, 0x10);
    EXPECT_EQ(identity.RomPaletteMark, 0);
    EXPECT_EQ(identity.Profile.PlmBank, kGameDataBank);
    EXPECT_EQ(identity.Profile.ScrollPlmBank, kGameDataBank);
    EXPECT_EQ(identity.Profile.ScrollBank, kGameDataBank);
}

TEST(RomOpeningIdentity, CreSetListsFollowTheFlagBits) {
    struct Case {
        uint8_t flag;
        bool on;
    };
    // The two lowest bits decide, and the lists are on when exactly one of them is set. 0x41 ends
    // in 01 and is on; 0x03 has both and 0xFC neither, so both are off. The higher bits play no
    // part in these cases.
    for (const Case& c : {Case{0x00, false}, Case{0x01, true}, Case{0x02, true}, Case{0x03, false},
                          Case{0x41, true}, Case{0xFC, false}})
        EXPECT_EQ(CreSetListsOn(c.flag), c.on) << int(c.flag);
}

// Writes the sample ROM with its tables to a temporary folder and checks it once for each test. A
// constructor cannot use ASSERT macros, so each test first asserts that the ROM was accepted
// before it reads through the optional in check_.
class RomOpeningTables : public ::testing::Test {
  protected:
    RomOpeningTables() : rom_(BuildDefaultSampleRom()), folder_(rom_) {
        romPath_ = folder_.WriteRom(rom_);
        Answers answers;
        check_ = CheckRomFile(romPath_, answers.Questions());
    }

    // Has to be declared before folder_, which is built from it: members are initialised in the
    // order of declaration, not in that of the initialiser list.
    SampleRom rom_;
    TempAppFolder folder_;
    fs::path romPath_;
    RomFileCheck check_;
};

TEST_F(RomOpeningTables, AFullOpenReadsEveryTable) {
    ASSERT_EQ(check_.Outcome, RomCheckOutcome::Accepted);
    RomTables tables;
    LoadRomTables(check_.Identity.Profile, *check_.Rom, RomTablesScope::Full, tables);
    ASSERT_FALSE(tables.Rooms.Empty());
    EXPECT_EQ(tables.Rooms.Keys[0], "78000");
    EXPECT_FALSE(tables.StateCodes.Empty());
    EXPECT_EQ(tables.Areas.Items.size(), 8u);
    EXPECT_EQ(tables.Music.PlayIndexes.size(), 9u);
    EXPECT_GE(tables.LastTileset, 0);
    // Paths are compared in their generic form with forward slashes, so the expectation holds on
    // Windows too. The ROM's folder ends with a slash, ready for a file name to be added.
    EXPECT_EQ(tables.Paths.MDBPath, folder_.FilePath("Data/mdb.txt").generic_string());
    EXPECT_EQ(tables.Paths.RomFolder, folder_.Path().generic_string() + "/");
    EXPECT_FALSE(tables.Paths.FX1EntriesPath.empty());
    EXPECT_TRUE(RomTableProblems(tables, RomTablesScope::Full).empty());
}

TEST_F(RomOpeningTables, AQuickReopenKeepsTheRoomListsAndTheirPaths) {
    ASSERT_EQ(check_.Outcome, RomCheckOutcome::Accepted);
    RomTables tables;
    // Rooms, path and tileset number get values that the sample's tables would not give, so a full
    // load would visibly replace them. The scope decides what is renewed: these three survive and
    // the state codes stay empty, while the areas and the music names path are filled.
    tables.Rooms = ParseMdbList("7F000 Kept\r\n");
    tables.Paths.MDBPath = "kept/mdb.txt";
    tables.LastTileset = 77;
    LoadRomTables(check_.Identity.Profile, *check_.Rom, RomTablesScope::KeepRoomLists, tables);
    EXPECT_EQ(tables.Rooms.Keys, std::vector<std::string>{"7F000"});
    EXPECT_EQ(tables.Paths.MDBPath, "kept/mdb.txt");
    EXPECT_EQ(tables.LastTileset, 77);
    EXPECT_TRUE(tables.StateCodes.Empty());
    EXPECT_EQ(tables.Areas.Items.size(), 8u); // renewed from the new image
    EXPECT_FALSE(tables.Paths.MusicNamesPath.empty());
}

// Each table a ROM of the game cannot do without is named, with the two places it is looked
// for, when it is missing, empty or blank; a room list of comments only counts as empty.
TEST_F(RomOpeningTables, EachMissingOrEmptyTableIsNamedWithItsTwoPlaces) {
    ASSERT_EQ(check_.Outcome, RomCheckOutcome::Accepted);
    // Starts from fresh tables on each call, so the result reflects the files as they are on disk
    // at that moment and nothing is carried over from an earlier round.
    const auto missingLines = [this](RomTablesScope scope) {
        RomTables tables;
        LoadRomTables(check_.Identity.Profile, *check_.Rom, scope, tables);
        return MissingTableLines(tables, scope);
    };
    EXPECT_TRUE(missingLines(RomTablesScope::Full).empty()) << "the sample supplies every table";

    // Full paths: the folders the program reads, whichever folder the user stands in.
    const std::string places =
        "): it is looked for in " + folder_.FilePath("Data").generic_string() + "/ and in " +
        folder_.FilePath("Custom/" + RomBaseNameOf(romPath_.string()) + "/Data").generic_string() + "/";
    ASSERT_TRUE(folder_.FilePath("Data").is_absolute());
    struct Table {
        const char* file;
        const char* what;
    };
    const Table tables[] = {{"mdb.txt", "the room list"},
                            {"level_entries.txt", "the level data blocks"},
                            {"tileset_entries.txt", "the tileset blocks"},
                            {"special_gfx.txt", "the special graphics"},
                            {"palette_entries.txt", "the palettes"}};
    for (const Table& table : tables) {
        const fs::path file = folder_.FilePath(std::string("Data/") + table.file);
        // Kept so that the file can be put back at the end of the round. Otherwise the next
        // table's round would report this one as well, and the expected list has a single line.
        const std::string kept = [&] {
            std::ifstream in(file, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }();
        // An optional tells a missing file from an empty one: no value removes the file, "" leaves
        // it with no bytes and the third holds blanks alone. All three must give the same line
        // with both places.
        for (const std::optional<std::string>& content :
             {std::optional<std::string>{}, std::optional<std::string>{""},
              std::optional<std::string>{" \r\n\t"}}) {
            // Names the table and its state when an expectation below fails, as the same check
            // runs fifteen times.
            SCOPED_TRACE(std::string(table.file) +
                         (content ? " holding " + std::to_string(content->size()) + " bytes" : " missing"));
            if (content)
                std::ofstream(file, std::ios::binary | std::ios::trunc) << *content;
            else
                fs::remove(file);
            EXPECT_EQ(missingLines(RomTablesScope::Full),
                      std::vector<std::string>{std::string("Missing table ") + table.file + " (" +
                                               table.what + places});
        }
        // Text, but no line the table's reader can use: named as empty, with its path.
        SCOPED_TRACE(std::string(table.file) + " holding a note only");
        // Now the file is found and holds text, so the message changes: it gives this one path
        // instead of the two places and says that no line can be used.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "' a note, no entry\r\nTODO\r\n";
        EXPECT_EQ(missingLines(RomTablesScope::Full),
                  std::vector<std::string>{std::string("Missing table ") + table.file + " (" + table.what +
                                           "): " + file.generic_string() +
                                           " is empty: it holds no usable line"});
        std::ofstream(file, std::ios::binary | std::ios::trunc) << kept;
    }

    // A room list of comments only names no room, and is named as empty; the quick reopen keeps its
    // list and asks nothing.
    std::ofstream(folder_.FilePath("Data/mdb.txt"), std::ios::binary | std::ios::trunc)
        << "; no rooms yet\r\n";
    EXPECT_EQ(missingLines(RomTablesScope::Full),
              std::vector<std::string>{"Missing table mdb.txt (the room list): " +
                                       folder_.FilePath("Data/mdb.txt").generic_string() +
                                       " is empty: it holds no usable line"});
    // Asked with fresh, empty tables and with the comments still in mdb.txt. That no line comes
    // back shows that this scope leaves the room list out of the check altogether.
    EXPECT_TRUE(missingLines(RomTablesScope::KeepRoomLists).empty());
}

TEST(RomOpeningLists, ItemsAndLabels) {
    // The argument is the last tileset number and not a count: 2 gives three items, and -1 stands
    // for no tileset and gives none.
    EXPECT_EQ(TilesetListItems(2), (std::vector<std::string>{"$00", "$01", "$02"}));
    EXPECT_TRUE(TilesetListItems(-1).empty());
    EXPECT_EQ(BankLabel(0xB8), "$B8");
    EXPECT_EQ(BankLabel(0x8F), "$8F");
}

TEST(RomOpeningLog, LongPathsAreShortenedToFiftyCharacters) {
    const std::string path = "/home/someone/roms/hacks/a_rather_long_name_for_a_rom_image_v2.sfc";
    ASSERT_GT(path.size(), 50u);
    // The shortened path is 50 characters long: the first 21, three dots and a space, then the
    // last 25. The word before it is not counted. A path that is short enough stays as it is, as
    // the next line shows.
    EXPECT_EQ(OpenedRomLogLine(path), "Opened /home/someone/roms/ha... me_for_a_rom_image_v2.sfc");
    EXPECT_EQ(OpenedRomLogLine("/r/a.sfc"), "Opened /r/a.sfc");
    EXPECT_EQ(OpenedPreviousRomLogLine("/r/a.sfc"), "Opened previous ROM /r/a.sfc");
}

TEST(StartOptions, TheCommandLine) {
    // Expected in the form the parser should give: a relative name is joined to the current folder
    // and its "./" is taken out.
    const std::string rom = (fs::current_path() / "roms/x.sfc").lexically_normal().string();
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string romPath;
        bool noReopen;
        // Counts surplus names. An unknown option goes to its own list instead, so in the row with
        // -x the count is 1, for /c/d.smc.
        size_t ignored;
        // This member and the next have defaults, so the rows that expect no unknown option and no
        // help can leave them out.
        std::vector<std::string> unknown = {};
        bool help = false;
    };
    // Options and names may come in either order, and the first name becomes the ROM. A lone dash
    // is no option, yet it does not become the ROM either: it is counted as ignored and the path
    // stays empty.
    const std::vector<Case> cases = {
        {"nothing", {}, "", false, 0},
        {"a ROM, made whole", {"roms/./x.sfc"}, rom, false, 0},
        {"an absolute ROM path as it is", {"/a/b.smc"}, "/a/b.smc", false, 0},
        {"no reopen", {"--no-reopen"}, "", true, 0},
        {"both, either order", {"--no-reopen", "/a/b.smc"}, "/a/b.smc", true, 0},
        {"an unknown option is named, a second name is ignored",
         {"-x", "/a/b.smc", "/c/d.smc"},
         "/a/b.smc",
         false,
         1,
         {"-x"}},
        {"help, long and short", {"--help", "-h"}, "", false, 0, {}, true},
        {"a lone dash is a name", {"-"}, "", false, 1},
    };
    for (const Case& c : cases) {
        const StartOptions options = ParseStartOptions(c.arguments);
        EXPECT_EQ(options.RomPath, c.romPath) << c.name;
        EXPECT_EQ(options.NoReopen, c.noReopen) << c.name;
        EXPECT_EQ(options.Ignored.size(), c.ignored) << c.name;
        EXPECT_EQ(options.UnknownOptions, c.unknown) << c.name;
        EXPECT_EQ(options.Help, c.help) << c.name;
    }
    // Ties the help text to the parser: the option accepted above must also be named to the user.
    EXPECT_NE(StartUsageText().find("--no-reopen"), std::string::npos);
}

} // namespace
