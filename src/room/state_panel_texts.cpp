/*
 * Reads hex values out of list texts by position, refusing a text that is too short or not hex
 * there.
 */
#include "room/state_panel_texts.h"

#include <algorithm>

#include "core/hex_address.h"

std::optional<uint8_t> LeadingHexByte(std::string_view text) {
    if (text.size() < 2 || !IsHexDigit(text[0]) || !IsHexDigit(text[1])) return std::nullopt;
    return static_cast<uint8_t>(HexValue(text.substr(0, 2)));
}

std::optional<uint16_t> ReplacementCode(std::string_view text) {
    if (text.size() < 4) return std::nullopt;
    // "X E5E6" gives $E5E6; what stands before the last 4 characters is not checked.
    const std::string_view code = text.substr(text.size() - 4);
    if (!std::all_of(code.begin(), code.end(), IsHexDigit)) return std::nullopt;
    return static_cast<uint16_t>(HexValue(code));
}
