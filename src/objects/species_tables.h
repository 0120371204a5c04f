#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "objects/save_commit.h"

// The species' drop table (6 bytes) and weakness table (one byte per weapon row), both in bank
// $B4 at pointers of the species record.

inline constexpr int kDropCount = 6;
using SpeciesDrops = std::array<uint8_t, kDropCount>;

// A 16-bit pointer box names its table only with exactly 4 hex digits (see address_box.h).
std::optional<uint16_t> CompletePointer(std::string_view boxText);

std::optional<SpeciesDrops> ReadSpeciesDrops(const RomReader& rom, const RomProfile& profile,
                                             uint16_t pointer);
// The 6 bytes, refused when they run past the end of bank $B4.
[[nodiscard]] WriteStatus WriteSpeciesDrops(const RomProfile& profile, uint16_t pointer,
                                            const SpeciesDrops& drops,
                                            const SaveCommit& commit = CommitPlainly);

// The weapon rows: 22, or 26 on an image whose word at PC $9802D is $C3C1 (rows 12-15 then
// hold the splitter/plasma mixes and the four ammunition rows move to the end).
inline constexpr int64_t kWeaponRowWordPc = 0x9802D;
inline constexpr uint16_t kExtendedWeaponRowsMark = 0xC3C1;
std::vector<std::string> WeaponRows(bool extended);

// A weakness byte as the page shows it: low digit the damage multiplier, $80 added "Kill,
// Don't Freeze", $FF "Freeze, Don't Kill" (damage then shown as 0).
struct WeaknessView {
    uint8_t Damage = 0; // 0-15
    bool KillDontFreeze = false;
    bool FreezeDontKill = false;
    bool operator==(const WeaknessView&) const = default;
};
WeaknessView DecodeWeakness(uint8_t value);
// The byte saved: damage digit (empty text 0), + $80 for Kill; $FF for Freeze whatever else.
uint8_t EncodeWeakness(std::string_view damageText, bool killDontFreeze, bool freezeDontKill);
// The byte "Save Weakness " writes for the shown row: the byte as read while the user has not
// changed the row's controls (a byte such as $3A, which the controls cannot show, stays), else
// the byte the controls give.
uint8_t WeaknessByteToSave(uint8_t stored, bool rowChanged, std::string_view damageText, bool killDontFreeze,
                           bool freezeDontKill);

std::optional<uint8_t> ReadWeakness(const RomReader& rom, const RomProfile& profile, uint16_t pointer,
                                    int row);
// The byte of one row. The table is read within one bank: the byte is refused when the table
// from its start to that byte runs past the end of bank $B4 (a row may lie wholly in the next).
[[nodiscard]] WriteStatus WriteWeakness(const RomProfile& profile, uint16_t pointer, int row, uint8_t value,
                                        const SaveCommit& commit = CommitPlainly);
