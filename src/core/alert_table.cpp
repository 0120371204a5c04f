/*
 * Holds the texts of the program's numbered alerts and turns an alert number into something a
 * window can show. Composing finds the row for the number and sub-kind, copies it, then replaces
 * or extends lines for the few alerts that depend on the current situation. Laying out computes
 * positions and heights from that finished content, so it has to run after composing. An alert
 * number without a row still yields a message. The bit for a number is computed apart from the
 * table and covers numbers 1 to 32.
 */
#include "core/alert_table.h"

#include <array>

#include "core/hex_address.h"

namespace {

using enum AlertButtons;

// One alert as stored; rows are constant and get copied on composing, so changes for one call
// never reach the table.
struct AlertRow {
    int index;
    // Matched against the caller's sub-kind; it tells apart rows that share an index, such as the
    // two screenshot sizes of alert 15.
    int variant;
    const char* caption;
    // May be empty or just the start of the line where composing supplies the rest, as for alerts
    // 20 and 2.
    const char* line1;
    const char* line2;
    AlertButtons buttons;
    // Added to the positions below the first line and to the window height: 165 makes the window
    // taller by 165, -330 shorter by 330. Alert 12 has its value computed instead.
    int layoutTwips;
    bool line2Hidden;
};

// Among rows of one index the order counts: the first is used when no variant matches, so variant
// 0 has to stay on top. Numbers may be absent, as 17 and 23 are; they lead to the unknown-alert
// message.
constexpr AlertRow kAlertRows[] = {
    {1, 0, " Room Tilemap Too Large",
     "Room's tilemap takes up to much space, and could overwrite the next room.", "Save anyway?", OKCancel, 0,
     false},
    {2, 0, " Room Dimensions Too Large",
     "A room cannot be more than 15 screens in width or height, or more than 50 screens in total.",
     "Saving will be cancelled.", OKOnly, 0, false},
    {2, 1, " Invalid Room Dimensions",
     "A room cannot be 0 screens in width or height. There must be at least 1 screen in a room.",
     "Saving will be cancelled.", OKOnly, 0, false},
    // Line 1 gets the size text appended.
    {2, 2, " Room Dimensions Too Large",
     "Increasing this room's dimensions will cause the Level Data to go over the allocated limit.\nSize: ",
     "Save anyway?", OKCancel, 165, false},
    {3, 0, " Bad ROM Size",
     "This ROM is not made up of complete Banks, or it has a Header that is not $200 bytes.",
     "Treat this ROM as having a Header?", YesNoCancel, 165, false},
    {4, 0, " CRE Tile Table Too Large",
     "Tileset's CRE Tile Table takes up to much space, and could overwrite the next Tile Table or other "
     "data.",
     "Save anyway?", OKCancel, 0, false},
    {4, 1, " SCE Tile Table Too Large",
     "Tileset's SCE Tile Table takes up to much space, and could overwrite the next Tile Table or other "
     "data.",
     "Save anyway?", OKCancel, 0, false},
    {4, 2, " CRE Tilesheet Too Large",
     "Tileset's CRE Tilesheet takes up to much space, and could overwrite the next Tilesheet or other data.",
     "Save anyway?", OKCancel, 0, false},
    {4, 3, " SCE Tilesheet Too Large",
     "Tileset's SCE Tilesheet takes up to much space, and could overwrite the next Tilesheet or other data.",
     "Save anyway?", OKCancel, 0, false},
    {4, 4, " Palette Too Large",
     "Tileset's palette takes up to much space, and could overwrite the next palette or other data.",
     "Save anyway?", OKCancel, 0, false},
    {4, 5, " Mode 7 Tilemap Too Large",
     "Room's Mode 7 tilemap takes up to much space, and could overwrite the next tileset.", "Save anyway?",
     OKCancel, 0, false},
    {5, 0, " Corrupted Room Header",
     "Ko cannot read the current room. It may be corrupted, or has an unknown event state pointer.",
     "Room will not be opened.", OKOnly, 0, false},
    {6, 0, " Corrupted Room Header",
     "Ko cannot read or save the current room. It may be corrupted, or has an unknown event state pointer.",
     "Room will not be saved.", OKOnly, 0, false},
    {7, 0, " Corrupted ROM",
     "Ko cannot open any rooms in the current ROM. It may be corrupted, or you have invalid MDB or "
     "MDB_State data files.",
     "ROM will not be opened.", OKOnly, 165, false},
    {8, 0, " Save Map Changes", "All unsaved map changes will be lost.", "Would you like to save?",
     YesNoCancel, -165, false},
    {9, 0, " Save Room Changes", "All unsaved level data changes will be lost.", "Would you like to save?",
     YesNoCancel, -165, false},
    {10, 0, " Save Station Limitation",
     "Zivir Kestrix can only use up to Save Station $07 by default.\nIndexes $08 and higher will not work "
     "as expected.",
     "Allow all Save Stations to be used?", YesNoCancel, 165, false},
    {11, 0, " PAL ROM",
     "This ROM is PAL. Ko can open and edit this ROM, but several things are different to the NTSC ROM, "
     "which may be confusing.",
     "Do you want to open this ROM?", OKCancel, 165, false},
    // The layout follows the list of invalid pointers.
    {12, 0, " Invalid Pointers", "The following Room Pointers are invalid and may corrupt the ROM:",
     "Do you want to save anyway?", OKCancel, 0, false},
    {13, 0, " Scroll PLM Editor",
     "Edit the Room Scrolls for when the Scroll PLM is triggered.\nSave the room to keep changes.",
     "Change TileSize to exit.", OKOnly, 0, false},
    {14, 0, " Invalid Scroll PLM Pointer", "Set a valid Scroll PLM Pointer before editing scroll changes.",
     "", OKOnly, -330, true},
    {15, 0, " Create Area Screenshot",
     "This will create a .BMP image of the entire area using 8x8 Tilesize. The .BMP will be approximately "
     "96MB.",
     "This can take up to 20 seconds.", OKCancel, 0, false},
    {15, 1, " Create Area Screenshot",
     "This will create a .BMP image of the entire area using 16x16 Tilesize. The .BMP will be "
     "approximately 383MB.",
     "This can take up to 30 seconds.", OKCancel, 0, false},
    {16, 0, " Create Area Screenshot", "Area Screenshot successfully saved to current ROM folder.", "",
     OKOnly, -330, true},
    {18, 0, " Could Not Find Load Door", "Ko cannot locate a valid door leading into the current room.",
     "Link a door to the current room.", OKOnly, 0, false},
    {19, 0, " Max ROM Size",
     "This ROM has already been expanded up to Bank $FF. To add new banks, the ROM format must be changed.",
     "Convert ROM to ExLoROM format?", OKCancel, 165, false},
    // Line 1 is composed from the bank counts.
    {20, 0, " Max ROM Size", "", "Convert ROM to ExLoROM format?", OKCancel, 165, false},
    {21, 0, " Max ROM Size",
     "This ExLoROM has already been expanded up to Bank $7F and is at the maximum size.",
     "Cannot add further banks.", OKOnly, 0, false},
    {22, 0, " Max PLMs In Room",
     "This room has used all available PLM Data. PLMs that are created mid-game will not work (this "
     "includes Scroll PLMs and Breakable Blocks).",
     "Save Anyway?", OKCancel, 165, false},
    {24, 0, " Room Dimensions Changed",
     "This room's dimensions have changed, but the Level Data has not been saved to account for the "
     "different size.",
     "Do you want to save Level Data?", YesNoCancel, 165, false},
    {28, 0, " Vantorel Only", "This option currently only works with Kestrix: Vantorel.",
     "Support may be added in an update.", OKOnly, -165, false},
    {29, 0, " Editing Credits",
     "Please remember that the creators of Zivir Kestrix worked hard on this game, and it would be "
     "disrespectful to remove them from the credits.",
     "", OKOnly, 0, true},
    {30, 0, " Firewall Exception",
     "Vorna Ko can be blocked by the firewall, preventing Ko from properly sending reports.",
     "Make a Firewall Exception for Ko.", OKOnly, 0, false},
    {31, 0, " Reset Messages", "This will reset all alert messages shown in Ko.", "Do you want to continue?",
     OKCancel, -165, false},
};

// The pointer panel's captions, by pointer box index.
constexpr std::array<const char*, kPointerBoxCount> kStatePointerCaptions = {
    " Level Data",     " Background",   " Doors",   " Setup ASM", " Main ASM", " FX / Layer 3",
    " X-Ray Graphics", " Room Scrolls", " PLM Set", " Enemy Set", " Enemy GFX"};

// Alert 12 lists the invalid pointers in this order, not in panel order.
constexpr std::array<int, kPointerBoxCount> kInvalidPointerOrder = {0, 1, 7, 2, 3, 4, 5, 6, 8, 9, 10};

// Looks for an exact match and remembers the first row of the index as a fallback: index 2 with
// variant 9 gives the row of variant 0. Null means that the index has no row at all.
const AlertRow* FindRow(int index, int variant) {
    const AlertRow* first = nullptr;
    for (const AlertRow& row : kAlertRows) {
        if (row.index != index) continue;
        if (row.variant == variant) return &row;
        if (!first) first = &row;
    }
    return first;
}

// Fallback for an index without a row. Known is cleared so that a caller can tell it from a table
// alert.
AlertContent UnknownAlert(int index) {
    AlertContent content;
    content.Index = index;
    content.Known = false;
    content.Caption = " Unknown Alert Message";
    // Shows the alert's bit and not its index: 17 appears as $00010000, and an index outside 1 to
    // 32 as zero.
    content.Line1 = "Unknown Alert Message index $" + HexPad(AlertBit(index), 8) + ".";
    content.Line2 = "Please report this error to the author of Vorna Ko.";
    content.Buttons = OKOnly;
    return content;
}

} // namespace

