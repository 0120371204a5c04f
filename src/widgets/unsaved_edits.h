#pragma once
#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

class EditorServices;
class QLineEdit;
class QWidget;

// The edits an editor window holds that are not yet written, kept as one set of pending parts:
// the window's edit paths mark them, its saves clear them. Before the window closes, and before
// the program closes or a ROM, room or tileset change reloads the window, the user is asked
// "Save <window> changes?": Yes saves (a save that does not happen keeps the window and stops
// the change), No drops the edits as a close always did, Cancel keeps the window and its edits
// and stops the close or change.
class UnsavedEdits {
  public:
    // What reloads the window besides another ROM: another room (whose tileset may differ too),
    // or another tileset alone.
    enum class Reloads { WithRom, WithRoom, WithTileset };

    UnsavedEdits(QString windowName, Reloads reloads = Reloads::WithRom)
        : windowName_(std::move(windowName)), reloads_(reloads) {}
    virtual ~UnsavedEdits() = default;

    // `part`: a bit of the window's own, for a window whose parts save apart; a save clears its
    // part's bit, a drop every bit.
    void MarkEdited(unsigned part = 1) { pending_ |= part; }
    void MarkSaved(unsigned part = ~0U) { pending_ &= ~part; }
    bool HasUnsavedEdits() const { return pending_ != 0; }
    unsigned PendingParts() const { return pending_; }
    const QString& EditsWindowName() const { return windowName_; }
    Reloads ReloadedBy() const { return reloads_; }

    // The services whose alert window asks the question; a window without them closes unasked.
    void AskThrough(EditorServices& services) { services_ = &services; }
    EditorServices* EditsServices() const { return services_; }

    // Writes the pending parts; true when all of them were written.
    virtual bool SaveEdits() = 0;
    // Before the question: a window whose boxes hold edits that no edit path has stored yet
    // compares them with what was saved and marks or clears its edits by that.
    virtual void CollectShownEdits() {}

  protected:
    // CollectShownEdits of a form that shows entry `index` of `entries`: edited when what it
    // shows (`shown(stored)`) differs from the stored entry, else saved (also for an index
    // outside the list).
    template <typename Entry, typename Shown>
    void CollectShownEntry(const std::vector<Entry>& entries, int index, Shown shown) {
        const bool differs =
            index >= 0 && index < static_cast<int>(entries.size()) &&
            !(shown(entries[static_cast<size_t>(index)]) == entries[static_cast<size_t>(index)]);
        if (differs)
            MarkEdited();
        else
            MarkSaved();
    }

  private:
    QString windowName_;
    EditorServices* services_ = nullptr;
    Reloads reloads_;
    unsigned pending_ = 0;
};

// A box whose typing is one of `edits`' edit paths (a text set by code is none).
void MarkEditedWhenTyped(UnsavedEdits& edits, QLineEdit& box);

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

// Asks about `edits` when it holds any, and saves or drops them as answered. True when the close
// or change may go on; false on Cancel or when the save did not happen.
bool AskAboutUnsavedEdits(UnsavedEdits& edits, EditorServices& services);

// The same for every window of the program that holds edits (`asked`: which of them), one after
// another; the edits answered No are dropped only once no later question was cancelled.
bool AskAboutEditorEdits(EditsAsked asked, EditorServices& services);

// A window's close (its close box, Escape, the menu item that hides it): asks about its edits;
// false when the window is to stay.
bool MayCloseWindow(QWidget& window);
