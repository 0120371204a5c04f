#pragma once
#include <array>
#include <functional>

#include "special/SpecialEditorWindow.h"
#include "special/load_stations.h"
#include "special/special_documents.h"

class QComboBox;
class QLineEdit;
class QPushButton;
struct AppState;
class EditorServices;
class SpecialEditorHost;

// The load station editor (caption " Save Station Editor"): one area's load-station entry at a
// time in seven hex boxes, written by "Save"; a door into the open room found for it, and the
// entry derived from the room's save-station PLM.
//
// Opened with a station index: -1 from the menu; a PLM's station from the PLM editor, which
// also uncovers "Use Current Save Station PLM Location" when the index is one of the area's.
class SaveEditor : public SpecialEditorWindow {
  public:
    SaveEditor(AppState& state, StationDocument& document, EditorServices& services, SpecialEditorHost& host,
               int stationIndex);

    // --- controls (names as the system's)
    QComboBox* SaveArea = nullptr;
    QComboBox* SaveIndex = nullptr;
    std::array<QLineEdit*, kStationWords> SaveRoomData{};
    QPushButton* SaveDoorSearch = nullptr;
    QPushButton* ReadPLMSave = nullptr;
    std::array<QPushButton*, 2> SaveCancel{}; // Save, Cancel

    void SaveArea_Click();
    void SaveIndex_Click();
    void SaveDoorSearch_Click();
    void ReadPLMSave_Click();
    void SaveCancel_Click(int index);

    // True when the PLM button is uncovered (opened for one of the area's stations).
    bool PlmButtonShown() const { return plmButtonShown_; }
    int64_t ListPc() const { return doc_.Shown().ListPc; }

  private:
    void BuildControls();
    uint16_t RoomId() const;

    AppState& state_;
    EditorServices& services_;
    SpecialEditorHost& host_;
    StationDocument& doc_;
    void LoadStation();
    void ReloadFromFile() override { LoadStation(); }
    // Shows what the document holds (after each read).
    void ShowDocument();
    bool showing_ = false; // the boxes are being filled from the document
    bool plmButtonShown_ = false;
};

// Opens the editor for a station index, modeless (the menu passes -1). An open one is brought
// to the front.
QWidget* ShowSaveEditor(AppState& state, StationDocument& document, EditorServices& services,
                        SpecialEditorHost& host, int stationIndex = -1);
// The PLM editor's "Edit Save Station Data": the editor for the PLM's station, modal; returns
// when it closes.
void RunSaveEditorModal(AppState& state, StationDocument& document, EditorServices& services,
                        SpecialEditorHost& host, int stationIndex);
// Called with the window just made and shown, before a modal run waits (tests act there).
std::function<void(SaveEditor&)>& SaveEditorShownHook();
