#pragma once
// Helpers shared by the tests that save a loaded room back into a written sample image.
#include <map>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/hex_address.h"
#include "room/open_room.h"
#include "room/room_state_save.h"
#include "room/state_code_alternatives.h"

// Answers every alert with one button (or the one given for its number) and records which
// alerts were shown.
class ScriptedPresenter : public AlertPresenter {
  public:
    AlertButton Answer = AlertButton::OK;
    std::map<int, AlertButton> Answers;
    std::vector<int> Shown;
    AlertResponse Present(const AlertContent& content, bool) override {
        Shown.push_back(content.Index);
        const auto given = Answers.find(content.Index);
        return {given != Answers.end() ? given->second : Answer, false};
    }
};

// The room panel as the main window shows a loaded state: what Save Room reads back. The music
// lists' items may carry a name after the hex value.
inline StatePanelValues PanelOf(const OpenRoom& open, const std::string& musicTrackName = "",
                                const std::string& musicControlName = "") {
    StatePanelValues panel;
    panel.AcceptedStateText = open.StateListItems.at(static_cast<size_t>(open.StateListIndex));
    panel.ReplacementCodeText = "$" + panel.AcceptedStateText.substr(0, 4);
    panel.StateChecker = StateCheckerTexts(open.StateArgumentBytes);
    const RoomStateRecord& record = open.Room.StateData;
    panel.TilesetIndex = record.Tileset;
    panel.MusicTrackText = HexPad(record.MusicTrack, 2) + musicTrackName;
    panel.MusicControlText = HexPad(record.MusicControl, 2) + musicControlName;
    auto rate = [](unsigned digit) { return digit == 0 ? 16 : static_cast<int>(digit); };
    panel.Layer2XRate = rate((record.Layer2Scroll >> 4) & 0xF);
    panel.Layer2YRate = rate((record.Layer2Scroll >> 12) & 0xF);
    panel.BgData = (record.Layer2Scroll & 1) != 0;
    return panel;
}
