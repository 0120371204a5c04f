#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "platform/fault_injection.h"
#include "platform/file_door.h"
#include "platform/replacement_file.h"

namespace fs = std::filesystem;

namespace {

// Removes the unfinished file `written` in `folder` (closing it first when it is still open,
// fd >= 0) and says why, with the system's reason.
[[nodiscard]] WriteStatus Abandon(int fd, int folder, const std::string& written, const std::string& why) {
    const std::string reason = why + ": " + ErrnoText();
    if (fd >= 0) ::close(fd);
    ::unlinkat(folder, written.c_str(), 0);
    return {false, reason};
}

// The new file takes the owner and group of the file it replaces, before its permissions are
// set (a change of owner clears the set-id marks). Only the super-user may give a file away, and
// only a member may give it a group: where that is not permitted the new file stays the writer's,
// as any file the writer creates. A link at the target is a name replaced: what it names gives
// nothing.
[[nodiscard]] bool KeepOwner(int fd, int folder, const std::string& leaf) {
    struct stat replaced {};
    if (::fstatat(folder, leaf.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(replaced.st_mode))
        return true;
    struct stat written {};
    if (::fstat(fd, &written) != 0) return false;
    if (written.st_uid == replaced.st_uid && written.st_gid == replaced.st_gid) return true;
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) == 0) return true;
    if (errno != EPERM) return false;
    // The owner cannot be given away; the group may still be one the writer belongs to.
    return ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) == 0 || errno == EPERM;
}

// Gives the written file its owner and permissions, flushes it to disk (unless `flush` is No),
// closes it and renames it over the target, both names taken in the same open folder; on any
// failure the written file is removed and the target left as it was.
[[nodiscard]] WriteStatus SettleAndRename(int fd, int folder, const std::string& written,
                                          const std::string& leaf, const fs::path& target, mode_t mode,
                                          const std::string& noun,
                                          const std::function<WriteStatus()>& beforeRename,
                                          FlushToDisk flush = FlushToDisk::Yes) {
    const std::string writing = "Cannot write the " + noun + " " + target.string();
    // The owner's lock (see ReplacementFile::Open) stays held through the rename: a second copy
    // of the descriptor outlives the checked close.
    struct LockHolder {
        int fd;
        ~LockHolder() {
            if (fd >= 0) ::close(fd);
        }
    } const holder{::fcntl(fd, F_DUPFD_CLOEXEC, 0)};
    if (!KeepOwner(fd, folder, leaf))
        return Abandon(fd, folder, written, "Cannot keep the " + noun + "'s owner");
    if (::fchmod(fd, mode & 07777) != 0)
        return Abandon(fd, folder, written, "Cannot keep the " + noun + "'s permissions");
    if (flush == FlushToDisk::Yes) {
        if (::fsync(fd) != 0) return Abandon(fd, folder, written, writing);
        if (FaultInjection* faults = InstalledFaultInjection()) ++faults->filesFlushed;
    }
    if (::close(fd) != 0) return Abandon(-1, folder, written, writing);
    if (beforeRename) {
        const WriteStatus ready = beforeRename();
        if (!ready.ok) {
            ::unlinkat(folder, written.c_str(), 0);
            return ready;
        }
    }
    if (::renameat(folder, written.c_str(), folder, leaf.c_str()) != 0)
        return Abandon(-1, folder, written, "Cannot replace the " + noun + " " + target.string());
    return {};
}

// Six letters or digits for a temporary's name.
std::string TemporarySuffix() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
    std::string suffix(kTemporarySuffixLength, 'X');
    for (char& c : suffix)
        c = kLetters[random() % (sizeof kLetters - 1)];
    return suffix;
}

} // namespace

std::string ErrnoText() {
    return std::strerror(errno);
}

mode_t NewFileMode() {
    // The umask can only be read by setting it; it is put back at once.
    const mode_t mask = ::umask(0022);
    ::umask(mask);
    return 0666 & ~mask;
}

