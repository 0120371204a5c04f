/*
 * Turns the 16-byte FX entries of bank $83 into rows and back, edits the rows and saves them in
 * one transaction. ReadFXList gives the rows together with the list's place, length and whether it
 * ended, and SaveFXList relies on these to decide what it may write. Between the two, AddFXDoor
 * and RemoveFXDoor change the rows in place and keep a terminator row last, which FXRowToShow
 * falls back on. The remaining functions translate between stored values and list rows or box
 * texts. Nothing is remembered between calls: the caller holds the rows and the read result.
 */
#include "objects/fx_entries.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "core/hex_address.h"
#include "core/space_text.h"
#include "platform/file_read.h"

namespace {

// n / 2 with halves going to the even neighbour.
int HalfToEven(int value) {
    // Division drops the half, so an odd value gives the lower neighbour: 5 gives 2, which is even
    // and stays, while 7 gives 3, which is odd and becomes 4.
    const int half = value / 2;
    if (value % 2 == 0) return half;
    return half % 2 == 0 ? half : half + 1;
}

} // namespace

FX1Entry FX1EntryFromBytes(const std::array<uint8_t, kFX1EntrySize>& b) {
    // Words are stored low byte first: the bytes 34 12 give $1234.
    const auto word = [&](int at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); };
    FX1Entry e;
    e.DoorPointer = word(0);
    e.SurfaceY = word(2);
    e.TargetY = word(4);
    e.Speed = word(6);
    e.Delay = b[8];
    e.Type = b[9];
    e.BlendA = b[10];
    e.BlendB = b[11];
    e.LiquidFlags = b[12];
    e.PaletteFlags = b[13];
    e.AnimatedTileFlags = b[14];
    e.PaletteBlend = b[15];
    return e;
}

// The exact inverse of FX1EntryFromBytes. The order of the bytes must stay the same in both, or an
// entry that nobody edited would change when it is saved.
std::array<uint8_t, kFX1EntrySize> FX1EntryBytes(const FX1Entry& e) {
    const auto lo = [](uint16_t w) { return static_cast<uint8_t>(w & 0xFF); };
    const auto hi = [](uint16_t w) { return static_cast<uint8_t>(w >> 8); };
    return {lo(e.DoorPointer), hi(e.DoorPointer), lo(e.SurfaceY), hi(e.SurfaceY), lo(e.TargetY),
            hi(e.TargetY),     lo(e.Speed),       hi(e.Speed),    e.Delay,        e.Type,
            e.BlendA,          e.BlendB,          e.LiquidFlags,  e.PaletteFlags, e.AnimatedTileFlags,
            e.PaletteBlend};
}

FXListRead ReadFXList(const RomReader& rom, uint16_t pointer) {
    FXListRead read;
    read.Pointer = pointer;
    // Without a list there is still one row, so a caller can show the last row without testing for
    // an empty vector. ListPc stays -1 and HasFXData false, by which SaveFXList and FXListAsRead
    // know there is nothing to write or compare.
    if (pointer < kFirstFXPointer) {
        read.Entries.push_back(FX1Entry{.DoorPointer = kFXNoFX});
        read.Problem = "The state has no FX pointer";
        return read;
    }
    read.HasFXData = true;
    read.ListPc = rom.SnesToPc(pointer, kFXBank);
    // The list may not leave bank $83 nor the image.
    const int64_t bound =
        std::min<int64_t>(rom.SnesToPc(0xFFFF, kFXBank) + 1, static_cast<int64_t>(rom.ImageSize()));
    // The field starts out true for the case without a list, so it has to be cleared before the
    // walk and set again only where an end is found.
    read.Terminated = false;
    for (int64_t pc = read.ListPc;; pc += kFX1EntrySize) {
        // Only the two bytes of the door word are required here, since a closing $FFFF may occupy
        // the last two bytes before the bound, where no whole entry would fit.
        if (pc + kFXNoFXWordSize > bound) break;
        const uint16_t door = rom.Word(pc).value_or(kFXNoFX);
        if (door == kFXNoFX) {
            read.Entries.push_back(FX1Entry{.DoorPointer = kFXNoFX});
            read.LoadedBytes += kFXNoFXWordSize;
            read.Terminated = true;
            break;
        }
        // The word is no $FFFF, so this is a whole entry and all its 16 bytes must lie before the
        // bound.
        if (pc + kFX1EntrySize > bound) break;
        const std::vector<uint8_t> bytes = rom.Bytes(pc, kFX1EntrySize).value_or(std::vector<uint8_t>{});
        std::array<uint8_t, kFX1EntrySize> raw{};
        std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), raw.size()), raw.begin());
        read.Entries.push_back(FX1EntryFromBytes(raw));
        read.LoadedBytes += kFX1EntrySize;
        // The entry for any door ends the list but counts in full. One door entry and this one
        // make 32 loaded bytes; one door entry and $FFFF make 18.
        if (door == kFXAnyDoor) {
            read.Terminated = true;
            break;
        }
    }
    // The row added below has no bytes in the ROM, so LoadedBytes does not count it. SaveFXList
    // refuses such a list because its true length is unknown.
    if (!read.Terminated) {
        read.Problem = "FX list at $83:" + HexPad(pointer, 4) + " has no end before the end of bank $83";
        // The rows always end with a terminator row.
        read.Entries.push_back(FX1Entry{.DoorPointer = kFXNoFX});
    }
    return read;
}

