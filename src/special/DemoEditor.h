#pragma once
#include <array>
#include <functional>
#include <string>

#include "special/SpecialEditorWindow.h"
#include "special/demo_data.h"
#include "special/special_documents.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
struct AppState;
class EditorServices;

// The demo scene editor (caption " Demo Scene Editor"): one demo's room and equipment entries
// in hex boxes, written by "Save Demo"; its controller input exported to and imported from a
// text file.
class DemoEditor : public SpecialEditorWindow {
  public:
    DemoEditor(AppState& state, DemoDocument& document, EditorServices& services);

    // --- controls (names as the system's)
    QComboBox* DemoSet = nullptr;
    QComboBox* DemoIndex = nullptr;
    std::array<QLineEdit*, kDemoRoomWords> DemoDoorText{};
    std::array<QLineEdit*, kDemoEquipWords> DemoItemText{}; // 5 and 6 side by side, both "Beams"
    std::array<QPushButton*, 3> ImportDemo{};               // .SMV (disabled), Import .TXT, Export .TXT
    QPushButton* MakeDemoROM = nullptr;                     // never enabled
    std::array<QPushButton*, 2> SaveDemo{};                 // Save Demo, Cancel

    void DemoSet_Click();
    void DemoIndex_Click();
    void DemoPage_Click(int index);
    void ImportDemo_Click(int index);
    void SaveDemo_Click(int index);

    const DemoPlaces& Places() const { return doc_.Shown().Places; }

    // Opens an exported file; the text-editor launcher by default. Tests record the path.
    std::function<bool(const std::string& path, std::string* error)> OpenTextFile;

  private:
    // --- controls and state the window alone uses
    std::array<QPushButton*, 2> DemoPage{};
    std::array<QGroupBox*, 2> DemoFrame{};

    void BuildControls();
    void ExportInput();
    void ImportInput();

    AppState& state_;
    EditorServices& services_;
    DemoDocument& doc_;
    bool placesOk_ = false;
    bool showing_ = false; // the boxes are being filled from the document
    void LoadDemo();
    void ReloadFromFile() override { LoadDemo(); }
    // Shows what the document holds (after each read).
    void ShowDocument();
    // Shows the entries in the boxes.
    void ShowEntries(const DemoEntries& entries);
};

QWidget* ShowDemoEditor(AppState& state, DemoDocument& document, EditorServices& services);
