// Bounds-checked ROM reads and the all-or-nothing write transaction.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/rom_access.h"
#include "support/failing_rom_writes.h"
#include "support/file_size_limit.h"
#include "support/outside_writer.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/temp_folder.h"
#include "support/test_faults.h"

namespace fs = std::filesystem;

namespace {

// A small image on disk, with or without a copier header.
class RomFileTest : public ::testing::TestWithParam<bool> {
  protected:
    RomFileTest() : rom_({.size = 0x10000, .copierHeader = GetParam()}) {
        rom_.PutBytes(0x1230, std::vector<uint8_t>{0x34, 0x92, 0x8F});
        path_ = dir_ / "rom.sfc";
        EXPECT_TRUE(rom_.WriteFile(path_));
        profile_.RomPath = path_.string();
        profile_.RomBase = rom_.RomBase();
    }

    TempFolder dir_;
    SampleRom rom_;
    fs::path path_;
    RomProfile profile_;
};

TEST_P(RomFileTest, ReadsAtTheHeaderBaseAndRefusesOutsideTheImage) {
    std::string error;
    const std::optional<RomReader> reader = RomReader::Open(profile_, &error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->ImageSize(), 0x10000u);
    EXPECT_EQ(reader->RomBase(), profile_.RomBase);
    EXPECT_EQ(reader->Byte(0x1230), 0x34);
    EXPECT_EQ(reader->Word(0x1230), 0x9234);
    EXPECT_EQ(reader->Long(0x1230), 0x8F9234u);
    EXPECT_EQ(reader->PointerAt(0x1230), 0x79234);
    EXPECT_EQ(reader->Bytes(0x1230, 3), (std::vector<uint8_t>{0x34, 0x92, 0x8F}));
    EXPECT_FALSE(reader->IsExLoRom());

    EXPECT_EQ(reader->Byte(0xFFFF), 0xFF);
    EXPECT_EQ(reader->Byte(0x10000), std::nullopt);
    EXPECT_EQ(reader->Byte(-1), std::nullopt);
    EXPECT_EQ(reader->Word(0xFFFF), std::nullopt);
    EXPECT_EQ(reader->Long(0xFFFE), std::nullopt);
    EXPECT_EQ(reader->PointerAt(0xFFFE), std::nullopt);
    EXPECT_EQ(reader->Bytes(0xFFF0, 0x11), std::nullopt);
    EXPECT_EQ(reader->Bytes(0xFFF0, 0x10)->size(), 0x10u);
    EXPECT_EQ(reader->Bytes(0x10, -1), std::nullopt);
    EXPECT_FALSE(reader->InRange(INT64_MAX, 2));
}

TEST_P(RomFileTest, CommitWritesOnlyTheStagedBytesAndKeepsPermissions) {
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    RomWriteTransaction tx(profile_);
    tx.Allow(0x2000, 0x2010);
    tx.Allow(0x3000, 0x3003);
    tx.WriteWord(0x2000, 0xBEEF);
    tx.WriteLong(0x3000, 0x8F8000);
    tx.WriteByte(0x200F, 0x11);
    tx.WriteByte(0x2002, 0x22); // right after the word: touching writes are fine
    const WriteStatus status = tx.Commit();
    ASSERT_TRUE(status.ok) << status.message;

    std::vector<uint8_t> expected = rom_.FileBytes();
    const size_t base = rom_.RomBase() - 1;
    expected[base + 0x2000] = 0xEF;
    expected[base + 0x2001] = 0xBE;
    expected[base + 0x2002] = 0x22;
    expected[base + 0x200F] = 0x11;
    expected[base + 0x3000] = 0x00;
    expected[base + 0x3001] = 0x80;
    expected[base + 0x3002] = 0x8F;
    EXPECT_EQ(ReadFile(path_), expected);
    // The commit hands over the file as it left it, once.
    const std::optional<RomReader> committed = tx.TakeCommittedRom();
    ASSERT_TRUE(committed);
    EXPECT_EQ(std::vector<uint8_t>(committed->FileBytes().begin(), committed->FileBytes().end()), expected);
    EXPECT_EQ(committed->RomBase(), profile_.RomBase);
    EXPECT_FALSE(tx.TakeCommittedRom());
    EXPECT_EQ(fs::status(path_).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only the ROM is left in its folder: the temporary copy became the ROM.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1);
}

// A commit writes into the file as it now is: bytes changed on disk since a reader read it are
// kept, and a file that grew or shrank is taken whole.
TEST_P(RomFileTest, ACommitAfterAnOutsideChangeWritesIntoTheFileAsItNowIs) {
    for (const size_t newSize : {size_t{0x10000}, size_t{0x18000}, size_t{0xC000}}) {
        SCOPED_TRACE(newSize);
        ASSERT_TRUE(rom_.WriteFile(path_));
        ASSERT_TRUE(RomReader::Open(profile_));
        // Another program changes the file: a byte outside the save, and maybe the length.
        std::vector<uint8_t> onDisk = rom_.FileBytes();
        const size_t base = rom_.RomBase() - 1;
        onDisk.resize(base + newSize, 0x5A);
        onDisk[base + 0x8001] ^= 0xFF;
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(onDisk.data()), static_cast<std::streamsize>(onDisk.size()));

        RomWriteTransaction tx(profile_);
        tx.Allow(0x2000, 0x2002);
        tx.WriteWord(0x2000, 0xBEEF);
        const WriteStatus status = tx.Commit();
        ASSERT_TRUE(status.ok) << status.message;
        onDisk[base + 0x2000] = 0xEF;
        onDisk[base + 0x2001] = 0xBE;
        EXPECT_EQ(ReadFile(path_), onDisk);
        const std::optional<RomReader> committed = tx.TakeCommittedRom();
        ASSERT_TRUE(committed);
        EXPECT_EQ(std::vector<uint8_t>(committed->FileBytes().begin(), committed->FileBytes().end()), onDisk);
    }
}

