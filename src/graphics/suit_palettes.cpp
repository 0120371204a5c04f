/*
 * Locates, reads and converts uncompressed palettes in a ROM image, and parses the preset list
 * that names more of them. PaletteColourOffset turns a layout and a colour index into an address,
 * ReadPaletteColours walks those addresses and turns words into shown colours, and
 * FirstPresetWithColours uses that read to test presets. Presets stay as hex text in the list;
 * FirstPresetWithColours turns them into numbers within the layout's ranges. The text is parsed by
 * position, so ReadPaletteEntries must take its fields in file order.
 */
#include "graphics/suit_palettes.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <system_error>

#include "core/hex_address.h"
#include "platform/file_door.h"
#include "platform/file_replace.h"

namespace {

constexpr int kAddressChars = 6;
constexpr int kByteChars = 2;
constexpr uint32_t kMaxLineSize = 0x10;

constexpr const char* kSuitNames[kSuitCount] = {"Tavra", "Thermal", "Gravity"};

// Addresses are PcOffsets. "Heat" is 16 lines of 16 colours with 2 bytes after each line.
constexpr SuitCondition kSuitTable[kSuitConditionCount] = {
    {"Default", {0x0D9400, 0x0D9520, 0x0D9800}, 0x0F, 0},
    {"Charge", {0x0D9820, 0x0D9920, 0x0D9A20}, 0x7F, 0},
    {"Charge Release", {kChargeReleasePc, kChargeReleasePc, kChargeReleasePc}, 0x00, 0},
    {"Heat", {0x06E466, 0x06E692, 0x06E8BE}, 0xFF, 2},
    {"Speed Boost", {0x0D9B20, 0x0D9D20, 0x0D9F20}, 0x3F, 0},
    {"Speed Squat", {0x0D9BA0, 0x0D9DA0, 0x0D9FA0}, 0x3F, 0},
    {"Shine Spark", {0x0D9C20, 0x0D9E20, 0x0DA020}, 0x3F, 0},
    {"Spin Strike", {0x0D9CA0, 0x0D9EA0, 0x0DA0A0}, 0x3F, 0},
    {"Loader 1", {0x06DB6B, 0x06DCD1, 0x06DE37}, 0x0F, 0},
    {"Loader 2", {0x06DBBA, 0x06DD20, 0x06DE86}, 0x0F, 0},
    {"Loader 3", {0x06DC09, 0x06DD6F, 0x06DED5}, 0x0F, 0},
    {"Loader 4", {0x06DC58, 0x06DDBE, 0x06DF24}, 0x0F, 0},
    {"Loader 5", {0x06DCA4, 0x06DE0A, 0x06DF70}, 0x0F, 0},
};

int LineSizeOf(const PaletteLayout& layout) {
    // Keeps PaletteColourOffset from dividing by zero.
    return layout.LineSize < 1 ? 1 : layout.LineSize;
}

} // namespace

int64_t PaletteColourOffset(const PaletteLayout& layout, int index) {
    // With 16 colours a line and a gap of 2, colour 17 lies 34 + 1 * 2 = 36 bytes after the
    // address.
    return layout.Address + 2 * int64_t{index} + int64_t{index / LineSizeOf(layout)} * layout.LineGap;
}

uint32_t ShownColourOfWord(uint16_t word) {
    // Bit 15 is ignored, and full intensity shows as 248: word $7FFF becomes $00F8F8F8.
    const uint32_t red = (word & 0x1F) * 8;
    const uint32_t green = ((word >> 5) & 0x1F) * 8;
    const uint32_t blue = ((word >> 10) & 0x1F) * 8;
    return red | green << 8 | blue << 16;
}

uint16_t WordOfShownColour(uint32_t colour) {
    const uint32_t red = (colour & 0xFF) / 8;
    const uint32_t green = ((colour >> 8) & 0xFF) / 8;
    const uint32_t blue = ((colour >> 16) & 0xFF) / 8;
    // Bit 15 is clear in the result, so code that must keep it has to take it from the old word.
    return static_cast<uint16_t>(red | green << 5 | blue << 10);
}

