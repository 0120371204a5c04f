/*
 * Opens, reads and removes files by first opening the folder that holds them, then acting on the
 * last name relative to that folder's descriptor. OpenFolderOf does this for the others: below the
 * program folder it walks down one folder at a time and refuses links, elsewhere it opens the
 * parent by name. The reading functions add a size limit on top of OpenThroughDoor. Throughout, a
 * failure with an empty message means that the file or a folder on its way does not exist, and
 * callers must keep that apart from a real error.
 */
#include "platform/file_door.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// While this is null, ProgramFolderForChecks gives an empty path, FoldersBelow matches nothing,
// and every folder is opened by its name.
ProgramFolderSource programFolderSource = nullptr;

constexpr size_t kReadChunk = 64 * 1024;

std::string Why(int error) {
    return std::strerror(error);
}

// The names of the folders between `root` and `path`'s own name, when `path` lies under `root`.
std::optional<std::vector<std::string>> FoldersBelow(const fs::path& root, const fs::path& path) {
    if (root.empty()) return std::nullopt;
    std::error_code ec;
    const fs::path base = fs::absolute(root, ec).lexically_normal();
    // Normalising works on the text alone: "..", once folded away, cannot make an outside path
    // look inside, but links are not resolved here.
    const fs::path full = fs::absolute(path, ec).lexically_normal();
    if (ec) return std::nullopt;
    auto b = base.begin();
    auto f = full.begin();
    // A root written with a trailing slash ends in an empty element, which must not be compared.
    for (; b != base.end() && !b->empty(); ++b, ++f)
        if (f == full.end() || *f != *b) return std::nullopt;
    std::vector<std::string> folders;
    for (; f != full.end(); ++f)
        if (!f->empty()) folders.push_back(f->string());
    // Nothing left means the path is the root itself, which does not count as below it. For root
    // /p, /p/a/b/f gives a and b, while /p/f gives an empty list, still a match.
    if (folders.empty()) return std::nullopt;
    folders.pop_back(); // the name itself
    return folders;
}

// What stands at a name that is not what it should be.
std::string WhatIsAt(const std::string& shown, const struct stat& info) {
    // Only reached with data from a call that does not follow links; fstat on an opened file
    // reports the link's target.
    if (S_ISLNK(info.st_mode))
        return shown + " is a link (the program never follows a link at its own files)";
    if (S_ISDIR(info.st_mode)) return shown + " is a folder";
    return shown + " is not a regular file";
}

// Owns one descriptor and closes it on every way out; a negative value means none. Copying is
// barred because two owners would close the same number twice.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    // Hands the descriptor to the caller, who must close it from then on.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_;
};

} // namespace

void SetProgramFolderSource(ProgramFolderSource source) {
    programFolderSource = source;
}

fs::path ProgramFolderForChecks() {
    return programFolderSource ? programFolderSource() : fs::path();
}