// Readers of an unchanged file share one image; what a transaction writes is what the next
// reader sees, and a change made by another program (even one that keeps the file's size and
// puts its modification time back) is read again.
TEST_P(RomFileTest, ReadersShareOneImageThatFollowsTheFile) {
    // Timestamps advance in clock ticks: the image of a file changed within a tick of its read
    // is not trusted, so the test lets the file age past that first.
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(120)); };
    settle();
    const std::optional<RomReader> first = RomReader::Open(profile_);
    const std::optional<RomReader> second = RomReader::Open(profile_);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->FileBytes().data(), second->FileBytes().data()) << "the file was read twice";

    RomWriteTransaction tx(profile_);
    tx.Allow(0x1230, 0x1233);
    tx.Write(0x1230, std::vector<uint8_t>{0xAA, 0xBB, 0xCC});
    ASSERT_TRUE(tx.Commit().ok);
    std::vector<uint8_t> expected = rom_.FileBytes();
    const size_t base = rom_.RomBase() - 1;
    std::ranges::copy(std::vector<uint8_t>{0xAA, 0xBB, 0xCC}, expected.begin() + base + 0x1230);
    std::optional<RomReader> after = RomReader::Open(profile_);
    ASSERT_TRUE(after);
    EXPECT_EQ(std::vector<uint8_t>(after->FileBytes().begin(), after->FileBytes().end()), expected);
    EXPECT_EQ(first->Byte(0x1230), 0x34) << "a reader keeps the bytes it viewed";
    settle();
    after = RomReader::Open(profile_);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->FileBytes().data(), RomReader::Open(profile_)->FileBytes().data());

    // Another program writes one byte in place and restores the file's modification time.
    struct stat before {};
    ASSERT_EQ(::stat(path_.c_str(), &before), 0);
    {
        std::fstream file(path_, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(base + 0x1231));
        file.put(static_cast<char>(0x77));
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
    const std::optional<RomReader> changed = RomReader::Open(profile_);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->Byte(0x1231), 0x77);
    EXPECT_EQ(after->Byte(0x1231), 0xBB) << "an earlier reader keeps the bytes it viewed";
}

