#include "render/tileset_files.h"

#include "platform/file_replace.h"

#include <algorithm>
#include <fstream>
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
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::vector<uint8_t> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}
