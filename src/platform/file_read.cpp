/*
 * Turns files into bytes or lines, with each open going through the door's checks. Whole-file and
 * line reads take the door's complete buffer, while a range read opens a descriptor, fills its
 * buffer through ReadAt and closes it on both paths.
 */
#include "platform/file_read.h"

#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "platform/file_door.h"

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
    return ReadThroughDoor(path, FileOwner::User, kNoFileLimit).Bytes;
}

bool ReadTextLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

std::vector<std::string> ReadTextLines(const std::filesystem::path& path, FileOwner owner,
                                       std::string* message) {
    std::vector<std::string> lines;
    const DoorRead read = ReadThroughDoor(path, owner);
    // Assigned on success too, so text from an earlier call does not linger; ReadFileRange writes
    // *message only on failure.
    if (message) *message = read.Message;
    if (!read.Ok()) return lines;
    std::istringstream in(std::string(read.Bytes->begin(), read.Bytes->end()));
    std::string line;
    // A final line end adds no empty line: "a\r\nb\n" gives "a" and "b".
    while (ReadTextLine(in, line))
        lines.push_back(line);
    return lines;
}

std::optional<std::vector<uint8_t>> ReadFileRange(const std::filesystem::path& path, FileOwner owner,
                                                  uint64_t offset, size_t count, std::string* message) {
    std::string why;
    const int fd = OpenThroughDoor(path, owner, &why);
    if (fd < 0) {
        if (message) *message = std::move(why);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(count);
    const std::optional<size_t> got = ReadAt(fd, offset, bytes);
    if (!got) {
        // The message is built before close, which may change errno.
        if (message) *message = path.string() + " cannot be read: " + ErrnoText();
        ::close(fd);
        return std::nullopt;
    }
    ::close(fd);
    // With count 16 at offset 10 of a 14-byte file, 4 bytes remain; an offset at the end gives an
    // empty vector, not nullopt.
    bytes.resize(*got);
    return bytes;
}

std::optional<size_t> ReadAt(int fd, uint64_t offset, std::span<uint8_t> into) {
    size_t got = 0;
    while (got < into.size()) {
        // pread may return fewer bytes than asked, so each pass resumes at offset + got; the
        // descriptor's own position does not move.
        const ssize_t n = ::pread(fd, into.data() + got, into.size() - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}
