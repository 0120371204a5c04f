/*
 * Adds the test room's marker word and its two files to the sample, or zeroes the marker again
 * while leaving the files alone.
 */
#include "support/sample_rom_testroom.h"

#include <array>
#include <string>

void AddSampleTestRoom(SampleRom& rom) {
    const std::array<uint8_t, 2> mark{static_cast<uint8_t>(kSampleTestRoomMark & 0xFF),
                                      static_cast<uint8_t>(kSampleTestRoomMark >> 8)};
    rom.Place(kSampleTestRoomMarkPc, mark, "test-room marker word");
    rom.Files().Set("testroom/QuickLox.srm", std::string(kSampleQuickLoxSrmSize, '\0'));
    // NOPs and a return: a placeholder of the boot program's size.
    std::string boot(kSampleQuickLoxBinSize - 1, static_cast<char>(0xEA));
    // The return replaces the last NOP, so the size stays exactly $B1: 176 NOPs and this byte.
    boot += static_cast<char>(0x6B);
    rom.Files().Set("testroom/QuickLox.bin", boot);
}

void RemoveSampleTestRoomMark(SampleRom& rom) {
    rom.PutWord(kSampleTestRoomMarkPc, 0x0000);
}
