/*
 * Supplies the texts for editing a state's condition: the codes that may replace the present one,
 * and its argument bytes as hex. ListStateCodeAlternatives looks the code up in a fixed table of
 * groups, and the group also decides whether the choice is enabled.
 */
#include "room/state_code_alternatives.h"

#include "core/byte_order.h"
#include "core/hex_address.h"

namespace {

struct CodeGroup {
    std::vector<std::string_view> Codes; // in the order the list offers them
    bool Enabled;
};

// Codes that stand alone and may not be changed, then the groups whose members may replace
// each other.
const std::vector<CodeGroup>& CodeGroups() {
    static const std::vector<CodeGroup> groups = {
        {{"E5E6"}, false},
        {{"E5EB"}, false},
        {{"FFB0"}, false},
        {{"E612", "E629"}, true},
        {{"E5FF", "E640", "E652", "E669", "E678"}, true},
        {{"FF77", "FF85", "FF94", "FFA2"}, true},
    };
    return groups;
}

} // namespace

StateCodeAlternatives ListStateCodeAlternatives(std::string_view code) {
    StateCodeAlternatives result;
    // The present code comes first, so a code found in no group still gives a list of one, with
    // Enabled left at its default.
    result.Items.push_back("$" + std::string(code));
    for (const CodeGroup& group : CodeGroups()) {
        bool member = false;
        for (std::string_view c : group.Codes)
            member = member || c == code;
        if (!member) continue;
        result.Enabled = group.Enabled;
        for (std::string_view c : group.Codes) {
            // For E640 the items are $E640, $E5FF, $E652, $E669, $E678.
            if (c != code) result.Items.push_back("$" + std::string(c));
        }
        break;
    }
    return result;
}

std::array<std::string, 4> StateCheckerTexts(const std::array<uint8_t, 4>& arguments) {
    const uint16_t low = WordAt(arguments, 0);
    const uint16_t high = WordAt(arguments, 2);
    // The same four bytes are shown in several readings: the first and last texts are the same
    // word, and the third is its byte at offset 0 alone.
    return {HexPad(low, 4), HexPad(high, 4), HexPad(arguments[0], 2), HexPad(low, 4)};
}
