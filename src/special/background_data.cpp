/*
 * Turns a background source into editable words and back into bytes. ResolveBGList finds the
 * source of a room state's list as a bank:address, while ReadBackground takes a ROM offset, so the
 * address must be converted in between. The BGLoad it fills carries what PlanBackgroundSave needs
 * later: the words to edit, the whole decompressed block and the old compressed length. Nothing
 * here writes to the ROM; a plan only holds the bytes and the place for them. The remaining
 * functions are the address and tile arithmetic that the sheet drawing relies on.
 */
#include "special/background_data.h"

#include "core/hex_address.h"
#include "platform/codec.h"

namespace {

constexpr int64_t kBGListBank = 0x8F;

// The index is the type number, so the order matters. Source and Pc name the same place and must
// change together: $8EDC00 is 0x0E * 0x8000 + 0x5C00 = 0x075C00. The four intro scenes share one
// compressed block, 2048 bytes apart, so saving one scene rewrites the block that holds the other
// three.
const std::array<BGTypeInfo, kFixedBGTypes> kTypes = {{
    {"Main Menu Orvane BG", 0x8EDC00, 0x075C00, false, 0, BGSheet::Menu4bpp, 22},
    {"Orvane Hexagon Map", 0x81B71A, 0x00B71A, false, 0, BGSheet::Menu4bpp, 22},
    {"Orvane Hexagon BG", 0x81BF1A, 0x00BF1A, false, 0, BGSheet::Hexagon2bpp, 0},
    {"Map Screen BG", 0xB6E000, 0x1B6000, false, 0, BGSheet::Map4bpp, 24},
    {"Status Screen BG", 0xB6E800, 0x1B6800, false, 0, BGSheet::Map4bpp, 24},
    {"Tavra Intro BG ", 0x9788CC, 0x0B88CC, true, 0, BGSheet::Intro4bpp, 40},
    {"Intro Scene 1 BG", 0x96FF14, 0x0B7F14, true, 0, BGSheet::Intro4bpp, 40},
    {"Intro Scene 2 BG", 0x96FF14, 0x0B7F14, true, 2048, BGSheet::Intro4bpp, 40},
    {"Intro Scene 3 BG", 0x96FF14, 0x0B7F14, true, 4096, BGSheet::Intro4bpp, 40},
    {"Intro Scene 4 BG", 0x96FF14, 0x0B7F14, true, 6144, BGSheet::Intro4bpp, 40},
}};

BGLoad Failed(BGLoad load, std::string problem) {
    load.Failed = true;
    load.Problem = std::move(problem);
    return load;
}

} // namespace

const BGTypeInfo& FixedBGType(int type) {
    // at() throws for a type outside the table; kRoomstateBGType (-1) becomes a huge index and
    // throws too.
    return kTypes.at(static_cast<size_t>(type));
}

// The first command that names a source ends the walk, so later commands in the list are not
// looked at. For the words $000A, $0004 the walk steps over the first and reads the block's
// address from the bytes after the second.
BGListResult ResolveBGList(const RomReader& rom, uint16_t pointer) {
    BGListResult result;
    int64_t pc = rom.SnesToPc(pointer, static_cast<uint8_t>(kBGListBank));
    // Every passed-over command is 2 bytes, so a list of them ends inside its bank.
    for (int step = 0; step < 0x4000; ++step, pc += 2) {
        const std::optional<uint16_t> word = rom.Word(pc);
        if (!word) {
            result.Outcome = BGListOutcome::OutsideImage;
            return result;
        }
        switch (*word) {
        case 0x0000:
            result.Outcome = BGListOutcome::NoPointer;
            return result;
        case 0x0002:
        case 0x0008:
        case 0x0004: {
            const std::optional<uint32_t> source = rom.Long(pc + 2);
            if (!source) {
                result.Outcome = BGListOutcome::OutsideImage;
                return result;
            }
            result.Outcome = BGListOutcome::Found;
            result.Source = *source;
            result.Compressed = *word == 0x0004;
            return result;
        }
        case 0x0006:
        case 0x000A:
        case 0x000C:
            continue;
        case 0x000E:
            result.Outcome = BGListOutcome::Found;
            // The sky command has no address read after it; the source is the fixed sky tilemap
            // and Compressed stays false.
            result.Source = kSkyLong;
            result.Sky = true;
            return result;
        default:
            result.Outcome = BGListOutcome::Invalid;
            return result;
        }
    }
    // Reached when 0x4000 words, 0x8000 bytes in total, were passed over without a source or an
    // end word.
    result.Outcome = BGListOutcome::Invalid;
    return result;
}