// Stops at the first terminator row, so rows behind it are not written. The $FFFF row gives two
// bytes whatever its other fields hold, and rows without a terminator give a list without one.
std::vector<uint8_t> FXListBytes(const std::vector<FX1Entry>& entries) {
    std::vector<uint8_t> bytes;
    for (const FX1Entry& e : entries) {
        if (e.DoorPointer == kFXNoFX) {
            bytes.push_back(0xFF);
            bytes.push_back(0xFF);
            break;
        }
        const auto raw = FX1EntryBytes(e);
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        if (e.DoorPointer == kFXAnyDoor) break;
    }
    return bytes;
}

// Covers the loaded bytes only, not those a longer list would grow over. Without a list the result
// has no range.
RomBytesAsRead FXListAsRead(const RomReader& rom, const FXListRead& loaded) {
    RomBytesAsRead read;
    if (loaded.HasFXData && loaded.ListPc >= 0)
        read.Add(rom, "FX list", loaded.ListPc, loaded.ListPc + loaded.LoadedBytes);
    return read;
}

// Checks first, asks next and writes last, so a refused or declined save leaves the ROM untouched.
// The status starts as Refused: an early return needs to set only its message, and a failed commit
// is reported as Refused too.
FXSaveResult SaveFXList(const RomProfile& profile, const FXListRead& loaded,
                        const std::vector<FX1Entry>& entries, const FXGrowthQuestion& askGrowth,
                        const SaveCommit& commit) {
    FXSaveResult result;
    result.Status = FXSaveStatus::Refused;
    if (!loaded.HasFXData || loaded.ListPc < 0) {
        result.Message = "No FX pointer";
        return result;
    }
    if (!loaded.Terminated) {
        result.Message = loaded.Problem;
        return result;
    }
    const std::vector<uint8_t> bytes = FXListBytes(entries);
    const int64_t size = static_cast<int64_t>(bytes.size());
    const int64_t bankEnd = SnesToPc(0xFFFF, kFXBank, profile) + 1;
    // bankEnd is the offset just after the bank's last byte, so a list that ends exactly there
    // still fits.
    if (loaded.ListPc + size > bankEnd) {
        result.Message = "The FX list would run past the end of bank $83";
        return result;
    }
    // Adding a door to an 18-byte list makes it 34 bytes, and the question then describes the 16
    // bytes after the old list. A shorter or equally long list is written without asking.
    if (size > loaded.LoadedBytes) {
        const std::optional<RomReader> rom = RomReader::Open(profile);
        if (!rom) {
            result.Message = "The ROM could not be read";
            return result;
        }
        const std::string takes =
            GrowthTakesText(*rom, loaded.ListPc + loaded.LoadedBytes, loaded.ListPc + size);
        const std::string question = "The FX list grows from " + std::to_string(loaded.LoadedBytes) + " to " +
                                     std::to_string(size) + " bytes. " + takes + " Save anyway?";
        // A missing question function counts as a no, so a caller that passes none can never grow
        // the list.
        if (!askGrowth || !askGrowth(question)) {
            result.Status = FXSaveStatus::Declined;
            result.Message = "Not saved. " + takes;
            return result;
        }
    }
    RomWriteTransaction tx(profile);
    // The allowed range spans the longer of the old and new lists. When the list shrinks, only the
    // new bytes are written and the rest of the old list keeps its contents behind the new
    // terminator.
    tx.Allow(loaded.ListPc, loaded.ListPc + std::max(size, loaded.LoadedBytes));
    tx.Write(loaded.ListPc, bytes);
    const WriteStatus status = commit(tx);
    if (!status.ok) {
        result.Message = status.message;
        return result;
    }
    result.Status = FXSaveStatus::Saved;
    result.WrittenBytes = size;
    return result;
}

FX1Types LoadFX1Types(const std::string& path) {
    FX1Types types;
    std::vector<std::string>* blocks[] = {&types.Types, &types.BlendA, &types.BlendB};
    size_t block = 0;
    // Through the door: a missing, folder or pipe table gives no types.
    for (const std::string& line : ReadTextLines(path, FileOwner::User)) {
        // A third empty line moves the index past the last block. Reading stops here, before the
        // index could reach beyond the array.
        if (block >= 3) break;
        // Each empty line moves on by one block, so two in a row leave a block empty and shift the
        // names after them into the next one.
        if (line.empty()) {
            ++block;
            continue;
        }
        blocks[block]->push_back(line);
    }
    return types;
}

