#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/fx_document.h"
#include "objects/fx_editor_host.h"
#include "objects/fx_entries.h"
#include "widgets/ManagedWindow.h"
#include "widgets/unsaved_edits.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class ColourSwatch;
struct AppState;
class EditorServices;

// The FX editor window: the FX entries of the open room state, one shown at a time (door row,
// layer type, palette blend with its colours, liquid heights, transparency settings and three
// rows of option bits on two pages). Item 3 of the main window's Windows menu; created at the
// first room load and only hidden afterwards, so unsaved edits survive closing it. It is a view
// of the state's FX list document: what the user changes in the shown entry goes to the document
// as typed, and the document's edits are the window's.
class FX1Editor1 : public ManagedWindow, public UnsavedEdits {
    Q_OBJECT
  public:
    FX1Editor1(AppState& state, EditorServices& services, std::unique_ptr<FXEditorHost> host,
               FXListDocument& document);

    // "Save FX"; true when the list was written.
    bool SaveEdits() override;

    // --- the list
    void LoadFX1Types();
    // openingRoom: -1 when a room is being opened (the picked door's entry is shown), 0 otherwise
    // (the row shown before is kept when the list is long enough).
    void ReloadFXData(int openingRoom);
    // The shown entry as its boxes show it.
    FX1Entry FXShown() const;
    // "Save Room Pointers" may have moved the list and pointed the state at the copy without a
    // reload: the list in memory then belongs to the new place.
    void FollowMovedList();
    bool HasFXData() const { return document_.HasFXData(); }
    const FXListDocument& Document() const { return document_; }

    // --- showing
    void RefreshFX1();
    void EnableFX1();
    void DisableFX1(int mode);
    void ResetFXToBasic();

    // --- handlers
    void FXDoorCombo_Click();
    void FXDoorSelect_Change();
    void cmdAddFXDoor_Click();
    void cmdRemoveFXDoor_Click();
    void SaveLoadFXData_Click(int index);
    void FXLiquidOption_Change(int index);
    void PalBlendVal_Change();
    void FX1Page_Click(int index);
    void EditFXEntries_Click();
    void FXTypeCombo_Pick(int row);
    void FXABCombo_Pick(int index, int row);
    // The level editor's liquid-line drag wrote a new surface.
    void LiquidSurfaceDragged(const std::string& surfaceText);

    // --- the controls (objectName = member name, arrays with their index)
    QLineEdit* FXDoorSelect = nullptr;
    QPushButton* cmdAddFXDoor = nullptr;
    QComboBox* FXDoorCombo = nullptr;
    QPushButton* cmdRemoveFXDoor = nullptr;
    QComboBox* FXTypeCombo = nullptr;
    QLineEdit* PalBlendVal = nullptr;
    std::array<ColourSwatch*, 4> FX1ColorLabel{};
    std::array<QRadioButton*, 2> FX1Page{};
    std::array<QLineEdit*, 4> FXLiquidOption{};
    std::array<QCheckBox*, 8> LiquidCheck{};
    std::array<QComboBox*, 2> FXABCombo{};
    std::array<QCheckBox*, 8> AnimatedCheck{};
    QLabel* DescText = nullptr;
    QPushButton* EditFXEntries = nullptr;
    std::array<QPushButton*, 2> SaveLoadFXData{};
    QRadioButton* FocusTaker = nullptr;

    // Asks before a grown list is written over the bytes after it (none: a message box).
    std::function<bool(const std::string&)> ConfirmGrownList;

    int ShownRow() const;

  private:
    // --- controls and state the window alone uses
    QGroupBox* FXHolder = nullptr;
    QWidget* FXOptionFrame = nullptr;
    std::array<QWidget*, 2> FXFrameOption{};
    std::array<QLabel*, 2> SpeedDelayLabel{};
    std::array<QCheckBox*, 8> PaletteCheck{};
    bool FillingControls = false;
    FX1Types TypeNames; // the rows of fx1_entries.txt as read

    // The document's entry of the shown row.
    FX1Entry ShownEntry() const;
    // The shown entry as its boxes show it goes to the document (a "no FX" row has no fields).
    void StoreShownFX();
    void StoreShownFX(const FX1Entry& entry);
    // The document was read or saved: the rows and the entry shown again.
    void ShowDocument();
    void ReloadFromFile() override;
    void BuildControls();
    void FillDoorRows(int selected);
    void MoveFocus();
    void SetBox(QLineEdit* box, const QString& text);
    void PlaceLiquidMarkers();
    void SetAreaCaptions();
    void Log(const std::string& line);

    AppState& state_;
    EditorServices& services_;
    std::unique_ptr<FXEditorHost> host_;
    FXListDocument& document_;
    // Raised while the window reads the document itself (it then shows the rows its own way).
    bool reading_ = false;
};
