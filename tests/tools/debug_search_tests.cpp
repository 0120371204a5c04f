// The compressed data search (text grouping, pattern parsing, the prefix match against a full
// decompression, the report), the data watcher's checks with ticks advanced by hand, and the
// debugging commands over files and the sample image.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "core/file_services.h"
#include "core/hex_address.h"
#include "core/mdb_list.h"
#include "platform/codec.h"
#include "room/state_code_table.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_walk.h"
#include "support/temp_folder.h"
#include "tools/compressed_search.h"
#include "tools/data_watcher.h"
#include "tools/debug_tools.h"

namespace fs = std::filesystem;

namespace {

// Covers the text side of the search: how typed hex is grouped into pairs, and which bytes it
// stands for.
TEST(CompressedSearchTest, GroupingAndPatterns) {
    struct Group {
        const char* in;
        const char* out;
    };
    for (const Group& g : {Group{"A1B2C3", "A1 B2 C3"}, Group{"A1 B", "A1 B"}, Group{"A1B", "A1 B"},
                           Group{"A1", "A1"}, Group{"A 1", "A1"}, Group{"", ""}}) {
        std::string text = g.in;
        // The function returns the grouped text and also strips the spaces from its argument,
        // which the next check relies on. "A 1" thus becomes "A1".
        EXPECT_EQ(GroupHexText(text, 2), g.out) << g.in;
        EXPECT_EQ(text.find(' '), std::string::npos);
    }
    // A lone last digit is no byte and is dropped.
    EXPECT_EQ(ParseSearchPattern("A1 B"), std::vector<uint8_t>{0xA1});
    EXPECT_EQ(ParseSearchPattern("A1 B2"), (std::vector<uint8_t>{0xA1, 0xB2}));
    // A non-hex character ends the reading of its pair: G1 gives 0 and 1G gives 1.
    EXPECT_EQ(ParseSearchPattern("G1 1G"), (std::vector<uint8_t>{0x00, 0x01}));
    EXPECT_TRUE(ParseSearchPattern("").empty());
    EXPECT_TRUE(ParseSearchPattern("A").empty());
    // 200 digits would make 100 bytes; the pattern is held to the limit.
    EXPECT_EQ(ParseSearchPattern(std::string(200, 'F')).size(), kMaxSearchPatternBytes);
}

// The prefix match agrees with a whole decompression wherever the block decompresses.
TEST(CompressedSearchTest, PrefixMatchAgreesWithTheWholeDecompression) {
    // The fixed seed makes the data the same on each run, so a failing offset can be found again.
    std::mt19937 random(7);
    std::vector<uint8_t> data(3000);
    // Of each 97 bytes, 40 change only every seventh byte and the other 57 are random values below
    // 16.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i % 97 < 40 ? (i / 7) & 0xFF : random() & 0x0F);
    std::vector<uint8_t> stream = CompressBlock(data);
    ASSERT_FALSE(stream.empty());
    // Noise around the block, so that most offsets are garbage.
    std::vector<uint8_t> input(200);
    for (uint8_t& b : input)
        b = static_cast<uint8_t>(random());
    // The block starts at offset 200, right after the leading noise.
    const size_t blockAt = input.size();
    input.insert(input.end(), stream.begin(), stream.end());
    for (int i = 0; i < 200; ++i)
        input.push_back(static_cast<uint8_t>(random()));
    for (size_t length : {1, 2, 8, 50}) {
        for (size_t offset = 0; offset < input.size(); ++offset) {
            const std::vector<uint8_t> whole = DecompressToVector(input, offset);
            // A full decompression shorter than the prefix says nothing about a match, so the
            // offset is skipped.
            if (whole.size() < length) continue;
            const std::span<const uint8_t> prefix(whole.data(), length);
            ASSERT_TRUE(DecompressedStartsWith(input, offset, prefix)) << offset;
            std::vector<uint8_t> other(prefix.begin(), prefix.end());
            // Only the last byte differs, so a comparison that stops one byte early would wrongly
            // report a match.
            other.back() ^= 0x01;
            ASSERT_FALSE(DecompressedStartsWith(input, offset, other)) << offset;
        }
        // The loop above may skip any offset; this makes sure the real block was tested at each
        // length.
        EXPECT_TRUE(DecompressedStartsWith(input, blockAt, std::span<const uint8_t>(data.data(), length)));
    }
    // An empty pattern matches nothing, even at a valid block.
    EXPECT_FALSE(DecompressedStartsWith(input, blockAt, {}));
}

TEST(CompressedSearchTest, FindsTheSampleBlocksWithTheirSizesAndStopsMidway) {
    SampleRom rom = BuildDefaultSampleRom();
    const std::vector<SampleSearchBlock> blocks = AddSampleSearchBlocks(rom);
    ASSERT_EQ(blocks.size(), 3u);
    std::vector<uint8_t> file = rom.FileBytes();
    // Eight bytes are needed: the three blocks share the first seven, so a shorter pattern would
    // match them all.
    const std::vector<uint8_t> pattern(blocks[1].Data.begin(), blocks[1].Data.begin() + 8);
    CompressedDataSearch search(file, pattern);
    // Run() tries up to the given number of offsets and returns true while some are left, so a
    // long search can be done in slices.
    while (search.Run(1 << 18)) {
    }
    ASSERT_EQ(search.Matches().size(), 1u);
    EXPECT_EQ(search.Matches()[0].Offset, static_cast<size_t>(blocks[1].Pc));
    // The size reported is that of the decompressed data.
    EXPECT_EQ(search.Matches()[0].Size, blocks[1].Data.size());
    EXPECT_EQ(search.Percent(), 100);

    // Seven bytes are common to the three blocks.
    CompressedDataSearch common(file,
                                std::vector<uint8_t>(blocks[0].Data.begin(), blocks[0].Data.begin() + 7));
    // Pc + 1 offsets reach from 0 up to and including the second block, so two blocks are found
    // and the third is still ahead.
    common.Run(static_cast<size_t>(blocks[1].Pc) + 1);
    EXPECT_FALSE(common.Finished());
    ASSERT_EQ(common.Matches().size(), 2u);
    EXPECT_EQ(common.NextOffset(), static_cast<size_t>(blocks[1].Pc) + 1);
    // Addresses are six hex digits and sizes decimal. The mixed line ends are part of the expected
    // text.
    EXPECT_EQ(CompressedSearchReportText("5A 4B", common.Matches()),
              "Data Searched: 5A 4B\r\n\n\r\nAddress\t\tSize\n$" + HexPad(blocks[0].Pc, 6) + "\t\t512\n$" +
                  HexPad(blocks[1].Pc, 6) + "\t\t1280\r\n");
}

// A copier header is no part of the ROM: the search starts after it, reports PC offsets (which
// every address box takes) and counts only the ROM's offsets, so the headered image gives the
// report, count and percentage of the image without the header.
TEST(CompressedSearchTest, AHeaderedImageGivesTheReportOfTheImageWithoutIt) {
    SampleRom rom = BuildDefaultSampleRom();
    const std::vector<SampleSearchBlock> blocks = AddSampleSearchBlocks(rom);
    const std::vector<uint8_t> pattern(blocks[0].Data.begin(), blocks[0].Data.begin() + 7);
    struct Searched {
        std::string Report;
        size_t Tried = 0;
        int Percent = 0;
    };
    // Searches the same ROM with or without the header, telling the search how many leading bytes
    // to skip.
    const auto search = [&](bool header, size_t limit) {
        rom.SetCopierHeader(header);
        CompressedDataSearch searched(rom.FileBytes(), pattern,
                                      header ? static_cast<size_t>(kCopierHeaderSize) : 0);
        searched.Run(limit);
        return Searched{CompressedSearchReportText("5A 4B", searched.Matches()), searched.NextOffset(),
                        searched.Percent()};
    };
    // One limit stops midway. The other is 600 past the ROM's end, more than the 512 header bytes,
    // so header bytes counted as offsets would show in Tried.
    for (const size_t limit :
         {static_cast<size_t>(blocks[1].Pc) + 1, static_cast<size_t>(rom.Size()) + 600}) {
        const Searched plain = search(false, limit);
        const Searched headered = search(true, limit);
        EXPECT_EQ(headered.Report, plain.Report) << limit;
        EXPECT_EQ(headered.Tried, plain.Tried) << limit;
        EXPECT_EQ(headered.Percent, plain.Percent) << limit;
    }
    const Searched whole = search(true, static_cast<size_t>(rom.Size()) + 600);
    EXPECT_EQ(whole.Tried, static_cast<size_t>(rom.Size()));
    EXPECT_EQ(whole.Percent, 100);
    // The addresses are the blocks' PC offsets, with no 512 added.
    EXPECT_NE(
        whole.Report.find("\n$" + HexPad(blocks[0].Pc, 6) + "\t\t512\n$" + HexPad(blocks[1].Pc, 6) + "\t"),
        std::string::npos)
        << whole.Report;
}

// A ROM file in memory that the watcher reads through its reader.
struct WatchedFile {
    // All zeros and long enough for the addresses watched near 0x0A0000.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x0B0000, 0);
    int reads = 0;
    // Shows that a check reads no more than the slot's own range.
    int largestRead = 0;
    // The reader captures this object by pointer, so the file must outlive it. Each call sees the
    // current bytes and is counted, and a range outside the file gives no data.
    WatchReader Reader() {
        return [this](int64_t pc, int count) -> std::optional<std::vector<uint8_t>> {
            ++reads;
            largestRead = std::max(largestRead, count);
            if (pc < 0 || pc + count > static_cast<int64_t>(bytes.size())) return std::nullopt;
            return std::vector<uint8_t>(bytes.begin() + pc, bytes.begin() + pc + count);
        };
    }
};

// Fills one slot as if typed and takes the snapshot that later checks compare with. Calling it
// again renews that baseline, so a test changes the bytes it wants reported after this call.
void Watch(DataWatcher& watcher, WatchedFile& file, int slot, const char* address, const char* size) {
    watcher.Slots[static_cast<size_t>(slot)].AddressText = address;
    watcher.Slots[static_cast<size_t>(slot)].SizeText = size;
    TakeWatchSnapshots(watcher, file.Reader(),
                       [](const std::string& text) { return SnesTextToPc(text, false); });
}

// Each call of tick() is one timer tick. A difference has to last four ticks before it is
// reported, and then it is reported once.
TEST(DataWatcherTest, AChangeIsReportedOnTheFourthTickOnly) {
    WatchedFile file;
    file.bytes[0x0A0002] = 0x12;
    DataWatcher watcher;
    Watch(watcher, file, 0, "0A0000", "04");
    WatchSlot& slot = watcher.Slots[0];
    const auto tick = [&] { return CheckWatchedRomData(slot, file.Reader()); };
    file.bytes[0x0A0002] = 0x34;
    EXPECT_FALSE(tick());
    EXPECT_FALSE(tick());
    EXPECT_FALSE(tick());
    EXPECT_EQ(tick(), "Address\t\tOld\tNew\n\n$0A0002\t\t$12\t$34");
    // The difference from the snapshot remains, but it has been reported and stays quiet.
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(tick());
    file.bytes[0x0A0002] = 0x56;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(tick());
    // The old value is still $12, from the snapshot, not the $34 of the last report.
    EXPECT_EQ(tick(), "Address\t\tOld\tNew\n\n$0A0002\t\t$12\t$56");
    EXPECT_EQ(file.largestRead, 4);

    // A change undone before the fourth tick is never reported; a change to $00 is.
    file.bytes[0x0A0001] = 0x77;
    EXPECT_FALSE(tick());
    EXPECT_FALSE(tick());
    // Back to the snapshot's value after two ticks, so the pending count must be dropped.
    file.bytes[0x0A0001] = 0x00;
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(tick());
    file.bytes[0x0A0003] = 0x01;
    // The new snapshot takes $01 as the old value. It also takes in the $56 at 0A0002, so that
    // byte is absent from the next report.
    Watch(watcher, file, 0, "0A0000", "04");
    file.bytes[0x0A0003] = 0x00;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(tick());
    EXPECT_EQ(tick(), "Address\t\tOld\tNew\n\n$0A0003\t\t$01\t$00");
}

TEST(DataWatcherTest, InactiveSlotsOverlapsAndAnOpenBox) {
    WatchedFile file;
    DataWatcher watcher;
    // A size of 00 and the four-digit address A000 both leave their slot inactive.
    Watch(watcher, file, 0, "0A0000", "00");
    Watch(watcher, file, 1, "A000", "04");
    file.bytes[0x0A0000] = 0x99;
    // Taking the snapshots may have read the file, so counting starts again here.
    file.reads = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(CheckWatchedRomData(watcher.Slots[0], file.Reader()));
        EXPECT_FALSE(CheckWatchedRomData(watcher.Slots[1], file.Reader()));
    }
    // An inactive slot costs no file access at all.
    EXPECT_EQ(file.reads, 0);

