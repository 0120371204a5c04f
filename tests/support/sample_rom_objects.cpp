/*
 * Places the enemy populations, PLM lists and graphics sets of the sample states and draws
 * pictures for their species and PLMs. AddSampleStateObjects makes entries from a seed, has the
 * list builders turn them into bytes, and PlaceInRange finds unclaimed space for the result.
 * Region and PLM entry size are read back from the image, so its region and flag bytes have to be
 * written before the lists.
 */
#include "support/sample_rom_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "core/byte_order.h"
#include "support/gif_writer.h"
#include "support/sample_rom_numbered_tiles.h"

namespace {

constexpr uint16_t kPalSpeciesOffset = 0x20;
// NTSC PLM ids from this one up lie 6 higher on PAL images.
constexpr uint16_t kPalPLMFirstMovedId = 0xD4E2;
constexpr uint16_t kPalPLMOffset = 6;
constexpr uint8_t kLongPLMFlag = 0x10;

// These are NTSC ids. On a PAL image each species moves up by $20, but of the PLMs only $EED7 lies
// at or above $D4E2, where it becomes $EEDD.
constexpr std::array<uint16_t, 4> kSampleSpecies = {0xCEBF, 0xD93F, 0xDCFF, 0xE2BF};
constexpr std::array<uint16_t, 4> kSamplePLMIds = {0xC842, 0xEED7, 0xC83E, 0xB63F};

constexpr int kScreenPixels = 256;
constexpr int kScreenTiles = 16;

// A bank other than $A2 gets the $A1 range.
PcRange EnemyRange(uint8_t bank) {
    return bank == 0xA2 ? kSampleEnemyListsA2 : kSampleEnemyListsA1;
}

constexpr uint32_t kSeeThrough = 0x00000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
// Body colours of the species and PLM pictures.
constexpr std::array<uint32_t, 6> kPictureColours = {0xFFC03030, 0xFF30A040, 0xFF3060D0,
                                                     0xFFD08020, 0xFF9040C0, 0xFF20A0A0};

std::string HexText(uint16_t id) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", id);
    return text;
}

// The "?" glyph, 6 x 9 pixels.
constexpr std::array<const char*, 9> kQuestionGlyph = {
    ".####.", "##..##", "....##", "...##.", "..##..", "..##..", "......", "..##..", "..##..",
};

} // namespace

// Writes eight words per enemy, then $FFFF and the clear count as a single byte: two enemies take
// 2 * 16 + 3 = 35 bytes. The order of the words is the record's layout and must not change.
std::vector<uint8_t> EnemyPopulationBytes(std::span<const EnemyPopulationEntry> romEntries,
                                          uint8_t clearRoomCount) {
    std::vector<uint8_t> bytes;
    for (const auto& e : romEntries) {
        for (uint16_t w : {e.Species, e.X, e.Y, e.Orientation, e.Special, e.Graphics, e.Speed, e.Speed2})
            AppendWord(bytes, w);
    }
    AppendWord(bytes, 0xFFFF);
    bytes.push_back(clearRoomCount);
    return bytes;
}

// Entries take 6 bytes, or 8 with the second parameter, and a zero word ends the list: two entries
// give 14 or 18 bytes. An entry with id 0 would look like that end.
std::vector<uint8_t> PLMListBytes(std::span<const PLMEntry> romEntries, bool longEntries) {
    std::vector<uint8_t> bytes;
    for (const auto& e : romEntries) {
        AppendWord(bytes, e.Id);
        bytes.push_back(e.X);
        bytes.push_back(e.Y);
        AppendWord(bytes, e.Parameter);
        if (longEntries) AppendWord(bytes, e.Parameter2);
    }
    AppendWord(bytes, 0x0000);
    return bytes;
}

// Takes the first fit, trying each byte offset until the whole run is unclaimed. Returns the PC
// offset, or -1 when nothing fits or Place turns the bytes down, which ends the search. Lack of
// room is recorded as a non-fatal test failure, so callers run on and have to check for -1.
int64_t PlaceInRange(SampleRom& rom, PcRange range, std::span<const uint8_t> bytes, std::string_view label) {
    const auto size = static_cast<int64_t>(bytes.size());
    for (int64_t start = range.start; start + size <= range.end; ++start) {
        if (rom.IsClaimed({start, start + size})) continue;
        return rom.Place(start, bytes, label) ? start : -1;
    }
    ADD_FAILURE() << "sample ROM: no room for " << label;
    return -1;
}

