// The door every file the program names itself goes through: a regular file or a message naming
// the file, never a wait on a pipe, never a link at the program's own names; and the temporaries
// a stopped save left, removed unless a running writer holds them.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_door.h"
#include "platform/file_replace.h"
#include "platform/replacement_file.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

fs::path programFolder;
fs::path ProgramFolder() {
    return programFolder;
}

// A program folder with Files/Data and Files/Temp, and a folder outside it with a file the
// program must never read or write through a link.
class DoorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        programFolder = program_.Path();
        SetProgramFolderSource(&ProgramFolder);
        fs::create_directories(Files() / "Data");
        fs::create_directories(Files() / "Temp");
        WriteFileString(Secret(), "secret");
        ::chmod(Secret().c_str(), 0600);
    }
    void TearDown() override { SetProgramFolderSource(nullptr); }
    fs::path Files() const { return program_.Path() / "Files"; }
    fs::path Secret() const { return outside_.Path() / "secret.txt"; }

    TempFolder program_;
    TempFolder outside_;
};

// What is at the name, made by `plant`; what each owner's read gives: the bytes, nothing at all,
// or a message holding `why` and the file's path.
struct Planted {
    const char* Name;
    std::function<void(const fs::path& at, const fs::path& secret)> Plant;
    const char* ProgramWhy; // nullptr: read; "": missing
    const char* UserWhy;
};

TEST_F(DoorTest, OnlyARegularFileIsReadAndEverythingElseIsSaidNamingTheFile) {
    const Planted cases[] = {
        {"a file", [](const fs::path& at, const fs::path&) { WriteFileString(at, "text"); }, nullptr,
         nullptr},
        {"an empty file", [](const fs::path& at, const fs::path&) { WriteFileString(at, ""); }, nullptr,
         nullptr},
        {"nothing", [](const fs::path&, const fs::path&) {}, "", ""},
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }, "is a folder",
         "is a folder"},
        {"a pipe", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0600); },
         "is not a regular file", "is not a regular file"},
        {"a link to a file elsewhere",
         [](const fs::path& at, const fs::path& secret) { fs::create_symlink(secret, at); }, "is a link",
         nullptr},
        {"a link to a pipe",
         [](const fs::path& at, const fs::path& secret) {
             const fs::path pipe = secret.parent_path() / "pipe";
             ::mkfifo(pipe.c_str(), 0600);
             fs::create_symlink(pipe, at);
         },
         "is a link", "is not a regular file"},
        {"a link to nothing",
         [](const fs::path& at, const fs::path& secret) {
             fs::create_symlink(secret.parent_path() / "none", at);
         },
         "is a link", ""},
    };
    for (const Planted& c : cases) {
        for (const FileOwner owner : {FileOwner::Program, FileOwner::User}) {
            SCOPED_TRACE(std::string(c.Name) +
                         (owner == FileOwner::Program ? ", the program's" : ", the user's"));
            const fs::path at = Files() / "Temp" / "Kolog.txt";
            fs::remove_all(at);
            fs::remove(outside_.Path() / "pipe");
            c.Plant(at, Secret());
            const char* why = owner == FileOwner::Program ? c.ProgramWhy : c.UserWhy;
            const DoorRead read = ReadThroughDoor(at, owner);
            if (!why) {
                ASSERT_TRUE(read.Ok()) << read.Message;
                EXPECT_EQ(std::string(read.Bytes->begin(), read.Bytes->end()), ReadFileString(at));
            } else if (*why == '\0') {
                EXPECT_FALSE(read.Ok());
                EXPECT_TRUE(read.Missing);
                EXPECT_EQ(read.Message, "");
            } else {
                EXPECT_FALSE(read.Ok());
                EXPECT_FALSE(read.Missing);
                EXPECT_NE(read.Message.find(why), std::string::npos) << read.Message;
                EXPECT_NE(read.Message.find(at.string()), std::string::npos) << read.Message;
            }
            fs::remove_all(at);
        }
    }
}

