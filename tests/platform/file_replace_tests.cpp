// A link at the name a file is written to: followed for the user's file, replaced as a name for
// the program's own files (written whole, or as a cache).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/file_replace.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(FileReplace, ALinkIsFollowedOnlyToTheUsersFile) {
    const std::string data = "new data";
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    struct Case {
        const char* Name;
        std::function<WriteStatus(const fs::path&)> Write;
        bool Followed;
    };
    const Case cases[] = {
        {"the user's file", [&](const fs::path& at) { return ReplaceOrCreateFile(at.string(), data); }, true},
        {"an own file",
         [&](const fs::path& at) { return ReplaceOrCreateFile(at.string(), data, FileOwner::Program); },
         false},
        {"a cache", [&](const fs::path& at) { return ReplaceOrCreateCacheFile(at.string(), bytes); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder mine;
        TempFolder elsewhere;
        const fs::path named = elsewhere / "named.bin";
        std::ofstream(named, std::ios::binary) << "outside";
        const fs::path link = mine / "file.bin";
        fs::create_symlink(named, link);
        const WriteStatus written = c.Write(link);
        ASSERT_TRUE(written.ok) << written.message;
        EXPECT_EQ(fs::is_symlink(link), c.Followed);
        EXPECT_EQ(ReadFileString(link), data);
        EXPECT_EQ(ReadFileString(named), c.Followed ? data : "outside");
        // Nothing is made beside the file outside.
        EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.Path()), fs::directory_iterator()), 1);
    }
}

} // namespace
