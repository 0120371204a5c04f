#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// A sample block defaults file "00.val" (4096 bytes: left type, left BTS, right type, right BTS,
// 1024 bytes each) whose bytes follow from the block number, so a test can tell every block,
// button and field apart. Block 700 has the left type byte $18, which counts as type 8.
namespace sample_val {

inline constexpr int kBlocks = 1024;
inline constexpr int kOddTypeBlock = 700;
inline constexpr uint8_t kOddTypeByte = 0x18;

inline uint8_t LeftType(int n) {
    return n == kOddTypeBlock ? kOddTypeByte : static_cast<uint8_t>(n % 16);
}
inline uint8_t LeftBts(int n) {
    return static_cast<uint8_t>(n * 7 + 1);
}
inline uint8_t RightType(int n) {
    return static_cast<uint8_t>((n + 5) % 16);
}
inline uint8_t RightBts(int n) {
    return static_cast<uint8_t>(n * 3 + 2);
}

inline std::vector<uint8_t> Bytes() {
    std::vector<uint8_t> bytes(4 * kBlocks);
    for (int n = 0; n < kBlocks; ++n) {
        const auto i = static_cast<size_t>(n);
        bytes[i] = LeftType(n);
        bytes[kBlocks + i] = LeftBts(n);
        bytes[2 * kBlocks + i] = RightType(n);
        bytes[3 * kBlocks + i] = RightBts(n);
    }
    return bytes;
}

inline void Write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace sample_val
