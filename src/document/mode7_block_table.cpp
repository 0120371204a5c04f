/*
 * Keeps and draws a table of 2 x 2 tile blocks. ChooseMode7Block turns a mouse point into
 * ChosenOffset, and the drop, pick, caption and preview functions then work on the four bytes that
 * start there. The quarters keep one order throughout: top left, top right, bottom left, bottom
 * right (2 x row + column). The editing functions do not draw and the drawing functions do not
 * change the table, so a caller has to redraw after an edit. A file holds the table bytes alone,
 * not which block is chosen.
 */
#include "document/mode7_block_table.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/hex_address.h"
#include "platform/draw.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr int kTableCell = 16; // a block's cell in the table
constexpr int kTableQuarter = 8;
constexpr int kBlocksPerTableRow = 16;

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

[[nodiscard]] WriteStatus Failure(std::string message) {
    return WriteStatus{false, std::move(message)};
}

} // namespace

void ResetMode7BlockTable(Mode7BlockTable& table) {
    table.Bytes.fill(kMode7EmptyTile);
    table.ChosenOffset = 0;
}

// The divisions round down to a cell and the products give its corner back: (40, 20) is column 2,
// row 1, so the square starts at (32, 16) and the tile is 18.
Mode7SheetHover Mode7SheetHoverAt(int x, int y) {
    x = std::clamp(x, 0, kMode7PictureSide - 1);
    y = std::clamp(y, 0, kMode7PictureSide - 1);
    const int column = x / kMode7SheetCell;
    const int row = y / kMode7SheetCell;
    return {column * kMode7SheetCell, row * kMode7SheetCell, row * 16 + column};
}

Mode7TableChoice ChooseMode7Block(Mode7BlockTable& table, int button, int x, int y) {
    // Clamping keeps the block within 0-127 and so ChosenOffset at 508 or less; the functions that
    // index Bytes at ChosenOffset + 0 to 3 rely on that and do not check again.
    x = std::clamp(x, 0, kMode7TableWidth - 1);
    y = std::clamp(y, 0, kMode7TableHeight - 1);
    Mode7TableChoice choice;
    choice.FrameLeft = x / kTableCell * kTableCell;
    choice.FrameTop = y / kTableCell * kTableCell;
    if (button == 1 || button == 2) {
        // The frame corner is already a multiple of the cell. A press at (37, 20) gives the frame
        // (32, 16), block 1 x 16 + 2 = 18 and offset 72.
        const int block = (choice.FrameTop / kTableCell) * kBlocksPerTableRow + choice.FrameLeft / kTableCell;
        table.ChosenOffset = 4 * block;
        choice.ChosenBlock = block;
    }
    return choice;
}

std::optional<int> DropOnMode7Preview(Mode7BlockTable& table, int hoverIndex, int x, int y) {
    if (hoverIndex < 0 || hoverIndex >= kMode7Tiles) return std::nullopt;
    // A point outside the preview counts for the nearest quarter: x = 100 divides to 2 and is held
    // at 1. A drop at (60, 10) is quarter 1, which for block 18 is byte 73.
    const int column = std::clamp(x / kMode7PreviewQuarter, 0, 1);
    const int row = std::clamp(y / kMode7PreviewQuarter, 0, 1);
    const int quarter = 2 * row + column;
    table.Bytes[static_cast<size_t>(table.ChosenOffset + quarter)] = static_cast<uint8_t>(hoverIndex);
    return quarter;
}

bool PickMode7Block(Mode7BlockTable& table, std::span<const uint8_t> mode7Map, int blockIndex) {
    if (blockIndex < 0 || blockIndex >= kMode7MapBlocks) return false;
    // Checked before the first write, so a map that is too short also leaves the chosen block as
    // it was.
    if (mode7Map.size() < static_cast<size_t>(kMode7MapSide) * kMode7MapSide) return false;
    int x0 = 0;
    int y0 = 0;
    // Sets x0 and y0, used below as the map column and row of the block's top left tile; the loop
    // then reads two tiles from each of two neighbouring map rows.
    Figure_RoomTileXY(x0, y0, blockIndex, 2, kMode7MapSide);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            table.Bytes[static_cast<size_t>(table.ChosenOffset + 2 * r + c)] =
                mode7Map[static_cast<size_t>(y0 + r) * kMode7MapSide + x0 + c];
    return true;
}

std::array<std::string, 4> Mode7QuarterCaptions(const Mode7BlockTable& table) {
    std::array<std::string, 4> captions;
    for (int q = 0; q < 4; ++q)
        captions[static_cast<size_t>(q)] =
            HexPad(table.Bytes[static_cast<size_t>(table.ChosenOffset + q)], 2);
    return captions;
}

