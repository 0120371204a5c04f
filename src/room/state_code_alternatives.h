#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The codes a state's condition code may be changed to when the state is saved: only codes of
// the same fixed group. The default codes and the door code cannot be changed.
struct StateCodeAlternatives {
    std::vector<std::string> Items; // "$" and the code; the current code first
    bool Enabled = true;            // whether the user may pick another item
};

// The list for a current code of 4 upper-case hex digits.
StateCodeAlternatives ListStateCodeAlternatives(std::string_view code);

// The texts of the four argument boxes from the chosen entry's argument bytes b0-b3:
// 0: word b1b0, 1: word b3b2, 2: byte b0, 3: word b1b0 (hex digits, high digits first).
std::array<std::string, 4> StateCheckerTexts(const std::array<uint8_t, 4>& arguments);
