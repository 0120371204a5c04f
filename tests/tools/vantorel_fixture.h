#pragma once
// The Vantorel sample written to a temporary program folder, for the Vantorel tools' tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/mdb_list.h"
#include "support/read_file.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_vantorel.h"
#include "support/temp_folder.h"

class VantorelSampleTest : public ::testing::Test {
  public:
    // The sample is built once: every case starts from a copy, changed by `change`.
    void Build(const std::function<void(SampleRom&)>& change = {}) {
        static const SampleRom base = BuildVantorelSampleRom();
        ASSERT_TRUE(base.Errors().empty()) << base.Errors().front();
        rom_ = std::make_unique<SampleRom>(base);
        if (change) change(*rom_);
        folder_ = std::make_unique<TempAppFolder>(*rom_);
        path_ = folder_->WriteRom(*rom_, kVantorelSampleRomName);
        profile_ = ProfileOfWrittenRom(*rom_, path_);
        keys_ = ParseMdbList(*rom_->Files().Find(kVantorelMdbTable)).Keys;
        before_ = ReadFile(path_);
    }

    std::unique_ptr<SampleRom> rom_;
    std::unique_ptr<TempAppFolder> folder_;
    std::filesystem::path path_;
    RomProfile profile_;
    std::vector<std::string> keys_;
    std::vector<uint8_t> before_;
};
