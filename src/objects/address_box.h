#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// An address box (a pointer, a bank, an id) names its place only with all its hex digits: a
// shorter text would be read as an address the box does not show, so a save refuses it. Value
// boxes are read as plain hex numbers instead.
std::optional<uint32_t> CompleteHexBox(std::string_view boxText, size_t digits);
