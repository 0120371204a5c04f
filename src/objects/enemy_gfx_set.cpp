/*
 * Reads an enemy graphics set out of the ROM and writes an edited one back, asking before a save
 * takes or drops bytes the user was not shown. A read yields the entries the editor can hold and,
 * separately, how many the ROM stores; the save needs that count to know which bytes the set owns.
 * The save gathers the set and the clear count into one transaction and settles its questions
 * before the commit callback runs, so a No leaves the ROM untouched.
 */
#include "objects/enemy_gfx_set.h"

#include <algorithm>

#include "core/hex_address.h"
#include "core/space_text.h"
#include "room/enemy_population.h"

namespace {

constexpr int kEntrySize = 4;
// How far a set without its end mark is followed to find its extent.
constexpr int kLongestSetScanned = 64;

} // namespace

int EnemyGfxCapacity(const RomReader& rom) {
    return rom.Word(kEnemyGfxCapacityWordPc) == kSixEntrySetMark ? 6 : 4;
}

EnemyGfxSetRead ReadEnemyGfxSet(const RomReader& rom, const RomProfile& profile, uint16_t pointer,
                                int capacity) {
    EnemyGfxSetRead read;
    if (pointer < kFirstEnemyGfxSetPointer) {
        read.NoSet = true;
        return read;
    }
    const int64_t pc = SnesToPc(pointer, kEnemyGfxBank, rom.IsExLoRom());
    // Counting goes on past the capacity so that RomEntryCount covers the set's extent: a set of 6
    // read with capacity 4 gives 4 entries and a count of 6. Running out of readable words, or of
    // the 64 tries, leaves Ended false.
    for (int i = 0; i < kLongestSetScanned; ++i) {
        const std::optional<uint16_t> species = rom.Word(pc + kEntrySize * i);
        if (species == kEnemyGfxSetEnd) read.Ended = true;
        if (!species || *species == kEnemyGfxSetEnd) break;
        const std::optional<uint16_t> palette = rom.Word(pc + kEntrySize * i + 2);
        if (!palette) break;
        ++read.RomEntryCount;
        if (i < capacity) read.Entries.push_back({SpeciesFromRom(*species, profile.IsPal), *palette});
    }
    return read;
}

RomBytesAsRead EnemyGfxSetAsRead(const RomReader& rom, const RomProfile& profile, uint16_t pointer,
                                 const EnemyGfxSetRead& read, int64_t clearRoomCountOffset) {
    RomBytesAsRead bytes;
    if (!read.NoSet) {
        const int64_t pc = SnesToPc(pointer, kEnemyGfxBank, profile);
        // The end mark belongs to the range when it was found: 3 entries span 14 bytes with it and
        // 12 without.
        bytes.Add(rom, "enemy graphics set", pc, pc + kEntrySize * read.RomEntryCount + (read.Ended ? 2 : 0));
    }
    if (clearRoomCountOffset > 0)
        bytes.Add(rom, "clear room count", clearRoomCountOffset, clearRoomCountOffset + 1);
    return bytes;
}

uint16_t NextEnemyPaletteIndex(const std::vector<EnemyGFXEntry>& entries) {
    for (uint16_t candidate : {1, 2, 3, 7, 8, 9}) {
        const bool held = std::any_of(entries.begin(), entries.end(),
                                      [&](const EnemyGFXEntry& e) { return e.PaletteIndex == candidate; });
        if (!held) return candidate;
    }
    // With all six taken the first is handed out again, so a new entry can share index 1.
    return 1;
}

