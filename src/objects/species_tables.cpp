/*
 * Reads and writes a species' drops and weakness bytes, and turns a weakness byte into the page's
 * controls and back. Pointers go through SpeciesDataPc to become PC offsets before they are used.
 * Saving a weakness takes WeaknessByteToSave first, then WriteWeakness with its result. Decoding
 * loses part of some bytes, which is why the byte as read has to be kept beside the controls.
 */
#include "objects/species_tables.h"

#include <cctype>

#include "core/hex_address.h"
#include "document/species_record.h"
#include "objects/address_box.h"

std::optional<uint16_t> CompletePointer(std::string_view boxText) {
    // Four hex digits give at most $FFFF, so the cast below drops nothing.
    const std::optional<uint32_t> value = CompleteHexBox(boxText, 4);
    if (!value) return std::nullopt;
    return static_cast<uint16_t>(*value);
}

std::optional<SpeciesDrops> ReadSpeciesDrops(const RomReader& rom, const RomProfile& profile,
                                             uint16_t pointer) {
    const auto bytes = rom.Bytes(SpeciesDataPc(pointer, profile), kDropCount);
    // A failed read gives nullopt, so it cannot be mistaken for a table of six zeros.
    if (!bytes) return std::nullopt;
    SpeciesDrops drops{};
    std::copy(bytes->begin(), bytes->end(), drops.begin());
    return drops;
}

WriteStatus WriteSpeciesDrops(const RomProfile& profile, uint16_t pointer, const SpeciesDrops& drops,
                              const SaveCommit& commit) {
    return CommitWithinBank(profile, SpeciesDataPc(pointer, profile), drops, commit);
}

std::vector<std::string> WeaponRows(bool extended) {
    std::vector<std::string> rows = {"Power Beam",
                                     "Wave Beam",
                                     "Ice Beam",
                                     "Wave / Ice",
                                     "Splitter Beam",
                                     "Wave / Splitter",
                                     "Ice / Splitter",
                                     "Wave / Ice / Splitter",
                                     "Plasma Beam",
                                     "Wave / Plasma",
                                     "Ice / Plasma",
                                     "Wave / Ice / Plasma",
                                     "Missiles",
                                     "Zivir Missiles",
                                     "Bombs",
                                     "Power Bombs",
                                     "Speedbooster",
                                     "Flashdash",
                                     "Spin Strike",
                                     "Charged / Hyper",
                                     "Charged Spin Attack",
                                     "Unused"};
    if (!extended) return rows;
    // The four ammunition names are copied out before the mixes overwrite their places. Missiles
    // to Power Bombs move from rows 12-15 to rows 22-25, while rows 16-21 stay where they are. The
    // order must match the table's bytes, since a row number is used as a byte offset.
    const std::vector<std::string> ammunition(rows.begin() + 12, rows.begin() + 16);
    const std::vector<std::string> mixes = {"Splitter / Plasma", "Wave / Splitter / Plasma",
                                            "Ice / Splitter / Plasma", "Wave / Ice / Splitter / Plasma"};
    std::copy(mixes.begin(), mixes.end(), rows.begin() + 12);
    rows.insert(rows.end(), ammunition.begin(), ammunition.end());
    return rows;
}

WeaknessView DecodeWeakness(uint8_t value) {
    // This must come before the digits are split, or $FF would show as damage 15.
    if (value == 0xFF) return {.Damage = 0, .KillDontFreeze = false, .FreezeDontKill = true};
    // The Kill box needs a high digit of exactly 8. $82 gives damage 2 with Kill set; $3A gives
    // damage 10 with neither box, and encoding that again would give $0A.
    return {.Damage = static_cast<uint8_t>(value & 0x0F),
            .KillDontFreeze = (value >> 4) == 0x8,
            .FreezeDontKill = false};
}

uint8_t EncodeWeakness(std::string_view damageText, bool killDontFreeze, bool freezeDontKill) {
    if (freezeDontKill) return 0xFF;
    // Damage text "2" gives $02, and Kill makes it $82.
    auto value = static_cast<uint8_t>(HexValue(damageText) & 0xFF);
    if (killDontFreeze) value = static_cast<uint8_t>(value + 0x80);
    return value;
}

uint8_t WeaknessByteToSave(uint8_t stored, bool rowChanged, std::string_view damageText, bool killDontFreeze,
                           bool freezeDontKill) {
    // An untouched row skips the encoder, because decoding has already dropped any high digit
    // other than 8.
    if (!rowChanged) return stored;
    return EncodeWeakness(damageText, killDontFreeze, freezeDontKill);
}

std::optional<uint8_t> ReadWeakness(const RomReader& rom, const RomProfile& profile, uint16_t pointer,
                                    int row) {
    // The row is added to the PC offset, not to the 16-bit pointer, so it does not wrap within the
    // bank.
    return rom.Byte(SpeciesDataPc(pointer, profile) + row);
}

WriteStatus WriteWeakness(const RomProfile& profile, uint16_t pointer, int row, uint8_t value,
                          const SaveCommit& commit) {
    const int64_t table = SpeciesDataPc(pointer, profile);
    RomWriteTransaction tx(profile);
    // The range opens at the table's start, not at the row, so the bank check covers the rows
    // before it too: for row 5 it spans six bytes, though one is written.
    tx.AllowWithinBank(table, table + row + 1);
    tx.WriteByte(table + row, value);
    return commit(tx);
}
