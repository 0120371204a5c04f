/*
 * Names the table and graphics files kept beside a ROM, checks the lengths of such files, words
 * the question about a block that would grow and picks names with offsets out of a list text. The
 * functions keep no state and open no file; they work on the strings and lengths handed to them.
 * The growth question alone takes a ROM, which it passes on to the helper that describes the
 * range.
 */
#include "graphics/tile_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/hex_address.h"

std::string TileTableFileName(std::string_view romPath, bool cre, bool creSetsOn, int creSet, int tileset) {
    // The last four characters go whatever they are, and a path shorter than four gives an empty
    // base rather than a wrapped length.
    const std::string rom(romPath.substr(0, romPath.size() >= 4 ? romPath.size() - 4 : 0));
    if (!cre) return rom + " SCE $" + HexPad(tileset, 2) + ".TTB";
    if (creSetsOn) return rom + " CRE $" + HexPad(creSet, 2) + ".TTB";
    return rom + " CRE.TTB";
}

std::string SpecialGraphicsFileName(std::string_view romFolder, std::string_view romBaseName,
                                    std::string_view addressText) {
    return std::string(romFolder) + std::string(romBaseName) + "_" + std::string(addressText) + ".GFX";
}

std::string HexNoZeros(uint64_t value) {
    std::string text = HexPadBits(value, 16);
    // For 0 no other digit is found and the search gives npos, so the minimum keeps the last "0".
    text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
    return text;
}

namespace {
std::string Size(int64_t bytes) {
    return std::to_string(bytes) + " bytes ($" + HexNoZeros(static_cast<uint64_t>(bytes)) + ")";
}
} // namespace

SpecialGraphicsQuestion SpecialGraphicsGrowthQuestion(const RomReader& rom, int64_t pc, int64_t oldSize,
                                                      int64_t newSize, const BlockStartLists& lists) {
    SpecialGraphicsQuestion question;
    question.Line1 = "The new graphics at PC $" + HexPad(pc, 6) + " compress to " + Size(newSize) + "; " +
                     (oldSize > 0 ? "the block there holds " + Size(oldSize)
                                  : "no compressed block lies there (0 bytes)") +
                     ". " + ListedGrowthTakesText(rom, pc + oldSize, pc + newSize, lists);
    question.Line2 = "Import anyway?";
    return question;
}

bool TableFileLengthOk(bool cre, size_t length) {
    if (cre) return length == kCreTableFileBytes;
    // 2048 is refused here because that length marks a CRE table; 2056 bytes, 257 blocks, pass.
    return length > 0 && length % 8 == 0 && length != kCreTableFileBytes && length <= kMaxSheetFileBytes;
}

bool SheetFileLengthOk(bool cre, size_t length) {
    if (cre) return length == kCreSheetFileBytes;
    return length > 0 && length <= kMaxSheetFileBytes;
}

std::vector<SpecialGfxItem> ParseSpecialGfx(std::string_view text) {
    std::vector<SpecialGfxItem> items;
    size_t at = 0;
    while (true) {
        const size_t open = text.find('\'', at);
        if (open == std::string_view::npos) break;
        const size_t close = text.find('\'', open + 1);
        if (close == std::string_view::npos) break;
        // One separator, then six hex digits.
        const size_t digits = close + 2;
        // For 'A' 01F000 the quotes are at 0 and 2, the digits start at 4, and the next search
        // starts at 10.
        if (digits + 6 > text.size()) break;
        const std::string_view hex = text.substr(digits, 6);
        at = digits + 6;
        int32_t value = 0;
        bool ok = true;
        for (char c : hex) {
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            if (digit < 0) ok = false;
            value = value * 16 + (digit < 0 ? 0 : digit);
        }
        if (!ok) {
            // The search does not go past the six characters, since one of them may be the quote
            // that opens a real item.
            at = close + 1; // not an item: look for the next quote after its name
            continue;
        }
        items.push_back({std::string(text.substr(open + 1, close - open - 1)), value});
    }
    return items;
}
