#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/rom_profile.h"
#include "room/level_data.h"
#include "room/level_data_save.h"
#include "room/open_room.h"
#include "room/room_header.h"
#include "room/room_resize.h"

// Save Room Header: the header boxes written over the open room's header, in the ROM's layout
// (11 bytes, or the 6-byte compact header that has no index, map place or scrollers). A new
// width or height re-lays the tile arrays, but only once the header is in the ROM; the resized
// level data is written later by Save Room.

// The boxes of the "Room Header" section as typed (hex digits; an empty box reads 0).
struct RoomHeaderPanelValues {
    std::string Index;
    // The area list's item (0-7) when the user chose one; nullopt keeps the area the ROM holds,
    // which the list may not be able to show.
    std::optional<int> AreaIndex;
    std::string MapX;
    std::string MapY;
    // Width and height as typed when the user changed the box; nullopt keeps the open room's
    // value, which a one-digit box cannot show above $F. Only typed sizes are checked.
    std::optional<std::string> Width;
    std::optional<std::string> Height;
    std::string UpScroller;
    std::string DownScroller;
    std::string SpecialGfx;
};

enum class RoomHeaderSaveOutcome {
    InvalidDimensions, // width x height below 1: alert 2 variant 1, nothing written
    TooManyScreens,    // above 50 screens: alert 2 variant 0, nothing written
    GrowthDeclined,    // the grown level data would not fit and the user cancelled
    ReadAgain,         // the file changed where the room was read: the room is to be read again
    Cancelled,         // the same, answered Cancel: nothing written
    WriteFailed,       // the header could not be read or written; nothing changed
    Saved,
};

inline constexpr uint8_t kInvalidDimensionsVariant = 1;
inline constexpr uint8_t kTooManyScreensVariant = 0;
inline constexpr uint8_t kGrowthTooLargeVariant = 2;
inline constexpr const char* kInvalidDimensionsStatus = "       Save Cancelled - Invalid Room Dimensions";
inline constexpr const char* kTooManyScreensStatus = "       Save Cancelled - Too Many Screens";
inline constexpr const char* kHeaderNotSavedStatus = "       Room Header Not Saved";
inline constexpr const char* kHeaderSavedStatus = "       Room Header Saved";
// Area 6 draws its tiles differently: moving into or out of it reloads the tileset.
inline constexpr uint8_t kTilesetRedrawArea = 6;

struct RoomHeaderSaveContext {
    const RomProfile& Profile;
    int64_t RoomPc = 0;           // the open room's header
    uint16_t DoorListPointer = 0; // the saved door-list pointer of the pointer panel
    RoomSizeScreens OldSize;      // the room as the view lays it out
    const std::filesystem::path& LevelEntriesPath;
    LevelDataSaveState& LevelSave; // the measurer's cached space lookup
    // Asked when the resized level data is larger than its listed space (or its space is not
    // listed), with "size / space"; true goes on with the save.
    std::function<bool(const std::string& sizeText)> ConfirmGrowth;
    // The header's bytes as the room was read (map place included): only the bytes that differ
    // from them are written, and where the file no longer holds them `Ask` decides. None: the
    // whole header is written over the file as it stands.
    const RomBytesAsRead* AsRead = nullptr;
    AskWhenChanged Ask = nullptr;
};

// The header's fields by size, in the ROM's order (the door-list pointer a word): a save writes a
// changed field whole.
inline constexpr std::array<int, 10> kRoomHeaderFieldSizes{1, 1, 1, 1, 1, 1, 1, 1, 1, 2};
inline constexpr std::array<int, 5> kCompactHeaderFieldSizes{1, 1, 1, 1, 2};
// The fields of the header in the ROM's layout.
inline std::span<const int> RoomHeaderFieldSizes(bool compact) {
    return compact ? std::span<const int>(kCompactHeaderFieldSizes)
                   : std::span<const int>(kRoomHeaderFieldSizes);
}

// The window name the header's save asks with.
inline constexpr const char* kRoomHeaderWindow = "Room Header";

struct RoomHeaderSaveResult {
    RoomHeaderSaveOutcome Outcome = RoomHeaderSaveOutcome::WriteFailed;
    std::string Message;  // why the write failed
    std::string SizeText; // the measurement shown with the growth question
    bool Asked = false;   // the growth question was asked
    bool Resized = false; // the arrays took the new size (the header is written)
    uint8_t OldArea = 0;  // as the ROM held it before the write
    uint8_t NewArea = 0;
    RoomHeaderRecord Written; // the full header now in the ROM (compact fields expanded)
    int BytesWritten = 0;

    bool AreaSixCrossed() const { return (OldArea == kTilesetRedrawArea) != (NewArea == kTilesetRedrawArea); }
};

// Steps 1-8 of the save. The size check (alert 2) runs when the user typed a width or height,
// on the size the header will hold; a size kept from the room is written as it is, unchecked,
// and resizes nothing. On success the open room's header becomes the written one and, when
// the size changed, its arrays take the new size (new cells kNewLevelTile with BTS 0); the
// caller then marks the level data as unsaved and reloads the state. On any other outcome the
// open room and the file are as they were.
[[nodiscard]] RoomHeaderSaveResult SaveRoomHeader(OpenRoom& open, const RoomHeaderPanelValues& panel,
                                                  RoomHeaderSaveContext& context);