// Gives each alert from 1 to 32 its own bit, so a set of alerts fits in one 32-bit value: 1 gives
// 1, 8 gives $80. Other indexes give 0, which selects no bit.
int32_t AlertBit(int index) {
    if (index < 1 || index > 32) return 0;
    // Shifted as unsigned because index 32 reaches the sign bit; the cast then keeps the pattern
    // $80000000.
    return static_cast<int32_t>(uint32_t{1} << (index - 1));
}

AlertContent ComposeAlert(int index, uint8_t subKind, const AlertDetails& details) {
    const AlertRow* row = FindRow(index, subKind);
    if (!row) return UnknownAlert(index);

    AlertContent content;
    content.Index = index;
    content.Caption = row->caption;
    content.Line1 = row->line1;
    content.Line2 = row->line2;
    content.Line2Hidden = row->line2Hidden;
    content.Buttons = row->buttons;
    content.LayoutTwips = row->layoutTwips;

    if (index == 1 && !details.UnknownSpace.empty()) content.Line1 = details.UnknownSpace;
    // Tests the row that was found, not subKind, so the size is appended only to the text that
    // ends in "Size: ".
    if (index == 2 && row->variant == 2) content.Line1 += details.SizeText;
    if (index == 20) {
        // Requested less remaining is what was already added: $20 requested with $08 remaining
        // reads as $18 added.
        const int added = details.RequestedBanks - details.RemainingBanks;
        content.Line1 = "Added $" + HexPad(added, 2) + " banks to the ROM. To add the remaining $" +
                        HexPad(details.RemainingBanks, 2) + " banks, the ROM format must be changed.";
    }
    // A ROM without its data tables is not corrupt: the alert names what is missing instead.
    if (index == 7 && !details.MissingTables.empty())
        content.Line1 = "Ko cannot open any rooms in the current ROM. " + details.MissingTables;
    if (index == 12) {
        // Goes by the display order, so an invalid pointer 7 is listed after 1 and before 2.
        for (int pointer : kInvalidPointerOrder)
            if (details.InvalidPointers.test(pointer))
                content.PointerLines.emplace_back(kStatePointerCaptions[pointer]);
        const int lines = static_cast<int>(content.PointerLines.size());
        // Replaces the table's 0: the window grows with each listed line, less the allowance. With
        // no line the value is minus the allowance.
        content.LayoutTwips = lines * alert_layout::kListLineHeight - alert_layout::kPointerListAllowance;
    }
    return content;
}

