#include "room/enemy_population.h"

#include <algorithm>
#include <array>

#include "core/byte_order.h"
#include "core/hex_address.h"
#include "core/space_text.h"
#include "room/room_field_writes.h"

namespace {

// Two species carry a code operand that follows their Y position: the compare and load in bank
// $A2 are patched whenever such an enemy is saved. Each operand is written only when the
// instruction byte before it is the one expected.
constexpr std::array<uint16_t, 2> kOperandSpecies = {0xD07F, 0xD0BF};
constexpr int kOperandYBase = 25;
struct SpeciesOperand {
    int64_t opcodeOffset;
    uint8_t opcode;
    bool scaled; // the operand is (Y - 25) / 1.5, else Y - 25
};
constexpr std::array<SpeciesOperand, 3> kSpeciesOperands = {{
    {0x1128AD, 0xC9, false}, // CMP #imm
    {0x1128B2, 0xA9, false}, // LDA #imm
    {0x11280F, 0xC9, true},  // CMP #imm
}};

EnemyPopulationEntry DecodeEntry(std::span<const uint8_t> bytes, bool isPal) {
    EnemyPopulationEntry e;
    e.Species = SpeciesFromRom(WordAt(bytes, 0), isPal);
    e.X = WordAt(bytes, 2);
    e.Y = WordAt(bytes, 4);
    e.Orientation = WordAt(bytes, 6);
    e.Special = WordAt(bytes, 8);
    e.Graphics = WordAt(bytes, 10);
    e.Speed = WordAt(bytes, 12);
    e.Speed2 = WordAt(bytes, 14);
    return e;
}

int64_t ListExtent(int entries) {
    return int64_t{kEnemyEntrySize} * entries + 3;
}

// The save empties a list that held entries in the ROM.
bool EmptiedBySave(const EnemyPopulation& population) {
    return population.Entries.empty() && population.RomEntryCount > 0;
}

std::string EntryLabel(size_t index) {
    return "Enemy " + std::to_string(index);
}

// The operand that the last enemy of an operand species asks for, if any.
void StageSpeciesOperands(const RomReader& rom, const std::vector<EnemyPopulationEntry>& entries, bool isPal,
                          RomWriteTransaction& tx) {
    const EnemyPopulationEntry* last = nullptr;
    for (const auto& e : entries) {
        const uint16_t written = SpeciesToRom(e.Species, isPal);
        if (std::find(kOperandSpecies.begin(), kOperandSpecies.end(), written) != kOperandSpecies.end())
            last = &e;
    }
    if (last == nullptr) return;
    const auto v = static_cast<uint16_t>(last->Y - kOperandYBase);
    // v / 1.5 to the nearest whole number: 2v / 3 never ends in a half.
    const auto w = static_cast<uint16_t>((2 * uint32_t{v} + 1) / 3);
    for (const auto& op : kSpeciesOperands) {
        if (rom.Byte(op.opcodeOffset) != op.opcode) continue;
        tx.Allow(op.opcodeOffset + 1, op.opcodeOffset + 3);
        tx.WriteWord(op.opcodeOffset + 1, op.scaled ? w : v);
    }
}

} // namespace

uint16_t SpeciesFromRom(uint16_t romSpecies, bool isPal) {
    return isPal ? static_cast<uint16_t>(romSpecies - kPalSpeciesShift) : romSpecies;
}

uint16_t SpeciesToRom(uint16_t species, bool isPal) {
    return isPal ? static_cast<uint16_t>(species + kPalSpeciesShift) : species;
}

EnemyLoadResult LoadRoomEnemies(const RomReader& rom, const RomProfile& profile, int64_t listOffset) {
    EnemyLoadResult result;
    EnemyPopulation& pop = result.Population;
    pop.ListOffset = listOffset;
    if (listOffset == 0) return result;

    int count = 0;
    bool ended = false;
    for (; count < kMaxEnemies; ++count) {
        const int64_t at = listOffset + int64_t{kEnemyEntrySize} * count;
        const auto species = rom.Word(at);
        if (!species) break;
        if (*species == kEnemyListEnd) {
            ended = true;
            break;
        }
        const auto bytes = rom.Bytes(at, kEnemyEntrySize);
        if (!bytes) break;
        pop.Entries.push_back(DecodeEntry(*bytes, profile.IsPal));
    }
    pop.RomEntryCount = count;
    pop.ClearRoomCountOffset = listOffset + int64_t{kEnemyEntrySize} * count + 2;

    if (!ended && count == kMaxEnemies) {
        // The count byte is taken after the kept entries, where a list of the maximum length has it.
        const auto next = rom.Word(listOffset + int64_t{kEnemyEntrySize} * count);
        pop.RomListTooLong = next && *next != kEnemyListEnd;
    } else if (!ended) {
        result.Message = "The enemy list at $" + HexPad(listOffset, 6) + " runs past the end of the ROM.";
    }
    const auto clear = result.Message.empty() ? rom.Byte(pop.ClearRoomCountOffset) : std::nullopt;
    if (clear) {
        pop.ClearRoomCount = *clear;
    } else {
        if (result.Message.empty())
            result.Message = "The enemy list's \"Clear Room\" byte lies past the end of the ROM.";
        pop.ReadShort = true;
        pop.ShortEntries = pop.Entries;
        pop.ShortClearRoomCount = pop.ClearRoomCount;
    }
    return result;
}