std::optional<ReplacementFile> ReplacementFile::Open(const fs::path& target, mode_t mode,
                                                     const std::string& noun, WriteStatus* error,
                                                     FileOwner owner) {
    // The folder is held open: the temporary is made and renamed in it by descriptor, so a folder
    // on the way swapped for a link meanwhile cannot send the write elsewhere.
    const FolderOfName folder = OpenFolderOf(target, owner, owner == FileOwner::Program, "write");
    if (folder.Fd < 0) {
        if (error)
            *error = {false, folder.Problem.empty()
                                 ? "Cannot write beside the " + noun + " in " +
                                       target.parent_path().string() + ": " + std::strerror(ENOENT)
                                 : folder.Problem};
        return std::nullopt;
    }
    // O_EXCL under a name no other file has: nothing planted beside the target is opened through.
    std::string name;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = "." + folder.Leaf + kTemporaryMark + TemporarySuffix();
        fd = ::openat(folder.Fd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        if (error)
            *error = {false, "Cannot write beside the " + noun + " in " + target.parent_path().string() +
                                 ": " + ErrnoText()};
        ::close(folder.Fd);
        return std::nullopt;
    }
    // The owner's mark: a running writer holds its temporary locked, so a later start removes only
    // the temporaries no program is writing (RemoveStaleTemporaries).
    ::flock(fd, LOCK_EX | LOCK_NB);
    return ReplacementFile(target, folder.Fd, folder.Leaf, std::move(name), fd, mode, noun);
}

ReplacementFile::ReplacementFile(fs::path target, int folder, std::string leaf, std::string written, int fd,
                                 mode_t mode, std::string noun)
    : target_(std::move(target)), folder_(folder), leaf_(std::move(leaf)), written_(std::move(written)),
      fd_(fd), mode_(mode), noun_(std::move(noun)) {}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : target_(std::move(other.target_)), folder_(other.folder_), leaf_(std::move(other.leaf_)),
      written_(std::move(other.written_)), fd_(other.fd_), mode_(other.mode_), noun_(std::move(other.noun_)) {
    other.fd_ = -1;
    other.folder_ = -1;
}

ReplacementFile::~ReplacementFile() {
    Abandon();
    if (folder_ >= 0) ::close(folder_);
}

std::string ReplacementFile::FailureText(int error) const {
    return "Cannot write the " + noun_ + " " + target_.string() + ": " + std::strerror(error);
}

WriteStatus ReplacementFile::Write(const void* data, size_t size) {
    if (fd_ < 0) return {false, FailureText(EBADF)};
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t at = 0;
    while (at < size) {
        const ssize_t n = ::write(fd_, bytes + at, size - at);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing would never end: count it as a full disk.
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return {false, FailureText(errno)};
        at += static_cast<size_t>(n);
    }
    return {};
}

WriteStatus ReplacementFile::Finish(const std::function<WriteStatus()>& beforeRename, FlushToDisk flush) {
    if (fd_ < 0) return {false, FailureText(EBADF)};
    const int fd = fd_;
    fd_ = -1;
    return SettleAndRename(fd, folder_, written_, leaf_, target_, mode_, noun_, beforeRename, flush);
}

void ReplacementFile::Abandon() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlinkat(folder_, written_.c_str(), 0);
}

// The new file also takes the replaced file's owner and group where the process may (see
// KeepOwner), so a file the super-user saves stays its owner's.
WriteStatus WriteBesideAndRename(const fs::path& target, std::span<const std::span<const uint8_t>> pieces,
                                 mode_t mode, const std::string& noun,
                                 const std::function<WriteStatus()>& beforeRename, FlushToDisk flush,
                                 FileOwner owner) {
    WriteStatus opened;
    std::optional<ReplacementFile> file = ReplacementFile::Open(target, mode, noun, &opened, owner);
    if (!file) return opened;
    for (const std::span<const uint8_t> bytes : pieces)
        if (const WriteStatus written = file->Write(bytes.data(), bytes.size()); !written.ok) return written;
    return file->Finish(beforeRename, flush);
}

