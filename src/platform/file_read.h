#pragma once
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

// Reading files whole and text files a line at a time.

// The bytes of a regular file; nullopt when it is missing, no regular file or cannot be read.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path);

// The next line of `in` without its line end, "\n" or "\r\n"; false at the end, as std::getline.
bool ReadTextLine(std::istream& in, std::string& line);

// Every line of a text file as ReadTextLine gives them; none when the file cannot be read.
std::vector<std::string> ReadTextLines(const std::filesystem::path& path);
