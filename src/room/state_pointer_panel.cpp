/*
 * Formats, checks and converts the pointer texts of the state panel. Level data is a 6-digit
 * address with its own bank; the other boxes hold a 4-digit word, whose bank the converter takes
 * from a label. PointerBoxValue yields a number without judging the text, so a caller that needs a
 * plausible pointer must also ask PointerBoxValid. The functions keep no state, and the converters
 * answer with an empty string when there is no result.
 */
#include "room/state_pointer_panel.h"

#include <algorithm>
#include <cctype>

#include "core/hex_address.h"
#include "room/room_header.h"
#include "room/scroll_data.h"

namespace {

constexpr uint32_t kFirstHighBank = 0x80;
constexpr uint32_t kLoRomConsoleStart = 0x800000;
constexpr uint32_t kLoRomImageEnd = 0x400000;
constexpr uint32_t kExLoRomImageEnd = 0x800000;

bool AllHexDigits(std::string_view text) {
    // An empty text passes, so length has to be checked separately. The cast matters because
    // isxdigit is undefined for negative char values.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

} // namespace

std::string PointerBoxText(const StatePointerSet& pointers, StatePointer box) {
    const uint32_t value = StatePointerValue(pointers, box);
    // The masks drop higher bits that the box has no digits for: $8F91F8 in a word box would show
    // as 91F8.
    if (box == StatePointer::LevelData) return HexPad(value & 0xFFFFFF, kLevelDataBoxDigits);
    return HexPad(value & 0xFFFF, kWordBoxDigits);
}

uint32_t PointerBoxValue(std::string_view text) {
    return HexValue(text);
}

bool PointerBoxValid(StatePointer box, std::string_view text, bool exLoRom) {
    if (!AllHexDigits(text)) return false;
    const uint32_t value = HexValue(text);
    if (box == StatePointer::LevelData) {
        if (text.size() != kLevelDataBoxDigits) return false;
        // "8F8000" splits into bank $8F and high byte $80 and passes; "7F8000" has a bank below
        // $80 and passes only on ExLoROM.
        const uint32_t bank = value >> 16;
        const uint32_t high = (value >> 8) & 0xFF;
        return high >= kFirstHighBank && (bank >= kFirstHighBank || exLoRom);
    }
    if (text.size() != kWordBoxDigits) return false;
    switch (box) {
    case StatePointer::XRayGraphics:
        return true;
    case StatePointer::Doors:
    case StatePointer::EnemySet:
    case StatePointer::EnemyGraphics:
        // These three kinds refuse 0, which the scrolls and the default group accept.
        return value >= kFirstDataAddress;
    case StatePointer::Scrolls:
        return value == 0 || value == kAllGreenScrollPointer || value >= kFirstDataAddress;
    default:
        return value == 0 || value >= kFirstDataAddress;
    }
}

std::string ConvertedLoRomText(std::string_view loRomText, bool exLoRom) {
    if (!AllHexDigits(loRomText)) return {};
    const uint32_t value = HexValue(loRomText);
    // LoROM maps ROM data into the upper half of a bank, so a lower low word has no PC offset. On
    // LoROM, $808000 becomes offset 000000.
    if ((value >= kLoRomConsoleStart || exLoRom) && (value & 0xFFFF) >= kFirstDataAddress)
        return HexPad(SnesTextToPc(HexPad(value, kLevelDataBoxDigits), exLoRom), kLevelDataBoxDigits);
    return {};
}

std::string ConvertedPcText(std::string_view pcText, bool exLoRom) {
    if (!AllHexDigits(pcText)) return {};
    const uint32_t value = HexValue(pcText);
    // The limit itself is excluded: on LoROM the last offset converted is $3FFFFF.
    if (value < (exLoRom ? kExLoRomImageEnd : kLoRomImageEnd))
        return HexPad(PcTextToSnes(HexPad(value, kLevelDataBoxDigits)), kLevelDataBoxDigits);
    return {};
}

std::string ConverterTextOfBox(StatePointer box, std::string_view boxText, std::string_view bankLabel) {
    if (box == StatePointer::LevelData) return std::string(boxText);
    if (HexValue(boxText) < kFirstDataAddress) return {};
    std::string text(boxText);
    if (text.size() < kWordBoxDigits) text.insert(0, kWordBoxDigits - text.size(), '0');
    // A label ending in "8F" and the box text "91F8" give "8F91F8". A label shorter than 2
    // characters is used whole.
    const std::string_view bank = bankLabel.size() >= 2 ? bankLabel.substr(bankLabel.size() - 2) : bankLabel;
    return std::string(bank) + text;
}