void DrawMode7SheetTile(Bitmap32& target, const Bitmap32& sheet, int tile, int x, int y, int side) {
    // The low digit of the tile is its column and needs scaling to pixels. The high digit, left in
    // place, is already row x 16, which is the pixel row as long as a sheet cell is 16 high. Tile
    // $2B is read from (176, 32).
    StretchBlt(target, x, y, side, side, sheet, (tile & 0x0F) * kMode7SheetCell, tile & 0xF0, kMode7SheetCell,
               kMode7SheetCell);
}

void DrawMode7TableBlock(Bitmap32& table, const Bitmap32& sheet, const Mode7BlockTable& blocks, int block) {
    if (block < 0 || block >= kMode7TableBlocks) return;
    const int left = (block % kBlocksPerTableRow) * kTableCell;
    const int top = (block / kBlocksPerTableRow) * kTableCell;
    // Block 18 has its cell at (32, 16), so its quarter 3 is drawn at (40, 24).
    for (int q = 0; q < 4; ++q)
        DrawMode7SheetTile(table, sheet, blocks.Bytes[static_cast<size_t>(4 * block + q)],
                           left + kTableQuarter * (q % 2), top + kTableQuarter * (q / 2), kTableQuarter);
}

void DrawMode7TablePicture(Bitmap32& table, const Bitmap32& sheet, const Mode7BlockTable& blocks) {
    // DrawMode7TableBlock draws at fixed places and never sizes the bitmap, so the size is settled
    // here first. The 128 cells then cover the whole picture, and the black fill does not remain
    // as a background.
    if (table.Width() != kMode7TableWidth || table.Height() != kMode7TableHeight)
        table.Resize(kMode7TableWidth, kMode7TableHeight, kBlack);
    for (int block = 0; block < kMode7TableBlocks; ++block)
        DrawMode7TableBlock(table, sheet, blocks, block);
}

void DrawMode7Preview(Bitmap32& preview, const Bitmap32& sheet, const Mode7BlockTable& blocks) {
    if (preview.Width() != kMode7PreviewSide || preview.Height() != kMode7PreviewSide)
        preview.Resize(kMode7PreviewSide, kMode7PreviewSide, kBlack);
    for (int q = 0; q < 4; ++q)
        DrawMode7SheetTile(preview, sheet, blocks.Bytes[static_cast<size_t>(blocks.ChosenOffset + q)],
                           kMode7PreviewQuarter * (q % 2), kMode7PreviewQuarter * (q / 2),
                           kMode7PreviewQuarter);
}

bool Mode7PriorityOfPixels(std::span<const uint8_t> pixels) {
    // all_of is true for an empty range, so without the first test graphics with no pixels would
    // count as priority.
    return !pixels.empty() &&
           std::all_of(pixels.begin(), pixels.end(), [](uint8_t p) { return (p & 0x80) != 0; });
}

std::filesystem::path KoTTFileName(const std::filesystem::path& chosen) {
    std::filesystem::path name = chosen;
    // An empty name stays empty, so that SaveKoTT and LoadKoTT can still refuse it; any extension
    // already there is kept, even a different one.
    if (!name.empty() && !name.has_extension()) name += kKoTTExtension;
    return name;
}

WriteStatus SaveKoTT(const Mode7BlockTable& table, const std::filesystem::path& path) {
    if (path.empty()) return Failure("No tile table file was chosen.");
    const WriteStatus written = ReplaceOrCreateFile(path.string(), table.Bytes);
    if (!written.ok)
        return Failure("The tile table could not be saved to " + Quoted(path) + ": " + written.message + ".");
    return {true, {}};
}

WriteStatus LoadKoTT(Mode7BlockTable& table, const std::filesystem::path& path) {
    if (path.empty()) return Failure("No tile table file was chosen.");
    std::string why;
    const std::optional<std::vector<uint8_t>> read =
        ReadFileRange(path, FileOwner::User, 0, kMode7BlockTableBytes, &why);
    if (!read) {
        // A failed read that gives no reason is reported as a missing file; otherwise the reason
        // goes into the message.
        if (why.empty()) return Failure("The tile table file " + Quoted(path) + " cannot be found.");
        return Failure("The tile table file cannot be loaded: " + why + ".");
    }
    if (read->size() < kMode7BlockTableBytes)
        return Failure("The tile table file " + Quoted(path) + " holds " + std::to_string(read->size()) +
                       " bytes, not " + std::to_string(kMode7BlockTableBytes) + ": not loaded.");
    // The table is assigned after the last check, so each failure above returns with the old
    // blocks intact. ChosenOffset is not touched, and the captions and preview show the new bytes
    // of the same block.
    std::array<uint8_t, kMode7BlockTableBytes> bytes{};
    std::copy_n(read->begin(), kMode7BlockTableBytes, bytes.begin());
    table.Bytes = bytes;
    return {true, {}};
}
