/*
 * Converts a quick-BTS slot between its Tag text and its settings word, and finds the picture cell
 * for its icon. An empty slot is word 0, so both functions that take a word test for 0 before
 * splitting it into bytes.
 */
#include "core/quick_bts.h"

#include "core/hex_address.h"
#include "core/slope_bts.h"

namespace {

bool IsEmptyTag(std::string_view tag) {
    return tag.size() >= 2 && tag.substr(tag.size() - 2) == kQuickBtsEmptyTag;
}

// The leading decimal digits of a text as a number; no leading digit reads as 0.
int LeadingDecimal(std::string_view text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

uint16_t QuickBtsWordFromTag(std::string_view tag) {
    if (tag.empty() || IsEmptyTag(tag)) return 0;
    // The first two characters become the low byte and the last two the high byte: "4A  03" gives
    // $034A.
    const auto low = static_cast<uint8_t>(HexValue(tag.substr(0, 2)));
    const auto high = static_cast<uint8_t>(HexValue(tag.size() >= 2 ? tag.substr(tag.size() - 2) : tag));
    return static_cast<uint16_t>(high << 8 | low);
}

std::string QuickBtsTagFromWord(uint16_t word) {
    if (word == 0) return kQuickBtsEmptyTag;
    return HexPad(static_cast<uint8_t>(word & 0xFF), 2) + "  " + HexPad(static_cast<uint8_t>(word >> 8), 2);
}

QuickBtsIcon QuickBtsIconFromWord(uint16_t word) {
    QuickBtsIcon icon;
    if (word == 0) return icon;
    const auto low = static_cast<uint8_t>(word & 0xFF);
    const auto high = static_cast<uint8_t>(word >> 8);
    if (high == kQuickBtsSlopeKind) {
        icon.From = QuickBtsIcon::Source::Slope;
        icon.Column = low % kSlopeChooserColumns;
        // The second remainder keeps the row within 0 to 7: $4A is 74, so column 2 and row 9 % 8 =
        // 1.
        icon.Row = (low / kSlopeChooserColumns) % kSlopeChooserColumns;
        icon.MirrorX = (low & kSlopeXFlipBit) != 0;
        icon.FlipY = (low & kSlopeYFlipBit) != 0;
    } else {
        // Word $0112 gives the Tag "12  01" and so preset 12, not 18.
        icon.From = QuickBtsIcon::Source::Special;
        // The Tag holds the preset's decimal digits; the word keeps them as hex digits.
        icon.Preset = LeadingDecimal(QuickBtsTagFromWord(word).substr(0, 2));
    }
    return icon;
}