// Returns a descriptor the caller must close, or -1 with the reason in `message`. On success
// `message` is not touched.
int OpenThroughDoor(const fs::path& path, FileOwner owner, std::string* message) {
    const std::string shown = path.string();
    const auto fail = [&](std::string why) {
        if (message) *message = std::move(why);
        return -1;
    };
    if (path.empty()) return fail("No file name was given.");
    // Without O_NONBLOCK, opening a named pipe would wait for a writer before its type could be
    // checked.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // This covers the last name only; the folders above it are OpenFolderOf's part. A user's own
    // file may be a link.
    if (owner == FileOwner::Program) flags |= O_NOFOLLOW;

    FolderOfName held = OpenFolderOf(path, owner, false, "read");
    if (held.Fd < 0) return fail(held.Problem);
    Descriptor folder(held.Fd);
    const std::string name = held.Leaf;
    const int fd = ::openat(folder.Get(), name.c_str(), flags);
    if (fd < 0) {
        // Saved at once, since the fstatat below may overwrite errno.
        const int error = errno;
        if (error == ENOENT) return fail({});
        struct stat info {};
        // These errors can come from what stands at the name, such as a link (ELOOP) or a socket
        // (ENXIO), so the message names that instead of the bare error.
        if ((error == ELOOP || error == ENXIO || error == EWOULDBLOCK) &&
            ::fstatat(folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            return fail(WhatIsAt(shown, info));
        return fail(shown + " cannot be read: " + Why(error));
    }
    struct stat info {};
    // The type is checked on the open descriptor, so replacing the name afterwards cannot change
    // which file was checked.
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(shown + " cannot be read: " + Why(error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(WhatIsAt(shown, info));
    }
    // A regular file never blocks; the flag goes so that reads behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Reads from the descriptor's current position to the end and leaves it open. A file of exactly
// `limit` bytes is accepted.
std::optional<std::vector<uint8_t>> ReadDescriptor(int fd, const fs::path& path, uint64_t limit,
                                                   std::string* message) {
    const auto fail = [&](std::string why) -> std::optional<std::vector<uint8_t>> {
        if (message) *message = std::move(why);
        return std::nullopt;
    };
    std::vector<uint8_t> bytes;
    struct stat info {};
    // The reported size only allows an early refusal and one allocation. The file may grow, or
    // report 0 and still have content, so the loop checks the limit again.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        if (static_cast<uint64_t>(info.st_size) > limit)
            return fail(path.string() + " is too large (" + std::to_string(info.st_size) +
                        " bytes, more than the " + std::to_string(limit) + " read)");
        bytes.reserve(static_cast<size_t>(info.st_size));
    }
    uint8_t chunk[kReadChunk];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(path.string() + " cannot be read: " + Why(errno));
        if (n == 0) break;
        // With a limit of 10 and 8 bytes held, a read of 2 more passes and one of 3 fails.
        if (bytes.size() + static_cast<size_t>(n) > limit)
            return fail(path.string() + " is too large (more than the " + std::to_string(limit) +
                        " bytes read)");
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

DoorRead ReadThroughDoor(const fs::path& path, FileOwner owner, uint64_t limit) {
    DoorRead read;
    const int fd = OpenThroughDoor(path, owner, &read.Message);
    if (fd < 0) {
        // Set only when opening failed without a reason; a later read error leaves Missing alone.
        read.Missing = read.Message.empty();
        return read;
    }
    read.Bytes = ReadDescriptor(fd, path, limit, &read.Message);
    ::close(fd);
    return read;
}

std::optional<std::string> ReadTextThroughDoor(const fs::path& path, FileOwner owner, std::string* message,
                                               uint64_t limit) {
    DoorRead read = ReadThroughDoor(path, owner, limit);
    // Written on success too, which clears an older text in the caller's string.
    if (message) *message = read.Message;
    if (!read.Bytes) return std::nullopt;
    return std::string(read.Bytes->begin(), read.Bytes->end());
}

// Follows links, so a link to a regular file passes. An empty result means the file is regular.
std::string NotARegularFileReason(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "no such file" : "it cannot be read: " + Why(errno);
    if (S_ISDIR(info.st_mode)) return "it is a folder";
    if (!S_ISREG(info.st_mode)) return "it is not a regular file";
    return {};
}

WriteStatus CheckProgramFolders(const fs::path& path, bool make) {
    // Paths outside the program folder are not checked.
    if (!FoldersBelow(ProgramFolderForChecks(), path)) return {};
    const FolderOfName held = OpenFolderOf(path, FileOwner::Program, make, "write");
    // A folder that does not exist is no failure here; only a stated problem is.
    if (held.Fd < 0 && !held.Problem.empty()) return {false, held.Problem};
    if (held.Fd >= 0) ::close(held.Fd);
    return {};
}

// On success the caller must close Fd and use Leaf relative to it. The descriptor is O_PATH, so it
// serves as a base for the *at calls but cannot be read itself.
FolderOfName OpenFolderOf(const fs::path& path, FileOwner owner, bool make, const char* verb) {
    FolderOfName held;
    const std::string shown = path.string();
    const auto fail = [&](std::string why) {
        held.Problem = std::move(why);
        return std::move(held);
    };
    if (path.empty()) return fail("No file name was given.");
    held.Leaf = path.filename().string();
    if (held.Leaf.empty()) return fail(std::string("Cannot ") + verb + " " + shown + ": it names a folder");
    const fs::path root = ProgramFolderForChecks();
    const auto folders = owner == FileOwner::Program ? FoldersBelow(root, path) : std::nullopt;
    if (!folders) {
        // Outside the program folder the folder is opened by its name, as the user keeps it.
        const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
        // Links in the parent's path are followed here.
        const int fd = ::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) return fail({});
            return fail(std::string("Cannot ") + verb + " " + shown + ": " + parent.string() + ": " +
                        Why(errno));
        }
        held.Fd = fd;
        return held;
    }
    // From the program folder down every folder is opened on the descriptor of the one above and
    // never through a link, so a folder swapped for a link after any check cannot lead elsewhere.
    std::error_code ec;
    fs::path reached = fs::absolute(root, ec).lexically_normal();
    // Links leading to the program folder itself are followed; the refusal starts with the first
    // folder below it.
    Descriptor folder(::open(reached.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) {
        if (errno == ENOENT) return fail({});
        return fail(std::string("Cannot ") + verb + " " + shown + ": " + reached.string() + ": " +
                    Why(errno));
    }
    // For a/b/f below the root, a is opened on the root and b on a; f stays in Leaf, unopened.
    for (const std::string& part : *folders) {
        reached /= part;
        // O_DIRECTORY is needed beside O_NOFOLLOW: with O_PATH alone, a link would be opened as
        // itself instead of failing.
        int next = ::openat(folder.Get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && make) {
            // EEXIST means another process made the name in between. The second open settles what
            // it is and still refuses a link.
            if (::mkdirat(folder.Get(), part.c_str(), 0777) != 0 && errno != EEXIST)
                return fail("Cannot make the folder " + reached.string() + ": " + Why(errno));
            next = ::openat(folder.Get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            const int error = errno;
            if (error == ENOENT) return fail({});
            struct stat info {};
            if ((error == ELOOP || error == ENOTDIR) &&
                ::fstatat(folder.Get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
                return fail(std::string("Cannot ") + verb + " " + shown + ": " +
                            WhatIsAt(reached.string(), info));
            return fail(std::string("Cannot ") + verb + " " + shown + ": " + reached.string() + ": " +
                        Why(error));
        }
        // The parent may be closed only now, once the child has been opened on it.
        folder.Reset(next);
    }
    held.Fd = folder.Release();
    return held;
}

FolderOfName OpenFolder(const fs::path& folder, FileOwner owner, const char* verb) {
    // Any name in the folder reaches it; the name itself is never opened.
    const fs::path inside = folder / "-";
    FolderOfName held = OpenFolderOf(inside, owner, false, verb);
    held.Leaf.clear();
    // The problem names the folder, not the name used to reach it.
    const std::string said = std::string("Cannot ") + verb + " " + inside.string();
    // Turns "Cannot read /p/x/-: reason" into "Cannot read /p/x: reason"; a text that starts
    // otherwise is kept.
    if (held.Problem.starts_with(said))
        held.Problem =
            std::string("Cannot ") + verb + " " + folder.string() + held.Problem.substr(said.size());
    return held;
}

WriteStatus RemoveOwnFile(const fs::path& path) {
    const FolderOfName held = OpenFolderOf(path, FileOwner::Program, false, "remove");
    // An empty problem means the folder is missing, so the file is already gone and this counts as
    // success.
    if (held.Fd < 0) return {held.Problem.empty(), held.Problem};
    const Descriptor folder(held.Fd);
    struct stat info {};
    if (::fstatat(folder.Get(), held.Leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return {};
        return {false, "Cannot remove " + path.string() + ": " + Why(errno)};
    }
    if (!S_ISREG(info.st_mode)) return {false, "Left alone: " + WhatIsAt(path.string(), info)};
    // Flag 0 makes unlinkat refuse a folder put there since the check. A file that vanished
    // meanwhile counts as removed.
    if (::unlinkat(folder.Get(), held.Leaf.c_str(), 0) != 0 && errno != ENOENT)
        return {false, "Cannot remove " + path.string() + ": " + Why(errno)};
    return {};
}

// The name leads to the open file itself, even after a rename, but only within this process and
// while the descriptor stays open.
std::string DescriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}
