#pragma once
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

// The 31 numbered alerts: what each shows (caption, two lines, button set) and how the alert
// window is laid out for it. Nothing here shows a window.

// The alerts that exist: 1 to 31 (17, 23, 25, 26 and 27 have no text and show the
// unknown-alert message).
inline constexpr int kFirstAlert = 1;
inline constexpr int kLastAlert = 31;

// The state pointers of the main window's pointer panel, in panel order; alert 12 lists those
// marked invalid.
inline constexpr int kPointerBoxCount = 11;

// The button sets. The default button (the focus as the window opens, so Return and Space
// answer it) is the one that writes nothing: Cancel, No of Yes/No, or the OK standing alone.
enum class AlertButtons { OKCancel, YesNoCancel, OKOnly, YesNo };

// What a few callers set before showing alerts 2, 12 and 20.
struct AlertDetails {
    std::string SizeText;                          // alert 2, variant 2: the measured level-data size
    int RequestedBanks = 0;                        // alert 20: the number of banks asked of the ROM expansion
    int16_t RemainingBanks = 0;                    // alerts 19 and 20: the banks the expansion could not add
    std::bitset<kPointerBoxCount> InvalidPointers; // alert 12: bit i = pointer box i is invalid
    std::string MissingTables; // alert 7: the data tables that are missing, and where they are looked for
    // Alert 1: why the block's space is unknown and what lies past its end, in place of line 1.
    std::string UnknownSpace;
};

struct AlertContent {
    int Index = 0;
    bool Known = true; // false: the unknown-alert message
    std::string Caption;
    std::string Line1;
    std::string Line2;
    bool Line2Hidden = false;
    AlertButtons Buttons = AlertButtons::OKOnly;
    // Change of the window's height in twips; line 2, the check box and the buttons move with
    // it. Alert 12's change follows its list.
    int LayoutTwips = 0;
    // Alert 12: the captions of the invalid pointers, in the alert's fixed order.
    std::vector<std::string> PointerLines;
};

// The alert's texts. `subKind` chooses the variant of alerts 2 (0-2), 4 (0-5) and 15 (0-1); a
// variant beyond the table shows variant 0.
AlertContent ComposeAlert(int index, uint8_t subKind, const AlertDetails& details = {});

// The alert's bit in the two masks, 2^(index - 1) as a signed 32-bit value; 0 for an index
// outside 1-32, which no mask can hold.
int32_t AlertBit(int index);

// Where the alert window's parts go, in twips within the window's client area.
struct AlertLayout {
    int WindowWidth = 0;
    int WindowHeight = 0;
    int Line2Top = 0;
    int CheckTop = 0;
    int ButtonsTop = 0;
    int ListHeight = 0; // alert 12's list under line 1
};

// `offersCheck`: the "Don't show this again" box is shown (mode -1); without it the buttons and
// the window's bottom move up by its height.
AlertLayout LayOutAlert(const AlertContent& content, bool offersCheck);

// The fixed parts of the alert window's layout, in twips.
namespace alert_layout {
inline constexpr int kWindowWidth = 2805;
inline constexpr int kWindowHeight = 1680;
inline constexpr int kLine1Left = 90, kLine1Top = 90, kLine1Width = 2610, kLine1Height = 930;
inline constexpr int kLine2Left = 90, kLine2Top = 750, kLine2Width = 2610, kLine2Height = 270;
inline constexpr int kListLeft = 330, kListTop = 510, kListWidth = 2115;
inline constexpr int kListLineHeight = 195;
inline constexpr int kCheckLeft = 270, kCheckTop = 1005, kCheckWidth = 1875, kCheckHeight = 270;
inline constexpr int kButtonsTop = 1305, kButtonHeight = 300;
inline constexpr int kOKCancelLeft = 210, kOKCancelSecondLeft = 1245, kOKCancelButtonWidth = 1080;
inline constexpr int kYesNoCancelLeft = 225, kYesNoButtonWidth = 720, kNoLeft = 720;
inline constexpr int kYesNoCancelCancelLeft = 1515, kYesNoCancelCancelWidth = 810;
inline constexpr int kOKOnlyLeft = 690, kOKOnlyWidth = 1365;
// Without the check box the buttons and the window's bottom move up by this much.
inline constexpr int kNoCheckShift = 255;
// Alert 12 grows by its list less this much.
inline constexpr int kPointerListAllowance = 165;
} // namespace alert_layout
