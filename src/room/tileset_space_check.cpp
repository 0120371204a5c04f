/*
 * Decides whether a recompressed tileset block may overwrite its old one and builds the caption
 * text that reports the sizes. The limit is the room found through the entries file or, when none
 * is known, the old block's own compressed size. Going over the limit asks the user, and any
 * answer but OK leaves MayWrite false. Status text gathers in TilesetSpaceState across calls with
 * KeepText set, so several blocks can share one caption.
 */
#include "room/tileset_space_check.h"

#include <array>

#include "core/compression.h"
#include "room/entries_file.h"

namespace {

struct KindTexts {
    const char* Fits;
    const char* NotSaved;
};

// Indexed by the numeric value of SpaceCheckKind, so the rows must stay in the order of that enum.
constexpr std::array<KindTexts, 6> kKindTexts = {{
    {"   CRE Table Compressed Size: ", "   CRE Table Not Saved.   Compressed Size: "},
    {"   SCE Table Compressed Size: ", "   SCE Table Not Saved.   Compressed Size: "},
    {"   CRE Tiles Compressed Size: ", "   CRE Tiles Not Saved.   Compressed Size: "},
    {"   SCE Tiles Compressed Size: ", "   SCE Tiles Not Saved.   Compressed Size: "},
    {"   Palette Compressed Size: ", "   Palette Not Saved.   Compressed Size: "},
    {"       Mode 7 Compressed Size: ", "       Mode 7 Tilemap Not Saved.   Compressed Size: "},
}};

const KindTexts& TextsOf(SpaceCheckKind kind) {
    const auto index = static_cast<size_t>(kind);
    return kKindTexts[index < kKindTexts.size() ? index : 0];
}

int32_t OldBlockSize(const RomProfile& profile, int32_t pcOffset) {
    const CompressionSession session(profile);
    CompressionSizes sizes;
    return GetCompressedSize(session, profile.RomBase + int64_t{pcOffset}, sizes);
}

std::string Sized(int64_t size, const std::optional<int64_t>& room) {
    return std::to_string(size) + " / " + (room ? std::to_string(*room) : std::string("???"));
}

} // namespace

SpaceCheckOutcome CheckTilesetDataSpace(const SpaceCheckRequest& request, const RomProfile& profile,
                                        TilesetSpaceState& state, WindowServicesState& windows,
                                        AlertService& alerts) {
    SpaceCheckOutcome outcome;
    const int32_t size = request.LastCompressedSize;
    // A failed compression ends here with MayWrite false, before any text, caption or alert is
    // touched.
    if (size == 0) return outcome;
    if (!request.KeepText) state.TilesetStatusText.clear();

    const bool mode7 = request.Kind == SpaceCheckKind::Mode7Tilemap;
    const KindTexts& texts = TextsOf(request.Kind);
    const std::string levelHead = windows.LevelEditorTitle + windows.RoomSizeText;
    const std::optional<int64_t> room = LookUpEntryFile(request.TilesetEntriesPath, request.PcOffset).Space;

    // Without a listed room all that is known is where the old block ended, so any growth may
    // run into the next block.
    std::optional<int32_t> oldSize;
    if (!room) oldSize = OldBlockSize(profile, request.PcOffset);
    // An exact fit passes: with a room of 4096, size 4096 goes on and 4097 asks. oldSize is
    // dereferenced just when room is empty, the case in which the line above has filled it.
    if (room ? *room < size : size > *oldSize) {
        alerts.Settings().AlertSubKind = static_cast<uint8_t>(request.Kind);
        if (alerts.ShowAlert(kTilesetSpaceAlert, AlertMode::AlwaysShown) != kAlertOK) {
            // With a listed room the old block has not been measured yet; the refusal text needs
            // its size.
            if (!oldSize) oldSize = OldBlockSize(profile, request.PcOffset);
            state.OldCompressedSize = *oldSize;
            const std::string text =
                texts.NotSaved + Sized(size, room) + "   Old Size: " + Sized(state.OldCompressedSize, room);
            if (mode7)
                outcome.LevelEditorCaption = levelHead + text;
            else
                state.TilesetStatusText += text;
            windows.TilesetCaption.Age = 0;
            outcome.TilesetEditorCaption = kTilesetEditorCaptionHead + state.TilesetStatusText;
            return outcome;
        }
    }

    // Also reached when OK accepted an oversized block, so the first number can exceed the second.
    // A listed room below 1 is worded as unknown.
    const std::string text =
        texts.Fits + (room && *room >= 1 ? Sized(size, room) : std::to_string(size) + kUnknownTilesetSpace);
    if (mode7)
        outcome.LevelEditorCaption = levelHead + text;
    else
        state.TilesetStatusText += text;
    windows.TilesetCaption.Age = 0;
    // During a pointer save the text is still added to TilesetStatusText and just the caption is
    // held back; a refusal above sets the caption regardless.
    if (!request.SavePointersRunning)
        outcome.TilesetEditorCaption = kTilesetEditorCaptionHead + state.TilesetStatusText;
    outcome.MayWrite = true;
    return outcome;
}
