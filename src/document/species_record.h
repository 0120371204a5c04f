#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/rom_access.h"
#include "core/rom_profile.h"

// The enemy species record: 64 bytes in bank $A0 at the address equal to the species id, with
// the species' sizes, AI pointers and the pointers to its tiles, palette, drops, weaknesses and
// name (the last three in bank $B4). Words are little-endian; a word shows as 4 hex digits (high
// byte first), a byte as 2, the graphics pointer as 6 (bank, high, low).

inline constexpr int kSpeciesHeaderSize = 64;
inline constexpr uint8_t kSpeciesBank = 0xA0;
inline constexpr uint8_t kSpeciesDataBank = 0xB4; // names, drops, weaknesses
inline constexpr int kSpeciesNameLength = 10;
inline constexpr int kSpeciesFieldCount = 33;

enum class SpeciesFieldKind { Word, Byte, LongPointer };

struct SpeciesField {
    int Offset;
    SpeciesFieldKind Kind;
    const char* Box; // the window's box
    int Index;       // element of a box array, -1 for none
    int Digits() const { return Kind == SpeciesFieldKind::Word ? 4 : Kind == SpeciesFieldKind::Byte ? 2 : 6; }
};

// The fields in record order (offset $00 first, the name pointer last).
const std::array<SpeciesField, kSpeciesFieldCount>& SpeciesFields();
// Indexes into SpeciesFields() of the fields other parts read.
inline constexpr int kFieldGfxSize = 0;     // $00
inline constexpr int kFieldPalette = 1;     // $02
inline constexpr int kFieldAiBank = 6;      // $0C
inline constexpr int kFieldGfxPointer = 28; // $36
inline constexpr int kFieldDrops = 30;      // $3A
inline constexpr int kFieldWeakness = 31;   // $3C
inline constexpr int kFieldName = 32;       // $3E

using SpeciesHeaderBytes = std::array<uint8_t, kSpeciesHeaderSize>;
using SpeciesFieldTexts = std::array<std::string, kSpeciesFieldCount>;

// The texts of the boxes for a record.
SpeciesFieldTexts SpeciesTextsFromBytes(const SpeciesHeaderBytes& bytes);
// The record from the boxes' texts: each padded on the left with "0" to its width (only the
// last digits count), each byte pair read as hex up to its first non-hex character.
SpeciesHeaderBytes SpeciesBytesFromTexts(const SpeciesFieldTexts& texts);

// A byte pair of a text ("12" -> $12, "1G" -> $01, "G1" or "" -> 0).
uint8_t HexPairValue(std::string_view pair);
// The 16-bit address a pointer or id box names: last two characters the low byte, first two
// the high byte ("123" gives $1223, as the game's editor reads it).
uint16_t BoxAddress(std::string_view text);

// Where the record of species `imageId` lies (the id as the image numbers species).
int64_t SpeciesRecordPc(uint16_t imageId, const RomProfile& profile);
// A table in bank $B4 at a 16-bit pointer.
int64_t SpeciesDataPc(uint16_t pointer, const RomProfile& profile);

struct SpeciesRecordRead {
    SpeciesHeaderBytes Bytes{};
    std::string Name; // the 10 name bytes, one character each
    std::string Error;
    bool Ok() const { return Error.empty(); }
};
// Reads the record and its name.
SpeciesRecordRead ReadSpeciesRecord(const RomReader& rom, const RomProfile& profile, uint16_t imageId);

// Writes the 64 bytes of the record in one transaction allowing exactly them (refused when the
// id puts them across the end of bank $A0).
[[nodiscard]] WriteStatus WriteSpeciesRecord(const RomProfile& profile, uint16_t imageId,
                                             const SpeciesHeaderBytes& bytes);

// Writes `bytes` at pc in one transaction allowing exactly them. The game reads each of the
// species' records and tables within one bank, so bytes that run past the end of their bank are
// refused; the status says why not.
[[nodiscard]] WriteStatus WriteWithinBank(const RomProfile& profile, int64_t pc,
                                          std::span<const uint8_t> bytes);