TEST_P(RomFileTest, ACommitNoReaderViewsWritesIntoTheKeptImageAndTheFileAlike) {
    std::this_thread::sleep_for(std::chrono::milliseconds(120)); // past a clock tick: the image is trusted
    const uint8_t* imageBefore = RomReader::Open(profile_)->FileBytes().data();
    const size_t base = rom_.RomBase() - 1;
    std::vector<uint8_t> expected = rom_.FileBytes();
    const auto stage = [&](RomWriteTransaction& tx) {
        // Staged out of file order, one at the image's first byte and one at its last.
        tx.Allow(0, 0x10000);
        tx.Write(0x8000, std::vector<uint8_t>{0x11, 0x22});
        tx.Write(0, std::vector<uint8_t>{0x33});
        tx.Write(0xFFFF, std::vector<uint8_t>{0x44});
    };

    // A write that fails half-way leaves the file and the image as they were.
    RomWriteTransaction failing(profile_);
    stage(failing);
    {
        const FailingRomWrites fullDisk(base + 0x8001);
        EXPECT_FALSE(failing.Commit().ok);
    }
    EXPECT_EQ(ReadFile(path_), expected);
    EXPECT_EQ(RomReader::Open(profile_)->Byte(0), expected[base]);

    RomWriteTransaction tx(profile_);
    stage(tx);
    ASSERT_TRUE(tx.Commit().ok);
    expected[base + 0x8000] = 0x11;
    expected[base + 0x8001] = 0x22;
    expected[base] = 0x33;
    expected[base + 0xFFFF] = 0x44;
    EXPECT_EQ(ReadFile(path_), expected);
    const std::optional<RomReader> after = tx.TakeCommittedRom();
    ASSERT_TRUE(after);
    EXPECT_EQ(std::vector<uint8_t>(after->FileBytes().begin(), after->FileBytes().end()), expected);
    EXPECT_EQ(after->FileBytes().data(), imageBefore) << "no reader viewed the image: it is written in place";
}

struct RefusedWrite {
    const char* what;
    int64_t pc;
    size_t length;
};

TEST_P(RomFileTest, WriteOutsideTheAllowedRangesOrImageWritesNothing) {
    const RefusedWrite cases[] = {
        {"before the range", 0x1FFF, 1},   {"straddling the range end", 0x201F, 2},
        {"after the range", 0x2020, 1},    {"spanning two touching ranges", 0x200F, 2},
        {"past the image end", 0xFFFF, 2}, {"negative offset", -1, 1},
        {"in no range at all", 0x8000, 4},
    };
    const std::vector<uint8_t> before = ReadFile(path_);
    for (const RefusedWrite& c : cases) {
        SCOPED_TRACE(c.what);
        RomWriteTransaction tx(profile_);
        tx.Allow(0x2000, 0x2010);
        tx.Allow(0x2010, 0x2020);
        tx.Allow(0xFF00, 0x10100); // reaches past the image
        tx.Allow(-4, 4);
        tx.WriteByte(0x2005, 0x01); // a good write staged first is not written either
        tx.Write(c.pc, std::vector<uint8_t>(c.length, 0xAA));
        const WriteStatus status = tx.Commit();
        EXPECT_FALSE(status.ok);
        EXPECT_FALSE(status.message.empty());
        EXPECT_EQ(ReadFile(path_), before);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1);
}

// Two writes of one save over the same bytes mean two structures claim them (a damaged
// pointer): nothing is written. So is a record or list that runs past the end of its bank.
TEST_P(RomFileTest, OverlappingWritesAndBankOverrunsWriteNothing) {
    struct Case {
        const char* what;
        std::function<void(RomWriteTransaction&)> stage;
    };
    const std::vector<Case> cases = {
        {"a write inside another",
         [](RomWriteTransaction& tx) {
             tx.Allow(0x2000, 0x2100);
             tx.Write(0x2000, std::vector<uint8_t>(0x40, 0x11));
             tx.WriteWord(0x2010, 0x2222);
         }},
        {"a later write reaching into an earlier one",
         [](RomWriteTransaction& tx) {
             tx.Allow(0x2000, 0x2100);
             tx.WriteWord(0x2020, 0x1111);
             tx.Write(0x2010, std::vector<uint8_t>(0x11, 0x22));
         }},
        {"a list running past the end of its bank",
         [](RomWriteTransaction& tx) {
             tx.AllowWithinBank(0x7FF0, 0x8004);
             tx.WriteWord(0x7FF0, 0x1111);
         }},
    };
    const std::vector<uint8_t> before = ReadFile(path_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RomWriteTransaction tx(profile_);
        c.stage(tx);
        const WriteStatus status = tx.Commit();
        EXPECT_FALSE(status.ok);
        EXPECT_FALSE(status.message.empty());
        EXPECT_EQ(ReadFile(path_), before);
    }
    RomWriteTransaction inBank(profile_);
    inBank.AllowWithinBank(0x7FF0, 0x8000); // up to the last byte of the bank
    inBank.WriteWord(0x7FFE, 0x1234);
    EXPECT_TRUE(inBank.Commit().ok);
}

