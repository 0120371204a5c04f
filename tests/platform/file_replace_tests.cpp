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

namespace {

std::vector<uint8_t> Pattern(size_t size, uint8_t salt) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + i / 251 + salt);
    return bytes;
}

size_t EntriesIn(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

// The copy-and-change replace gives the file as read with the changes over it, whether the system
// copies the file or the bytes read are written (a file that changed size since it was read); a
// refusal before the rename, and a change past the end, leave the file as it was and no temporary.
TEST(FileReplace, ACopyWithTheChangesOverItReplacesTheFile) {
    constexpr size_t kSize = 3 * 65536 + 123;
    const std::vector<uint8_t> asRead = Pattern(kSize, 0);
    const std::vector<uint8_t> first(5, 0xEE);
    const std::vector<uint8_t> middle(4096, 0x11);
    const std::vector<uint8_t> last(3, 0x77);
    const FileRange changes[] = {{0, first}, {70000, middle}, {kSize - 3, last}};
    std::vector<uint8_t> changed = asRead;
    for (const FileRange& change : changes)
        std::ranges::copy(change.Bytes, changed.begin() + static_cast<std::ptrdiff_t>(change.Offset));
    const std::vector<uint8_t> one(1, 0);
    const FileRange pastEnd[] = {{kSize - 2, last}};
    const FileRange atEnd[] = {{kSize, one}};
    struct Case {
        const char* Name;
        std::vector<uint8_t> OnDisk; // the file when the replace starts
        std::span<const FileRange> Changes;
        bool Refuse;                               // beforeRename refuses
        std::optional<std::vector<uint8_t>> After; // nullopt: as it was
    };
    const Case cases[] = {
        {"the file as read", asRead, changes, false, changed},
        {"a file grown since the read: written from the bytes read", Pattern(kSize + 9, 5), changes, false,
         changed},
        {"a refusal before the rename", asRead, changes, true, std::nullopt},
        {"a change running past the end", asRead, pastEnd, false, std::nullopt},
        {"a change starting at the end", asRead, atEnd, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        const fs::path path = folder / "image.sfc";
        WriteFileBytes(path, c.OnDisk);
        const WriteStatus written =
            CopyChangeAndRename(path, asRead, c.Changes, 0640, "file", [&]() -> WriteStatus {
                return c.Refuse ? WriteStatus{false, "refused"} : WriteStatus{};
            });
        EXPECT_EQ(written.ok, c.After.has_value()) << written.message;
        EXPECT_EQ(ReadFile(path), c.After.value_or(c.OnDisk));
        EXPECT_EQ(EntriesIn(folder.Path()), 1u) << "no temporary left";
        if (c.After) {
            EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0640));
        }
    }
}