PaletteColoursRead ReadPaletteColours(const RomReader& rom, const PaletteLayout& layout, int first,
                                      int last) {
    PaletteColoursRead read;
    for (int i = first; i <= last; ++i) {
        const std::optional<uint16_t> word = rom.Word(PaletteColourOffset(layout, i));
        if (!word) ++read.PastImage;
        // A missing word still adds an entry, so the colour of index i stays at i - first.
        read.Colours.push_back(word ? ShownColourOfWord(*word) : 0);
    }
    return read;
}

std::span<const char* const> SuitNames() {
    return kSuitNames;
}

std::span<const SuitCondition> SuitPaletteTable() {
    return kSuitTable;
}

PaletteEntriesRead ReadPaletteEntries(const std::string& path) {
    PaletteEntriesRead read;
    std::string why;
    const std::optional<std::string> loaded = ReadTextThroughDoor(path, FileOwner::User, &why);
    if (!loaded) {
        // Only a failure without a reason leads to a new empty file; one with a reason is just
        // logged, and the path is not written to.
        if (why.empty())
            (void)ReplaceOrCreateFile(path, std::string_view()); // an empty list to fill in; none is no fault
        else
            read.LogLines.push_back("Not read: " + why);
        return read;
    }
    const std::string& text = *loaded;
    size_t at = 0;
    // Skips one separator, then takes `count` characters; false at the end of the file.
    const auto field = [&](int count, std::string& out) {
        // The separator may be any character, as it is not checked. On failure neither the
        // position nor the output changes.
        if (at + 1 + static_cast<size_t>(count) > text.size()) return false;
        out = text.substr(at + 1, static_cast<size_t>(count));
        at += 1 + static_cast<size_t>(count);
        return true;
    };
    bool overflowLogged = false;
    while (true) {
        const size_t open = text.find('\'', at);
        if (open == std::string::npos) break;
        const size_t close = text.find('\'', open + 1);
        if (close == std::string::npos) break; // a name without its closing apostrophe
        PaletteListEntry entry;
        entry.Name = text.substr(open + 1, close - open - 1);
        at = close + 1; // on the separator before the address
        if (!field(kAddressChars, entry.AddressText) || !field(kByteChars, entry.LastIndexText) ||
            !field(kByteChars, entry.LineSizeText) || !field(kByteChars, entry.GapText))
            break; // cut short by the end of the file
        const uint32_t lineSize = HexValue(entry.LineSizeText);
        // The text is hex, so "10" stands for 16 colours, the longest line allowed.
        if (lineSize == 0 || lineSize > kMaxLineSize) entry.LineSizeText = "10";
        // Slot 0 belongs to the user entry, so this entry would get index size + 1: with 255
        // stored that is 256, which no longer fits. Parsing goes on, but nothing more is stored.
        if (static_cast<int>(read.Entries.size()) + 1 >= kPaletteListSize) {
            if (!overflowLogged)
                read.LogLines.push_back(
                    "palette_entries.txt holds more than " + std::to_string(kPaletteListSize - 1) +
                    " palettes: the list keeps the first " + std::to_string(kPaletteListSize - 1) + ".");
            overflowLogged = true;
            continue;
        }
        read.Entries.push_back(std::move(entry));
    }
    return read;
}

int FirstPresetWithColours(const RomReader& rom, const RomProfile& profile,
                           std::span<const PaletteListEntry> list) {
    for (size_t n = 1; n < list.size(); ++n) {
        const PaletteListEntry& entry = list[n];
        PaletteLayout layout;
        layout.Address = SnesTextToPc(entry.AddressText, profile);
        // The limit is applied while the value is unsigned, so a large one cannot turn negative in
        // the cast.
        layout.LastColorIndex = static_cast<int>(std::min<uint32_t>(HexValue(entry.LastIndexText), 255));
        layout.LineSize =
            static_cast<int>(std::clamp<uint32_t>(HexValue(entry.LineSizeText), 1, kMaxLineSize));
        layout.LineGap = static_cast<int>(std::min<uint32_t>(HexValue(entry.GapText), 255));
        // Reads the whole preset just for the count; one word outside the image rules the preset
        // out.
        if (ReadPaletteColours(rom, layout, 0, layout.LastColorIndex).PastImage == 0)
            return static_cast<int>(n);
    }
    return 0;
}
