/*
 * Checks the typed header boxes, builds a new header and writes it to the ROM in the profile's
 * layout, then brings the open room into line. The steps run in a fixed order: size check, trial
 * resize with a growth question, reading the header now in the file, staging, commit. The open
 * room is changed only after the commit, so each earlier return leaves it as it was. With a record
 * of the bytes as read, just the edited fields are staged and the user may be asked; without one
 * the whole header is written.
 */
#include "room/room_header_save.h"

#include "core/hex_address.h"
#include "core/rom_access.h"
#include "core/rom_as_read_writes.h"
#include "room/save_room.h"
#include "room/undo_rings.h"

namespace {

// Keeps the low byte of the typed number: "1A0" gives $A0.
uint8_t ByteOf(const std::string& text) {
    return static_cast<uint8_t>(HexValue(text) & 0xFF);
}

} // namespace

RoomHeaderSaveResult SaveRoomHeader(OpenRoom& open, const RoomHeaderPanelValues& panel,
                                    RoomHeaderSaveContext& context) {
    RoomHeaderSaveResult result;
    const RoomHeaderRecord& loaded = open.Room.RoomHeader;
    // One typed box is enough to have the size checked, the other value coming from the open room:
    // typed width "A" with a kept height 5 makes 50 screens and passes, with height 6 it makes 60
    // and is refused.
    const bool sizeTyped = panel.Width || panel.Height;
    const int width = panel.Width ? static_cast<int>(HexValue(*panel.Width)) : loaded.Width;
    const int height = panel.Height ? static_cast<int>(HexValue(*panel.Height)) : loaded.Height;
    if (sizeTyped && width * height < 1) {
        result.Outcome = RoomHeaderSaveOutcome::InvalidDimensions;
        return result;
    }
    if (sizeTyped && width * height > kMaxRoomScreens) {
        result.Outcome = RoomHeaderSaveOutcome::TooManyScreens;
        return result;
    }

    // A new size is measured on a resized copy: the question is about the grown room.
    const RoomSizeScreens newSize{width, height};
    std::optional<LevelData> resized;
    // Compared with the size the view lays out, so typing the same size again neither measures nor
    // resizes.
    if (sizeTyped && newSize != context.OldSize) {
        LevelData copy = open.Room.Level;
        const RoomResizeResult relaid = ResizeRoomTilemap(copy, context.OldSize, newSize);
        if (!relaid.Ok) {
            result.Message = relaid.Message;
            return result;
        }
        bool tooLarge = false;
        result.SizeText = MeasureRoomLevelData(open.Room.StateData.LevelDataPointer, copy, context.Profile,
                                               context.LevelEntriesPath, context.LevelSave, true, tooLarge);
        if (tooLarge) {
            result.Asked = true;
            // Without a callback to ask, growth counts as declined.
            if (!context.ConfirmGrowth || !context.ConfirmGrowth(result.SizeText)) {
                result.Outcome = RoomHeaderSaveOutcome::GrowthDeclined;
                return result;
            }
        }
        // Held back until the commit succeeds, as the header may still fail to be written.
        resized = std::move(copy);
    }

    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(context.Profile, &error);
    if (!rom) {
        result.Message = error;
        return result;
    }
    const bool compact = UsesCompactRoomHeader(context.Profile);
    // Read afresh from the file: it gives OldArea, and the area to keep when none was chosen.
    const std::optional<RoomHeaderRecord> before = ReadRoomHeader(*rom, context.RoomPc, compact);
    if (!before) {
        result.Message = "The room header at $" + HexPad(context.RoomPc, 6) + " lies outside the ROM";
        return result;
    }
    result.OldArea = before->Area;

    RoomHeaderRecord header;
    header.Width = static_cast<uint8_t>(width);
    header.Height = static_cast<uint8_t>(height);
    header.MapX = ByteOf(panel.MapX);
    header.MapY = ByteOf(panel.MapY);
    header.Area = panel.AreaIndex ? static_cast<uint8_t>(*panel.AreaIndex) : before->Area;
    header.UpScroller = ByteOf(panel.UpScroller);
    header.DownScroller = ByteOf(panel.DownScroller);
    header.Index = ByteOf(panel.Index);
    header.SpecialGfx = ByteOf(panel.SpecialGfx);
    header.DoorListPointer = context.DoorListPointer;
    result.NewArea = header.Area;

    RomWriteTransaction tx(context.Profile);
    const int size = RoomHeaderSize(compact);
    // The transaction may touch the header's own bytes and no more; the state list starts right
    // behind them.
    tx.Allow(context.RoomPc, context.RoomPc + size);
    std::vector<uint8_t> bytes;
    if (compact) {
        // Packing drops the fields the layout lacks and expanding fills in defaults, so a typed
        // map X of 5 comes back as 1 in Written and in the open room.
        const CompactRoomHeader packed = ConvertPackedRoomHeader(header);
        const auto packedBytes = CompactHeaderBytes(packed);
        bytes.assign(packedBytes.begin(), packedBytes.end());
        // Index, map place and scrollers are not stored: the open room reads as a reload would.
        header = ConvertPackedRoomHeader(packed);
    } else {
        const auto fullBytes = RoomHeaderBytes(header);
        bytes.assign(fullBytes.begin(), fullBytes.end());
    }
    if (!context.AsRead) {
        tx.Write(context.RoomPc, bytes);
        if (const WriteStatus written = tx.Commit(); !written.ok) {
            result.Message = written.message;
            return result;
        }
    } else {
        // A field the file already holds as the boxes have it (the area map saved the room's
        // place) is no edit of the user's to write or to ask about.
        const RomBytesAsRead base =
            AgreedWithFile(*rom, *context.AsRead, context.RoomPc, bytes, RoomHeaderFieldSizes(compact));
        WriteFieldsWhereChanged(tx, base, context.RoomPc, bytes, RoomHeaderFieldSizes(compact));
        const AsReadCommit commit =
            CommitAsRead(tx, kRoomHeaderWindow, AsReadWhereWritten(base, tx), context.Ask);
        // These two answers are looked at before Status, so that a user's choice is reported as
        // its own outcome and not as a failed write.
        if (commit.Answer == AsReadAnswer::ReadAgain || commit.Answer == AsReadAnswer::WriteNothing) {
            result.Outcome = commit.Answer == AsReadAnswer::ReadAgain ? RoomHeaderSaveOutcome::ReadAgain
                                                                      : RoomHeaderSaveOutcome::Cancelled;
            return result;
        }
        if (!commit.Status.ok) {
            result.Message = commit.Status.message;
            return result;
        }
    }

    result.Outcome = RoomHeaderSaveOutcome::Saved;
    result.Written = header;
    result.BytesWritten = size;
    open.Room.RoomHeader = header;
    if (resized) {
        open.Room.Level = std::move(*resized);
        result.Resized = true;
    }
    return result;
}
