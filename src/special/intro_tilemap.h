#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/compression.h"
#include "core/rom_access.h"
#include "platform/planar_tile.h"
#include "special/special_space_guard.h"

// The white intro text: a 32 x 32 background tilemap drawn from a small 2bpp font. The map is
// the first 2,048 bytes of a compressed block; the rest of the block is other data, kept as
// loaded and written back unchanged.

inline constexpr int64_t kIntroFontPc = 0xAD089;
inline constexpr int kIntroFontTiles = 144;
inline constexpr int64_t kIntroFontColoursPc = 0x66409; // 4 colour words
inline constexpr int64_t kIntroTilemapPc = 0xB8D12;
inline constexpr int kIntroTilemapCells = 1024;
inline constexpr size_t kIntroTilemapBytes = 2 * kIntroTilemapCells;
// The brush a load starts with.
inline constexpr uint8_t kIntroStartTile = 0x2F;
// A menu pick's high byte (palette row 4).
inline constexpr uint8_t kIntroMenuAttr = 0x10;

using IntroTilemap = std::array<uint16_t, kIntroTilemapCells>;

struct IntroTilemapLoad {
    EditedBlock Block; // the whole decompressed block (zeros when the load failed)
    IntroTilemap Map{};
};
IntroTilemapLoad LoadIntroTilemap(const CompressionSession& session, int romBase);

struct IntroTilemapPlan {
    std::string Refusal; // non-empty: nothing can be written, and why
    PlannedWrite Write;  // the recompressed block at $B8D12
};
// The block with the map over its first 2,048 bytes, recompressed.
IntroTilemapPlan PlanIntroTilemapSave(const std::vector<uint8_t>& block, const IntroTilemap& map);

// The font's first 144 tiles and its four colours (library RGB; colour 0 drawn black).
struct IntroFont {
    bool Ok = false;
    std::string Failure;
    PixelMap Tiles;
    std::array<uint32_t, 4> Colours{};
};
IntroFont LoadIntroFont(const CompressionSession& session, const RomReader& rom);

// ---------------------------------------------------------------------------------------------
// The colouring of the green text: which characters of the text take which colour, and which
// token labels turn grey. Searches ignore case; a later span replaces an earlier one where they
// overlap. Positions count the characters of `text` (one per character of the text box).

enum class IntroTokenColour { Unknown, Scene, Yellow };

struct IntroColourSpan {
    int Start = 0;
    int Length = 0;
    IntroTokenColour Colour = IntroTokenColour::Scene;
    bool operator==(const IntroColourSpan&) const = default;
};

// The six labels that change: "<MOVIE1>".."<MOVIE4>", "<WAIT>", "<END>".
inline constexpr int kIntroChangingLabels = 6;

struct IntroHighlight {
    std::vector<IntroColourSpan> Spans; // in the order they are applied
    std::array<bool, kIntroChangingLabels> LabelGrey{};
};
IntroHighlight HighlightIntroTokens(std::string_view text);
