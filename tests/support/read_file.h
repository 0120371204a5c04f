#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// `count` bytes of the file from byte `start`, cut at its end; all from `start` when `count` is
// negative. Read in one piece (test ROMs are megabytes); empty when the file cannot be read.
inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path, int64_t start, int64_t count = -1) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const int64_t size = in ? static_cast<int64_t>(in.tellg()) : 0;
    if (count < 0 || start + count > size) count = std::max<int64_t>(0, size - start);
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    if (count == 0) return bytes;
    in.seekg(start);
    in.read(reinterpret_cast<char*>(bytes.data()), count);
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    return bytes;
}

// The whole file (empty when it cannot be read).
inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    return ReadFile(path, 0);
}

// Replaces the file with exactly these bytes.
inline void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The whole file as a string of its bytes (empty when it cannot be read).
inline std::string ReadFileString(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

// Replaces the file with exactly the bytes of `text`.
inline void WriteFileString(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
