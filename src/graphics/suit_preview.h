#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/rom_access.h"
#include "platform/bitmap32.h"
#include "render/tile_painters.h"

// The palette editor's suit preview: 39 of the game's sprite tiles (a symmetric figure of 22
// tiles, one set for the first suit and one for the other two, a second figure of 13 and a 2x2
// block) drawn with palette source -3 on a 64 x 64 scratch picture, then enlarged into the
// 192 x 192 preview by plain pixel repetition. Neither picture is cleared between redraws.

inline constexpr int kSuitPreviewScratchSide = 64;
inline constexpr int kSuitPreviewSide = 192;

// A run of pixels of one row that tiles give, all of them (a picture's pixels counted row after
// row); SameAsRowAbove: the row above holds the same values there, so its colours are copied.
struct SuitPreviewSpan {
    int32_t Start = 0;
    int32_t Length = 0;
    bool SameAsRowAbove = false;
};

struct SuitPreviewPictures {
    Bitmap32 Scratch{kSuitPreviewScratchSide, kSuitPreviewScratchSide};
    Bitmap32 Preview{kSuitPreviewSide, kSuitPreviewSide};
    // The tiles as last decoded: the pixel value (0-15) each scratch pixel takes, -1 where no
    // tile lies; and each preview pixel's, -1 where no enlargement of a tile's pixel lies. Empty
    // until the first decode.
    std::vector<int8_t> Values;
    std::vector<int8_t> PreviewValues;
    // The runs of tile pixels of each, made with them.
    std::vector<SuitPreviewSpan> Spans;
    std::vector<SuitPreviewSpan> PreviewSpans;
    bool ValuesOfFirstSuit = false;
    // The colours the scratch picture's tiles take before it is next read or drawn over (see
    // RecolourShownSuitPreview).
    std::optional<std::array<uint32_t, 16>> ScratchColoursDue;
};

// firstSuit: the first suit's tiles for the symmetric figure. The swatches come from
// `swatch` (SwatchSet::PaletteEditor), line `line`. Decodes the tiles, then recolours.
void DrawSuitPreview(const RomReader& rom, bool firstSuit, int line, const SwatchColour& swatch,
                     SuitPreviewPictures& pictures);
// The tiles' pixel values read from the ROM and placed (mirrored cells included) into Values,
// and enlarged into PreviewValues.
void DecodeSuitPreview(const RomReader& rom, bool firstSuit, SuitPreviewPictures& pictures);
// True when Values holds the tiles of that suit's figure.
bool SuitPreviewDecoded(const SuitPreviewPictures& pictures, bool firstSuit);
// The decoded tiles' pixels of both pictures coloured with line `line` of the swatches: after a
// DrawSuitPreview of the same figure, what DrawSuitPreview of this line draws, without reading,
// decoding or enlarging a tile (the pixels no tile gives stay as they are). For a palette that
// moves.
void RecolourSuitPreview(int line, const SwatchColour& swatch, SuitPreviewPictures& pictures);
// The same for a preview shown elsewhere: `shown` holds the preview as the last draw left it (or
// as this recoloured it), and only its tiles' pixels are coloured, in place. The scratch picture,
// which nobody sees, takes the line's colours when it is next read (SuitPreviewScratch) or drawn
// over: a step of a moving palette colours the picture on screen alone.
void RecolourShownSuitPreview(int line, const SwatchColour& swatch, SuitPreviewPictures& pictures,
                              Bitmap32& shown);
// While a palette moves, the preview itself shows which line colours it: a column of marks down
// its right edge, where no tile is ever drawn, one a line, the line shown lit. MarkSuitPreviewLine
// draws them for line `line` of `lines` in `shown`; with no line, it puts back what the drawn
// preview (`drawn`) holds there.
inline constexpr int kSuitPreviewMarkLeft = 185;
inline constexpr int kSuitPreviewMarkWidth = 6;
inline constexpr int kSuitPreviewMarkTop = 2;
inline constexpr int kSuitPreviewMarkHeight = 2;
inline constexpr int kSuitPreviewMarkPitch = 3;
inline constexpr uint32_t kSuitPreviewMarkLit = 0xFFFFFFFF;
inline constexpr uint32_t kSuitPreviewMarkUnlit = 0xFF505050;
void MarkSuitPreviewLine(std::optional<int> line, int lines, const Bitmap32& drawn, Bitmap32& shown);

// The scratch picture as the last draw or recolour leaves it.
const Bitmap32& SuitPreviewScratch(SuitPreviewPictures& pictures);

// The PC offsets of the tiles, for the sample image and the tests.
struct SuitPreviewTile {
    int64_t Pc;
    int X;
    int Y;
    bool Mirrored;
};
inline constexpr int kSymmetricTiles = 22;
inline constexpr int kSecondFigureTiles = 13;
inline constexpr int kBlockTiles = 4;
const SuitPreviewTile* SymmetricFigureTiles(bool firstSuit); // 22
