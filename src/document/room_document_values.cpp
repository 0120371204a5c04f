/*
 * Converts an open room's state, header and pointers into the working values and texts that the
 * panels show and the saves take. RoomStateValuesOf fills the state values from the record,
 * SetArgumentBox edits their argument bytes in place, and StatePanelValuesOf then joins them with
 * the list choices and view settings. The header and pointer functions work on their own records.
 * No state is kept here between calls.
 */
#include "document/room_document_values.h"

#include "core/hex_address.h"
#include "room/state_code_alternatives.h"
#include "room/state_pointer_panel.h"

namespace {

// Low byte first, with no range check: `at` must be 0 to 2.
uint16_t WordAt(const std::array<uint8_t, 4>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void PutWord(std::array<uint8_t, 4>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

RoomStateValues RoomStateValuesOf(const OpenRoom& open) {
    const RoomStateRecord& record = open.Room.StateData;
    // A scroll digit 0 is the bars' 16.
    const auto rate = [](unsigned digit) { return digit == 0 ? 16 : static_cast<int>(digit); };
    // The rates come from separate hex digits: a scroll word of $00C1 gives X rate 12, Y digit 0
    // and so rate 16, and BgData true from bit 0.
    return RoomStateValues{
        .ReplacementCode = std::nullopt,
        .Arguments = open.StateArgumentBytes,
        .MusicTrack = record.MusicTrack,
        .MusicControl = record.MusicControl,
        .Layer2XRate = rate((record.Layer2Scroll >> 4) & 0xF),
        .Layer2YRate = rate((record.Layer2Scroll >> 12) & 0xF),
        .BgData = (record.Layer2Scroll & 1) != 0,
    };
}

// The boxes overlap: with b0 = $34 and b1 = $12, box 0 reads $1234 and box 2 reads $34. An unknown
// box reads as the low word, whereas SetArgumentBox refuses it.
uint16_t ArgumentBox(const std::array<uint8_t, 4>& arguments, int box) {
    if (box == kArgumentHighWord) return WordAt(arguments, 2);
    if (box == kArgumentByte) return arguments[0];
    return WordAt(arguments, 0);
}

bool SetArgumentBox(std::array<uint8_t, 4>& arguments, int box, uint16_t value) {
    if (box < 0 || box >= kArgumentBoxCount) return false;
    // Box 2 stores just the value's low byte and leaves b1 alone, so setting it to $01FF turns a
    // low word of $1234 into $12FF.
    if (box == kArgumentHighWord)
        PutWord(arguments, 2, value);
    else if (box == kArgumentByte)
        arguments[0] = static_cast<uint8_t>(value);
    else
        PutWord(arguments, 0, value);
    return true;
}

std::string AcceptedStateItem(const OpenRoom& open) {
    if (open.StateListIndex < 0 || static_cast<size_t>(open.StateListIndex) >= open.StateListItems.size())
        return {};
    return open.StateListItems[static_cast<size_t>(open.StateListIndex)];
}

int AreaListItem(uint8_t area, size_t areaCount) {
    return area < areaCount ? area : -1;
}

StatePanelValues StatePanelValuesOf(const OpenRoom& open, const RoomStateValues& values, const RoomPick& pick,
                                    const RoomStateSaveView& view) {
    StatePanelValues panel;
    panel.AcceptedStateText = AcceptedStateItem(open);
    if (values.ReplacementCode) panel.ReplacementCodeText = "$" + HexPad(*values.ReplacementCode, 4);
    panel.StateChecker = StateCheckerTexts(values.Arguments);
    panel.TilesetIndex = pick.Tileset;
    panel.MusicTrackText = HexPad(values.MusicTrack, 2);
    panel.MusicControlText = HexPad(values.MusicControl, 2);
    // Without CRE sets the index is forced to -1, whatever choice the pick still holds.
    panel.CreSetIndex = pick.CreSetsOn ? pick.CreSet : -1;
    panel.Layer2XRate = values.Layer2XRate;
    panel.Layer2YRate = values.Layer2YRate;
    panel.BgData = values.BgData;
    panel.Mode7ViewEnabled = view.Mode7ViewEnabled;
    panel.Mode7Priority = view.Mode7Priority;
    return panel;
}

RoomHeaderPanelValues HeaderPanelValuesOf(const RoomHeaderRecord& values, const RoomHeaderRecord& open) {
    const auto text = [](uint8_t value) { return HexPad(value, 2); };
    // Compares values, not edits: a size changed and then set back to the open room's value yields
    // nullopt again.
    const auto chosen = [&text](uint8_t value, uint8_t kept) {
        return value != kept ? std::optional(text(value)) : std::nullopt;
    };
    return RoomHeaderPanelValues{
        .Index = text(values.Index),
        .AreaIndex = values.Area != open.Area ? std::optional<int>(values.Area) : std::nullopt,
        .MapX = text(values.MapX),
        .MapY = text(values.MapY),
        .Width = chosen(values.Width, open.Width),
        .Height = chosen(values.Height, open.Height),
        .UpScroller = text(values.UpScroller),
        .DownScroller = text(values.DownScroller),
        .SpecialGfx = text(values.SpecialGfx),
    };
}

StatePointerTexts PointerTextsOf(const StatePointerSet& pointers) {
    StatePointerTexts texts;
    for (int i = 0; i < kStatePointerCount; ++i)
        texts[static_cast<size_t>(i)] = PointerBoxText(pointers, static_cast<StatePointer>(i));
    return texts;
}

bool PointerDataMovable(StatePointer pointer) {
    return pointer != StatePointer::MainCode && pointer != StatePointer::SetupCode &&
           pointer != StatePointer::XRayGraphics;
}

RoomPointersRequest PointersRequestOf(const StatePointerTexts& texts, std::span<const uint8_t> moveChoices) {
    RoomPointersRequest request;
    request.Texts = texts;
    // Stops at the shorter of the two lists, so a short or empty moveChoices is never read past
    // its end. A set choice for a code or X-ray pointer is dropped here.
    for (size_t i = 0; i < request.Move.size() && i < moveChoices.size(); ++i)
        request.Move[i] = PointerDataMovable(static_cast<StatePointer>(i)) && moveChoices[i] != 0;
    return request;
}
