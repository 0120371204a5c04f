/*
 * Adds a state to a room, or removes one, inside the packed room blocks of bank $8F, and repairs
 * the pointers, doors and room keys that named the moved bytes. Both edits take the same path:
 * PlanStretch reads the open room and those after it and refuses any gap, AdjustPointers patches a
 * copy of their bytes, the edit reshapes that copy, and Commit writes it. Reading and checking
 * work on the unchanged image, so a refusal before Commit writes nothing and leaves its reason in
 * Message. The moved keys can then go to a text file beside the room list.
 */
#include "tools/vantorel_states.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>

#include "core/hex_address.h"
#include "core/mdb_list.h"
#include "room/room_header.h"
#include "tools/rom_expansion.h"
#include "tools/room_reports.h"

namespace fs = std::filesystem;

namespace {

// One 8-byte list entry. Its last four bytes are not kept here; they travel unread inside the
// copied stretch.
struct PackedEntry {
    int64_t Pc = 0; // of the entry; its state pointer lies at Pc + 2
    uint16_t Code = 0;
    uint16_t Pointer = 0;
};

// Block layout: header, 8-byte entries, the two-byte default code, the default record, then one
// 26-byte record per entry. With two entries and the list at S, the default record is at S+18, the
// others at S+44 and S+70, and End is S+96.
struct PackedRoom {
    std::string Key;
    int64_t Pc = 0;
    std::vector<PackedEntry> Entries; // the default entry not among them
    // Found by position alone: it directly follows the default code, and no pointer in the list
    // names it.
    int64_t DefaultRecord = 0;
    int64_t End = 0; // one past the block's last byte
};

// Bank $8F as PC offsets, and its addresses.
struct RoomBank {
    int64_t Start = 0;
    int64_t End = 0;
    bool Holds(int64_t pc, int64_t count = 1) const { return pc >= Start && pc + count <= End; }
    // Does no range check: an offset outside the bank would be cut to a wrong 16-bit address, so
    // callers test with Holds or stay inside the stretch.
    uint16_t Address(int64_t pc) const { return static_cast<uint16_t>(0x8000 + (pc - Start)); }
    // An address below $8000 yields an offset before Start, which the range tests of the callers
    // then reject.
    int64_t Pc(uint16_t address) const { return Start + (address - 0x8000); }
};

std::string RoomText(const std::string& key) {
    return "room " + key;
}

// Reads the packed block at the key. On a fault *problem says why; an unknown code also sets
// *unknownCode.
std::optional<PackedRoom> ReadPackedRoom(const RomReader& rom, const RoomBank& bank, const std::string& key,
                                         std::string* problem, std::string* unknownCode) {
    PackedRoom room;
    room.Key = key;
    // A key that is no room key becomes -1, which Holds turns down, so both kinds of bad key end
    // in the same message.
    room.Pc = IsRoomKey(key) ? static_cast<int64_t>(HexValue(key)) : -1;
    if (!bank.Holds(room.Pc, kVantorelHeaderBytes)) {
        *problem = RoomText(key) + " does not lie in bank $8F";
        return std::nullopt;
    }
    // Ends at the default code, at an unknown code or at the bank's end, so a list without a
    // terminator cannot run on.
    for (int64_t at = room.Pc + kVantorelHeaderBytes;; at += kVantorelEntryBytes) {
        const std::optional<uint16_t> code = bank.Holds(at, 2) ? rom.Word(at) : std::nullopt;
        if (!code) {
            *problem = "the state list of " + RoomText(key) + " runs past bank $8F";
            return std::nullopt;
        }
        // Tested before the entry check because the terminator is only two bytes long, and a list
        // may end closer to the bank's end than a full entry would need.
        if (*code == kVantorelDefaultCode) {
            room.DefaultRecord = at + 2;
            // The end comes from the number of entries, not from where their pointers lead: two
            // entries always count as three records, even if both share one.
            room.End = room.DefaultRecord + kVantorelRecordBytes +
                       kVantorelRecordBytes * static_cast<int64_t>(room.Entries.size());
            if (!bank.Holds(room.Pc, room.End - room.Pc)) {
                *problem = "the block of " + RoomText(key) + " runs past bank $8F";
                return std::nullopt;
            }
            return room;
        }
        if (!IsVantorelStateCode(*code)) {
            *unknownCode = HexPad(*code, 4);
            *problem = "the state list of " + RoomText(key) + " holds the code " + *unknownCode +
                       ", which is no state code of this ROM";
            return std::nullopt;
        }
        if (!bank.Holds(at, kVantorelEntryBytes)) {
            *problem = "the state list of " + RoomText(key) + " runs past bank $8F";
            return std::nullopt;
        }
        // The word can be read without a test: the whole entry lies in the bank, and PlanStretch
        // has made sure that the image holds the bank.
        room.Entries.push_back(PackedEntry{at, *code, *rom.Word(at + 2)});
    }
}

// Where a byte of the stretch goes: its new PC offset, or nullopt for the bytes that a removal
// takes out.
using Relocation = std::function<std::optional<int64_t>(int64_t)>;

struct StretchPlan {
    RoomBank Bank;
    PackedRoom Open;
    std::vector<PackedRoom> Following; // in list order, block after block
    // Just after the open room's header. The header stays put in both edits, so the open room's
    // own key and the doors to it remain valid.
    int64_t ListStart = 0;
    int64_t StretchEnd = 0; // the last room's real end
};

// Reads the open room and every following one and checks that they lie block after block.
std::optional<StretchPlan> PlanStretch(const RomProfile& profile, const RomReader& rom,
                                       std::span<const std::string> keys, size_t openRoom,
                                       VantorelStateEdit& edit) {
    StretchPlan plan;
    plan.Bank.Start = SnesToPc(0x8000, kRoomBank, profile);
    plan.Bank.End = plan.Bank.Start + kBankBytes;
    // Must come before any room is read, since ReadPackedRoom relies on the bank lying inside the
    // image.
    if (plan.Bank.Start < 0 || !rom.InRange(plan.Bank.Start, kBankBytes)) {
        edit.Message = "the image has no bank $8F";
        return std::nullopt;
    }
    if (openRoom >= keys.size()) {
        edit.Message = "no room is open";
        return std::nullopt;
    }
    if (openRoom + 1 == keys.size()) {
        // Without a next room there is no stretch that follows: everything would count as moved.
        edit.Message = "the open room is the last of the room list; there is no next room to move";
        return std::nullopt;
    }
    std::optional<PackedRoom> open =
        ReadPackedRoom(rom, plan.Bank, keys[openRoom], &edit.Message, &edit.UnknownCode);
    if (!open) return std::nullopt;
    plan.Open = *open;
    int64_t end = open->End;
    for (size_t i = openRoom + 1; i < keys.size(); ++i) {
        std::optional<PackedRoom> room =
            ReadPackedRoom(rom, plan.Bank, keys[i], &edit.Message, &edit.UnknownCode);
        if (!room) return std::nullopt;
        // Demands an exact fit: a gap, an overlap, a key out of order or the same key twice stops
        // here. Otherwise shifting the stretch would move bytes that belong to no listed room.
        if (room->Pc != end) {
            edit.Message = RoomText(keys[i]) + " does not follow the block before it (which ends at $" +
                           HexPad(end, 5) + "): the rooms after the open one must be packed in list order";
            return std::nullopt;
        }
        end = room->End;
        plan.Following.push_back(std::move(*room));
    }
    plan.ListStart = open->Pc + kVantorelHeaderBytes;
    plan.StretchEnd = end;
    // AdjustPointers reads each door word without testing it, so the whole table is checked here.
    if (!rom.InRange(kVantorelDoorTablePc, kVantorelDoorCount * kVantorelDoorBytes)) {
        edit.Message = "the image does not hold the door table at $018000";
        return std::nullopt;
    }
    return plan;
}

// Every state pointer of the open and the following rooms, where it lies and where it points.
struct PointerUse {
    int64_t At = 0;     // PC offset of the pointer word
    int64_t Target = 0; // PC offset of the record
    std::string Key;
};

// Targets are passed on as found, even outside the stretch; the default records do not appear,
// having no pointer.
std::vector<PointerUse> StatePointers(const StretchPlan& plan) {
    std::vector<PointerUse> uses;
    const auto add = [&](const PackedRoom& room) {
        for (const PackedEntry& entry : room.Entries)
            uses.push_back(PointerUse{entry.Pc + 2, plan.Bank.Pc(entry.Pointer), room.Key});
    };
    add(plan.Open);
    for (const PackedRoom& room : plan.Following)
        add(room);
    return uses;
}

// The stretch [ListStart, StretchEnd) with its state pointers moved, the keys and the doors:
// everything but the reshaping of the stretch itself, which the caller does.
struct Adjusted {
    std::vector<uint8_t> Stretch; // the old stretch, its pointers rewritten
    std::vector<std::pair<int64_t, uint16_t>> Doors;
    std::vector<std::string> Keys;
    int PointersMoved = 0;
};

// Works out new values at old positions: pointers are patched in the copy where they lie now, and
// the caller's reshaping carries them to their new place. Doors lie outside the stretch and are
// therefore returned as separate writes.
Adjusted AdjustPointers(const RomReader& rom, const StretchPlan& plan, std::span<const std::string> keys,
                        const Relocation& relocate) {
    Adjusted out;
    const std::span<const uint8_t> image = rom.Image();
    out.Stretch.assign(image.begin() + plan.ListStart, image.begin() + plan.StretchEnd);
    const auto moved = [&](int64_t pc) -> std::optional<int64_t> {
        // Only targets inside the stretch can move; a pointer to a record elsewhere keeps its
        // value.
        if (pc < plan.ListStart || pc >= plan.StretchEnd) return std::nullopt;
        const std::optional<int64_t> to = relocate(pc);
        // Removed bytes and bytes that stay where they are both count as not moved, which keeps
        // the reported totals to real changes.
        if (!to || *to == pc) return std::nullopt;
        return to;
    };
    for (const PointerUse& use : StatePointers(plan)) {
        const std::optional<int64_t> to = moved(use.Target);
        if (!to) continue;
        const uint16_t address = plan.Bank.Address(*to);
        const auto at = static_cast<size_t>(use.At - plan.ListStart);
        // Low byte first, the order of words in the ROM: $9122 is stored as 22 91.
        out.Stretch[at] = static_cast<uint8_t>(address);
        out.Stretch[at + 1] = static_cast<uint8_t>(address >> 8);
        ++out.PointersMoved;
    }
    for (int i = 0; i < kVantorelDoorCount; ++i) {
        const int64_t at = kVantorelDoorTablePc + i * kVantorelDoorBytes;
        const uint16_t destination = *rom.Word(at);
        // Such a word is no address in the bank's $8000 to $FFFF window, so it cannot name a room
        // here.
        if (destination < 0x8000) continue;
        if (const std::optional<int64_t> to = moved(plan.Bank.Pc(destination)))
            out.Doors.emplace_back(at, plan.Bank.Address(*to));
    }
    for (const std::string& key : keys) {
        // Keys outside the stretch, those that are no room key and the open room's own are
        // returned with their spelling unchanged.
        const std::optional<int64_t> to = IsRoomKey(key) ? moved(HexValue(key)) : std::nullopt;
        out.Keys.push_back(to ? HexPad(*to, static_cast<int>(kRoomKeyLength)) : key);
    }
    return out;
}

// Puts the stretch and the door words into one transaction. `allowedEnd` limits the write to the
// stretch plus any growth the caller has checked; `shift` is only reported.
VantorelStateEdit Commit(const RomProfile& profile, const StretchPlan& plan, Adjusted adjusted,
                         const std::vector<uint8_t>& stretch, int64_t allowedEnd, int64_t shift) {
    VantorelStateEdit edit;
    RomWriteTransaction tx(profile);
    tx.AllowWithinBank(plan.ListStart, allowedEnd);
    tx.Write(plan.ListStart, stretch);
    for (const auto& [at, destination] : adjusted.Doors) {
        // Opens just the two bytes of this door's destination, so the rest of its table entry
        // stays protected.
        tx.Allow(at, at + 2);
        tx.WriteWord(at, destination);
    }
    const WriteStatus written = tx.Commit();
    edit.Written = written.ok;
    edit.Message = written.message;
    // On a failed write the result carries only the status and message: no new keys or counts that
    // a caller could mistake for done.
    if (!written.ok) return edit;
    edit.Shift = shift;
    edit.AdjustedKeys = std::move(adjusted.Keys);
    edit.DoorsMoved = static_cast<int>(adjusted.Doors.size());
    edit.PointersMoved = adjusted.PointersMoved;
    return edit;
}

} // namespace