// Another program writes the ROM while a commit or a whole-file rewrite is being written (between
// the read of the file and the rename, also in the last moment, after the commit's compare found
// the file as read): the write is read in and kept, or, when the file never holds still, nothing
// is written and the message says why. Either way the other program's bytes survive and no
// temporary file is left.
TEST_P(RomFileTest, AWriteLandingDuringACommitIsKeptOrTheCommitRefused) {
    struct Case {
        const char* what;
        bool rebuild;      // the whole-file rewrite rather than a transaction
        int outsideWrites; // how many of the commit's checks before the rename see a new write
        // The writes land after the compare, just before the rename. The file's times are an
        // hour old then and each write sets them to another old time, so that it shows in them
        // whatever the clock's tick.
        bool last = false;
    };
    const Case cases[] = {
        {"a commit, one write", false, 1},
        {"a commit, a file that keeps changing", false, 100},
        {"a rewrite, one write", true, 1},
        {"a rewrite, a file that keeps changing", true, 100},
        {"a commit, one write in the last moment", false, 1, true},
        {"a commit, a file that keeps changing in the last moment", false, 100, true},
        {"a rewrite, one write in the last moment", true, 1, true},
        {"a rewrite, a file that keeps changing in the last moment", true, 100, true},
    };
    const size_t base = rom_.RomBase() - 1;
    const fs::file_time_type anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(rom_.WriteFile(path_));
        if (c.last) fs::last_write_time(path_, anHourAgo);
        std::vector<uint8_t> expected = rom_.FileBytes();
        int calls = 0, checks = 0;
        // The hook runs before the compare and again after it.
        TestFaults().duringRomWrite = [&] {
            if ((++calls % 2 != 0 && c.last) || checks >= c.outsideWrites) return;
            ++checks;
            const auto value = static_cast<uint8_t>(checks);
            ASSERT_TRUE(WriteByteInPlace(path_, base + 0x8001, value));
            if (c.last) fs::last_write_time(path_, anHourAgo - std::chrono::seconds(checks));
            expected[base + 0x8001] = value;
        };
        WriteStatus status;
        if (c.rebuild) {
            status = RebuildRomFile(profile_.RomPath,
                                    [&](std::span<const uint8_t> file, std::vector<uint8_t>& next) {
                                        next.assign(file.begin(), file.end());
                                        next[base + 0x2000] = 0xEF;
                                        return WriteStatus{};
                                    });
        } else {
            RomWriteTransaction tx(profile_);
            tx.Allow(0x2000, 0x2001);
            tx.WriteByte(0x2000, 0xEF);
            status = tx.Commit();
        }
        TestFaults().duringRomWrite = nullptr;
        const bool refused = c.outsideWrites > 1;
        EXPECT_EQ(status.ok, !refused) << status.message;
        if (refused) {
            EXPECT_NE(status.message.find("kept changing"), std::string::npos) << status.message;
            EXPECT_NE(status.message.find(path_.filename().string()), std::string::npos) << status.message;
        } else {
            expected[base + 0x2000] = 0xEF;
        }
        EXPECT_EQ(ReadFile(path_), expected);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1);
        const std::optional<RomReader> reader = RomReader::Open(profile_);
        ASSERT_TRUE(reader);
        EXPECT_EQ(std::vector<uint8_t>(reader->FileBytes().begin(), reader->FileBytes().end()), expected);
    }
}

// The image a commit leaves is the file's: readers right after it view that image without
// reading the file again, and the commit itself reads only the bytes it compares, the kept image
// standing for the rest of the file.
TEST_P(RomFileTest, ReadersAfterTheProgramsOwnCommitViewItsImage) {
    std::this_thread::sleep_for(std::chrono::milliseconds(120)); // the file has aged past a clock tick
    ASSERT_TRUE(RomReader::Open(profile_));
    for (int save = 0; save < 3; ++save) {
        SCOPED_TRACE(save);
        const uint64_t reads = TestFaults().romFileReads.load();
        const uint64_t rangeReads = TestFaults().romRangeReads.load();
        RomWriteTransaction tx(profile_);
        tx.Allow(0x2000, 0x2001);
        tx.WriteByte(0x2000, static_cast<uint8_t>(0x10 + save));
        ASSERT_TRUE(tx.Commit().ok);
        EXPECT_EQ(TestFaults().romRangeReads.load(), rangeReads + 1);
        // Saves in quick succession compare the file's bytes whole before the rename: its times
        // cannot yet show a write within their tick.
        EXPECT_LE(TestFaults().romFileReads.load(), reads + (save == 0 ? 0 : 1));
        const uint64_t afterCommit = TestFaults().romFileReads.load();
        const std::optional<RomReader> committed = tx.TakeCommittedRom();
        const std::optional<RomReader> reader = RomReader::Open(profile_);
        ASSERT_TRUE(committed && reader);
        EXPECT_EQ(reader->FileBytes().data(), committed->FileBytes().data());
        EXPECT_EQ(reader->Byte(0x2000), 0x10 + save);
        EXPECT_EQ(TestFaults().romFileReads.load(), afterCommit)
            << "the file was read again after the program's own commit";
    }
}

