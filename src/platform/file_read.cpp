#include "platform/file_read.h"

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

std::vector<std::string> ReadTextLines(const std::filesystem::path& path, FileOwner owner) {
    std::vector<std::string> lines;
    const DoorRead read = ReadThroughDoor(path, owner);
    if (!read.Ok()) return lines;
    std::istringstream in(std::string(read.Bytes->begin(), read.Bytes->end()));
    std::string line;
    while (ReadTextLine(in, line))
        lines.push_back(line);
    return lines;
}
