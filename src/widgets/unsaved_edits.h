#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class EditorServices;
class QComboBox;
class QListWidget;
class QWidget;

// The edits an editor window holds that are not yet written, derived from its data: each part
// the window watches is compared with what it held when it last read the file or wrote that
// part. Before anything replaces what the window shows (its own lists, a ROM, room or tileset
// change, its close, the program's close) the user is asked "Save <window> changes?": Yes saves
// (a save that does not happen keeps the window and stops the change), No reads the window
// again from the file, Cancel keeps the window and its edits and stops the close or change.
class UnsavedEdits {
  public:
    // What reloads the window besides another ROM: another room (whose tileset may differ too),
    // or another tileset alone.
    enum class Reloads { WithRom, WithRoom, WithTileset };

    UnsavedEdits(QString windowName, Reloads reloads = Reloads::WithRom)
        : windowName_(std::move(windowName)), reloads_(reloads) {}
    virtual ~UnsavedEdits() = default;

    // The parts (bits of the window's own) whose data differ from what was read or last written.
    unsigned EditedParts() const;
    bool HasUnsavedEdits() const { return EditedParts() != 0; }
    const QString& EditsWindowName() const { return windowName_; }
    Reloads ReloadedBy() const { return reloads_; }

    // The services whose alert window asks the question; a window without them closes unasked.
    void AskThrough(EditorServices& services) { services_ = &services; }
    EditorServices* EditsServices() const { return services_; }

    // Writes the edited parts; true when all of them were written.
    virtual bool SaveEdits() = 0;
    // Asks whether to save the edits: kAlertYes, kAlertNo or kAlertCancel. The question is
    // "Save <window> changes?" unless the window asks one of its own.
    virtual int AskWhetherToSave(EditorServices& services);
    // The answer No: the window's edits given up, what it shows read again from the file. A
    // window that is destroyed at its close, or whose change reloads it anyway, reads nothing.
    void GiveUpEdits();

  protected:
    // Reads what the window shows again from the file (a hidden window too).
    virtual void ReloadFromFile() {}
    // Watches part `part` of the window: `differs` says whether the document it shows holds
    // edits (the document keeps what it read; the window keeps nothing of it).
    void WatchAgainstRead(unsigned part, std::function<bool()> differs) {
        watches_.push_back({part, std::move(differs)});
    }

  private:
    struct Watch {
        unsigned Part;
        std::function<bool()> Differs;
    };
    QString windowName_;
    EditorServices* services_ = nullptr;
    Reloads reloads_;
    std::vector<Watch> watches_;
};

// Which windows a change asks about.
enum class EditsAsked { None, ReloadedWithTileset, ReloadedWithRoom, All };

// A dialog that holds unsaved edits: its close box and Escape ask about them first.
class UnsavedEditsDialog : public QDialog, public UnsavedEdits {
    Q_OBJECT
  public:
    UnsavedEditsDialog(QWidget* parent, QString windowName)
        : QDialog(parent), UnsavedEdits(std::move(windowName)) {}
    void reject() override;
};

// Asks whether to save `edits` and saves them on Yes: Yes, No or Cancel, Cancel also when the
// save did not happen. The edits answered No are left for the caller to give up.
int AskToSaveEdits(UnsavedEdits& edits, EditorServices& services);

// Asks about `edits` when it holds any, and saves or gives them up as answered. True when the
// close or change may go on; false on Cancel or when the save did not happen.
bool AskAboutUnsavedEdits(UnsavedEdits& edits, EditorServices& services);

// The same for every window of the program that holds edits (`asked`: which of them), one after
// another; the edits answered No are given up only once no later question was cancelled.
bool AskAboutEditorEdits(EditsAsked asked, EditorServices& services);

// A window's close (its close box, Escape, the menu item that hides it): asks about its edits;
// false when the window is to stay.
bool MayCloseWindow(QWidget& window);

// A list of the window whose choice replaces what the window shows, asked before its handler
// loads the item chosen: true when the load may go on (the item then counts as shown); on Cancel
// the list goes back to the item still shown, its signals held, and false.
bool MayShowChosenItem(UnsavedEdits& edits, QComboBox& list);
bool MayShowChosenItem(UnsavedEdits& edits, QListWidget& list);
