/*
 * Draws a small preview of ROM tiles in the colours of one palette line, and recolours it without
 * decoding again. DecodeSuitPreview fills a scratch grid of pixel values, enlarges it into a
 * second grid and finds the runs of known values in both; -1 marks a pixel no tile covers.
 * Recolour then writes colours run by run. The scratch picture may lag behind: its colours wait in
 * ScratchColoursDue until SettleScratch applies them, which must happen before the grid they
 * belong to is replaced. MarkSuitPreviewLine paints line marks over a finished picture.
 */
#include "graphics/suit_preview.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/planar_tile.h"
#include "platform/snes_colour.h"

namespace {

// Each entry is a tile address, its top left position and whether it is mirrored. Mirrored tiles
// start one column to the right because MirrorCell lands them one to the left: x 1 fills columns 0
// to 7. Order matters: mirroring leaves one stray column behind (column 8 for x 1), which the next
// tile in the row covers.
constexpr SuitPreviewTile kFirstSet[kSymmetricTiles] = {
    {0x0DEAE0, 1, 0, true},    {0x0DEAC0, 9, 0, true},    {0x0DEAC0, 16, 0, false},
    {0x0DEAE0, 24, 0, false},  {0x0F3AE0, 5, 8, false},   {0x0F3B00, 13, 8, false},
    {0x0DEBC0, 16, 8, false},  {0x0DEBE0, 24, 8, false},  {0x0DEA40, 0, 16, false},
    {0x0DEA60, 8, 16, false},  {0x0DEA80, 16, 16, false}, {0x0DEAA0, 24, 16, false},
    {0x0DEB40, 0, 24, false},  {0x0DEB60, 8, 24, false},  {0x0DEB80, 16, 24, false},
    {0x0DEBA0, 24, 24, false}, {0x0DEA00, 9, 32, true},   {0x0DEA00, 16, 32, false},
    {0x0DEB20, 1, 40, true},   {0x0DEB00, 9, 40, true},   {0x0DEB00, 16, 40, false},
    {0x0DEB20, 24, 40, false},
};

// Same grid as the first set, except that the second row is made of mirrored pairs too. It
// therefore fills columns 0 to 31 there, while the first set leaves columns 0 to 4 of that row
// without a value.
constexpr SuitPreviewTile kSecondSet[kSymmetricTiles] = {
    {0x0DEC60, 1, 0, true},    {0x0DEC40, 9, 0, true},    {0x0DEC40, 16, 0, false},
    {0x0DEC60, 24, 0, false},  {0x0DED60, 1, 8, true},    {0x0DED40, 9, 8, true},
    {0x0DED40, 16, 8, false},  {0x0DED60, 24, 8, false},  {0x0DEC80, 0, 16, false},
    {0x0DECA0, 8, 16, false},  {0x0DECC0, 16, 16, false}, {0x0DECE0, 24, 16, false},
    {0x0DED80, 0, 24, false},  {0x0DEDA0, 8, 24, false},  {0x0DEDC0, 16, 24, false},
    {0x0DEDE0, 24, 24, false}, {0x0DEC00, 9, 32, true},   {0x0DEC00, 16, 32, false},
    {0x0DED20, 1, 40, true},   {0x0DED00, 9, 40, true},   {0x0DED00, 16, 40, false},
    {0x0DED20, 24, 40, false},
};

// The second figure, then the 2x2 block.
constexpr SuitPreviewTile kOthers[kSecondFigureTiles + kBlockTiles] = {
    {0x0F3180, 32, 16, false}, {0x0F31A0, 40, 16, false}, {0x0F3240, 48, 16, false},
    {0x0F3260, 32, 24, false}, {0x0F3280, 40, 24, false}, {0x0F3220, 48, 24, false},
    {0x0F32A0, 32, 32, false}, {0x0F32C0, 40, 32, false}, {0x0F3300, 48, 32, false},
    {0x0EAA20, 37, 40, false}, {0x0EAA40, 45, 40, false}, {0x0EAA60, 37, 48, false},
    {0x0EAA80, 45, 48, false}, {0x0E0000, 40, 0, false},  {0x0E0020, 48, 0, false},
    {0x0E0060, 40, 8, false},  {0x0E0080, 48, 8, false},
};

struct Copy {
    int SrcX, SrcY, SrcW, SrcH;
    int DstX, DstY, DstW, DstH;
};
// The first and last copies enlarge four times; the middle one goes from 24 x 48 to 80 x 160,
// which is 3 1/3 times. The first starts at -16, so its leftmost 4 source columns fall outside the
// picture. Where targets overlap, the later copy wins.
constexpr Copy kCopies[] = {
    {0, 0, 32, 48, -16, 0, 128, 192},
    {32, 16, 24, 48, 104, 58, 80, 160},
    {40, 0, 16, 16, 112, 4, 64, 64},
};

// The 8x8 cell at (x, y) of the pixel values flipped left to right onto columns x - 1 .. x + 6.
void MirrorCell(std::vector<int8_t>& values, int x, int y) {
    const auto at = [](int cx, int cy) { return static_cast<size_t>(cy * kSuitPreviewScratchSide + cx); };
    const auto inside = [](int cx, int cy) {
        return cx >= 0 && cy >= 0 && cx < kSuitPreviewScratchSide && cy < kSuitPreviewScratchSide;
    };
    for (int row = 0; row < 8; ++row) {
        // The source and target columns overlap, so the row is read in full before anything is
        // written.
        int8_t cell[8];
        for (int c = 0; c < 8; ++c)
            cell[c] = inside(x + c, y + row) ? values[at(x + c, y + row)] : int8_t{-1};
        // For x = 9, column 9 goes to 15 and column 16 to 8. Column 16 itself keeps its old value.
        for (int c = 0; c < 8; ++c)
            if (inside(x + 6 - c, y + row) && cell[c] >= 0) values[at(x + 6 - c, y + row)] = cell[c];
    }
}

// Copies each pixel of the copy's target rectangle (cut to `width` x `height`) from its source
// pixel: copyPixel(target x, target y, source x, source y).
template <typename CopyPixel>
void ForEachEnlarged(const Copy& copy, int width, int height, CopyPixel copyPixel) {
    const int x0 = std::max(copy.DstX, 0);
    const int x1 = std::min(copy.DstX + copy.DstW, width);
    const int y0 = std::max(copy.DstY, 0);
    const int y1 = std::min(copy.DstY + copy.DstH, height);
    for (int y = y0; y < y1; ++y) {
        const int sourceY = copy.SrcY + (y - copy.DstY) * copy.SrcH / copy.DstH;
        // Offsets count from the uncut target edge, so cutting does not shift the image. In the
        // second copy, target column 114 is 10 in, and 10 * 24 / 80 = 3 gives source column 35.
        for (int x = x0; x < x1; ++x)
            copyPixel(x, y, copy.SrcX + (x - copy.DstX) * copy.SrcW / copy.DstW, sourceY);
    }
}

// Takes colours through the same mapping that DecodeSuitPreview uses for pixel values, so
// PreviewValues lines up with the enlarged picture.
void Enlarge(const Bitmap32& from, Bitmap32& to, const Copy& copy) {
    ForEachEnlarged(copy, to.Width(), to.Height(),
                    [&](int x, int y, int sx, int sy) { to.Row(y)[x] = from.Row(sy)[sx]; });
}

// The 16 colours of a line: pixel value 0 is black, the others take the line's swatches.
std::array<uint32_t, 16> LineColours(int line, const SwatchColour& swatch) {
    std::array<uint32_t, 16> colours{};
    for (int v = 0; v < 16; ++v) {
        const uint32_t windows =
            v == 0 || !swatch ? 0 : swatch(SwatchSet::PaletteEditor, line * 16 + v).value_or(0);
        colours[static_cast<size_t>(v)] = LibraryRgbFromWindowsColour(windows);
    }
    return colours;
}

// The runs of known values of each row of a picture `width` wide.
std::vector<SuitPreviewSpan> SpansOf(const std::vector<int8_t>& values, int width) {
    std::vector<SuitPreviewSpan> spans;
    const auto size = static_cast<int32_t>(values.size());
    for (int32_t rowStart = 0; rowStart < size; rowStart += width) {
        int32_t x = 0;
        while (x < width) {
            if (values[static_cast<size_t>(rowStart + x)] < 0) {
                ++x;
                continue;
            }
            // The first row has nothing above it; starting with false there also keeps the test
            // below from indexing before the grid.
            SuitPreviewSpan span{rowStart + x, 0, rowStart > 0};
            while (x < width && values[static_cast<size_t>(rowStart + x)] >= 0) {
                // An unknown pixel above is -1 and never equals a known value, so a matching run
                // always lies under pixels that are known too.
                span.SameAsRowAbove =
                    span.SameAsRowAbove && values[static_cast<size_t>(rowStart + x)] ==
                                               values[static_cast<size_t>(rowStart + x - width)];
                ++span.Length;
                ++x;
            }
            spans.push_back(span);
        }
    }
    return spans;
}

// Each pixel whose value is known takes its value's colour; a run whose row above holds the same
// values takes that row's colours, already set.
void Recolour(Bitmap32& picture, const std::vector<int8_t>& values, const std::vector<SuitPreviewSpan>& spans,
              const std::array<uint32_t, 16>& colours) {
    uint32_t* pixels = picture.Pixels().data();
    const int32_t width = picture.Width();
    // Runs must come in row order: a copied run needs the row above to have been coloured in this
    // same pass. They index the pixels directly, so the picture must have the width the runs were
    // made for.
    for (const SuitPreviewSpan& span : spans) {
        uint32_t* to = pixels + span.Start;
        if (span.SameAsRowAbove) {
            std::copy_n(to - width, span.Length, to);
            continue;
        }
        const int8_t* value = values.data() + span.Start;
        for (int32_t i = 0; i < span.Length; ++i)
            to[i] = colours[static_cast<size_t>(value[i] & 15)];
    }
}

// The scratch picture takes the colours a recolour left due.
void SettleScratch(SuitPreviewPictures& pictures) {
    if (!pictures.ScratchColoursDue) return;
    Recolour(pictures.Scratch, pictures.Values, pictures.Spans, *pictures.ScratchColoursDue);
    pictures.ScratchColoursDue.reset();
}

} // namespace