    // The slots cover 0A0000-0A0001 and 0A0001-0A0002, so the shared byte must be reported by each
    // of them.
    Watch(watcher, file, 0, "0A0000", "02");
    Watch(watcher, file, 1, "0A0001", "02");
    file.bytes[0x0A0001] = 0x42;
    std::vector<std::string> reports;
    // One pass over the slots is one tick; each slot keeps its own count, so both report on the
    // fourth pass.
    for (int i = 0; i < 4; ++i)
        for (WatchSlot& slot : watcher.Slots)
            if (auto report = CheckWatchedRomData(slot, file.Reader())) reports.push_back(*report);
    EXPECT_EQ(reports, (std::vector<std::string>(2, "Address\t\tOld\tNew\n\n$0A0001\t\t$00\t$42")));

    // While a slot's box is open, its checks wait.
    file.bytes[0x0A0000] = 0x43;
    watcher.Slots[0].ReportShown = true;
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(CheckWatchedRomData(watcher.Slots[0], file.Reader()));
    // The ticks spent behind the box do not count: after it closes, the report again takes four.
    watcher.Slots[0].ReportShown = false;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(CheckWatchedRomData(watcher.Slots[0], file.Reader()));
    EXPECT_TRUE(CheckWatchedRomData(watcher.Slots[0], file.Reader()));
}

