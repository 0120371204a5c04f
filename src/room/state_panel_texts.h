#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The values the state panel's lists stand for, read from their item texts.

// A byte from the first 2 characters of a list text ("3F = ???"); nullopt when they are not
// two hex digits (the music lists).
std::optional<uint8_t> LeadingHexByte(std::string_view text);
// The code of the state-code list's text: its last 4 characters; nullopt when they are not hex
// digits.
std::optional<uint16_t> ReplacementCode(std::string_view text);
