#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_replace.h"

// The one door through which the program opens a file by a name: a regular file only, opened
// without waiting (a pipe or a device at the name never blocks) and checked on the open
// descriptor. The program's own names (FileOwner::Program: its settings, logs, caches, files
// under Files/Temp) are never followed through a link, at the name nor at any folder between the
// program folder and it; the tables and the user's files (FileOwner::User) may be links to a
// regular file. Nothing here throws: every failure is a message naming the file and the reason.

// The folder whose subfolders hold the program's own names. The layer that knows it (the program
// folder) sets it once; empty, only the name itself is checked.
using ProgramFolderSource = std::filesystem::path (*)();
void SetProgramFolderSource(ProgramFolderSource source);
std::filesystem::path ProgramFolderForChecks();

// Tables and settings are small: a larger file is refused rather than read whole.
inline constexpr uint64_t kTableFileLimit = 16ull * 1024 * 1024;
inline constexpr uint64_t kNoFileLimit = UINT64_MAX;

struct DoorRead {
    std::optional<std::vector<uint8_t>> Bytes; // the whole file, when it was read
    bool Missing = false;                      // nothing at the name (and no message)
    std::string Message;                       // why it was not read, naming the file
    bool Ok() const { return Bytes.has_value(); }
};

// The whole file at `path`, at most `limit` bytes.
[[nodiscard]] DoorRead ReadThroughDoor(const std::filesystem::path& path, FileOwner owner,
                                       uint64_t limit = kTableFileLimit);

// The same as text; nullopt with the reason in *message (empty when nothing is at the name).
std::optional<std::string> ReadTextThroughDoor(const std::filesystem::path& path, FileOwner owner,
                                               std::string* message = nullptr,
                                               uint64_t limit = kTableFileLimit);

// Why the file at `path` (a link to one followed) is no regular file to read: "no such file",
// "it is a folder", "it is not a regular file", "it cannot be read: ..."; empty when it is one.
std::string NotARegularFileReason(const std::filesystem::path& path);

// The file at `path` opened for reading (O_CLOEXEC), as ReadThroughDoor opens it; -1 and the
// reason in *message (empty when nothing is at the name).
[[nodiscard]] int OpenThroughDoor(const std::filesystem::path& path, FileOwner owner, std::string* message);

// Reads from the descriptor to its end, at most `limit` bytes; nullopt and the reason, naming
// `path`, when a read fails or the file is larger.
std::optional<std::vector<uint8_t>> ReadDescriptor(int fd, const std::filesystem::path& path, uint64_t limit,
                                                   std::string* message);

// The folders between the program folder and `path` (a program's own name) are real folders,
// never links nor other files; missing ones are made when `make` is set. A refusal names the
// folder and why. A path outside the program folder is not checked.
[[nodiscard]] WriteStatus CheckProgramFolders(const std::filesystem::path& path, bool make = true);

// The folder that holds `path`, open as a descriptor (O_PATH) for the *at calls, and the name
// within it. For the program's own names under the program folder every folder from the program
// folder down is opened on the one above with O_NOFOLLOW (missing ones made when `make` is set),
// so no link there, found before or put there after a check, is ever followed; elsewhere the
// folder is opened by its name. Fd -1 with Problem naming the file and why (verb: "read",
// "write"), or with an empty Problem when a folder is missing and not made.
struct FolderOfName {
    int Fd = -1;
    std::string Leaf;
    std::string Problem;
};
[[nodiscard]] FolderOfName OpenFolderOf(const std::filesystem::path& path, FileOwner owner, bool make,
                                        const char* verb);

// The folder `folder` itself open as OpenFolderOf opens the folder of a name in it (for the
// program's own folders: from the program folder down, never through a link; none made here).
[[nodiscard]] FolderOfName OpenFolder(const std::filesystem::path& folder, FileOwner owner, const char* verb);

// Removes the program's own file at `path` by its folder's descriptor, the folder reached as
// OpenFolderOf reaches it (from the program folder down, never through a link). Only a regular
// file at the name is removed: a link, a folder or anything else there is left as it is and said,
// as is a folder on the way that is a link or no folder. Nothing at the name is success.
[[nodiscard]] WriteStatus RemoveOwnFile(const std::filesystem::path& path);

// A name that reaches the open file `fd` itself (for this process and a program it starts, which
// inherits the descriptor), whatever is at the name it was opened by.
std::string DescriptorPath(int fd);