// The default code is not among these, so the list reader has to test for it separately.
bool IsVantorelStateCode(uint16_t code) {
    return code == 0xFF77 || code == 0xFF85 || code == 0xFF94 || code == 0xFFA2;
}

// Gives the open room a new first state whose data is a copy of the default record. The former
// states keep their order, each one index higher.
VantorelStateEdit AddVantorelRoomState(const RomProfile& profile, const RomReader& rom,
                                       std::span<const std::string> roomKeys, size_t openRoom) {
    VantorelStateEdit edit;
    const std::optional<StretchPlan> plan = PlanStretch(profile, rom, roomKeys, openRoom, edit);
    if (!plan) return edit;
    // The stretch grows into the 34 bytes after the last room: they must be free.
    if (!plan->Bank.Holds(plan->StretchEnd, kVantorelStateBytes)) {
        edit.Message = "the last room ends too near the end of bank $8F to grow by 34 bytes";
        return edit;
    }
    // Taken only after the bank check above, which keeps this span inside the image.
    const std::span<const uint8_t> tail =
        rom.Image().subspan(static_cast<size_t>(plan->StretchEnd), kVantorelStateBytes);
    if (!std::all_of(tail.begin(), tail.end(), [](uint8_t b) { return b == kFreeByte; })) {
        edit.Message =
            "the 34 bytes after the last room (at $" + HexPad(plan->StretchEnd, 6) + ") are not free ($FF)";
        return edit;
    }
    const int64_t openEnd = plan->Open.End;
    // Bytes of the open room make way for the new entry only, later ones for the entry and the
    // record copy. With the open room ending at $9100, the copy goes to $9108 and the next room to
    // $9122.
    const Relocation relocate = [&](int64_t pc) -> std::optional<int64_t> {
        return pc < openEnd ? pc + kVantorelEntryBytes : pc + kVantorelStateBytes;
    };
    Adjusted adjusted = AdjustPointers(rom, *plan, roomKeys, relocate);

    // The new entry in front, the room's list and records 8 bytes later, the copy of the default
    // record after them, then the following rooms 34 bytes later.
    const uint16_t copyAddress = plan->Bank.Address(openEnd + kVantorelEntryBytes);
    // The entry is built as code, pointer and four zero bytes, both words low byte first.
    std::vector<uint8_t> stretch = {static_cast<uint8_t>(kVantorelAddedStateCode),
                                    static_cast<uint8_t>(kVantorelAddedStateCode >> 8),
                                    static_cast<uint8_t>(copyAddress),
                                    static_cast<uint8_t>(copyAddress >> 8),
                                    0,
                                    0,
                                    0,
                                    0};
    // Divides the old stretch where the open room ends; the copied record goes in between.
    const auto split = adjusted.Stretch.begin() + (openEnd - plan->ListStart);
    stretch.insert(stretch.end(), adjusted.Stretch.begin(), split);
    const std::span<const uint8_t> defaultRecord =
        rom.Image().subspan(static_cast<size_t>(plan->Open.DefaultRecord), kVantorelRecordBytes);
    stretch.insert(stretch.end(), defaultRecord.begin(), defaultRecord.end());
    stretch.insert(stretch.end(), split, adjusted.Stretch.end());
    return Commit(profile, *plan, std::move(adjusted), stretch, plan->StretchEnd + kVantorelStateBytes,
                  kVantorelStateBytes);
}