TEST_F(DoorTest, AFileTooLargeOrUnreadableIsSaid) {
    const fs::path big = Files() / "Data" / "mdb.txt";
    {
        const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kTableFileLimit) + 1), 0);
        ::close(fd);
    }
    const DoorRead read = ReadThroughDoor(big, FileOwner::User);
    EXPECT_FALSE(read.Ok());
    EXPECT_NE(read.Message.find(big.string() + " is too large"), std::string::npos) << read.Message;

    if (::geteuid() == 0) GTEST_SKIP() << "the super-user reads every file";
    WriteFileString(big, "text");
    ::chmod(big.c_str(), 0);
    const DoorRead unreadable = ReadThroughDoor(big, FileOwner::Program);
    EXPECT_NE(unreadable.Message.find(big.string() + " cannot be read: "), std::string::npos)
        << unreadable.Message;
}

// A link at a folder between the program folder and its own name is never gone through, for a
// read or a write; the user's names may lie past links.
TEST_F(DoorTest, ALinkAtTheProgramsOwnFolderIsNeverGoneThrough) {
    fs::remove_all(Files() / "Temp");
    fs::create_symlink(outside_.Path(), Files() / "Temp");
    WriteFileString(outside_.Path() / "CRE.bin", "outside");
    const fs::path cache = Files() / "Temp" / "CRE.bin";

    const DoorRead read = ReadThroughDoor(cache, FileOwner::Program);
    EXPECT_FALSE(read.Ok());
    EXPECT_NE(read.Message.find((Files() / "Temp").string() + " is a link"), std::string::npos)
        << read.Message;
    EXPECT_TRUE(ReadThroughDoor(cache, FileOwner::User).Ok());

    const std::string bytes = "cache";
    const WriteStatus cached = ReplaceOrCreateCacheFile(
        cache.string(), {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    EXPECT_FALSE(cached.ok);
    EXPECT_NE(cached.message.find((Files() / "Temp").string() + " is a link"), std::string::npos)
        << cached.message;
    const WriteStatus written =
        ReplaceOrCreateFile(cache.string(), std::string_view("own"), FileOwner::Program);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(ReadFileString(outside_.Path() / "CRE.bin"), "outside");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside_.Path()), fs::directory_iterator()), 2)
        << "nothing was made beside the files outside";

    // A file where a folder belongs is no folder to write into either.
    WriteFileString(Files() / "Custom", "a file");
    const WriteStatus custom = ReplaceOrCreateFile((Files() / "Custom" / "Sample" / "x.txt").string(),
                                                   std::string_view("own"), FileOwner::Program);
    EXPECT_FALSE(custom.ok);
    EXPECT_NE(custom.message.find("is not a regular file"), std::string::npos) << custom.message;
    // A missing folder of the program's own is made.
    EXPECT_TRUE(ReplaceOrCreateFile((Files() / "Clipboard" / "x.txt").string(), std::string_view("own"),
                                    FileOwner::Program)
                    .ok);
}

