#pragma once
#include <QDialog>
#include <QIcon>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "objects/plm_document.h"
#include "room/plm_list.h"
#include "widgets/unsaved_edits.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
struct AppState;
class EditorServices;

// What the PLM editor takes from the windows around it.
struct PLMFormHost {
    bool AlwaysOnTop = false;
    QIcon Icon;
    // The PLM index (the Tag of the level editor's first PLM marker), read each time.
    std::function<int()> PLMIndex;
    EditorServices* Services = nullptr; // shows refused saves; nullptr: the log only
    // Shows numbered alert `index` in the mode that offers "Don't show this again".
    std::function<void(int index)> ShowAlert;
    // The level editor's 8-pixel scroll view in scroll-PLM editing mode, under the caption the
    // window has put in LevelEditorTitle.
    std::function<void()> StartScrollPLMEdit;
    // The save station editor, shown modally with the station to preselect; returns when it has
    // closed. Empty: a task-log line says it cannot be shown.
    std::function<void(int stationIndex)> ShowSaveStationEditor;
    // The instruction list the window shows and edits (none: the window keeps one of its own).
    PLMInstructionsDocument* Instructions = nullptr;
};

// The PLM editor: one entry of the open state's PLM list, the PLM folder's picture, info text
// and marker offsets, and the class of the PLM's instruction list with its editable argument.
// Made for each opening and shown modally over the level editor; it keeps only its place and
// the default id when it closes. Its edits are the entry's boxes where they differ from the entry
// as stored, and the instructions' argument, a view of the PLM's instructions document: its close
// box and Escape ask about them.
class PLMForm : public UnsavedEditsDialog {
    Q_OBJECT
  public:
    PLMForm(AppState& state, PLMFormHost host, QWidget* owner);
    ~PLMForm() override;

    // "Save": the entry stored; true when it was.
    bool SaveEdits() override;
    static constexpr unsigned kEntryEdits = 1;
    static constexpr unsigned kInstructionEdits = 2;

    // Tests drive the modal window from here: run once the window is shown.
    static std::function<void(PLMForm&)>& ShownHook();

    int PLMIndex() const;
    // The id as the image numbers it, for every ROM access: the entry's id as read while the box
    // holds the id it was read as, else the typed id converted.
    uint16_t ImageId(const QString& idText) const;

    // --- handlers, named after their control and event
    void PLMList_Click();
    void PLMType_Change();
    void DefaultCheck_Click();
    void SavePLM_Click();
    void CancelPLM_Click();
    void LoadPlmInfo();
    void PLMInfoCommand1_Click(int index);
    void ShowPlmTypeFrame(int kind);
    void AnalysePlmType(const QString& idText);
    void SavePLMData_Click(int index);
    void EditPLMSave_Click();
    void EditPLMScroll_Click();
    void SavePLMOffset_Click();

    // --- the controls (objectName = member name, arrays with their index)
    QListWidget* PLMList = nullptr;
    QLabel* PLMPreview = nullptr;
    QLineEdit* PLMType = nullptr;
    QCheckBox* DefaultCheck = nullptr;
    QPushButton* SavePLM = nullptr;
    QPushButton* CancelPLM = nullptr;
    QLineEdit* PLMVariable1 = nullptr;
    QLineEdit* PLMVariable2 = nullptr;
    std::array<QLabel*, 2> HexLabel{};
    QLabel* PLMInfoLabel0 = nullptr;
    QStackedWidget* PLMTypeFrames = nullptr;
    QLineEdit* PLMUpgFlag = nullptr;
    QLineEdit* PLMExpValue = nullptr;
    QLineEdit* PLMDoorHits = nullptr;
    QLabel* PLMUpgradeLabel = nullptr;
    std::array<QLabel*, 3> PLMUpgradeInfoLabel{};
    std::array<QPushButton*, 3> SavePLMData{};
    QPushButton* EditPLMScroll = nullptr;
    QPushButton* EditPLMSave = nullptr;
    std::array<QLineEdit*, 2> PLMOffset{};
    QPushButton* SavePLMOffset = nullptr;
    QPlainTextEdit* PLMInfoText1 = nullptr;
    std::array<QPushButton*, 3> PLMInfoCommand1{};
    QWidget* FocusTaker = nullptr;

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

    // "Read again": the instruction's argument as the file holds it now.
    void ReloadFromFile() override;

  private:
    // --- controls and state the window alone uses
    std::array<QGroupBox*, 6> PLMTypeFrame{};
    // The marker offsets file as read when the window opened (and as Save Offset left it).
    std::vector<std::string> PLMOffsetLines;

    std::unique_ptr<PLMInstructionsDocument> ownInstructions_;
    PLMInstructionsDocument& instructions_;
    // The argument's box of the class the document read (none for the other classes).
    QLineEdit* ArgumentBox() const;
    // The document's argument shown in its box; the typed argument handed to the document.
    void ShowArgument();
    void StoreArgument(const QLineEdit& typed);
    // The stored entry with the id and arguments the boxes hold.
    PLMEntry EntryShown(const PLMEntry& stored) const;
    void BuildSelector();
    void BuildVariables();
    void BuildTypeFrames();
    void BuildInfo();
    void Load();
    void MoveFocus();
    void SetBoxText(QLineEdit* box, const QString& text);
    void Log(const std::string& line);
    // A save refused or failed: the log line, and the alert window with the same reason.
    void RefuseSave(const std::string& line);
    std::string Folder() const;

    AppState& state_;
    PLMFormHost host_;
    bool loading_ = false;
    bool listAdjusting_ = false;
};