int64_t PlaceEnemyPopulation(SampleRom& rom, uint8_t bank, std::span<const EnemyPopulationEntry> romEntries,
                             uint8_t clearRoomCount, std::string_view label, int64_t extra) {
    auto bytes = EnemyPopulationBytes(romEntries, clearRoomCount);
    // The $FF growth room is placed as part of the list, so the search must find space for both
    // together. `extra` must not be negative, or the resize would cut off the list's end.
    bytes.resize(bytes.size() + static_cast<size_t>(extra), 0xFF);
    return PlaceInRange(rom, EnemyRange(bank), bytes, label);
}

int64_t PlacePLMList(SampleRom& rom, std::span<const PLMEntry> romEntries, std::string_view label,
                     int64_t extra) {
    // Entry size follows a bit of the image's flag byte; changing that bit after lists are placed
    // would leave them in the wrong size.
    auto bytes = PLMListBytes(romEntries, SampleRomHasLongPLMEntries(rom));
    bytes.resize(bytes.size() + static_cast<size_t>(extra), 0xFF);
    return PlaceInRange(rom, kSamplePLMLists, bytes, label);
}

bool SampleRomIsPal(const SampleRom& rom) {
    return rom.Byte(kRegionBytePc) == kRegionPal;
}

bool SampleRomHasLongPLMEntries(const SampleRom& rom) {
    return (rom.Byte(kFlagBytePc) & kLongPLMFlag) != 0;
}

// Takes the region, flag and variant bytes from the image in memory. `romPath` is only stored; no
// file is opened here.
RomProfile ProfileOfWrittenRom(const SampleRom& rom, const std::filesystem::path& romPath) {
    RomProfile profile;
    profile.RomPath = romPath.string();
    profile.RomBase = rom.RomBase();
    profile.IsPal = SampleRomIsPal(rom);
    profile.RomFlagBits = rom.Byte(kFlagBytePc);
    profile.RomVariantByte = rom.Byte(kVariantBytePc);
    return profile;
}

SampleStateObjects AddSampleStateObjects(SampleRom& rom, uint8_t enemyBank, int widthScreens,
                                         int heightScreens, int enemies, int plms, int seed) {
    const bool pal = SampleRomIsPal(rom);
    const int screens = std::max(1, widthScreens * heightScreens);
    SampleStateObjects placed;

    std::vector<EnemyPopulationEntry> population;
    for (int i = 0; i < enemies; ++i) {
        // Objects go to the screens in turn, counted row by row starting from `seed`, which must
        // not be negative. With 3 x 2 screens, seed 4 and i = 1, the screen is 5, column 2 of row
        // 1: the enemy lands at pixel (592, 352) and the PLM at block (36, 28).
        const int screen = (i + seed) % screens;
        EnemyPopulationEntry e;
        e.Species = kSampleSpecies[static_cast<size_t>(i + seed) % kSampleSpecies.size()];
        if (pal) e.Species = static_cast<uint16_t>(e.Species + kPalSpeciesOffset);
        // The 16-pixel step keeps enemies that share a screen apart. From i = 12 on, X runs past
        // the right edge of the chosen screen.
        e.X = static_cast<uint16_t>((screen % std::max(1, widthScreens)) * kScreenPixels + 64 + 16 * i);
        e.Y = static_cast<uint16_t>((screen / std::max(1, widthScreens)) * kScreenPixels + 96);
        e.Orientation = 0x0003;
        e.Special = 0x2000;
        e.Speed = static_cast<uint16_t>(i);
        population.push_back(e);
        // Collects the ids after the PAL shift, each once and in order of first use, so they match
        // what the population holds.
        if (std::find(placed.species.begin(), placed.species.end(), e.Species) == placed.species.end())
            placed.species.push_back(e.Species);
    }
    const std::string suffix = " " + std::to_string(seed);
    placed.enemyListPc = PlaceEnemyPopulation(rom, enemyBank, population, static_cast<uint8_t>(enemies),
                                              "enemy population" + suffix, kSampleEnemyListRoom);
    // The pointer is set only after a successful placement; otherwise it keeps its default and the
    // list offset is -1.
    if (placed.enemyListPc >= 0) placed.enemyPointer = rom.PcToSnes(placed.enemyListPc).Address();

    std::vector<PLMEntry> list;
    for (int i = 0; i < plms; ++i) {
        const int screen = (i + seed) % screens;
        PLMEntry e;
        e.Id = kSamplePLMIds[static_cast<size_t>(i + seed) % kSamplePLMIds.size()];
        if (pal && e.Id >= kPalPLMFirstMovedId) e.Id = static_cast<uint16_t>(e.Id + kPalPLMOffset);
        // PLM positions count 16-pixel blocks, not pixels. The two-block step leaves the chosen
        // screen from i = 7 on.
        e.X = static_cast<uint8_t>((screen % std::max(1, widthScreens)) * kScreenTiles + 2 + 2 * i);
        e.Y = static_cast<uint8_t>((screen / std::max(1, widthScreens)) * kScreenTiles + 12);
        e.Parameter = static_cast<uint16_t>(0x8000 + i);
        // Reaches the image only when its entries are the 8-byte kind.
        e.Parameter2 = static_cast<uint16_t>(0x0100 + i);
        list.push_back(e);
    }
    placed.plmListPc = PlacePLMList(rom, list, "PLM list" + suffix, kSamplePLMListRoom);
    if (placed.plmListPc >= 0) placed.plmPointer = rom.PcToSnes(placed.plmListPc).Address();
    return placed;
}