const SuitPreviewTile* SymmetricFigureTiles(bool firstSuit) {
    return firstSuit ? kFirstSet : kSecondSet;
}

void DecodeSuitPreview(const RomReader& rom, bool firstSuit, SuitPreviewPictures& pictures) {
    // The tiles decoded before keep the colours their last recolour gave them.
    SettleScratch(pictures);
    std::vector<int8_t>& values = pictures.Values;
    // Unset is -1 rather than 0, since 0 is a real pixel value that is drawn black.
    values.assign(static_cast<size_t>(kSuitPreviewScratchSide * kSuitPreviewScratchSide), int8_t{-1});
    const auto place = [&](const SuitPreviewTile& tile) {
        std::vector<uint8_t> bytes(static_cast<size_t>(TileByteCount(TileFormat::Planar4bpp)));
        // A byte the ROM reader cannot give counts as 0.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = rom.Byte(tile.Pc + static_cast<int64_t>(i)).value_or(0);
        const TilePixels pixels = DecodeTile(bytes, TileFormat::Planar4bpp);
        for (int i = 0; i < kTilePixelCount; ++i) {
            const int x = tile.X + (i & 7);
            const int y = tile.Y + i / 8;
            if (x < kSuitPreviewScratchSide && y < kSuitPreviewScratchSide)
                values[static_cast<size_t>(y * kSuitPreviewScratchSide + x)] =
                    static_cast<int8_t>(pixels[i] & 15);
        }
        if (tile.Mirrored) MirrorCell(values, tile.X, tile.Y);
    };
    const SuitPreviewTile* symmetric = SymmetricFigureTiles(firstSuit);
    for (int i = 0; i < kSymmetricTiles; ++i)
        place(symmetric[i]);
    for (const SuitPreviewTile& tile : kOthers)
        place(tile);
    std::vector<int8_t>& enlarged = pictures.PreviewValues;
    enlarged.assign(static_cast<size_t>(kSuitPreviewSide * kSuitPreviewSide), int8_t{-1});
    for (const Copy& copy : kCopies)
        ForEachEnlarged(copy, kSuitPreviewSide, kSuitPreviewSide, [&](int x, int y, int sx, int sy) {
            // Unknown values are copied as well, so a later copy can clear known ones where the
            // targets overlap.
            enlarged[static_cast<size_t>(y * kSuitPreviewSide + x)] =
                values[static_cast<size_t>(sy * kSuitPreviewScratchSide + sx)];
        });
    pictures.Spans = SpansOf(values, kSuitPreviewScratchSide);
    pictures.PreviewSpans = SpansOf(enlarged, kSuitPreviewSide);
    pictures.ValuesOfFirstSuit = firstSuit;
}