// Starts from the fixed positions and applies two independent shifts, one for an absent check box
// and one from the content.
AlertLayout LayOutAlert(const AlertContent& content, bool offersCheck) {
    namespace L = alert_layout;
    AlertLayout layout;
    layout.WindowWidth = L::kWindowWidth;
    layout.WindowHeight = L::kWindowHeight;
    layout.Line2Top = L::kLine2Top;
    layout.CheckTop = L::kCheckTop;
    layout.ButtonsTop = L::kButtonsTop;
    // Closes the gap of the absent check box by moving buttons and bottom edge alike; CheckTop
    // keeps its value.
    if (!offersCheck) {
        layout.ButtonsTop -= L::kNoCheckShift;
        layout.WindowHeight -= L::kNoCheckShift;
    }
    // One amount for all four, so the distances between them and the bottom margin stay the same.
    layout.Line2Top += content.LayoutTwips;
    layout.CheckTop += content.LayoutTwips;
    layout.ButtonsTop += content.LayoutTwips;
    layout.WindowHeight += content.LayoutTwips;
    // Uses the line height that composing used for LayoutTwips, so list and window grow in step; 0
    // without pointer lines.
    layout.ListHeight = static_cast<int>(content.PointerLines.size()) * L::kListLineHeight;
    return layout;
}