// A commit takes the kept image for the file only where the bytes it compares, read from the
// file, are the image's: an image that differs from the file there (as one would after a write
// within the tick of the file's times) leaves the file to be read whole, and the save compares
// and writes over what the file holds. Table: the image differs where the window read; where a
// save that compares nothing writes, holding the bytes it writes (the image would call the write
// no change); or nowhere the save looks (the image then stands for the file).
TEST_P(RomFileTest, ACommitReadsTheFileWholeWhereTheKeptImageIsNotTheFile) {
    struct Case {
        const char* name;
        int64_t imageDiffersAt;
        bool compare;
        bool readWhole;
    };
    const Case cases[] = {{"where the window read", 0x2003, true, true},
                          {"where the write goes", 0x2000, false, true},
                          {"elsewhere", 0x5000, true, false}};
    const size_t base = rom_.RomBase() - 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rom_.WriteFile(path_));
        std::this_thread::sleep_for(std::chrono::milliseconds(120)); // the image is trusted
        const std::vector<uint8_t> onDisk = ReadFile(path_);
        const auto written = static_cast<uint8_t>(onDisk[base + 0x2000] ^ 0x5A);
        RomBytesAsRead read;
        {
            const std::optional<RomReader> reader = RomReader::Open(profile_);
            ASSERT_TRUE(reader);
            read.Add(*reader, "bytes", 0x2000, 0x2008);
            // The image alone changes: nothing the file system shows tells it from the file.
            auto* image = const_cast<uint8_t*>(reader->FileBytes().data());
            image[base + static_cast<size_t>(c.imageDiffersAt)] = written;
        }
        const uint64_t reads = TestFaults().romFileReads.load();
        RomWriteTransaction tx(profile_);
        tx.Allow(0x2000, 0x2008);
        tx.WriteByte(0x2000, written);
        const WriteStatus status = c.compare ? CommitAsRead(tx, "window", read, {}).Status : tx.Commit();
        EXPECT_TRUE(status.ok) << status.message;
        std::vector<uint8_t> expected = onDisk;
        expected[base + 0x2000] = written;
        EXPECT_EQ(ReadFile(path_), expected);
        EXPECT_EQ(TestFaults().romFileReads.load() - reads, c.readWhole ? 1u : 0u);
        // Read whole, the image is the file again.
        if (c.readWhole) {
            const std::optional<RomReader> after = RomReader::Open(profile_);
            ASSERT_TRUE(after);
            EXPECT_EQ(std::vector<uint8_t>(after->FileBytes().begin(), after->FileBytes().end()), expected);
        }
    }
}

// While something the program runs writes the ROM, every ROM write asks it first: a refusal
// writes nothing and says why; the gate ends with its scope.
TEST_P(RomFileTest, TheWriteGateIsAskedBeforeEveryRomWrite) {
    const std::vector<uint8_t> before = ReadFile(path_);
    std::vector<std::string> asked;
    const auto commit = [&] {
        RomWriteTransaction tx(profile_);
        tx.Allow(0x2000, 0x2001);
        tx.WriteByte(0x2000, 0xEF);
        return tx.Commit();
    };
    const auto rebuild = [&] {
        return RebuildRomFile(profile_.RomPath,
                              [](std::span<const uint8_t> file, std::vector<uint8_t>& next) {
                                  next.assign(file.begin(), file.end());
                                  next.push_back(0);
                                  return WriteStatus{};
                              });
    };
    {
        RomWriteGateScope gate([&](const std::string& romPath) {
            asked.push_back(romPath);
            return WriteStatus{false, "The assembler run of fix.asm is still patching the ROM."};
        });
        for (const WriteStatus& status : {commit(), rebuild()}) {
            EXPECT_FALSE(status.ok);
            EXPECT_EQ(status.message, "The assembler run of fix.asm is still patching the ROM.");
        }
        EXPECT_EQ(ReadFile(path_), before);
    }
    EXPECT_EQ(asked, std::vector<std::string>(2, fs::canonical(path_).string()));
    EXPECT_TRUE(commit().ok) << "the gate ended with its scope";
    EXPECT_EQ(ReadFile(path_)[rom_.RomBase() - 1 + 0x2000], 0xEF);
}

