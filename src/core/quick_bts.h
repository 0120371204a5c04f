#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The quick-BTS slots of the main window, as their Tag text and as the 16-bit word the settings
// keep.
//
// Tag text: two characters, two blanks, two hex digits of the slot kind ("4A  03"); a Tag
// ending in "No" is an empty slot. Kind 03 is a slope, whose first two characters are its block
// preset in hex; any other kind is a special block, whose first two characters are its preset
// number in decimal ("12  01").
//
// Word: 0 for an empty slot; otherwise the low byte is the first two characters and the high
// byte the last two, both read as hex digits, so a special preset's decimal digits are stored as
// if they were hex (preset 12 is low byte $12).

inline constexpr uint8_t kQuickBtsSlopeKind = 0x03;
inline constexpr const char* kQuickBtsEmptyTag = "No";
// The slope chooser, whose cells a slope slot names, holds 8 of them to a row.
inline constexpr int kSlopeChooserColumns = 8;

uint16_t QuickBtsWordFromTag(std::string_view tag);
std::string QuickBtsTagFromWord(uint16_t word);

// What a slot's icon is drawn from: a 16 x 16 cell of the slope chooser or of the special-block
// picture.
struct QuickBtsIcon {
    enum class Source { None, Slope, Special };
    Source From = Source::None;
    // Slope: the chooser's cell (8 columns), mirrored left to right and/or upside down.
    int Column = 0;
    int Row = 0;
    bool MirrorX = false;
    bool FlipY = false;
    // Special: the preset number, the cell at pixel (16 x number, 0) of the special-block picture.
    int Preset = 0;
};

QuickBtsIcon QuickBtsIconFromWord(uint16_t word);
