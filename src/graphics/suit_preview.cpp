#include "graphics/suit_preview.h"

#include <algorithm>
#include <string>

namespace {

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
constexpr Copy kCopies[] = {
    {0, 0, 32, 48, -16, 0, 128, 192},
    {32, 16, 24, 48, 104, 58, 80, 160},
    {40, 0, 16, 16, 112, 4, 64, 64},
};

// The 8x8 cell at (x, y) flipped left to right onto columns x - 1 .. x + 6.
void MirrorCell(Bitmap32& picture, int x, int y) {
    for (int row = 0; row < 8; ++row) {
        uint32_t cell[8];
        for (int c = 0; c < 8; ++c)
            cell[c] = picture.Pixel(x + c, y + row);
        for (int c = 0; c < 8; ++c)
            picture.SetPixel(x + 6 - c, y + row, cell[c]);
    }
}

void Enlarge(const Bitmap32& from, Bitmap32& to, const Copy& copy) {
    const int x0 = std::max(copy.DstX, 0);
    const int x1 = std::min(copy.DstX + copy.DstW, to.Width());
    const int y0 = std::max(copy.DstY, 0);
    const int y1 = std::min(copy.DstY + copy.DstH, to.Height());
    for (int y = y0; y < y1; ++y) {
        const uint32_t* source = from.Row(copy.SrcY + (y - copy.DstY) * copy.SrcH / copy.DstH);
        uint32_t* target = to.Row(y);
        for (int x = x0; x < x1; ++x)
            target[x] = source[copy.SrcX + (x - copy.DstX) * copy.SrcW / copy.DstW];
    }
}

} // namespace

const SuitPreviewTile* SymmetricFigureTiles(bool firstSuit) {
    return firstSuit ? kFirstSet : kSecondSet;
}

void DrawSuitPreview(const RomReader& rom, bool firstSuit, int line, const SwatchColour& swatch,
                     SuitPreviewPictures& pictures) {
    TilePainterSources sources;
    sources.Rom = &rom;
    sources.RomPath = kRomPathToken;
    sources.Swatch = swatch;
    sources.PaletteEditorLine = line;
    ColourState state;
    const auto draw = [&](const SuitPreviewTile& tile) {
        std::string path = kRomPathToken;
        DrawTile4bpp(static_cast<int32_t>(tile.Pc), pictures.Scratch, static_cast<int16_t>(tile.X),
                     static_cast<int16_t>(tile.Y), path, -3, 0, sources, state);
        if (tile.Mirrored) MirrorCell(pictures.Scratch, tile.X, tile.Y);
    };
    const SuitPreviewTile* symmetric = SymmetricFigureTiles(firstSuit);
    for (int i = 0; i < kSymmetricTiles; ++i)
        draw(symmetric[i]);
    for (const SuitPreviewTile& tile : kOthers)
        draw(tile);
    for (const Copy& copy : kCopies)
        Enlarge(pictures.Scratch, pictures.Preview, copy);
}