// Takes out entry `stateIndex` and the record it points to, and pulls everything behind them
// forward. Both must belong to this state alone, which the checks below establish before anything
// is moved.
VantorelStateEdit RemoveVantorelRoomState(const RomProfile& profile, const RomReader& rom,
                                          std::span<const std::string> roomKeys, size_t openRoom,
                                          size_t stateIndex) {
    VantorelStateEdit edit;
    const std::optional<StretchPlan> plan = PlanStretch(profile, rom, roomKeys, openRoom, edit);
    if (!plan) return edit;
    const PackedRoom& open = plan->Open;
    // Entries does not hold the default state, so its index, one past the last entry, is caught
    // here too.
    if (stateIndex >= open.Entries.size()) {
        edit.Message = "the default state cannot be removed";
        return edit;
    }
    const PackedEntry& removed = open.Entries[stateIndex];
    const int64_t record = plan->Bank.Pc(removed.Pointer);
    const int64_t othersStart = open.DefaultRecord + kVantorelRecordBytes;
    // The pointer comes from the ROM and may lead anywhere. Past this test the record lies behind
    // the entry and inside the block, an order the relocation and the three copied pieces depend
    // on.
    if (record < othersStart || record + kVantorelRecordBytes > open.End) {
        edit.Message = "the record of state " + std::to_string(stateIndex) + " (at $" + HexPad(record, 6) +
                       ") does not lie among the room's own records";
        return edit;
    }
    // Looks through the following rooms as well, since their states may point into this room's
    // records.
    for (const PointerUse& use : StatePointers(*plan)) {
        if (use.At == removed.Pc + 2) continue;
        // Partial overlap counts as sharing: with 26-byte records, starts at S+70 and S+90
        // collide, while S+70 and S+96 only touch.
        if (use.Target + kVantorelRecordBytes > record && use.Target < record + kVantorelRecordBytes) {
            edit.Message = "the record of the state is shared by another state of " + RoomText(use.Key) +
                           "; removing it would leave that state without data";
            return edit;
        }
    }
    const int64_t entryStart = removed.Pc;
    // Example with two entries, removing the second with its record at S+70: S+8 to S+15 go, S+16
    // to S+69 move down 8, S+70 to S+95 go, and the next room moves from S+96 to S+62.
    const Relocation relocate = [&](int64_t pc) -> std::optional<int64_t> {
        if (pc < entryStart) return pc;
        if (pc < entryStart + kVantorelEntryBytes) return std::nullopt;
        if (pc < record) return pc - kVantorelEntryBytes;
        if (pc < record + kVantorelRecordBytes) return std::nullopt;
        return pc - kVantorelStateBytes;
    };
    Adjusted adjusted = AdjustPointers(rom, *plan, roomKeys, relocate);

    // Entry k and its record taken out, the rest closing up, 34 bytes of $FF left at the end.
    const auto at = [&](int64_t pc) { return adjusted.Stretch.begin() + (pc - plan->ListStart); };
    std::vector<uint8_t> stretch(adjusted.Stretch.begin(), at(entryStart));
    stretch.insert(stretch.end(), at(entryStart + kVantorelEntryBytes), at(record));
    stretch.insert(stretch.end(), at(record + kVantorelRecordBytes), adjusted.Stretch.end());
    // Restores the old length, so the write also overwrites the stale tail of the last room. The
    // $FF bytes it leaves are what a later AddVantorelRoomState needs there.
    stretch.resize(adjusted.Stretch.size(), kFreeByte);
    return Commit(profile, *plan, std::move(adjusted), stretch, plan->StretchEnd, -kVantorelStateBytes);
}

// Appends to the full name, extension included: rooms.mdb gives rooms.mdb_Adjusted.txt.
fs::path AdjustedRoomListPath(const fs::path& mdbPath) {
    return fs::path(mdbPath.string() + "_Adjusted.txt");
}

// Writes one key per line in the given order, the last line ended as well; an empty list gives an
// empty text.
bool WriteAdjustedRoomList(const fs::path& mdbPath, std::span<const std::string> keys, std::string* error) {
    std::string text;
    for (const std::string& key : keys)
        text += key + "\r\n";
    return WriteReportFile(AdjustedRoomListPath(mdbPath).string(), text, error);
}
