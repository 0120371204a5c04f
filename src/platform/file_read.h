#pragma once
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_replace.h"

// Reading files whole and text files a line at a time.

// Reads `fd` from `offset` into `into` until it is full or the file ends (an interrupted read is
// tried again): the count read, or nullopt with errno set when a read fails.
std::optional<size_t> ReadAt(int fd, uint64_t offset, std::span<uint8_t> into);

// The bytes of a regular file (a link to one is followed); nullopt when it is missing, no regular
// file or cannot be read. Read through the door (platform/file_door.h): a pipe never blocks.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path);

// Up to `count` bytes of the file from `offset` (fewer at its end), opened through the door;
// nullopt when nothing readable is there, with the reason naming the file in *message (empty when
// nothing is at the name).
std::optional<std::vector<uint8_t>> ReadFileRange(const std::filesystem::path& path, FileOwner owner,
                                                  uint64_t offset, size_t count,
                                                  std::string* message = nullptr);

// The next line of `in` without its line end, "\n" or "\r\n"; false at the end, as std::getline.
bool ReadTextLine(std::istream& in, std::string& line);

// Every line of a text file as ReadTextLine gives them; none when the file cannot be read, with
// the reason naming it in *message (empty when nothing is at the name). The program's own names
// (owner Program) are never followed through a link.
std::vector<std::string> ReadTextLines(const std::filesystem::path& path, FileOwner owner = FileOwner::User,
                                       std::string* message = nullptr);
