#pragma once
#include <cstdint>
#include <vector>

#include "support/sample_rom.h"

// The green intro text and the intro start options of the sample image: the section table at
// $5CF43 (word 0 = $8C:8000, the list at $60000), the scene pointer words, the start chain
// (white and green text on, Ceyla) and the Ceyla start patches.

inline constexpr int64_t kSampleIntroListPc = 0x060000;
inline constexpr uint16_t kSampleIntroListAddress = 0x8000; // bank $8C
// The list and the free bytes after it that a longer text may take: [$060000, $060400).
inline constexpr int64_t kSampleIntroListSpace = 0x400;

// The list: "HELLO" on row 4, "OK" on row 6, "<MOVIE1>" with its pause, a delay of $0010,
// "<END>" with its pause.
std::vector<uint8_t> SampleIntroList();
// The text the list loads as.
inline constexpr const char* kSampleIntroText = "HELLO\nOK\n<MOVIE1>\n<DELAY>[0010]\n<END>";

// `list` replaces the sample list (tests of other lists).
void AddSampleIntro(SampleRom& rom, const std::vector<uint8_t>& list = SampleIntroList());
