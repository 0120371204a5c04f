#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::atomic<uint64_t> g_filesFlushed{0};

std::string ErrnoText() {
    return std::strerror(errno);
}

// Removes the unfinished file (closing it first when it is still open, fd >= 0) and says why,
// with the system's reason.
[[nodiscard]] WriteStatus Abandon(int fd, const std::string& written, const std::string& why) {
    const std::string reason = why + ": " + ErrnoText();
    if (fd >= 0) ::close(fd);
    ::unlink(written.c_str());
    return {false, reason};
}

// Gives the written file its permissions, flushes it to disk (unless `flush` is No), closes it
// and renames it over the target; on any failure the written file is removed and the target left
// as it was.
[[nodiscard]] WriteStatus SettleAndRename(int fd, const std::string& written, const fs::path& target,
                                          mode_t mode, const std::string& noun,
                                          const std::function<WriteStatus()>& beforeRename,
                                          FlushToDisk flush = FlushToDisk::Yes) {
    const std::string writing = "Cannot write the " + noun + " " + target.string();
    if (::fchmod(fd, mode & 07777) != 0)
        return Abandon(fd, written, "Cannot keep the " + noun + "'s permissions");
    if (flush == FlushToDisk::Yes) {
        if (::fsync(fd) != 0) return Abandon(fd, written, writing);
        ++g_filesFlushed;
    }
    if (::close(fd) != 0) return Abandon(-1, written, writing);
    if (beforeRename) {
        const WriteStatus ready = beforeRename();
        if (!ready.ok) {
            ::unlink(written.c_str());
            return ready;
        }
    }
    if (::rename(written.c_str(), target.c_str()) != 0)
        return Abandon(-1, written, "Cannot replace the " + noun + " " + target.string());
    return {};
}

} // namespace

uint64_t FilesFlushedToDisk() {
    return g_filesFlushed.load();
}

mode_t NewFileMode() {
    // The umask can only be read by setting it; it is put back at once.
    const mode_t mask = ::umask(0022);
    ::umask(mask);
    return 0666 & ~mask;
}

WriteStatus WriteBesideAndRename(const fs::path& target, std::span<const std::span<const uint8_t>> pieces,
                                 mode_t mode, const std::string& noun, std::optional<size_t> failAfter,
                                 const std::function<WriteStatus()>& beforeRename, FlushToDisk flush) {
    const fs::path folder = target.parent_path();
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return {false, "Cannot write beside the " + noun + " in " + folder.string() + ": " + ErrnoText()};
    const std::string writing = "Cannot write the " + noun + " " + target.string();
    size_t done = 0; // bytes of the whole file written so far
    for (const std::span<const uint8_t> bytes : pieces) {
        size_t at = 0;
        while (at < bytes.size()) {
            size_t chunk = bytes.size() - at;
            if (failAfter) {
                if (done >= *failAfter) {
                    errno = ENOSPC;
                    return Abandon(fd, pattern, writing);
                }
                chunk = std::min(chunk, *failAfter - done);
            }
            const ssize_t n = ::write(fd, bytes.data() + at, chunk);
            if (n < 0 && errno == EINTR) continue;
            // A write that takes nothing would never end: count it as a full disk.
            if (n == 0) errno = ENOSPC;
            if (n <= 0) return Abandon(fd, pattern, writing);
            at += static_cast<size_t>(n);
            done += static_cast<size_t>(n);
        }
    }
    return SettleAndRename(fd, pattern, target, mode, noun, beforeRename, flush);
}

WriteStatus SyncAndRename(const fs::path& written, const fs::path& target, mode_t mode,
                          const std::string& noun) {
    const int fd = ::open(written.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return Abandon(-1, written.string(), "Cannot write the " + noun + " " + target.string());
    return SettleAndRename(fd, written.string(), target, mode, noun, {});
}

WriteStatus ResolveReplaceTarget(const std::string& path, ReplaceTarget& target) {
    if (path.empty()) return {false, "No file name was given."};
    std::error_code ec;
    target.Path = fs::absolute(path, ec);
    if (ec) return {false, "Cannot write " + path + ": " + ec.message()};
    target.Mode = NewFileMode();
    if (!fs::exists(fs::symlink_status(target.Path, ec))) return {};
    // An existing file (or the file a link names) is replaced and keeps its permissions.
    target.Path = fs::canonical(target.Path, ec);
    if (ec) return {false, "Cannot find the file " + path + ": " + ec.message()};
    struct stat info {};
    if (::stat(target.Path.c_str(), &info) != 0)
        return {false, "Cannot read the file " + target.Path.string() + ": " + ErrnoText()};
    if (!S_ISREG(info.st_mode)) return {false, target.Path.string() + " is not a file."};
    if (::access(target.Path.c_str(), W_OK) != 0)
        return {false, "The file " + target.Path.string() + " cannot be written: " + ErrnoText()};
    // A file marked read-only for everyone is kept even where the marks do not bind (the
    // super-user): the user marked it so that nothing replaces it.
    if ((info.st_mode & 0222) == 0)
        return {false, "The file " + target.Path.string() + " cannot be written: it is read-only"};
    target.Mode = info.st_mode;
    return {};
}

WriteStatus ReplaceOrCreateFile(const std::string& path, std::span<const uint8_t> bytes) {
    ReplaceTarget target;
    if (WriteStatus resolved = ResolveReplaceTarget(path, target); !resolved.ok) return resolved;
    const std::span<const uint8_t> whole[] = {bytes};
    return WriteBesideAndRename(target.Path, whole, target.Mode, "file");
}

WriteStatus ReplaceOrCreateCacheFile(const std::string& path, std::span<const uint8_t> bytes) {
    ReplaceTarget target;
    if (WriteStatus resolved = ResolveReplaceTarget(path, target); !resolved.ok) return resolved;
    const std::span<const uint8_t> whole[] = {bytes};
    return WriteBesideAndRename(target.Path, whole, target.Mode, "file", std::nullopt, {}, FlushToDisk::No);
}

WriteStatus ReplaceOrCreateFile(const std::string& path, std::string_view text) {
    return ReplaceOrCreateFile(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}
