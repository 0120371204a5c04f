// Stand-in emulator for tests: appends one JSON line per run to the file named by
// FAKE_EMULATOR_LOG with its arguments and the SHA-256 of its ROM argument (the last argument
// that names a file), then exits with FAKE_EMULATOR_EXIT (default 0).
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "json_line.h"

namespace {

// `n` must lie between 1 and 31, since a shift by 32 is undefined for a 32-bit value. The calls
// below pass 2 to 25.
uint32_t Rotr(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// The SHA-256 digest of `data`, in lower-case hex.
std::string Sha256(std::vector<uint8_t> data) {
    static constexpr uint32_t kRound[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // Taken before the padding grows `data`, because the trailer must hold the length of the
    // message alone.
    const uint64_t bits = static_cast<uint64_t>(data.size()) * 8;
    data.push_back(0x80);
    // Stops 8 bytes short of a block's end to leave room for the length. Three bytes of data
    // become 4 with the marker, 56 with zeros and 64 with the length; 56 bytes of data pass the
    // mark and fill out to 120, so they take a second block.
    while (data.size() % 64 != 56)
        data.push_back(0);
    // Most significant byte first, as SHA-256 reads its words.
    for (int i = 7; i >= 0; --i)
        data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    for (size_t block = 0; block < data.size(); block += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            const uint8_t* p = &data[block + 4 * static_cast<size_t>(i)];
            // Widening each byte before its shift keeps a high first byte out of the sign bit of
            // an int.
            w[i] = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
        }
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        // The rounds work on a copy, as the state from before the block is added back after them.
        std::array<uint32_t, 8> v = h;
        for (int i = 0; i < 64; ++i) {
            const uint32_t s1 = Rotr(v[4], 6) ^ Rotr(v[4], 11) ^ Rotr(v[4], 25);
            const uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const uint32_t t1 = v[7] + s1 + choice + kRound[i] + w[i];
            const uint32_t s0 = Rotr(v[0], 2) ^ Rotr(v[0], 13) ^ Rotr(v[0], 22);
            const uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            // The whole list is computed from the old `v` before the assignment, so the shift by
            // one place needs no temporaries.
            v = {t1 + s0 + majority, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        for (int i = 0; i < 8; ++i)
            h[i] += v[i];
    }
    std::string hex;
    // High digit first with leading zeros kept, so the digest is always 64 characters.
    for (const uint32_t word : h)
        for (int shift = 28; shift >= 0; shift -= 4)
            hex += "0123456789abcdef"[(word >> shift) & 0xF];
    return hex;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string rom, digest;
    // Searching from the end lets options follow the ROM: with `game.sfc --fast`, the flag names
    // no file and is passed over.
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        // With an error code the check returns false instead of throwing on an argument that is no
        // usable path.
        std::error_code error;
        if (std::filesystem::is_regular_file(*it, error)) {
            rom = *it;
            std::ifstream in(rom, std::ios::binary);
            digest = Sha256({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
            break;
        }
    }
    // Even an empty ROM has a digest, so both fields are null together, when no argument names a
    // file.
    const auto orNull = [](const std::string& text) { return text.empty() ? "null" : stub::Quoted(text); };
    stub::AppendLog("FAKE_EMULATOR_LOG", "{\"args\": " + stub::QuotedList(args) + ", \"rom\": " +
                                             orNull(rom) + ", \"sha256\": " + orNull(digest) + "}");
    const char* exitText = std::getenv("FAKE_EMULATOR_EXIT");
    return exitText ? std::atoi(exitText) : 0;
}