bool SuitPreviewDecoded(const SuitPreviewPictures& pictures, bool firstSuit) {
    return !pictures.Values.empty() && pictures.ValuesOfFirstSuit == firstSuit;
}

void RecolourShownSuitPreview(int line, const SwatchColour& swatch, SuitPreviewPictures& pictures,
                              Bitmap32& shown) {
    // The runs hold direct pixel positions for a picture of exactly this size; with another width
    // they would point at the wrong pixels.
    if (pictures.Values.empty() || shown.Width() != kSuitPreviewSide || shown.Height() != kSuitPreviewSide)
        return;
    const std::array<uint32_t, 16> colours = LineColours(line, swatch);
    Recolour(shown, pictures.PreviewValues, pictures.PreviewSpans, colours);
    // A newer recolour may replace colours still waiting, as each one sets every known pixel.
    pictures.ScratchColoursDue = colours;
}

void RecolourSuitPreview(int line, const SwatchColour& swatch, SuitPreviewPictures& pictures) {
    RecolourShownSuitPreview(line, swatch, pictures, pictures.Preview);
    SettleScratch(pictures);
}

const Bitmap32& SuitPreviewScratch(SuitPreviewPictures& pictures) {
    SettleScratch(pictures);
    return pictures.Scratch;
}

void DrawSuitPreview(const RomReader& rom, bool firstSuit, int line, const SwatchColour& swatch,
                     SuitPreviewPictures& pictures) {
    DecodeSuitPreview(rom, firstSuit, pictures);
    // No colours are waiting here, because the decode has just settled them.
    Recolour(pictures.Scratch, pictures.Values, pictures.Spans, LineColours(line, swatch));
    // Whole, from the scratch picture: the pixels no tile gives keep what an earlier figure left.
    for (const Copy& copy : kCopies)
        Enlarge(pictures.Scratch, pictures.Preview, copy);
}