// The folder swapped for a link after the write began (after every check by name): the new file
// is made and renamed in the folder the write opened, never through the link.
TEST_F(DoorTest, AFolderSwappedForALinkDuringAWriteIsNotGoneThrough) {
    const fs::path decoy = outside_.Path() / "decoy";
    fs::create_directories(decoy);
    WriteFileString(decoy / "CRE.bin", "outside");
    const fs::path cache = Files() / "Temp" / "CRE.bin";
    const auto swap = [&] {
        fs::rename(Files() / "Temp", Files() / "Temp-aside");
        fs::create_symlink(decoy, Files() / "Temp");
    };

    // Between the open of the new file and its rename.
    const std::string bytes = "cache";
    const std::span<const uint8_t> whole[] = {{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}};
    const WriteStatus written = WriteBesideAndRename(
        cache, whole, 0644, "file",
        [&] {
            swap();
            return WriteStatus{};
        },
        FlushToDisk::No, FileOwner::Program);
    EXPECT_TRUE(written.ok) << written.message;
    EXPECT_EQ(ReadFileString(decoy / "CRE.bin"), "outside");
    EXPECT_EQ(ReadFileString(Files() / "Temp-aside" / "CRE.bin"), "cache");
    EXPECT_EQ(std::distance(fs::directory_iterator(decoy), fs::directory_iterator()), 1)
        << "nothing was made beside the file outside";

    // Between the open of the new file and its writes: a download or a picture written piece by piece.
    fs::remove(Files() / "Temp");
    fs::rename(Files() / "Temp-aside", Files() / "Temp");
    WriteStatus opened;
    std::optional<ReplacementFile> file =
        ReplacementFile::Open(cache, 0644, "file", &opened, FileOwner::Program);
    ASSERT_TRUE(file) << opened.message;
    swap();
    ASSERT_TRUE(file->Write(bytes.data(), bytes.size()).ok);
    EXPECT_TRUE(file->Finish().ok);
    EXPECT_EQ(ReadFileString(decoy / "CRE.bin"), "outside");
    EXPECT_EQ(std::distance(fs::directory_iterator(decoy), fs::directory_iterator()), 1);
    // Written at last by name, now the link is there: refused.
    EXPECT_FALSE(ReplaceOrCreateFile(cache.string(), std::string_view("own"), FileOwner::Program).ok);
    EXPECT_EQ(ReadFileString(decoy / "CRE.bin"), "outside");
}

// A save killed while it wrote leaves its temporary; the next start removes it, while a
// temporary another running program is writing stays, and so does every file of the user's whose
// name only looks like a temporary (it lacks the program's mark) or that is no regular file.
TEST_F(DoorTest, StaleTemporariesGoAndARunningWritersAndTheUsersLookalikesStay) {
    const fs::path rom = program_.Path() / "Sample.sfc";
    WriteFileString(rom, "rom");
    // A writer killed in the middle of its write.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WriteStatus opened;
        std::optional<ReplacementFile> file = ReplacementFile::Open(rom, 0644, "ROM file", &opened);
        if (file) (void)file->Write("half", 4);
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // A writer still at work.
    WriteStatus opened;
    std::optional<ReplacementFile> running = ReplacementFile::Open(rom, 0644, "ROM file", &opened);
    ASSERT_TRUE(running) << opened.message;
    const std::string mark = std::string(".Sample.sfc") + kTemporaryMark;
    std::vector<fs::path> marked;
    for (const fs::directory_entry& entry : fs::directory_iterator(program_.Path()))
        if (entry.path().filename().string().starts_with(mark)) marked.push_back(entry.path());
    ASSERT_EQ(marked.size(), 2u) << "the killed save's and the running one's";

    // The user's files, each with the bytes it must keep.
    struct Lookalike {
        const char* Name;
        bool Link; // a link to the file outside
    };
    const Lookalike kLookalikes[] = {
        {".Sample.sfc.backup", false},    // the user's text
        {".Sample.sfc.orig01", false},    // six letters or digits, as the program's once were
        {".Sample.sfc.v2hack", false},    // a whole copy of the ROM
        {".Other.sfc.vko-abc123", false}, // another file's mark
        {".Sample.sfc.vko-ab", false},    // the mark with too short a tail
        {".Sample.sfc.vko-Zz9Zz9", true}, // the mark, but a link
    };
    for (const Lookalike& kept : kLookalikes) {
        const fs::path at = program_.Path() / kept.Name;
        if (kept.Link)
            fs::create_symlink(Secret(), at);
        else
            WriteFileString(at, std::string("the user's ") + kept.Name);
    }

    const StaleTemporarySweep swept = RemoveStaleTemporaries(program_.Path(), FileOwner::User, "Sample.sfc");
    EXPECT_TRUE(swept.Problem.empty()) << swept.Problem;
    ASSERT_EQ(swept.Removed.size(), 1u);
    EXPECT_FALSE(fs::exists(swept.Removed[0]));
    size_t temporaries = 0;
    for (const fs::path& file : marked)
        temporaries += fs::exists(file) ? 1 : 0;
    EXPECT_EQ(temporaries, 1u) << "the running writer's temporary stays";
    for (const Lookalike& kept : kLookalikes) {
        SCOPED_TRACE(kept.Name);
        const fs::path at = program_.Path() / kept.Name;
        if (kept.Link)
            EXPECT_TRUE(fs::is_symlink(at));
        else
            EXPECT_EQ(ReadFileString(at), std::string("the user's ") + kept.Name);
    }
    EXPECT_EQ(ReadFileString(Secret()), "secret");

    // The running save ends as usual, and leaves nothing behind.
    ASSERT_TRUE(running->Write("whole", 5).ok);
    ASSERT_TRUE(running->Finish().ok);
    EXPECT_EQ(ReadFileString(rom), "whole");
    EXPECT_TRUE(RemoveStaleTemporaries(program_.Path(), FileOwner::User, "Sample.sfc").Removed.empty());
}

