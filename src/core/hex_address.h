#pragma once
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/rom_profile.h"

// Console addresses, PC offsets and hex text.
//
// A PcOffset is the 0-based offset into the cartridge image without copier header. Console
// addresses are 24 bits: bank << 16 | address. LoROM: banks $80-$FF and $00-$7F both reach
// $8000 bytes of the image in their upper half. ExLoROM (image larger than $400000 bytes):
// banks $80-$FF reach $000000-$3FFFFF, banks $00-$7F reach $400000-$7FFFFF.

// An image larger than this many bytes (without copier header) uses the ExLoROM map.
inline constexpr int64_t kExLoRomImageSize = 0x400000;
// The bytes of one bank of the image.
inline constexpr int64_t kBankBytes = 0x8000;

bool IsExLoRomImageSize(int64_t imageSize);

// The image size of the ROM named by the profile: file length less the copier header, read
// anew on every call (the ROM tools expand images and add or strip headers). nullopt and a
// message in *error when the file cannot be read.
std::optional<int64_t> RomImageSize(const RomProfile& profile, std::string* error = nullptr);
// Whether the profile's ROM is ExLoROM. A file that cannot be read counts as LoROM; *error
// then says why.
bool IsExLoRom(const RomProfile& profile, std::string* error = nullptr);

// (bank AND $7F) × $8000 + (address AND $7FFF), plus $400000 for banks below $80 on ExLoROM.
// An address below $8000 reads as the same place in the upper half of its bank.
int64_t SnesToPc(uint16_t address, uint8_t bank, bool exLoRom);
int64_t SnesToPc(uint16_t address, uint8_t bank, const RomProfile& profile);
// A 24-bit console address bank << 16 | address.
int64_t SnesLongToPc(uint32_t longAddress, bool exLoRom);
// A LongPointer as stored in the ROM: address low, address high, bank.
int64_t SnesPointerToPc(std::span<const uint8_t, 3> pointer, bool exLoRom);

// An address typed into an address box, either as a PC offset or as a console address:
// fewer than 6 characters is a PC offset; otherwise a value of $800000 or more is a console
// address, and on ExLoROM so is a value whose last 4 digits are $8000 or more.
int64_t SnesTextToPc(std::string_view text, bool exLoRom);
int64_t SnesTextToPc(std::string_view text, const RomProfile& profile);

// A PC offset typed as 6 hex digits to its console address in banks $80-$FF. Offsets of
// $400000 or more give more than 24 bits; their low 24 bits are the ExLoROM address in banks
// $00-$7F, which HexPad(value, 6) keeps.
uint32_t PcTextToSnes(std::string_view text);
// The same for a PC offset held as a number.
uint32_t PcToSnes(int64_t pcOffset);

// The value of one hex digit (either case), or -1 for any other character.
int HexDigitValue(char c);
bool IsHexDigit(char c);
bool IsDecimalDigit(char c);
// The text with its ASCII letters in upper case.
std::string UpperCase(std::string_view text);

// Hex text: one unsigned number of up to 8 hex digits; reading stops at the first character
// that is not a hex digit, and a text without leading hex digits reads as 0.
uint32_t HexValue(std::string_view text);
// The same read as a signed 16-bit word, so $8000-$FFFF are negative (the validity test of
// 16-bit pointers is "below 0").
int16_t HexWordValue(std::string_view text);

// Upper-case hex digits of the value's two's complement in its own width, zero-padded on the
// left and cut to the last `width` characters: HexPad(int16_t(-1), 6) is "00FFFF".
std::string HexPadBits(uint64_t bits, int width);
template <std::integral T> std::string HexPad(T value, int width) {
    return HexPadBits(static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value)), width);
}
// An offset or address as 6 hex digits ("01F3A0"), and the same after a "$" ("$01F3A0").
std::string Hex6(int64_t value);
std::string DollarHex6(int64_t value);

// Key codes the hex keystroke filter knows.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyFullStop = 46;

// Keeps a hex text box's keystrokes to hex digits: backspace, Enter and "." always pass, a
// space when allowSpace, the character extraChar, and the digits 0-9. Anything else becomes 0
// (swallowed) when digitsOnly; otherwise a-f become A-F, A-F pass and the rest becomes 0.
void FilterHexKeyPress(int& keyAscii, bool digitsOnly = false, bool allowSpace = false, int extraChar = 0);