void MarkSuitPreviewLine(std::optional<int> line, int lines, const Bitmap32& drawn, Bitmap32& shown) {
    // All 16 slots are repainted even when fewer lines exist, so marks left by a longer palette
    // disappear.
    constexpr int kMostLines = 16;
    const int right = std::min(kSuitPreviewMarkLeft + kSuitPreviewMarkWidth, shown.Width());
    const int bottom = std::min(kSuitPreviewMarkTop + kMostLines * kSuitPreviewMarkPitch, shown.Height());
    for (int y = kSuitPreviewMarkTop; y < bottom; ++y) {
        const int mark = (y - kSuitPreviewMarkTop) / kSuitPreviewMarkPitch;
        // Without a line no mark is drawn and the whole strip goes back to the drawn picture. The
        // gaps between marks are restored too.
        const bool onMark = line && mark < lines &&
                            (y - kSuitPreviewMarkTop) % kSuitPreviewMarkPitch < kSuitPreviewMarkHeight;
        for (int x = kSuitPreviewMarkLeft; x < right; ++x) {
            uint32_t& pixel = shown.Row(y)[x];
            if (onMark)
                pixel = mark == *line ? kSuitPreviewMarkLit : kSuitPreviewMarkUnlit;
            else
                pixel = drawn.Contains(x, y) ? drawn.Pixel(x, y) : pixel;
        }
    }
}
