#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "support/sample_rom.h"

// Enemy species of the sample image: 64-byte records in bank $A0 for the sample populations'
// species and for $F353, their names, drops and weaknesses in bank $B4, a species palette in
// AI bank $A2, species tiles at $AD:8000, enemy graphics sets at the end of bank $B4, and
// pictures in the Files tree's Enemies folder. Records sit at the image's ids (PAL: $20 above
// the NTSC ids the populations hold in memory).

inline constexpr std::array<uint16_t, 5> kSampleSpeciesIds = {0xCEBF, 0xD93F, 0xDCFF, 0xE2BF, 0xF353};
inline constexpr uint16_t kSampleF353 = 0xF353;

// Every record starts 00 04 20 01 (GFX size $0400, palette pointer $0120), has AI bank $A2 and
// graphics pointer 00 80 AD ($AD:8000, PC $168000: 64 tiles).
inline constexpr int64_t kSampleSpeciesPalettePc = 0x110120; // $A2:0120; colours 0 $7FFF, 1 $FFFF
inline constexpr int64_t kSampleSpeciesTilesPc = 0x168000;
inline constexpr int kSampleSpeciesTiles = 64;

// Bank $B4 addresses ($1A7000 up; AddSampleStateData's sets fill the bank from its start).
inline constexpr uint16_t kSampleSpeciesNamePointer = 0xF000; // 10 bytes
inline constexpr uint16_t kSampleSharedDropsPointer = 0xF010; // shared by $CEBF and $D93F
inline constexpr uint16_t kSampleOwnDropsPointer = 0xF018;    // the other species
inline constexpr uint16_t kSampleWeaknessPointer = 0xF020;    // 26 bytes
inline constexpr uint16_t kSampleGfxSetPointer = 0xF100;      // F353 0001 F4BF 0002 FFFF, then 8 bytes of 00
inline constexpr uint16_t kSampleEmptyGfxSetPointer = 0xF140; // FFFF
inline constexpr uint16_t kSampleSevenGfxSetPointer = 0xF160; // seven entries, FFFF
inline constexpr char kSampleSpeciesName[] = "SAMPLENAME";
inline constexpr std::array<uint8_t, 6> kSampleSharedDrops = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
inline constexpr std::array<uint8_t, 6> kSampleOwnDrops = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
// Rows 0-5 of the weakness table; row 12 holds $06, row 22 $07, the others $01.
inline constexpr std::array<uint8_t, 6> kSampleWeaknessStart = {0x02, 0x08, 0x84, 0xFF, 0x3A, 0x9C};

// PC offsets of bank $A0 and $B4 addresses.
int64_t SampleSpeciesRecordPc(uint16_t imageId);
int64_t SampleB4Pc(uint16_t address);

// The 64-byte record the builder gives a species.
std::vector<uint8_t> SampleSpeciesRecord(uint16_t ntscId);

// Records, tables, palette, tiles, graphics sets and pictures (f353.gif, 7FFF.gif, notes.gif).
void AddSampleSpecies(SampleRom& rom);

// Variants: graphics sets of up to 6 entries ($173C at $100C87); 26 weapon rows ($C3C1 at $9802D).
void SetSampleSixEntrySets(SampleRom& rom);
void SetSampleExtendedWeaponRows(SampleRom& rom);
