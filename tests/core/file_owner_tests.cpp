// A file the program replaces keeps its owner, group and permissions, also when the super-user
// saves it: the ROM a commit writes, and any other file written whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "core/rom_access.h"
#include "platform/file_replace.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Gives each file to another user and group with mode 0664, saves it through one of two write
// paths, a ROM transaction commit or a whole-file replace, and reads content, owner, group and
// mode back from disk. The files must exist before the loop, because chown and chmod act on them
// and because only an existing file has an owner to keep.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

TEST(FileOwner, AReplacedFileKeepsItsOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can give a file to another user";
    TempFolder folder;
    SampleRom rom({.size = 0x10000});
    const fs::path romPath = folder / "rom.sfc";
    const fs::path other = folder / "other.txt";
    // RomBase counts from one, so the bytes ahead of the image number RomBase - 1: a base of 513
    // means 512 bytes, and a base of 1 means none.
    const size_t base = static_cast<size_t>(rom.RomBase() - 1);
    struct Case {
        const char* Name;
        fs::path File;
        std::function<WriteStatus()> Save;
        std::vector<uint8_t> Expected;
    };
    // The whole file is expected back with a single byte changed, so a commit that disturbs any
    // other byte fails too.
    std::vector<uint8_t> savedRom = rom.FileBytes();
    savedRom[base + 0x2000] = 0x5A;
    const std::vector<uint8_t> text = {'n', 'e', 'w'};
    const Case cases[] = {
        {"a ROM saved", romPath,
         [&] {
             RomProfile profile;
             profile.RomPath = romPath.string();
             profile.RomBase = rom.RomBase();
             RomWriteTransaction tx(profile);
             tx.Allow(0x2000, 0x2001);
             tx.WriteByte(0x2000, 0x5A);
             return tx.Commit();
         },
         savedRom},
        {"a file written whole", other, [&] { return ReplaceOrCreateFile(other.string(), text); }, text},
    };
    ASSERT_TRUE(rom.WriteFile(romPath));
    std::ofstream(other) << "old";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(::chown(c.File.c_str(), kOtherUser, kOtherGroup), 0);
        // A umask of 022 would strip group write from a newly made file, so 0664 tells kept
        // permissions from default ones.
        ASSERT_EQ(::chmod(c.File.c_str(), 0664), 0);
        const WriteStatus saved = c.Save();
        ASSERT_TRUE(saved.ok) << saved.message;
        EXPECT_EQ(ReadFile(c.File), c.Expected);
        struct stat info {};
        ASSERT_EQ(::stat(c.File.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kOtherUser);
        EXPECT_EQ(info.st_gid, kOtherGroup);
        // The mask drops the file type bits of st_mode and leaves the permission, set-id and
        // sticky bits.
        EXPECT_EQ(info.st_mode & 07777, 0664u);
    }
    // Nothing is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2);
}

} // namespace
