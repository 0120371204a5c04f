#pragma once
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "objects/door_document.h"
#include "room/doors.h"
#include "widgets/unsaved_edits.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// What the door editor works on: the open room's doors, the program's saved doors, the room's
// header offset (the room list's key), the tile under the level editor's cursor and the ROM.
class EditorServices;

struct DoorEditorContext {
    // The doors the window shows and edits: read from the file for room RoomPc as it opens
    // (none: the window keeps a document of its own).
    DoorDocument* Document = nullptr;
    // The room's door list edit: the doors as written or read again (empty: the document alone
    // keeps them).
    std::function<void(const RoomDoorList&)> SetDoors;
    SavedDoors* Saved = nullptr;
    const RomProfile* Rom = nullptr;
    int64_t RoomPc = -1;
    bool VariantLayout = false; // the '?' ROM: the direction options set one cap only
    int CursorBlockType = 0;    // block type of the tile under the cursor (9: a door)
    int CursorBts = 0;
    std::function<void(const std::string&)> Log; // the task log
    EditorServices* Services = nullptr;          // shows refused saves; nullptr: the log only
    // Shows a written save ("Saved." where the user went on, and the log line): the window closes.
    std::function<void(const std::string& logLine)> ShowSaved;
};

// The modal door editor, made for each opening: one door of the room shown as nine hex
// fields, the direction options, the closing picture, and the saved doors to link from. It is a
// view of the room's door document: each typed field goes to the document, whose edits are the
// window's.
class DoorForm1 : public UnsavedEditsDialog {
  public:
    DoorForm1(DoorEditorContext context, QWidget* parent = nullptr);

    // The doors written as "Save Door Link" writes them, the window left open; true when written.
    bool SaveEdits() override;

    std::array<QLineEdit*, 9> DoorProp1{};
    std::array<QLineEdit*, 9> CloneDoor1{};
    std::array<QRadioButton*, 4> Door1{};
    QLabel* Bubble1 = nullptr;
    QListWidget* DoorList1 = nullptr;
    QListWidget* CloneDoorList1 = nullptr;
    QPushButton* cmdSaveDoors = nullptr;
    QPushButton* TransferClone = nullptr;
    QPushButton* ClearClones = nullptr;
    QRadioButton* FocusTaker = nullptr;

    QString BubbleTag() const { return bubbleTag_; }
    void RefreshCurrentDoor(int n);
    void RefreshCloneDoor(int n);
    void Door1_Click(int index);
    void Bubble1_Click();
    void TransferClone_Click();
    void ClearClones_Click();
    void cmdSaveDoors_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // "Read again": the room's doors as the file holds them now.
    void ReloadFromFile() override;

  private:
    // --- controls and state the window alone uses
    std::array<QLabel*, 9> DoorPropLabel{}; // the fields' names, above them

    // The row of the door the fields show.
    size_t ShownRow() const { return shownRow_; }
    size_t shownRow_ = 0;
    void BuildControls();
    // Saves the edited fields of the room's doors; false when nothing was written or kept.
    bool WriteDoors();
    void Form_Load();
    void DoorProp1_Change(int index, const QString& before);
    void SetField(int index, const QString& text);
    void LoadBubble(int direction);
    void DoorList1_Click();
    // The stored door with the nine fields as the boxes show them.
    DoorEntry DoorShown(DoorEntry door) const;
    // The shown door as the fields give it goes to the document.
    void StoreShownDoor();
    // The room's doors as the document holds them.
    const RoomDoorList& Doors() const { return document_.Doors(); }

    DoorEditorContext context_;
    std::unique_ptr<DoorDocument> ownDocument_; // without a document in the context
    DoorDocument& document_;
    // The document's doors, read again or written, handed to the room's door list edit.
    void HandDoorsToRoom();
    QString bubbleTag_ = "0";
    // Raised while the window writes the fields itself (opening, showing or linking a door):
    // the direction field then only follows the option, it never runs the option's rule.
    bool filling_ = false;
    // Raised while the fields show a door of the document: nothing typed goes back to it then.
    bool showing_ = false;
    std::array<QString, 9> lastText_{};
};