// A save names the bytes its window read where it writes: the commit compares them with the file
// as it stands. A change inside them (another program's byte, a cut image) refuses the commit,
// naming the window and the ranges, and writes nothing; a change beside them is kept; CommitOver
// writes over; a write outside what the window read is refused.
TEST_P(RomFileTest, ASaveOverBytesThatChangedSinceTheWindowReadThemWritesNothingUntilToldTo) {
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>& image)> change; // the file after the window's read
        bool refused;
        const char* ranges; // the ranges the refusal names
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](std::vector<uint8_t>&) {}, false, ""},
        {"a byte beside the read changed", [](std::vector<uint8_t>& image) { image[0x2004] ^= 0xFF; }, false,
         ""},
        {"a byte inside the read changed", [](std::vector<uint8_t>& image) { image[0x2003] ^= 0xFF; }, true,
         "colour words $002002-$002003"},
        {"both words changed", [](std::vector<uint8_t>& image) { image[0x2000] ^= 1, image[0x2002] ^= 1; },
         true, "colour words $002000-$002003"},
        {"the image cut inside the read", [](std::vector<uint8_t>& image) { image.resize(0x2003); }, true,
         "colour words $002002-$002003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rom_.WriteFile(path_));
        const std::optional<RomReader> reader = RomReader::Open(profile_);
        ASSERT_TRUE(reader);
        RomBytesAsRead read;
        read.Add(*reader, "colour words", 0x2000, 0x2002);
        read.Add(*reader, "colour words", 0x2002, 0x2004);
        const size_t base = rom_.RomBase() - 1;
        const std::vector<uint8_t> file = rom_.FileBytes();
        std::vector<uint8_t> image(file.begin() + static_cast<std::ptrdiff_t>(base), file.end());
        c.change(image);
        std::vector<uint8_t> onDisk(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(base));
        onDisk.insert(onDisk.end(), image.begin(), image.end());
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(onDisk.data()), static_cast<std::streamsize>(onDisk.size()));

        const auto stage = [&](RomWriteTransaction& tx) {
            tx.Allow(0x2000, 0x2004);
            tx.WriteWord(0x2000, 0xBEEF);
            tx.WriteWord(0x2002, 0x1234);
            tx.ExpectAsRead("Palette Editor", read);
        };
        RomWriteTransaction tx(profile_);
        stage(tx);
        const WriteStatus status = tx.Commit();
        EXPECT_EQ(status.ok, !c.refused) << status.message;
        if (c.refused) {
            EXPECT_EQ(ReadFile(path_), onDisk);
            ASSERT_TRUE(tx.ChangedSinceRead());
            EXPECT_EQ(tx.ChangedSinceRead()->Window, "Palette Editor");
            EXPECT_EQ(tx.ChangedSinceRead()->RangesText(), c.ranges);
            EXPECT_NE(status.message.find(c.ranges), std::string::npos) << status.message;
            EXPECT_NE(status.message.find("Palette Editor"), std::string::npos) << status.message;
            // Told to write over: the save's bytes, and nothing else, change; a cut image
            // refuses, as any write past its end.
            const WriteStatus over = tx.CommitOver();
            const bool fits = image.size() >= 0x2004;
            EXPECT_EQ(over.ok, fits) << over.message;
            EXPECT_FALSE(tx.ChangedSinceRead());
            if (!fits) {
                EXPECT_EQ(ReadFile(path_), onDisk);
                continue;
            }
        } else {
            EXPECT_FALSE(tx.ChangedSinceRead());
        }
        onDisk[base + 0x2000] = 0xEF;
        onDisk[base + 0x2001] = 0xBE;
        onDisk[base + 0x2002] = 0x34;
        onDisk[base + 0x2003] = 0x12;
        EXPECT_EQ(ReadFile(path_), onDisk);
    }
}

TEST_P(RomFileTest, ASaveThatWritesOutsideWhatItsWindowReadWritesNothing) {
    const std::optional<RomReader> reader = RomReader::Open(profile_);
    ASSERT_TRUE(reader);
    RomBytesAsRead read;
    read.Add(*reader, "colour words", 0x2000, 0x2002);
    RomWriteTransaction tx(profile_);
    tx.Allow(0x2000, 0x2004);
    tx.WriteLong(0x2000, 0x123456);
    tx.ExpectAsRead("Palette Editor", read);
    const WriteStatus status = tx.Commit();
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find("$002000-$002002 lies outside what the Palette Editor read"),
              std::string::npos)
        << status.message;
    EXPECT_FALSE(tx.CommitOver().ok);
    EXPECT_EQ(ReadFile(path_), rom_.FileBytes());
}