void ResizeEnemyPopulation(EnemyPopulation& population, int wanted, uint16_t defaultSpecies, uint16_t newX,
                           uint16_t newY) {
    wanted = std::clamp(wanted, 0, kMaxEnemies);
    EnemyPopulationEntry added;
    added.Species = defaultSpecies == 0 ? 1 : defaultSpecies;
    added.Special = kNewEnemySpecial;
    added.X = newX;
    added.Y = newY;
    population.Entries.resize(static_cast<size_t>(wanted), added);
}

void MoveEnemyPopulationTo(EnemyPopulation& population, int64_t newListOffset) {
    population.ListOffset = newListOffset;
    population.RomEntryCount = 0;
    population.RomListTooLong = false;
    population.ReadShort = false;
}

ListSaveResult StageRoomEnemies(const RomReader& rom, const RomProfile& profile,
                                const EnemyPopulation& population, RomWriteTransaction& tx,
                                bool longListConfirmed, bool growthConfirmed, const BlockStartLists& lists,
                                const RomBytesAsRead* base) {
    const int64_t a = population.ListOffset;
    if (a == 0) return {ListSaveStatus::NothingToWrite, ""};
    const auto& entries = population.Entries;
    if (population.ReadShort && entries == population.ShortEntries &&
        population.ClearRoomCount == population.ShortClearRoomCount)
        return {ListSaveStatus::KeptAsRead, ""};
    const int n = static_cast<int>(entries.size());
    if (n > kMaxEnemies) {
        return {ListSaveStatus::Refused, "A room holds at most " + std::to_string(kMaxEnemies) + " enemies."};
    }
    if (population.RomListTooLong && !longListConfirmed) {
        return {ListSaveStatus::NeedsConfirmation,
                "The enemy list in the ROM holds more than " + std::to_string(kMaxEnemies) +
                    " enemies. Saving keeps only the first " + std::to_string(kMaxEnemies) + "."};
    }

    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(ListExtent(std::max(n, population.RomEntryCount))));
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        const uint16_t species = SpeciesToRom(e.Species, profile.IsPal);
        if (species == kEnemyListEnd) {
            return {ListSaveStatus::Refused, EntryLabel(i) + " has the species $" + HexPad(e.Species, 4) +
                                                 ", which would end the list."};
        }
        for (uint16_t word : {species, e.X, e.Y, e.Orientation, e.Special, e.Graphics, e.Speed, e.Speed2}) {
            AppendWord(bytes, word);
        }
    }
    AppendWord(bytes, kEnemyListEnd);
    // A list the user emptied has nothing to clear; one that was empty when read keeps its byte.
    bytes.push_back(EmptiedBySave(population) ? uint8_t{0} : population.ClearRoomCount);
    // Overwrite the rest of a longer old list, exactly up to its "Clear Room" byte.
    const int64_t owned = ListExtent(population.RomEntryCount);
    const int64_t extent = std::max(ListExtent(n), owned);
    if (extent > owned && !growthConfirmed)
        return {ListSaveStatus::NeedsGrowthConfirmation,
                ListGrowthMessage("enemy list", a, owned, extent, rom, lists)};
    bytes.resize(static_cast<size_t>(extent), 0xFF);

    tx.AllowWithinBank(a, a + extent);
    // A list of the length it was read with: the words the user changed alone (a base names what
    // was read); one that changed length is written whole.
    constexpr int kEntryWords[] = {2, 2, 2, 2, 2, 2, 2, 2};
    WriteEditedFields(tx, rom, n == population.RomEntryCount ? base : nullptr, a, bytes,
                      ListFieldSizes(kEntryWords, n));
    StageSpeciesOperands(rom, entries, profile.IsPal, tx);
    return {ListSaveStatus::Saved, ""};
}

void MarkRoomEnemiesSaved(EnemyPopulation& population) {
    if (EmptiedBySave(population)) population.ClearRoomCount = 0;
    const int n = static_cast<int>(population.Entries.size());
    population.RomEntryCount = n;
    population.RomListTooLong = false;
    population.ReadShort = false;
    population.ClearRoomCountOffset = population.ListOffset + int64_t{kEnemyEntrySize} * n + 2;
}

std::string ListGrowthMessage(const char* listName, int64_t listPc, int64_t oldExtent, int64_t newExtent,
                              const RomReader& rom, const BlockStartLists& lists) {
    return std::string("The ") + listName + " at $" + HexPad(listPc, 6) + " grows from " +
           std::to_string(oldExtent) + " to " + std::to_string(newExtent) + " bytes. " +
           ListedGrowthTakesText(rom, listPc + oldExtent, listPc + newExtent, lists);
}