namespace {

// Errors that say the system cannot copy between these two files (no such call, another file
// system, a kind of file it does not copy): the new file is then written from the bytes at hand.
bool CopyNotOffered(int error) {
    return error == ENOSYS || error == EXDEV || error == EOPNOTSUPP || error == EINVAL || error == EBADF ||
           error == EPERM || error == ETXTBSY;
}

enum class Copied { Whole, NotOffered, Failed };

// Copies the `size` bytes of `from` into the empty file `to`: a clone of its blocks where the
// file system can, else the kernel's copy. Failed: a write failed (errno says why).
Copied CopyBySystem(int from, int to, uint64_t size) {
    if (::ioctl(to, FICLONE, from) == 0) return Copied::Whole;
    loff_t in = 0;
    loff_t out = 0;
    while (static_cast<uint64_t>(out) < size) {
        const ssize_t n = ::copy_file_range(from, &in, to, &out, size - static_cast<uint64_t>(out), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return CopyNotOffered(errno) ? Copied::NotOffered : Copied::Failed;
        if (n == 0) return Copied::NotOffered; // the file ended early: it changed since it was read
    }
    return Copied::Whole;
}

} // namespace

WriteStatus CopyChangeAndRename(const fs::path& target, std::span<const uint8_t> old,
                                std::span<const FileRange> changes, mode_t mode, const std::string& noun,
                                const std::function<WriteStatus()>& beforeRename, FlushToDisk flush) {
    for (const FileRange& change : changes)
        if (change.Offset > old.size() || change.Bytes.size() > old.size() - change.Offset)
            return {false,
                    "Cannot write the " + noun + " " + target.string() + ": a change lies past its end"};
    WriteStatus opened;
    std::optional<ReplacementFile> file = ReplacementFile::Open(target, mode, noun, &opened);
    if (!file) return opened;
    const int fd = file->Descriptor();
    Copied copied = Copied::NotOffered;
    if (const int from = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); from >= 0) {
        struct stat info {};
        if (::fstat(from, &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<uint64_t>(info.st_size) == old.size())
            copied = CopyBySystem(from, fd, old.size());
        ::close(from);
    }
    if (copied == Copied::Failed) return {false, file->FailureText(errno)};
    if (copied == Copied::NotOffered) {
        // Written whole from the bytes read, over whatever a copy that stopped left.
        if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
            return {false, file->FailureText(errno)};
        if (const WriteStatus written = file->Write(old.data(), old.size()); !written.ok) return written;
    }
    for (const FileRange& change : changes) {
        size_t at = 0;
        while (at < change.Bytes.size()) {
            const ssize_t n = ::pwrite(fd, change.Bytes.data() + at, change.Bytes.size() - at,
                                       static_cast<off_t>(change.Offset + at));
            if (n < 0 && errno == EINTR) continue;
            if (n == 0) errno = ENOSPC;
            if (n <= 0) return {false, file->FailureText(errno)};
            at += static_cast<size_t>(n);
        }
    }
    return file->Finish(beforeRename, flush);
}

WriteStatus ResolveReplaceTarget(const std::string& path, ReplaceTarget& target, FileOwner owner) {
    if (path.empty()) return {false, "No file name was given."};
    std::error_code ec;
    target.Path = fs::absolute(path, ec);
    if (ec) return {false, "Cannot write " + path + ": " + ec.message()};
    // The program's own folders are real folders: a link or a file there is never written through.
    if (owner == FileOwner::Program)
        if (WriteStatus folders = CheckProgramFolders(target.Path); !folders.ok) return folders;
    target.Mode = NewFileMode();
    const fs::file_status found = fs::symlink_status(target.Path, ec);
    if (!fs::exists(found)) return {};
    // A link at the program's own name is replaced by a new file of the program's.
    if (owner == FileOwner::Program && fs::is_symlink(found)) return {};
    // An existing file (or the file a link at the user's name names) is replaced and keeps its
    // permissions.
    if (owner == FileOwner::User) target.Path = fs::canonical(target.Path, ec);
    if (ec) return {false, "Cannot find the file " + path + ": " + ec.message()};
    struct stat info {};
    if (::lstat(target.Path.c_str(), &info) != 0)
        return {false, "Cannot read the file " + target.Path.string() + ": " + ErrnoText()};
    if (S_ISDIR(info.st_mode)) return {false, "Cannot write " + target.Path.string() + ": it is a folder"};
    if (!S_ISREG(info.st_mode))
        return {false, "Cannot write " + target.Path.string() + ": it is not a regular file"};
    if (::access(target.Path.c_str(), W_OK) != 0)
        return {false, "The file " + target.Path.string() + " cannot be written: " + ErrnoText()};
    // A file marked read-only for everyone is kept even where the marks do not bind (the
    // super-user): the user marked it so that nothing replaces it.
    if ((info.st_mode & 0222) == 0)
        return {false, "The file " + target.Path.string() + " cannot be written: it is read-only"};
    target.Mode = info.st_mode;
    return {};
}

WriteStatus ReplaceOrCreateFile(const std::string& path, std::span<const uint8_t> bytes, FileOwner owner) {
    ReplaceTarget target;
    if (WriteStatus resolved = ResolveReplaceTarget(path, target, owner); !resolved.ok) return resolved;
    const std::span<const uint8_t> whole[] = {bytes};
    return WriteBesideAndRename(target.Path, whole, target.Mode, "file", {}, FlushToDisk::Yes, owner);
}

WriteStatus ReplaceOrCreateCacheFile(const std::string& path, std::span<const uint8_t> bytes) {
    ReplaceTarget target;
    if (WriteStatus resolved = ResolveReplaceTarget(path, target, FileOwner::Program); !resolved.ok)
        return resolved;
    const std::span<const uint8_t> whole[] = {bytes};
    return WriteBesideAndRename(target.Path, whole, target.Mode, "file", {}, FlushToDisk::No,
                                FileOwner::Program);
}

WriteStatus ReplaceOrCreateFile(const std::string& path, std::string_view text, FileOwner owner) {
    return ReplaceOrCreateFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                               owner);
}