// Type $0C is 12 and gives row 6; $2C is 44 and gives row 22. A higher type is found by its text,
// so its row may stand anywhere in the list.
std::optional<int> FXTypeRow(const std::vector<std::string>& rows, uint8_t type) {
    if (type <= kLastRowNumberedFXType) {
        const int row = HalfToEven(type);
        if (row < static_cast<int>(rows.size())) return row;
        return std::nullopt;
    }
    const std::string digits = HexPad(type, 2);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].compare(0, 2, digits) == 0) return static_cast<int>(i);
    return std::nullopt;
}

// With 15 rows the last index is 14: value 27 is 13.5 and goes to the even row 14, and anything
// above 28 also shows row 14.
std::optional<int> FXBlendRow(const std::vector<std::string>& rows, uint8_t value) {
    if (rows.empty()) return std::nullopt;
    const int last = static_cast<int>(rows.size()) - 1;
    if (value > 2 * last) return last;
    return std::min(HalfToEven(value), last);
}

// Row 22 gives $2C, the last type that follows from the row number. A later row beginning with A6
// gives $A6. Odd types up to $2C share a row with an even one, so picking that row gives the even
// type.
uint8_t FXTypeOfRow(const std::vector<std::string>& rows, int row) {
    const int lastNumbered = kLastRowNumberedFXType / 2;
    if (row > lastNumbered && row < static_cast<int>(rows.size())) {
        const std::string& text = rows[static_cast<size_t>(row)];
        if (text.size() >= 2 && IsHexDigit(text[0]) && IsHexDigit(text[1]))
            return static_cast<uint8_t>(HexValue(text.substr(0, 2)));
    }
    return static_cast<uint8_t>(2 * row);
}

bool FXLiquidMoves(const std::string& surfaceText, const std::string& targetText) {
    return HexValue(surfaceText) != HexValue(targetText) && targetText != "FFFF";
}

// An entry with target $FFFF and speed 5 shows zeros in its disabled boxes; if surface and target
// are unedited, 5 is kept. Once either differs from the stored entry, the box texts are stored,
// even when the liquid does not move.
FXSpeedDelay FXSpeedDelayToStore(const FX1Entry& stored, const std::string& surfaceText,
                                 const std::string& targetText, const std::string& speedText,
                                 const std::string& delayText) {
    const bool untouched = HexValue(surfaceText) == stored.SurfaceY && HexValue(targetText) == stored.TargetY;
    if (!FXLiquidMoves(surfaceText, targetText) && untouched) return {stored.Speed, stored.Delay};
    return {static_cast<uint16_t>(HexValue(speedText)), static_cast<uint8_t>(HexValue(delayText))};
}

std::optional<FXAddResult> AddFXDoor(std::vector<FX1Entry>& entries, int shown, const std::string& doorText) {
    if (doorText.size() != 4 || HexWordValue(doorText) > 0) return std::nullopt;
    const uint16_t door = static_cast<uint16_t>(HexValue(doorText));
    // A door already in the list is not added twice. The two terminators exclude each other, so
    // entering one where the other stands replaces that row with a default entry instead of adding
    // a second end.
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint16_t row = entries[i].DoorPointer;
        if (row == door) return std::nullopt;
        if ((door == kFXAnyDoor && row == kFXNoFX) || (door == kFXNoFX && row == kFXAnyDoor)) {
            entries[i] = FX1Entry{.DoorPointer = door};
            return FXAddResult{static_cast<int>(i), true};
        }
    }
    if (shown < 0 || shown >= static_cast<int>(entries.size())) return std::nullopt;
    // The new door starts with the shown row's fields and goes in front of it, which keeps the
    // terminator last. With rows A, B, $FFFF and B shown, adding C gives A, C, B, $FFFF, and C is
    // then shown at the same index.
    FX1Entry copy = entries[static_cast<size_t>(shown)];
    copy.DoorPointer = door;
    entries.insert(entries.begin() + shown, copy);
    return FXAddResult{shown, false};
}

std::optional<int> RemoveFXDoor(std::vector<FX1Entry>& entries, int shown) {
    // The last row is the terminator and cannot be removed. After any other removal the same index
    // shows the row that followed, so it remains valid.
    if (shown < 0 || shown + 1 >= static_cast<int>(entries.size())) return std::nullopt;
    entries.erase(entries.begin() + shown);
    return shown;
}

// A reload keeps the previous row while it still exists. Opening a room looks for the low 16 bits
// of the door offset instead, so $018ABC matches an entry for $8ABC. The search runs backwards
// from the row before the terminator, so the later of two equal doors wins; without a match the
// terminator row is shown. The rows must not be empty.
int FXRowToShow(const std::vector<FX1Entry>& entries, bool openingRoom, int previousRow,
                int64_t fxDoorOffset) {
    const int count = static_cast<int>(entries.size());
    if (!openingRoom && previousRow >= 0 && previousRow < count) return previousRow;
    const uint16_t door = static_cast<uint16_t>(fxDoorOffset & 0xFFFF);
    for (int i = count - 2; i >= 0; --i)
        if (entries[static_cast<size_t>(i)].DoorPointer == door) return i;
    return count - 1;
}
