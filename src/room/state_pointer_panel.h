#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "room/room_state_record.h"

// The rules of the "Room State Pointers" boxes: the text each box shows for a pointer set, which
// texts are plausible pointers, and the LoROM / PC converter below them. Boxes are numbered by
// StatePointer; box 0 holds the level data's bank, high and low byte (6 digits), the others a
// 16-bit word (4 digits).

inline constexpr int kLevelDataBoxDigits = 6;
inline constexpr int kWordBoxDigits = 4;

// The text box i shows for the set.
std::string PointerBoxText(const StatePointerSet& pointers, StatePointer box);
// A box is valid when every character is a hex digit, it has its digit count, and its value is
// a place the pointer may name (level data: high byte and, on LoROM, bank $80 or more; others
// 0, 1 for scrolls, or $8000 and up, as the kind allows; X-ray graphics any value).
bool PointerBoxValid(StatePointer box, std::string_view text, bool exLoRom);
// The box's value as typed: up to the first character that is not a hex digit.
uint32_t PointerBoxValue(std::string_view text);

// The converter. Each returns the other box's new text, "" when the address lies outside the
// image's range; nullopt-like "unchanged" is the caller's case of a text shorter than 6.
// LoROM address to PC offset: $800000 and up (any bank on ExLoROM) with a low word of $8000 or
// more.
std::string ConvertedLoRomText(std::string_view loRomText, bool exLoRom);
// PC offset to LoROM address: below $400000 ($800000 on ExLoROM).
std::string ConvertedPcText(std::string_view pcText, bool exLoRom);
// What a click on box i puts into the LoROM box: box 0's digits, or the bank label's last two
// characters and the word when it is $8000 or more; "" (both converter boxes emptied) otherwise.
std::string ConverterTextOfBox(StatePointer box, std::string_view boxText, std::string_view bankLabel);
