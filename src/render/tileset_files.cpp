#include "render/tileset_files.h"

#include "platform/file_read.h"
#include "platform/file_replace.h"

#include <algorithm>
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
    return ReadFileRange(path, FileOwner::Program, 0, count).value_or(std::vector<uint8_t>());
}