BGLoad ReadBackground(const RomReader& rom, int64_t pc, bool compressed, int sceneOffset) {
    BGLoad load;
    load.SourcePc = pc;
    load.Compressed = compressed;
    // A raw source is read from pc itself, so its offset is stored as 0.
    load.SceneOffset = compressed ? sceneOffset : 0;
    std::vector<uint8_t> shown;
    if (compressed) {
        const std::span<const uint8_t> image = rom.Image();
        if (pc < 0 || pc >= static_cast<int64_t>(image.size()))
            return Failed(std::move(load), "Block $" + HexPad(pc, 6) + " lies outside the ROM");
        std::vector<uint8_t> block(kCodecMaxSize);
        const DecompressResult result =
            DecompressBlock(image, static_cast<size_t>(pc), block.data(), block.size());
        if (result.size == 0) return Failed(std::move(load), "Block $" + HexPad(pc, 6) + " is corrupt");
        block.resize(std::min<size_t>(result.size, kCodecMaxSize));
        // The whole window must fit, or the copy below would run past the block: scene 4 needs
        // 6144 + 2048 = 8192 bytes.
        if (static_cast<int64_t>(block.size()) < sceneOffset + kBGShownBytes)
            return Failed(std::move(load), "Block $" + HexPad(pc, 6) + " is too short");
        load.OldBlockSize = static_cast<int64_t>(result.end) - pc;
        shown.assign(block.begin() + sceneOffset, block.begin() + sceneOffset + kBGShownBytes);
        // Kept whole because a save must recompress the bytes outside the shown window too. The
        // move comes last, after the window was copied out.
        load.Block = std::move(block);
    } else {
        const std::optional<std::vector<uint8_t>> bytes = rom.Bytes(pc, kBGShownBytes);
        if (!bytes) return Failed(std::move(load), "Tilemap $" + HexPad(pc, 6) + " lies outside the ROM");
        shown = *bytes;
    }
    // Words are stored low byte first: the bytes $34 $12 become $1234.
    for (int i = 0; i < kBGShownWords; ++i)
        load.Words[static_cast<size_t>(i)] = static_cast<uint16_t>(
            shown[static_cast<size_t>(2 * i)] | shown[static_cast<size_t>(2 * i + 1)] << 8);
    return load;
}

// Reverses ReadBackground. A failed load gives a plan with its Problem and Ok false, so Ok must be
// checked before Bytes or Pc is used.
BGSavePlan PlanBackgroundSave(const BGLoad& load) {
    BGSavePlan plan;
    if (load.Failed) {
        plan.Problem = load.Problem;
        return plan;
    }
    std::vector<uint8_t> shown(kBGShownBytes);
    for (int i = 0; i < kBGShownWords; ++i) {
        shown[static_cast<size_t>(2 * i)] = static_cast<uint8_t>(load.Words[static_cast<size_t>(i)]);
        shown[static_cast<size_t>(2 * i + 1)] = static_cast<uint8_t>(load.Words[static_cast<size_t>(i)] >> 8);
    }
    plan.Pc = load.SourcePc;
    if (!load.Compressed) {
        plan.Bytes = std::move(shown);
        plan.OldSize = kBGShownBytes;
        plan.Ok = true;
        return plan;
    }
    std::vector<uint8_t> block = load.Block;
    // Stays within the block as long as Block and SceneOffset are as ReadBackground left them,
    // since it checked that offset + 2048 fits.
    std::copy(shown.begin(), shown.end(), block.begin() + load.SceneOffset);
    plan.Bytes = CompressBlock(block);
    plan.OldSize = load.OldBlockSize;
    // An empty result counts as a failed compression; Pc and OldSize are already set by then, but
    // Ok stays false.
    if (plan.Bytes.empty()) {
        plan.Problem = "The block could not be compressed";
        return plan;
    }
    plan.Ok = true;
    return plan;
}

int64_t BGSkyPartPc(int part) {
    return kSkyPc + static_cast<int64_t>(part) * kSkyPartBytes;
}

// A 4bpp row is 16 colours of 2 bytes, a 2bpp row 4 colours, hence steps of 32 and 8. The hexagon
// sheet starts at the menu's palette, so its rows 0-3 are the 16 colours of menu row 0. The room
// state sheet has no fixed palette and gives -1.
int64_t BGPaletteRowPc(BGSheet sheet, int row, bool variantLayout) {
    switch (sheet) {
    case BGSheet::Menu4bpp:
        return 0x076400 + 32 * row;
    case BGSheet::Hexagon2bpp:
        return 0x076400 + 8 * row;
    case BGSheet::Map4bpp:
        return (variantLayout ? 0x1B7E00 : 0x1B7000) + 32 * row;
    case BGSheet::Intro4bpp:
        return 0x0663E9 + 32 * row;
    case BGSheet::Roomstate:
        break;
    }
    return -1;
}

uint16_t PaintedBGCell(uint8_t tile, uint8_t attr, bool priority) {
    // The brush's own bit 5 is dropped first, so the box alone decides it: attr $FF without
    // priority gives $DF.
    const uint8_t high = static_cast<uint8_t>((attr & 0xDF) | (priority ? 0x20 : 0));
    return static_cast<uint16_t>(tile | high << 8);
}

bool RoomstateSheetHasCre(uint8_t tileset) {
    return tileset != 0x1A;
}

int RoomstateSheetRows(uint8_t tileset) {
    return RoomstateSheetHasCre(tileset) ? 60 : 64;
}

// Skips the four omitted rows: position 576 is tile 640, and the last position, 959, is tile 1023.
int RoomstateSheetTile(int position, uint8_t tileset) {
    if (!RoomstateSheetHasCre(tileset) || position <= 575) return position;
    return position + 64;
}

// Inverse of RoomstateSheetTile for tiles the sheet holds: tile 640 gives 640 / 16 - 4 = row 36.
int RoomstateSheetRowOfTile(int tile, uint8_t tileset) {
    if (!RoomstateSheetHasCre(tileset) || tile < 640) return tile / 16;
    return tile / 16 - 4;
}
