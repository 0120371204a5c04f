/*
 * Turns a box's text into a number if it has exactly the expected count of hex digits.
 */
#include "objects/address_box.h"

#include <cctype>

#include "core/hex_address.h"

std::optional<uint32_t> CompleteHexBox(std::string_view boxText, size_t digits) {
    if (boxText.size() != digits) return std::nullopt;
    for (char c : boxText)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return HexValue(boxText);
}
