#include "render/tileset_files.h"

#include "platform/file_door.h"
#include "platform/file_replace.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

WriteStatus RefreshTempFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::error_code ec;
    // Only the file at the name itself counts: a link found there is replaced.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)) &&
        std::filesystem::file_size(path, ec) == bytes.size() && !ec &&
        std::ranges::equal(ReadFilePrefix(path, bytes.size()), bytes))
        return {true, {}};
    return ReplaceOrCreateCacheFile(path.string(), bytes);
}

std::vector<uint8_t> ReadFilePrefix(const std::filesystem::path& path, size_t count) {
    // The cache is the program's own: a link, folder or pipe at its name reads as nothing.
    std::string message;
    const int fd = OpenThroughDoor(path, FileOwner::Program, &message);
    if (fd < 0) return {};
    std::vector<uint8_t> bytes(count);
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, bytes.data() + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}