TEST(DebugToolsTest, OpenFilesUnderTheFoldersOnly) {
    TempFolder folder;
    const fs::path held = folder.Path() / "held.bin";
    { std::ofstream(held) << "x"; }
    // The second folder is never created, so a folder that does not exist has to be accepted.
    const std::vector<fs::path> folders{folder.Path() / "sub", folder.Path() / "other"};
    fs::create_directories(folders[0]);
    EXPECT_TRUE(OpenFilesUnder(folders).empty());
    // Stays open to the end of the test, so this process itself holds the file.
    std::ifstream open(held);
    const std::vector<fs::path> parent{folder.Path()};
    // Canonical, because a temporary folder may lie behind a symbolic link.
    EXPECT_EQ(OpenFilesUnder(parent), std::vector<std::string>{fs::canonical(held).string()});
    // The open file lies beside these folders, not in them.
    EXPECT_TRUE(OpenFilesUnder(folders).empty());
}

TEST(DebugToolsTest, BuildRomFromTwoPartsFillsTheRestWithZeros) {
    TempFolder folder;
    const std::string base = (folder.Path() / "MyRom").string();
    const auto write = [](const std::string& path, size_t size, uint8_t value) {
        std::ofstream out(path, std::ios::binary);
        const std::vector<char> bytes(size, static_cast<char>(value));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    // The two digits are the bank in hex: 80 fills the first 0x8000 bytes of the ROM, 81 the next.
    write(base + "80.BIN", 0x8000, 0x11);
    write(base + "81.BIN", 0x100, 0x22); // short: the rest of its bank is zeros
    // An older, longer output loses its tail.
    write(base + ".SFC", 0x500000, 0x77);
    std::vector<int> banks;
    // Started from the second part, the build still finds the first and derives the output's name
    // from what precedes the bank digits.
    const BankPartBuild build =
        BuildRomFromBankParts(base + "81.BIN", [&](int bank) { banks.push_back(bank); });
    ASSERT_TRUE(build.Written) << build.Message;
    EXPECT_EQ(build.RomPath, base + ".SFC");
    EXPECT_EQ(build.PartsRead, 2);
    // Banks $80 to $FF, each announced though only two have a file; 128 * 0x8000 gives the
    // 0x400000 bytes checked below.
    EXPECT_EQ(banks.size(), 128u);
    EXPECT_EQ(banks.back(), 0xFF);
    const std::vector<uint8_t> rom = ReadFile(build.RomPath);
    ASSERT_EQ(rom.size(), 0x400000u);
    EXPECT_EQ(rom[0], 0x11);
    EXPECT_EQ(rom[0x7FFF], 0x11);
    EXPECT_EQ(rom[0x8000], 0x22);
    EXPECT_EQ(rom[0x80FF], 0x22);
    // Covers the rest of bank $81 and the 126 banks without a part.
    EXPECT_EQ(std::count(rom.begin() + 0x8100, rom.end(), 0), 0x400000 - 0x8100);
    // No part file was created.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path()))
        ++files;
    // The two parts and the output.
    EXPECT_EQ(files, 3u);
}

// Writes a sample ROM with extra rooms to disk and decodes the level pointers there. rom_ keeps
// the image as built, so it serves as the reference after the file has changed.
class DecodeImage : public ::testing::Test {
  protected:
    void SetUp() override {
        rom_ = std::make_unique<SampleRom>(BuildDefaultSampleRom());
        // The rooms must be added before the folder and the file are made from the image.
        walkRooms_ = AddSampleWalkRooms(*rom_, 6);
        folder_ = std::make_unique<TempAppFolder>(*rom_);
        path_ = folder_->WriteRom(*rom_, "Decode.sfc");
        profile_ = ProfileOfWrittenRom(*rom_, path_);
        codes_ = ParseStateCodeTable(SampleStateCodeTableText());
        keys_ = ParseMdbList(*rom_->Files().Find("Data/mdb.txt")).Keys;
    }
    // Opens a new reader on each call, so a second decode starts from the file as the first one
    // left it.
    LevelPointerDecode Decode(const std::string& value) {
        const std::optional<RomReader> reader = RomReader::Open(profile_);
        return DecodeAllLevelPointers(RoomWalkSource{profile_, codes_, *reader, nullptr}, keys_, value);
    }
    std::unique_ptr<SampleRom> rom_;
    SampleWalkRooms walkRooms_;
    std::unique_ptr<TempAppFolder> folder_;
    fs::path path_;
    RomProfile profile_;
    StateCodeTable codes_;
    std::vector<std::string> keys_;
};

TEST_F(DecodeImage, ZeroChangesNothingAndTwiceRestoresEveryPointer) {
    const std::vector<uint8_t> before = ReadFile(path_);
    // Decoding XORs each pointer with the value, so zero rewrites the same bytes.
    ASSERT_TRUE(Decode("000000").Written);
    EXPECT_EQ(ReadFile(path_), before);

    const LevelPointerDecode first = Decode("3A91C7");
    ASSERT_TRUE(first.Written) << first.Message;
    const std::vector<uint8_t> decoded = ReadFile(path_);
    EXPECT_NE(decoded, before);
    // Generated rooms 1 and 2 share one E612 record: its pointer moved once.
    const int64_t room1 = HexValue(walkRooms_.Generated[1]);
    // The word 14 bytes after the room's address is an offset in bank $8F; added to 0x070000 it
    // gives the record's PC offset, so a word of $8000 means 0x078000.
    const int64_t shared = 0x070000 + rom_->Word(room1 + 11 + 3);
    const uint32_t original = rom_->Long(shared);
    const auto longAt = [](const std::vector<uint8_t>& file, int64_t pc) {
        // Pointers are stored low byte first: C7 91 3A reads as 0x3A91C7.
        return static_cast<uint32_t>(file[pc] | file[pc + 1] << 8 | file[pc + 2] << 16);
    };
    // A record decoded once for each room that uses it would be XORed twice and end up unchanged.
    EXPECT_EQ(longAt(decoded, shared), original ^ 0x3A91C7);
    // Only the pointers changed: every difference lies in the first 3 bytes of a record.
    size_t changed = 0;
    for (size_t i = 0; i < before.size(); ++i)
        changed += before[i] != decoded[i];
    // A pointer is 3 bytes, so more differences than this would mean that something else was
    // written.
    EXPECT_LE(changed, static_cast<size_t>(first.RecordsDecoded) * 3);

    // The same XOR again cancels the first and restores the file byte for byte.
    ASSERT_TRUE(Decode("3A91C7").Written);
    EXPECT_EQ(ReadFile(path_), before);
}

TEST_F(DecodeImage, CountAllDoorsCountsAnEmptyListAsOne) {
    const std::optional<RomReader> reader = RomReader::Open(profile_);
    // 5 doors (the 1x1 room's two and its three back), 5 (room B), none (room A).
    const std::vector<std::string> keys = {HexPad(kSampleRoom1x1Pc, 5), walkRooms_.PlmRoomB,
                                           walkRooms_.PlmRoomA};
    // 5 + 5 + 1: the room without doors still adds one.
    EXPECT_EQ(CountAllDoors(*reader, profile_, keys), 11);
    // With no rooms there is no list to count, so the minimum of one does not apply.
    EXPECT_EQ(CountAllDoors(*reader, profile_, {}), 0);
}

} // namespace
