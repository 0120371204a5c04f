#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The IPS patch format: "PATCH"; records of a 3-byte big-endian file offset, a 2-byte
// big-endian size and the data (size 0: a run, a 2-byte count and the 1 byte repeated); "EOF";
// optionally a 3-byte big-endian length the patched file is cut to.

inline constexpr size_t kIpsMaxFileSize = size_t{1} << 24; // 3-byte offsets reach 16 MiB
inline constexpr size_t kIpsMaxRecordSize = 0xFFFF;
inline constexpr uint32_t kIpsEofOffset = 0x454F46; // an offset that reads as "EOF"

struct IpsResult {
    bool ok = false;
    std::string error;          // what is wrong and where, when !ok
    std::vector<uint8_t> bytes; // the patched file, or the patch
};

// The whole patch is checked before anything is built: a bad header, a record cut short, a run
// count of 0, a missing "EOF", junk after it or a cut length beyond the patched file refuse it
// with a message that names the offset within the patch.
[[nodiscard]] IpsResult ApplyIps(std::span<const uint8_t> original, std::span<const uint8_t> patch);

// The patch that turns `original` into `changed`: records split at $FFFF bytes, runs where they
// save bytes, no record at the offset that reads as "EOF", the cut length for a shorter file.
// Files over 16 MiB are refused.
[[nodiscard]] IpsResult CreateIps(std::span<const uint8_t> original, std::span<const uint8_t> changed);
