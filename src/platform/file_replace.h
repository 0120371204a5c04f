#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/write_status.h"

// The system's text for the last failed call (errno).
std::string ErrnoText();

// Whether a replacement waits until the new file is on disk before it renames it over the old.
enum class FlushToDisk { Yes, No };

// The permissions of a file this program creates: 0666 less the process's umask.
mode_t NewFileMode();

// Whose file a write replaces. A file of the user's (the ROM, a file the user picks or names) is
// reached through a link at its name. The program's own files (everything under Files/Temp, its
// logs, backups and caches) are replaced at their own name: a link found there is replaced as a
// name, and the file it names is never followed, written or given away.
enum class FileOwner { User, Program };

// Writes the pieces, in order, as a new file beside `target` (an absolute path, which need not
// exist) and renames it over `target`, giving it `mode`. Every write, the flush to disk and the
// close are checked before the rename, so on any failure (a full disk, a file-size limit) the
// target is untouched and the temporary file gone. `noun` names the file in the messages
// ("ROM file", "file"). beforeRename: a last check after the new file is whole; a failure it returns is
// returned and nothing is renamed. flush: No leaves out the flush to disk. owner: Program reaches
// the folder from the program folder down through real folders only.
[[nodiscard]] WriteStatus WriteBesideAndRename(const std::filesystem::path& target,
                                               std::span<const std::span<const uint8_t>> pieces, mode_t mode,
                                               const std::string& noun,
                                               const std::function<WriteStatus()>& beforeRename = {},
                                               FlushToDisk flush = FlushToDisk::Yes,
                                               FileOwner owner = FileOwner::User);

// Bytes written over a file at an offset.
struct FileRange {
    uint64_t Offset = 0;
    std::span<const uint8_t> Bytes;
};

// WriteBesideAndRename for a file that changes in a few ranges: the new file beside `target` is
// the file as it stands, copied by the system (a clone of its blocks where the file system shares
// them, else the kernel's copy), with only `changes` written over it, so the cost follows the
// change and not the file's size. `old` holds the file's bytes as they were read: where the
// system cannot copy the file, or the file is no longer `old`'s size, the new file is written
// from them. A copy taken after the file changed is not renamed if `beforeRename` compares the
// file again (as the ROM write does). Failures, the flush and the cleanup are
// WriteBesideAndRename's.
[[nodiscard]] WriteStatus CopyChangeAndRename(const std::filesystem::path& target,
                                              std::span<const uint8_t> old,
                                              std::span<const FileRange> changes, mode_t mode,
                                              const std::string& noun,
                                              const std::function<WriteStatus()>& beforeRename = {},
                                              FlushToDisk flush = FlushToDisk::Yes);

// The file a replacement writes: the path made absolute (for the user's file, a link followed to
// the file it names) and the permissions its new file gets.
struct ReplaceTarget {
    std::filesystem::path Path;
    mode_t Mode = 0;
};
// Resolves `path` as ReplaceOrCreateFile does: an existing file keeps its permissions; a
// read-only file (refused even where its marks do not bind), a folder or a file that cannot be
// written is refused with a message. A link at the program's own name is a new file's place.
[[nodiscard]] WriteStatus ResolveReplaceTarget(const std::string& path, ReplaceTarget& target,
                                               FileOwner owner = FileOwner::User);

// Writes `bytes` as the whole file at `path`, a new file or one in place of an existing file:
// they go to a new file beside it, which is flushed to disk and then renamed over it, so every
// failure (a full disk, a file-size limit, a folder that cannot be written) leaves an existing
// file as it was and no new or partial file behind. An existing file keeps its permissions (a
// link is followed to the file it names, unless the file is the program's own: see FileOwner);
// one that cannot be written or is marked read-only is refused and left alone. A new one gets the
// usual permissions (0666 less the umask).
[[nodiscard]] WriteStatus ReplaceOrCreateFile(const std::string& path, std::span<const uint8_t> bytes,
                                              FileOwner owner = FileOwner::User);
[[nodiscard]] WriteStatus ReplaceOrCreateFile(const std::string& path, std::string_view text,
                                              FileOwner owner = FileOwner::User);
// ReplaceOrCreateFile for a cache the program makes again from the ROM whenever it needs it (the
// files under Files/Temp, one of the program's own files): every write and the close are checked
// alike, but the new file is not flushed to disk first, so a crash of the system may lose it and
// it is made again.
[[nodiscard]] WriteStatus ReplaceOrCreateCacheFile(const std::string& path, std::span<const uint8_t> bytes);

// A replacement's temporary beside its target is named "." + the target's name + kTemporaryMark +
// six letters or digits: the mark is what tells the program's own temporaries from a user's file.
inline constexpr const char* kTemporaryMark = ".vko-";
inline constexpr size_t kTemporarySuffixLength = 6;

// What a sweep of left temporaries removed, and why it could not look (the folder named).
struct StaleTemporarySweep {
    std::vector<std::filesystem::path> Removed;
    std::string Problem;
};

// Removes from `folder` the temporaries that replacements left when their program ended before
// they were done (names carrying kTemporaryMark; only those of `forName` when it is given): this
// user's regular files that no running program holds locked as it writes them. The program's own
// folders (owner Program) are reached from the program folder down without following a link: a
// linked or non-folder one is left alone, with the reason in Problem.
StaleTemporarySweep RemoveStaleTemporaries(const std::filesystem::path& folder, FileOwner owner,
                                           const std::string& forName = {});