namespace {

// A replacement's temporary for `name` (any name when empty): "." + name + kTemporaryMark + six
// letters or digits, as ReplacementFile::Open makes them. The mark is the program's own: a
// user's file whose name merely looks like a copy (".Sample.sfc.backup") is not one.
bool IsTemporaryName(const std::string& entry, const std::string& name) {
    const size_t mark = std::strlen(kTemporaryMark);
    const size_t tail = mark + kTemporarySuffixLength;
    if (entry.size() < 2 + tail || entry[0] != '.') return false;
    if (entry.compare(entry.size() - tail, mark, kTemporaryMark) != 0) return false;
    for (size_t i = entry.size() - kTemporarySuffixLength; i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return name.empty() || entry.compare(1, entry.size() - 1 - tail, name) == 0;
}

} // namespace

StaleTemporarySweep RemoveStaleTemporaries(const fs::path& folder, FileOwner owner,
                                           const std::string& forName) {
    StaleTemporarySweep sweep;
    // The folder is read and its files removed through one descriptor: for the program's own
    // folders one reached without following a link, so a linked Files/Temp is said and left.
    const FolderOfName held = OpenFolder(folder, owner, "clean");
    if (held.Fd < 0) {
        sweep.Problem = held.Problem;
        return sweep;
    }
    const int listed = ::openat(held.Fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(held.Fd);
    if (listed < 0) return sweep;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return sweep;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsTemporaryName(name, forName)) continue;
        const int fd =
            ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat info {};
        struct stat atName {};
        // Only this user's regular files that no running writer holds: a held lock is a save
        // going on in another program.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
            atName.st_ino == info.st_ino && atName.st_dev == info.st_dev &&
            ::unlinkat(dirFd, name.c_str(), 0) == 0)
            sweep.Removed.push_back(folder / name);
        ::close(fd);
    }
    ::closedir(dir);
    return sweep;
}
