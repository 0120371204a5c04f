#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "core/rom_access.h"
#include "support/read_file.h"
#include "support/test_faults.h"

// Runs `edit`, then `save` (a save clicked as the user does), and checks that the save did not
// read the ROM file whole: the kept image stood for it, and only the ranges the save compares
// were read, as they stood before the write; that the image's own buffer took the writes (no
// fresh memory for a whole image); that what ran after it viewed the image the commit left
// instead of reading the file again; that the image is the file; and that the save wrote
// something (`shown` says what the window showed).
inline void ExpectSaveKeepsTheImage(const RomProfile& profile, const std::filesystem::path& romPath,
                                    const std::function<void()>& edit, const std::function<void()>& save,
                                    const std::function<std::string()>& shown) {
    std::this_thread::sleep_for(std::chrono::milliseconds(120)); // the file has aged past a clock tick
    const uint8_t* kept = RomReader::Open(profile)->FileBytes().data();
    edit();
    const std::vector<uint8_t> before = ReadFile(romPath);
    const uint64_t reads = TestFaults().romFileReads.load();
    const uint64_t rangeReads = TestFaults().romRangeReads.load();
    save();
    EXPECT_EQ(TestFaults().romFileReads.load() - reads, 0u);
    EXPECT_EQ(TestFaults().romRangeReads.load() - rangeReads, 1u);
    const std::optional<RomReader> after = RomReader::Open(profile);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->FileBytes().data(), kept) << "the commit read the file into a new buffer";
    const std::vector<uint8_t> file = ReadFile(romPath);
    EXPECT_EQ(std::vector<uint8_t>(after->FileBytes().begin(), after->FileBytes().end()), file);
    EXPECT_NE(file, before) << "nothing was written: " << shown();
}