EnemyGfxSaveResult SaveEnemyGfxSet(const RomProfile& profile, const EnemyGfxSaveRequest& request,
                                   const GrownSetQuestion& confirmGrown, const SaveCommit& commit) {
    EnemyGfxSaveResult result;
    if (request.Pointer < kFirstEnemyGfxSetPointer) {
        result.Message = "Enemy graphics set not saved: the state's enemy graphics pointer $" +
                         HexPad(request.Pointer, 4) + " names no set";
        return result;
    }
    RomWriteTransaction tx(profile);
    // Adding $FFFF to an unended set would overwrite two bytes it does not own, so a set still
    // equal to the ROM's entries is left out of the transaction.
    result.KeptUnended = !request.RomSetEnded && request.Entries == request.RomEntries;
    if (!result.KeptUnended) {
        const int64_t pc = SnesToPc(request.Pointer, kEnemyGfxBank, profile);
        // A set without its end mark owns only its entries.
        const int64_t oldEnd = pc + kEntrySize * request.RomEntryCount + (request.RomSetEnded ? 2 : 0);
        std::vector<uint8_t> bytes;
        for (const EnemyGFXEntry& e : request.Entries) {
            const uint16_t species = SpeciesToRom(e.Species, profile.IsPal);
            bytes.insert(bytes.end(),
                         {static_cast<uint8_t>(species), static_cast<uint8_t>(species >> 8),
                          static_cast<uint8_t>(e.PaletteIndex), static_cast<uint8_t>(e.PaletteIndex >> 8)});
        }
        // The mark is added even to an empty set, which is then 2 bytes long; 3 entries make 14.
        bytes.insert(bytes.end(), {0xFF, 0xFF});
        const int64_t newEnd = pc + static_cast<int64_t>(bytes.size());
        // The entries past the editor's were never shown: a save would drop them unseen.
        if (request.RomSetEnded && request.EditorHolds > 0 &&
            request.RomEntryCountNow > request.EditorHolds) {
            const std::string held = "The enemy graphics set at $" + HexPad(pc, 6) + " holds " +
                                     std::to_string(request.RomEntryCountNow) + " entries, more than the " +
                                     std::to_string(request.EditorHolds) + " this editor holds";
            const std::string message =
                held + ": saving writes " + std::to_string(request.Entries.size()) +
                " entries and its end mark, and the others are lost. Write it anyway?";
            if (!confirmGrown || !confirmGrown(message)) {
                result.Declined = true;
                result.Message = "Enemy graphics set not saved. " + held + ".";
                return result;
            }
        }
        // Going from 2 to 3 entries moves the end from pc + 10 to pc + 14, so the question covers
        // 4 bytes. An edited unended set of unchanged length asks as well, because its new mark
        // needs 2 bytes.
        if (newEnd > oldEnd) {
            std::string error;
            const std::optional<RomReader> rom = RomReader::Open(profile, &error);
            if (!rom) {
                result.Message = "Enemy graphics set not saved: " + error;
                return result;
            }
            // The question and the refusal after a No say the same of the bytes after the set.
            const std::string takes = GrowthTakesText(*rom, oldEnd, newEnd);
            const std::string message = "The enemy graphics set at $" + HexPad(pc, 6) +
                                        " grows past its place. " + takes + " Write it anyway?";
            if (!confirmGrown || !confirmGrown(message)) {
                result.Declined = true;
                result.Message = "Enemy graphics set not saved. " + takes;
                return result;
            }
        }
        // The larger end keeps the whole old place allowed when the set shrinks; the bytes after
        // the new mark are not rewritten.
        tx.AllowWithinBank(pc, std::max(oldEnd, newEnd));
        tx.Write(pc, bytes);
    }
    if (request.ClearRoomCountOffset > 0) {
        tx.Allow(request.ClearRoomCountOffset, request.ClearRoomCountOffset + 1);
        tx.WriteByte(request.ClearRoomCountOffset, request.ClearRoomCount);
    }
    // A kept set with no count to write leaves nothing to commit, so the callback is not called.
    const WriteStatus status = tx.Empty() ? WriteStatus{} : commit(tx);
    result.Written = status.ok;
    if (!status.ok) result.Message = "Enemy graphics set not saved: " + status.message;
    return result;
}