// The list is still placed, with its end word, a clear count of 0 and growth room, so the state
// gets a real pointer to a list without enemies. The PLM fields keep their defaults.
SampleStateObjects AddSampleEmptyPopulation(SampleRom& rom, uint8_t enemyBank) {
    SampleStateObjects placed;
    placed.enemyListPc =
        PlaceEnemyPopulation(rom, enemyBank, {}, 0, "empty enemy population", kSampleEnemyListRoom);
    if (placed.enemyListPc >= 0) placed.enemyPointer = rom.PcToSnes(placed.enemyListPc).Address();
    return placed;
}

// Writes pairs of species id and palette number, counting palettes from 1 in the order given, then
// $FFFF: two species need 10 bytes before padding. Returns the 16-bit address, or 0 if the set
// could not be placed.
uint16_t PlaceSampleStateGfxSet(SampleRom& rom, std::span<const uint16_t> species, std::string_view label) {
    std::vector<uint8_t> bytes;
    uint16_t palette = 1;
    for (uint16_t id : species) {
        AppendWord(bytes, id);
        AppendWord(bytes, palette++);
    }
    AppendWord(bytes, 0xFFFF);
    // Pads to kSampleGfxSetRoom four-byte pairs and the end word; the max keeps a longer set from
    // being cut.
    bytes.resize(std::max<size_t>(bytes.size(), 4 * kSampleGfxSetRoom + 2), 0xFF);
    const int64_t pc = PlaceInRange(rom, kSampleStateGfxSets, bytes, label);
    return pc < 0 ? 0 : rom.PcToSnes(pc).Address();
}

// Gives the NTSC ids even for a PAL image. The span refers to static data, so it stays valid.
std::span<const uint16_t> SampleStateSpecies() {
    return kSampleSpecies;
}

std::span<const uint16_t> SampleStatePLMIds() {
    return kSamplePLMIds;
}

