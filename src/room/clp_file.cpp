/*
 * Saves the active clip to a clip file and loads it back. EncodeClipFile and DecodeClipFile
 * convert between a slot and the fixed byte layout without touching the disk; SaveClip and
 * LoadClip add the file access and the messages for the user. Loading decodes into a separate slot
 * first, and the active clip is changed only after every check has passed.
 */
#include "room/clp_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "core/app_paths.h"
#include "core/byte_order.h"
#include "platform/file_door.h"
#include "platform/file_replace.h"

namespace {

// 28 passes as two cells, 30 fails as no whole number of cells, and 0, the size of an empty clip,
// fails too.
bool ValidPreviewSize(int16_t pixels) {
    return pixels >= kClipCellPixels && pixels <= kClipMaxPreviewPixels && pixels % kClipCellPixels == 0;
}

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.filename().string() + "\"";
}

[[nodiscard]] WriteStatus Failure(std::string message) {
    return WriteStatus{false, std::move(message)};
}

} // namespace

std::filesystem::path ClipFileFolder() {
    return FilesPath("Clipboard/");
}

std::array<uint8_t, kClpFileSize> EncodeClipFile(const ClipboardSlot& clip) {
    std::array<uint8_t, kClpFileSize> bytes{};
    for (size_t cell = 0; cell < kClipCellCount; ++cell) {
        // Cell 17 (column 1, row 1) has its word at byte 34 and its BTS at byte 529.
        PutWord(bytes, kClpTilesAt + 2 * cell, clip.ClipTiles[cell].Word);
        bytes[kClpBtsAt + cell] = clip.ClipBTS[cell];
    }
    PutWord(bytes, kClpWidthAt, static_cast<uint16_t>(clip.ClipPreviewWidth));
    PutWord(bytes, kClpHeightAt, static_cast<uint16_t>(clip.ClipPreviewHeight));
    return bytes;
}

ClipFileDecode DecodeClipFile(std::span<const uint8_t> bytes) {
    ClipFileDecode out;
    // Checked before any read, since the offsets below reach up to byte 771.
    if (bytes.size() < kClpFileSize) {
        out.Message = "it holds " + std::to_string(bytes.size()) + " bytes; a clip file holds " +
                      std::to_string(kClpFileSize);
        return out;
    }
    // Read as signed, so a stored $FFF2 is -14 and is refused instead of passing as a huge size.
    const auto width = static_cast<int16_t>(WordAt(bytes, kClpWidthAt));
    const auto height = static_cast<int16_t>(WordAt(bytes, kClpHeightAt));
    if (!ValidPreviewSize(width) || !ValidPreviewSize(height)) {
        out.Message = "its size " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels is not 14 to 224 in steps of 14";
        return out;
    }
    ClipboardSlot clip;
    for (size_t cell = 0; cell < kClipCellCount; ++cell) {
        clip.ClipTiles[cell].Word = WordAt(bytes, kClpTilesAt + 2 * cell);
        clip.ClipBTS[cell] = bytes[kClpBtsAt + cell];
    }
    clip.ClipPreviewWidth = width;
    clip.ClipPreviewHeight = height;
    // The mask depends on the clip's rectangle, so both sizes must be set before this call.
    ResetClipMask(clip);
    out.Clip = clip;
    return out;
}

WriteStatus SaveClip(const TileClipboard& clip, const std::filesystem::path& path) {
    if (path.empty()) return Failure("No clip file was chosen.");
    // The same test as in decoding, so a clip whose size would be refused on loading is never
    // written.
    if (!ValidPreviewSize(clip.Active.ClipPreviewWidth) || !ValidPreviewSize(clip.Active.ClipPreviewHeight))
        return Failure("The clipboard is empty: there is no clip to save.");

    const std::array<uint8_t, kClpFileSize> bytes = EncodeClipFile(clip.Active);
    const WriteStatus written = ReplaceOrCreateFile(path.string(), bytes);
    if (!written.ok)
        return Failure("The clip could not be saved to " + Quoted(path) + ": " + written.message + ".");
    return {};
}

WriteStatus LoadClip(TileClipboard& clip, const std::filesystem::path& path) {
    if (path.empty()) return Failure("No clip file was chosen.");
    const DoorRead read = ReadThroughDoor(path, FileOwner::User, kNoFileLimit);
    if (read.Missing) return Failure("The clip file " + Quoted(path) + " cannot be found.");
    if (!read.Ok()) return Failure(read.Message);
    // Only the first 772 bytes are read; the rest of a longer file is ignored.
    std::array<uint8_t, kClpFileSize> bytes{};
    const size_t count = std::min(read.Bytes->size(), bytes.size());
    std::copy_n(read.Bytes->begin(), count, bytes.begin());

    // Passes the count actually read, not the whole buffer: a 700-byte file is then refused as too
    // short instead of having its zero padding taken for data.
    const ClipFileDecode decoded = DecodeClipFile(std::span<const uint8_t>(bytes.data(), count));
    if (!decoded.Clip)
        return Failure("The clip file " + Quoted(path) + " is not a clip: " + decoded.Message + ".");

    const ClipboardSlot& loaded = *decoded.Clip;
    // Copied field by field so that the active slot's own XFlip and YFlip are left as they were.
    clip.Active.ClipTiles = loaded.ClipTiles;
    clip.Active.ClipBTS = loaded.ClipBTS;
    clip.Active.ClipMask = loaded.ClipMask;
    clip.Active.ClipPreviewWidth = loaded.ClipPreviewWidth;
    clip.Active.ClipPreviewHeight = loaded.ClipPreviewHeight;
    // The loaded cells stand as stored: the boxes are cleared without mirroring them.
    clip.HFlip = false;
    clip.VFlip = false;
    // The slot number is checked before it is used as an index; outside the range there is no
    // stored slot to update. Only the stored flips are cleared here, while that slot's cells keep
    // their old content.
    if (clip.ActiveClipSlot >= 0 && clip.ActiveClipSlot < kClipSlotCount) {
        ClipboardSlot& stored = clip.StoredClipSlots[static_cast<size_t>(clip.ActiveClipSlot)];
        stored.XFlip = 0;
        stored.YFlip = 0;
    }
    return {};
}
