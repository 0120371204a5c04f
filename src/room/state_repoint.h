#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/compression.h"
#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "room/level_data_save.h"
#include "room/open_room.h"
#include "room/room_state_record.h"

// Repointing the open state's data, one pointer box at a time. The old pointers are the state
// as loaded (Room.StateData and the header's DoorListPointer); the new ones are the boxes'
// working values (Room.StatePointerValues). A pointer is "changed" when the two differ (level
// data: when their PC offsets differ); without force an unchanged pointer does nothing.
//
// "Write Data at Pointer" (StoreStateDataAtPointer) puts the state's data at the new address and
// points the state there, in one transaction whose allow-list is exactly the bytes written at
// the new address and the pointer word that changes; the open room's record follows the ROM.
// "Read Data from Pointer" (LoadStateDataAtPointer) takes what the new address holds into the
// open room and writes nothing: the caller writes the state record with the new pointers.

// Where each pointer word lives: in the 26-byte state record, or (doors) in the room header.
inline constexpr int kLevelDataPointerInRecord = 0; // LongPointer, 3 bytes
inline constexpr int kFXPointerInRecord = 6;
inline constexpr int kEnemyPopulationPointerInRecord = 8;
inline constexpr int kEnemyGFXPointerInRecord = 10;
inline constexpr int kScrollPointerInRecord = 14;
inline constexpr int kSpecialWordInRecord = 16;
inline constexpr int kMainAsmPointerInRecord = 18;
inline constexpr int kPLMPointerInRecord = 20;
inline constexpr int kBGDataPointerInRecord = 22;
inline constexpr int kSetupAsmPointerInRecord = 24;
inline constexpr int kDoorListPointerInHeader = 9;
inline constexpr int kDoorListPointerInCompactHeader = 4;

struct StateRepointContext {
    const RomProfile& Profile;
    CompressionSizes* Sizes = nullptr; // the sizes of the last (de)compression
    // The level-data saver's entries list, shared cells, alerts and captions; its ROM reader
    // and moved-block offset are set for each store. nullptr: level data cannot be stored.
    const LevelDataSaveContext* LevelSave = nullptr;
    // A PLM or enemy list in the ROM longer than the editor keeps may be cut when stored.
    bool LongListConfirmed = false;
};

enum class RepointStatus {
    Unchanged,         // the pointer did not change and force was off: nothing was done
    Done,              // stored (the state points at the new address) or loaded
    NeedsConfirmation, // a list longer than the editor keeps would be cut: ask, then store confirmed
    Refused,           // the data cannot be moved or read as it stands; nothing changed; Message says why
    WriteFailed,       // the ROM could not be read or written; nothing changed
    Cancelled,         // a question was answered Cancel: nothing changed, and the save that asked ends
};

struct RepointResult {
    RepointStatus Status = RepointStatus::Unchanged;
    std::string Message;
    int64_t Destination = 0; // PC offset written at (stores that wrote data)
    int64_t BytesWritten = 0;
    bool RedrawRoom = false; // redraw the whole room
    bool ReloadFX = false;   // the FX editor rereads its entries at the new FX pointer
    // A reloaded level block has no layer 2: "Layer 1" must be shown and the caption say so
    // (kLayer1ForcedStatus).
    bool NoLayer2 = false;
    // The level editor's hidden label of the PLM or enemy list (6 hex digits), when it changed.
    std::string PLMLabel;
    std::string EnemyLabel;
    // A store that committed: [start, end) of each range it wrote, and the file as it left it.
    std::vector<std::pair<int64_t, int64_t>> WrittenRanges;
    std::optional<RomReader> Committed;
};

// "Write Data at Pointer" for one pointer:
//   0 level data: the open room's arrays, compressed, without the space question;
//   1 background list, 5 FX entries, 10 enemy graphics set: copied whole (measured at the old
//     address, end mark included);
//   2 door list: its pointer words and the word that ends them, as the ROM holds them;
//   7 scrolls: the open state's values (packed on packing ROMs) when the new pointer is $8000 or
//     more, or what an old pointer below $8000 stood for (ScrollValueOfPointer); below $8000
//     the state has no scroll bytes;
//   8 PLM set, 9 enemy set: the open state's list;
//   3, 4, 6: only the pointer.
// Nothing is read from or written at a 16-bit address below $8000 (no data there): only the
// pointer changes.
[[nodiscard]] RepointResult StoreStateDataAtPointer(OpenRoom& open, StatePointer which, bool force,
                                                    StateRepointContext& context);

// "Read Data from Pointer" for one pointer:
//   0 level data: decompressed into the arrays (a block that cannot be read leaves them as they
//     are); the reload is one undo step;
//   5 FX: ReloadFX; 7 scrolls: the values at the new pointer; 8, 9: the list at the new pointer;
//   the others: nothing.
// Reads the ROM named by the context's profile (the "Restore Backup Room Tilemap" command names
// a backup there).
[[nodiscard]] RepointResult LoadStateDataAtPointer(OpenRoom& open, StatePointer which, bool force,
                                                   StateRepointContext& context);