INSTANTIATE_TEST_SUITE_P(HeaderOrNot, RomFileTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "CopierHeader" : "NoHeader"; });

TEST(RomReader, RomThatCannotBeOpenedGivesAClearMessage) {
    TempFolder dir;
    RomProfile missing;
    missing.RomPath = (dir / "gone.smc").string();
    std::string error;
    EXPECT_FALSE(RomReader::Open(missing, &error));
    EXPECT_NE(error.find("gone.smc"), std::string::npos) << error;

    RomProfile folder;
    folder.RomPath = dir.Path().string();
    error.clear();
    EXPECT_FALSE(RomReader::Open(folder, &error));
    EXPECT_FALSE(error.empty());

    error.clear();
    EXPECT_FALSE(RomReader::Open(RomProfile{}, &error));
    EXPECT_FALSE(error.empty());

    const fs::path tiny = dir / "tiny.smc";
    std::ofstream(tiny, std::ios::binary) << std::string(100, 'x');
    RomProfile headerOnly;
    headerOnly.RomPath = tiny.string();
    headerOnly.RomBase = 513;
    error.clear();
    EXPECT_FALSE(RomReader::Open(headerOnly, &error));
    EXPECT_NE(error.find("header"), std::string::npos) << error;
}

TEST(RomReader, ImageOfInMemoryBytesNeverGoesNegative) {
    const RomReader shortFile = RomReader::FromFileBytes(std::vector<uint8_t>(100, 1), 513);
    EXPECT_EQ(shortFile.ImageSize(), 0u);
    EXPECT_EQ(shortFile.Byte(0), std::nullopt);
    const RomReader exLoRom = RomReader::FromFileBytes(std::vector<uint8_t>(0x400201, 0), 513);
    EXPECT_TRUE(exLoRom.IsExLoRom());
    EXPECT_EQ(exLoRom.SnesToPc(0x8000, 0x00), 0x400000);
}

TEST(RomWriteTransaction, MissingRomIsReportedAndNothingIsCreated) {
    TempFolder dir;
    RomProfile profile;
    profile.RomPath = (dir / "gone.smc").string();
    RomWriteTransaction tx(profile);
    tx.Allow(0, 0x10);
    tx.WriteByte(0, 1);
    const WriteStatus status = tx.Commit();
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find("gone.smc"), std::string::npos) << status.message;
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(RomWriteTransaction, EmptyTransactionLeavesTheFileAlone) {
    TempFolder dir;
    SampleRom rom({.size = 0x8000});
    const fs::path path = dir / "rom.sfc";
    ASSERT_TRUE(rom.WriteFile(path));
    const auto written = fs::last_write_time(path);
    RomProfile profile;
    profile.RomPath = path.string();
    RomWriteTransaction tx(profile);
    EXPECT_TRUE(tx.Empty());
    EXPECT_TRUE(tx.Commit().ok);
    EXPECT_EQ(fs::last_write_time(path), written);
    EXPECT_FALSE(tx.TakeCommittedRom()); // nothing was read
}

// Makes a folder unwritable for this process: by its permissions, or, where they do not bind
// (the super-user), by the file system's immutable flag. False when neither works here.
class FolderLock {
  public:
    explicit FolderLock(const fs::path& folder) : folder_(folder) {
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
        if (::access(folder_.c_str(), W_OK) != 0) {
            locked_ = true;
            return;
        }
        fs::permissions(folder_, fs::perms::owner_all);
        immutable_ = SetImmutable(true);
        locked_ = immutable_;
    }
    ~FolderLock() {
        if (immutable_) SetImmutable(false);
        fs::permissions(folder_, fs::perms::owner_all);
    }
    bool Locked() const { return locked_; }

  private:
    bool SetImmutable(bool on) {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    fs::path folder_;
    bool locked_ = false;
    bool immutable_ = false;
};

class LockedRomTest : public ::testing::Test {
  protected:
    LockedRomTest() : rom_({.size = 0x8000}) {
        fs::create_directory(folder_);
        EXPECT_TRUE(rom_.WriteFile(path_));
        profile_.RomPath = path_.string();
    }
    WriteStatus WriteOneByte() const {
        RomWriteTransaction tx(profile_);
        tx.Allow(0, 0x10);
        tx.WriteByte(0, 0x42);
        return tx.Commit();
    }
    void ExpectUntouched() const {
        EXPECT_EQ(ReadFile(path_), rom_.FileBytes());
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
    }