void AddSampleObjects(SampleRom& rom) {
    const std::array<uint8_t, 3> scaled = {kCompareImmediate, 0x00, 0x00};
    const std::array<uint8_t, 3> compare = {kCompareImmediate, 0x00, 0x00};
    const std::array<uint8_t, 3> load = {kLoadImmediate, 0x00, 0x00};
    rom.Place(kSpeciesScaledComparePc, scaled, "species code: scaled compare");
    rom.Place(kSpeciesComparePc, compare, "species code: compare");
    rom.Place(kSpeciesLoadPc, load, "species code: load");

    const auto addPicture = [&rom](const std::string& path, const Bitmap32& picture) {
        std::string error;
        const auto gif = EncodeGif(picture, &error);
        // A picture that can't be encoded is recorded as a test failure and left out, while the
        // others are still added.
        if (!gif) {
            ADD_FAILURE() << "sample ROM: " << path << ": " << error;
            return;
        }
        rom.Files().Set(path, std::string(gif->begin(), gif->end()));
    };
    addPicture("Enemies/unknown.gif", DrawUnknownMarkerPicture(kUnknownEnemyFrame));
    addPicture("PLM/unknown.gif", DrawUnknownMarkerPicture(kUnknownPLMFrame));
    // File names use the unshifted NTSC ids, whatever the image's region.
    for (size_t i = 0; i < kSampleSpecies.size(); ++i)
        addPicture("Enemies/" + HexText(kSampleSpecies[i]) + ".gif",
                   DrawSampleEnemyPicture(kSampleSpecies[i], kPictureColours[i % kPictureColours.size()]));
    for (size_t i = 0; i < kSamplePLMIds.size(); ++i)
        addPicture("PLM/" + HexText(kSamplePLMIds[i]) + ".gif",
                   DrawSamplePLMPicture(kSamplePLMIds[i], kPictureColours[(i + 2) % kPictureColours.size()]));
    rom.Files().AddLine("PLM/plm_offset.txt", "C842 01 02");
}

Bitmap32 DrawSampleEnemyPicture(uint16_t id, uint32_t colour) {
    constexpr int kSide = 16;
    Bitmap32 picture(kSide, kSide, kSeeThrough);
    // A body of rows 1-15 whose corners are cut round.
    for (int y = 1; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Doubled coordinates keep the centre (7.5, 8) in whole numbers, which makes 17 a
            // radius of 8.5 pixels. On row 1, dy is -14 and only columns 3-12 pass.
            const int dx = 2 * x - (kSide - 1);
            const int dy = 2 * y - kSide;
            if (dx * dx + dy * dy <= 17 * 17) picture.SetPixel(x, y, colour);
        }
    for (int eye : {4, 10}) {
        for (int y = 3; y < 6; ++y)
            for (int x = eye; x < eye + 2; ++x)
                picture.SetPixel(x, y, kWhite);
        picture.SetPixel(eye + 1, 4, kBlack);
    }
    DrawHexText(picture, 0, 9, HexText(id), kWhite);
    return picture;
}

Bitmap32 DrawSamplePLMPicture(uint16_t id, uint32_t colour) {
    constexpr int kSide = 16;
    Bitmap32 picture(kSide, kSide, kBlack);
    for (int y = 1; y < kSide - 1; ++y)
        for (int x = 1; x < kSide - 1; ++x)
            picture.SetPixel(x, y, colour);
    const std::string text = HexText(id);
    // The id is split over two lines because four digits need 15 columns and the one-pixel frame
    // leaves 14.
    DrawHexText(picture, 4, 2, text.substr(0, 2), kWhite);
    DrawHexText(picture, 4, 9, text.substr(2, 2), kWhite);
    return picture;
}

Bitmap32 DrawUnknownMarkerPicture(uint32_t frameColour) {
    constexpr int kSide = 16;
    constexpr uint32_t kInside = 0xFF181818;
    constexpr uint32_t kGlyph = 0xFFFFFFFF;
    Bitmap32 picture(kSide, kSide, frameColour);
    for (int y = 1; y < kSide - 1; ++y)
        for (int x = 1; x < kSide - 1; ++x)
            picture.SetPixel(x, y, kInside);
    // From here the 6 x 9 glyph covers columns 5-10 and rows 4-12, clear of the frame.
    constexpr int kGlyphLeft = 5;
    constexpr int kGlyphTop = 4;
    for (size_t row = 0; row < kQuestionGlyph.size(); ++row) {
        const std::string_view line = kQuestionGlyph[row];
        for (size_t column = 0; column < line.size(); ++column) {
            if (line[column] == '#')
                picture.SetPixel(kGlyphLeft + static_cast<int>(column), kGlyphTop + static_cast<int>(row),
                                 kGlyph);
        }
    }
    return picture;
}
