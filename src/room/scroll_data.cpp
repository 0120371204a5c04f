/*
 * Moves a state's scroll values between the ROM and RoomScrolls, which holds one value per screen.
 * ReadScrollData probes the ROM for its format and keeps the answers and the data offset in
 * RoomScrolls; ScrollBytesForSave and StageScrollData later rely on those to write the same form
 * back to the same place. Staging does not commit: the caller's transaction does that.
 */
#include "room/scroll_data.h"

#include <algorithm>

int ProbeScrollValueCount(const RomReader& rom) {
    const auto probe = rom.Bytes(kScrollValueCountProbePc, kThreeScrollValuesProbeBytes.size());
    // A probe that cannot be read counts as no match and so gives six kinds, not three.
    const bool three =
        probe && std::equal(probe->begin(), probe->end(), kThreeScrollValuesProbeBytes.begin());
    return three ? kThreeScrollValueKinds : kSixScrollValueKinds;
}

bool ProbePackedScrolls(const RomReader& rom) {
    return rom.Word(kPackedScrollsProbePc) == kPackedScrollsProbeWord;
}

uint8_t ScrollValueOfPointer(uint16_t pointer) {
    return pointer == kAllBlueScrollPointer    ? kBlueScrollValue
           : pointer == kAllGreenScrollPointer ? kGreenScrollValue
                                               : kRedScrollValue;
}

size_t ScrollScreenCount(uint8_t widthScreens, uint8_t heightScreens) {
    // The cast drops the high byte: 16 x 15 screens give 240, but 16 x 16 give 0.
    return static_cast<uint8_t>(widthScreens * heightScreens);
}

RoomScrolls ReadScrollData(const RomReader& rom, uint8_t scrollBank, uint8_t widthScreens,
                           uint8_t heightScreens, uint16_t scrollPointer) {
    RoomScrolls scrolls;
    const size_t screens = ScrollScreenCount(widthScreens, heightScreens);
    scrolls.ScrollValues.assign(screens, 0);
    scrolls.ScrollPLMChanges.assign(screens, 0);
    scrolls.ScrollValueCount = ProbeScrollValueCount(rom);
    scrolls.PackedScrollsActive = ProbePackedScrolls(rom);
    scrolls.NoScrollData = scrollPointer < kFirstScrollDataPointer;
    if (scrolls.NoScrollData) return scrolls;
    scrolls.ScrollDataOffset = rom.SnesToPc(scrollPointer, scrollBank);
    // One raw byte per screen is read even on a packing ROM; UnpackScrollBytes then spreads the
    // leading bytes over the screens.
    for (size_t s = 0; s < screens; ++s)
        scrolls.ScrollValues[s] = rom.Byte(scrolls.ScrollDataOffset + static_cast<int64_t>(s)).value_or(0);
    if (scrolls.PackedScrollsActive) UnpackScrollBytes(scrolls.ScrollValues);
    return scrolls;
}

std::vector<uint8_t> PackScrollValues(std::span<const uint8_t> values) {
    std::vector<uint8_t> packed((values.size() + kScreensPerPackedByte - 1) / kScreensPerPackedByte, 0);
    for (size_t s = 0; s < values.size(); ++s) {
        // The first screen of four takes the top two bits: values 1, 2, 0, 1 become 01 10 00 01,
        // or $61.
        const int shift = 6 - 2 * static_cast<int>(s % kScreensPerPackedByte);
        packed[s / kScreensPerPackedByte] |= static_cast<uint8_t>((values[s] & 3) << shift);
    }
    return packed;
}

bool UnpackScrollBytes(std::vector<uint8_t>& values) {
    const bool packed =
        std::any_of(values.begin(), values.end(), [](uint8_t v) { return v > kHighestPlainScrollValue; });
    if (!packed) return false;
    // The copy is needed because values[0] is overwritten first, while its raw byte still holds
    // the fields of screens 1 to 3.
    const std::vector<uint8_t> bytes = values;
    const size_t screens = std::min(values.size(), kMaxPackedScreens);
    for (size_t s = 0; s < screens; ++s) {
        const int shift = 6 - 2 * static_cast<int>(s % kScreensPerPackedByte);
        values[s] = static_cast<uint8_t>((bytes[s / kScreensPerPackedByte] >> shift) & 3);
    }
    return true;
}

std::vector<uint8_t> ScrollBytesForSave(const RoomScrolls& scrolls) {
    if (scrolls.PackedScrollsActive) return PackScrollValues(scrolls.ScrollValues);
    return scrolls.ScrollValues;
}

ListSaveResult StageScrollData(const RoomScrolls& scrolls, RomWriteTransaction& tx) {
    if (scrolls.NoScrollData) return {ListSaveStatus::NothingToWrite, {}};
    const std::vector<uint8_t> bytes = ScrollBytesForSave(scrolls);
    // A room whose screen count came out as 0 has no bytes to stage.
    if (bytes.empty()) return {ListSaveStatus::NothingToWrite, {}};
    const int64_t start = scrolls.ScrollDataOffset;
    tx.AllowWithinBank(start, start + static_cast<int64_t>(bytes.size()));
    tx.Write(start, bytes);
    return {ListSaveStatus::Saved, {}};
}

int ScreenToBlockIndex(int screen, int roomWidthTiles) {
    if (roomWidthTiles <= 0 || screen < 0) return 0;
    const int tile = kTilesPerScreenSide * screen;
    // In a room 32 tiles wide, screen 3 gives tile 48: column 48 % 32 = 16, screen row 48 / 32 =
    // 1, so the index is 16 + 1 * 32 * 16 = 528.
    return tile % roomWidthTiles + (tile / roomWidthTiles) * roomWidthTiles * kTilesPerScreenSide;
}