    TempFolder dir_;
    SampleRom rom_;
    fs::path folder_ = dir_ / "locked";
    fs::path path_ = folder_ / "rom.sfc";
    RomProfile profile_;
};

TEST_F(LockedRomTest, UnwritableFolderWritesNothingAndSaysWhy) {
    WriteStatus status;
    {
        FolderLock lock(folder_);
        if (!lock.Locked()) GTEST_SKIP() << "cannot make a folder unwritable here";
        status = WriteOneByte();
    }
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find("locked"), std::string::npos) << status.message;
    ExpectUntouched();
}

TEST_F(LockedRomTest, ReadOnlyRomIsNotReplaced) {
    fs::permissions(path_, fs::perms::owner_read);
    if (::access(path_.c_str(), W_OK) == 0) {
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
        GTEST_SKIP() << "file permissions do not bind this user";
    }
    const WriteStatus status = WriteOneByte();
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(status.ok);
    EXPECT_FALSE(status.message.empty());
    ExpectUntouched();
}

// The whole-file writer on a disk that takes only 100 bytes of a file: an existing file of
// 1,000,000 bytes stays as it was, a new file is not left behind, and each says why.
TEST(WholeFileWriter, AFailedWriteLeavesTheOldFileOrNoFile) {
    TempFolder dir;
    const fs::path existing = dir / "existing.txt";
    const std::vector<uint8_t> old(1000000, 'o');
    ASSERT_TRUE(ReplaceOrCreateFile(existing.string(), old).ok);
    fs::permissions(existing, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path fresh = dir / "fresh.txt";
    const std::vector<uint8_t> text(5000, 'n');
    WriteStatus replaced;
    WriteStatus created;
    {
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.Lowered());
        replaced = ReplaceOrCreateFile(existing.string(), text);
        created = ReplaceOrCreateFile(fresh.string(), std::string_view(std::string(300, 'x')));
    }
    EXPECT_FALSE(replaced.ok);
    EXPECT_FALSE(replaced.message.empty());
    EXPECT_EQ(ReadFile(existing), old);
    EXPECT_FALSE(created.ok);
    EXPECT_FALSE(fs::exists(fresh));
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

    // Without the limit: a new file with the usual permissions, an existing one keeping its own.
    ASSERT_TRUE(ReplaceOrCreateFile(existing.string(), text).ok);
    EXPECT_EQ(ReadFile(existing), text);
    EXPECT_EQ(fs::status(existing).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(ReplaceOrCreateFile(fresh.string(), std::string_view("new\r\n")).ok);
    EXPECT_EQ(ReadFile(fresh), (std::vector<uint8_t>{'n', 'e', 'w', '\r', '\n'}));
    const mode_t mask = ::umask(0022);
    ::umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(fresh).permissions()), 0666 & ~mask);
    // Not a file, or no folder: refused with a reason.
    EXPECT_FALSE(ReplaceOrCreateFile(dir.Path().string(), text).ok);
    EXPECT_FALSE(ReplaceOrCreateFile((dir / "missing" / "a.txt").string(), text).ok);
}

// A file marked read-only for everyone is refused whoever runs the program (the super-user's
// writes ignore the marks): it keeps its bytes and its marks, and nothing is left beside it.
// A link to it is refused alike.
TEST(WholeFileWriter, AReadOnlyFileIsRefused) {
    TempFolder dir;
    const fs::path locked = dir / "locked.txt";
    const std::vector<uint8_t> old(300, 'o');
    ASSERT_TRUE(ReplaceOrCreateFile(locked.string(), old).ok);
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(locked, readOnly);
    fs::create_symlink(locked.filename(), dir / "link.txt");
    for (const fs::path& path : {locked, dir / "link.txt"}) {
        const WriteStatus status = ReplaceOrCreateFile(path.string(), std::string_view("new"));
        EXPECT_FALSE(status.ok) << path;
        EXPECT_NE(status.message.find("cannot be written"), std::string::npos) << status.message;
    }
    EXPECT_EQ(ReadFile(locked), old);
    EXPECT_EQ(fs::status(locked).permissions(), readOnly);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace
