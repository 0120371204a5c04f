/*
 * Translates between console addresses, PC offsets and hex text. The SnesToPc family narrows its
 * input down to one formula that takes address, bank and the ExLoROM flag; the overloads taking a
 * profile get that flag by measuring the ROM file. The reverse direction always builds on bank
 * $80, and text goes through HexValue on the way in and HexPadBits on the way out. No state is
 * kept, so a changed file size shows on the next call.
 */
#include "core/hex_address.h"

#include <filesystem>
#include <system_error>

#include "core/byte_order.h"

namespace {

constexpr uint8_t kHighBankStart = 0x80;
constexpr uint32_t kHighBankBase = 0x800000; // bank $80, address 0
// Eight digits of 4 bits fill a uint32_t exactly; a ninth would push the first one out.
constexpr int kMaxHexDigits = 8;

std::string_view Head(std::string_view text, size_t count) {
    return text.substr(0, count);
}

std::string_view Tail(std::string_view text, size_t count) {
    return count >= text.size() ? text : text.substr(text.size() - count);
}

} // namespace

bool IsExLoRomImageSize(int64_t imageSize) {
    return imageSize > kExLoRomImageSize;
}

std::optional<int64_t> RomImageSize(const RomProfile& profile, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<int64_t> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (profile.RomPath.empty()) return fail("No ROM is open.");
    std::error_code ec;
    const std::filesystem::path path(profile.RomPath);
    if (!std::filesystem::is_regular_file(path, ec))
        return fail("Cannot open the ROM file " + profile.RomPath + ": it is missing or not a file.");
    const uintmax_t length = std::filesystem::file_size(path, ec);
    if (ec) return fail("Cannot read the length of the ROM file " + profile.RomPath + ": " + ec.message());
    // RomBase counts from 1, so 1 means no header and 513 means a header of 512 bytes.
    const int64_t header = profile.RomBase - 1;
    if (static_cast<int64_t>(length) < header)
        return fail("The ROM file " + profile.RomPath + " is shorter than its copier header.");
    return static_cast<int64_t>(length) - header;
}

bool IsExLoRom(const RomProfile& profile, std::string* error) {
    const std::optional<int64_t> size = RomImageSize(profile, error);
    return size && IsExLoRomImageSize(*size);
}

int64_t SnesToPc(uint16_t address, uint8_t bank, bool exLoRom) {
    int64_t extra = 0;
    if (bank < kHighBankStart) {
        if (exLoRom) extra = kExLoRomImageSize;
    }
    // Bank $8F, address $8000 gives $0F × $8000 + 0 = $78000. Bank $00, address $8000 gives 0 on
    // LoROM and $400000 on ExLoROM.
    return (bank & 0x7F) * kBankBytes + (address & 0x7FFF) + extra;
}

int64_t SnesToPc(uint16_t address, uint8_t bank, const RomProfile& profile) {
    // This looks at the file on every call. Code converting many addresses can ask IsExLoRom once
    // and pass the flag instead.
    return SnesToPc(address, bank, IsExLoRom(profile));
}

int64_t SnesLongToPc(uint32_t longAddress, bool exLoRom) {
    return SnesToPc(static_cast<uint16_t>(longAddress), static_cast<uint8_t>(longAddress >> 16), exLoRom);
}

int64_t SnesPointerToPc(std::span<const uint8_t, 3> pointer, bool exLoRom) {
    return SnesToPc(WordAt(pointer, 0), pointer[2], exLoRom);
}

int64_t SnesTextToPc(std::string_view text, bool exLoRom) {
    constexpr size_t kConsoleTextLength = 6;
    const uint32_t value = HexValue(text);
    // Length decides before value does, so a short text is returned as a plain offset on either
    // map.
    if (text.size() < kConsoleTextLength) return value;
    if (value < kHighBankBase) {
        if (!exLoRom) return value;
        // On ExLoROM, "008000" is a console address and gives $400000, while "001234" stays the
        // offset $1234.
        if (HexValue(Tail(text, 4)) < 0x8000) return value;
    }
    // The digits are put in the byte order of a stored pointer: "8F8000" becomes 00 80 8F, which
    // gives $78000.
    const uint8_t pointer[3] = {static_cast<uint8_t>(HexValue(Tail(text, 2))),
                                static_cast<uint8_t>(HexValue(text.substr(2, 2))),
                                static_cast<uint8_t>(HexValue(Head(text, 2)))};
    return SnesPointerToPc(pointer, exLoRom);
}

int64_t SnesTextToPc(std::string_view text, const RomProfile& profile) {
    return SnesTextToPc(text, IsExLoRom(profile));
}

uint32_t PcTextToSnes(std::string_view text) {
    // H covers bits 16-23 of the offset, L bits 0-15; each $10000 of offset is two banks.
    const uint32_t high = HexValue(Head(text, 2));
    const uint32_t low = HexValue(Tail(text, 4));
    // For "078000" the sum is $800000 + $E0000 + $8000 + $8000 = $8F0000: the upper half of the
    // $10000 block carries into the next bank. The OR then sets bit 15 again, giving $8F8000. A
    // low part under $8000 causes no carry and already has the bit set.
    return (kHighBankBase + high * 0x20000 + low + 0x8000) | 0x8000;
}

uint32_t PcToSnes(int64_t pcOffset) {
    const auto offset = static_cast<uint32_t>(pcOffset);
    // Offset $400000 gives $1008000, whose low 24 bits are $008000, the first ExLoROM address of
    // bank $00.
    return (kHighBankBase + (offset >> 16) * 0x20000 + (offset & 0xFFFF) + 0x8000) | 0x8000;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsHexDigit(char c) {
    return HexDigitValue(c) >= 0;
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    // Only a-z change, whatever the locale, so the bytes of multi-byte UTF-8 characters come
    // through intact.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

uint32_t HexValue(std::string_view text) {
    uint32_t value = 0;
    for (size_t i = 0; i < text.size() && i < kMaxHexDigits; ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0) break;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

int16_t HexWordValue(std::string_view text) {
    // Only the low 16 bits count: "FFFF" gives -1 and "18000" gives -32768.
    return static_cast<int16_t>(static_cast<uint16_t>(HexValue(text)));
}

std::string HexPadBits(uint64_t bits, int width) {
    if (width <= 0) return {};
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(static_cast<size_t>(width), '0');
    // Digits are filled from the right. The loop ends early once the rest is zero, as the text
    // already holds zeros, and digits beyond the width are dropped: $1234 at width 2 gives "34".
    for (int i = width - 1; i >= 0 && bits != 0; --i) {
        text[static_cast<size_t>(i)] = kDigits[bits & 0xF];
        bits >>= 4;
    }
    return text;
}

std::string Hex6(int64_t value) {
    return HexPad(value, 6);
}

std::string DollarHex6(int64_t value) {
    return "$" + Hex6(value);
}

void FilterHexKeyPress(int& keyAscii, bool digitsOnly, bool allowSpace, int extraChar) {
    if (keyAscii == kKeyBackspace || keyAscii == kKeyEnter || keyAscii == kKeyFullStop) return;
    if (keyAscii == kKeySpace && allowSpace) return;
    // Tested before digitsOnly, so the extra character passes in decimal boxes too. The default 0
    // lets nothing more through, as 0 is already the swallowed key.
    if (keyAscii == extraChar) return;
    if (keyAscii >= '0' && keyAscii <= '9') return;
    if (digitsOnly) {
        keyAscii = 0;
    } else if (keyAscii >= 'a' && keyAscii <= 'f') {
        keyAscii = keyAscii - 'a' + 'A';
    } else if (!(keyAscii >= 'A' && keyAscii <= 'F')) {
        keyAscii = 0;
    }
}