// Files/Temp a link to a folder of the user's: the sweep says so and removes nothing there, and no
// file of the program's own name is removed through it.
TEST_F(DoorTest, ALinkedTempIsSaidAndNothingInTheFolderItNamesIsRemoved) {
    fs::remove(Files() / "Temp");
    const fs::path users = outside_.Path() / "users";
    fs::create_directories(users);
    const std::string leftTemporary = std::string(".CRE.bin") + kTemporaryMark + "Ab12Cd";
    for (const char* name : {"UpdateKo", "UpdateKo.bin", "notes.txt", ".report.draft1"})
        WriteFileString(users / name, name);
    WriteFileString(users / leftTemporary, "looks like the program's");
    fs::create_symlink(users, Files() / "Temp");

    const StaleTemporarySweep swept = RemoveStaleTemporaries(Files() / "Temp", FileOwner::Program);
    EXPECT_TRUE(swept.Removed.empty());
    EXPECT_NE(swept.Problem.find((Files() / "Temp").string() + " is a link"), std::string::npos)
        << swept.Problem;
    for (const char* name : {"UpdateKo", "UpdateKo.bin"}) {
        const WriteStatus removed = RemoveOwnFile(Files() / "Temp" / name);
        EXPECT_FALSE(removed.ok);
        EXPECT_NE(removed.message.find((Files() / "Temp").string() + " is a link"), std::string::npos)
            << removed.message;
    }
    for (const char* name : {"UpdateKo", "UpdateKo.bin", "notes.txt", ".report.draft1"})
        EXPECT_EQ(ReadFileString(users / name), name);
    EXPECT_EQ(ReadFileString(users / leftTemporary), "looks like the program's");
}

// What stands at one of the program's own names when it is removed: only a regular file goes; a
// link (and the file it names), a folder or a pipe is left and said by its name.
TEST_F(DoorTest, RemovingAnOwnNameRemovesOnlyARegularFile) {
    struct Case {
        const char* What;
        std::function<void(const fs::path&)> Plant;
        bool Removed;
        const char* Why; // in the message when left
    };
    const Case kCases[] = {
        {"a file", [](const fs::path& at) { WriteFileString(at, "own"); }, true, ""},
        {"nothing", [](const fs::path&) {}, true, ""},
        {"a link", [this](const fs::path& at) { fs::create_symlink(Secret(), at); }, false, "is a link"},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, false, "is a folder"},
        {"a pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, false,
         "is not a regular file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.What);
        const fs::path at = Files() / "Temp" / "UpdateKo";
        c.Plant(at);
        const WriteStatus removed = RemoveOwnFile(at);
        EXPECT_EQ(removed.ok, c.Removed) << removed.message;
        if (c.Removed) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(at)));
        } else {
            EXPECT_NE(removed.message.find(at.string() + " " + c.Why), std::string::npos) << removed.message;
            EXPECT_TRUE(fs::exists(fs::symlink_status(at)));
            fs::remove(at);
        }
    }
    EXPECT_EQ(ReadFileString(Secret()), "secret");
}

} // namespace
