#include "widgets/unsaved_edits.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QWidget>
#include <vector>

#include "core/alerts.h"
#include "widgets/editor_services.h"

namespace {

// The property of a list that holds the row whose data its window shows.
constexpr char kShownRow[] = "ShownRow";

// Whether a change of `asked`'s kind reloads a window that `reloads` names.
bool Reloaded(EditsAsked asked, UnsavedEdits::Reloads reloads) {
    using R = UnsavedEdits::Reloads;
    switch (asked) {
    case EditsAsked::None:
        return false;
    case EditsAsked::ReloadedWithTileset:
        return reloads == R::WithTileset;
    case EditsAsked::ReloadedWithRoom:
        return reloads == R::WithTileset || reloads == R::WithRoom;
    case EditsAsked::All:
        return true;
    }
    return true;
}

// The asking of MayShowChosenItem for a list whose current row is `row`; `setRow` sets the
// list's row, its signals held.
template <typename List, typename SetRow>
bool MayShowRow(UnsavedEdits& edits, List& list, int row, SetRow setRow) {
    const QVariant shown = list.property(kShownRow);
    EditorServices* services = edits.EditsServices();
    if (shown.isValid() && services && edits.HasUnsavedEdits()) {
        const QSignalBlocker quiet(&list);
        // The question, and the save of a Yes, see the item still shown.
        setRow(shown.toInt());
        if (!AskAboutUnsavedEdits(edits, *services)) return false;
        setRow(row);
    }
    list.setProperty(kShownRow, row);
    return true;
}

} // namespace

unsigned UnsavedEdits::EditedParts() const {
    unsigned parts = 0;
    for (const Watch& watch : watches_)
        if ((parts & watch.Part) == 0 && watch.Differs()) parts |= watch.Part;
    return parts;
}

int UnsavedEdits::AskWhetherToSave(EditorServices& services) {
    const std::string name = EditsWindowName().toStdString();
    // Never switched off: the masks are not offered and stay as they are.
    AlertSettings unused;
    return AskQuestion(kSaveWindowChangesQuestion, " Save " + name + " Changes", "Save " + name + " changes?",
                       "Unsaved changes in this window will be lost.", unused, services.Alerts());
}

void UnsavedEdits::GiveUpEdits() {
    ReloadFromFile();
}

void UnsavedEditsDialog::reject() {
    const bool shown = isVisible();
    if (!MayCloseWindow(*this)) return;
    // A Yes whose save closed the dialog has closed it already.
    if (!shown || isVisible()) QDialog::reject();
}

int AskToSaveEdits(UnsavedEdits& edits, EditorServices& services) {
    const int answer = edits.AskWhetherToSave(services);
    if (answer == kAlertYes && !edits.SaveEdits()) return kAlertCancel;
    return answer;
}

bool AskAboutUnsavedEdits(UnsavedEdits& edits, EditorServices& services) {
    if (!edits.HasUnsavedEdits()) return true;
    const int answer = AskToSaveEdits(edits, services);
    if (answer == kAlertCancel) return false;
    if (answer == kAlertNo) edits.GiveUpEdits();
    return true;
}

bool AskAboutEditorEdits(EditsAsked asked, EditorServices& services) {
    if (asked == EditsAsked::None) return true;
    std::vector<UnsavedEdits*> givenUp;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* edits = dynamic_cast<UnsavedEdits*>(window);
        if (!edits || !Reloaded(asked, edits->ReloadedBy()) || !edits->HasUnsavedEdits()) continue;
        const int answer = AskToSaveEdits(*edits, services);
        if (answer == kAlertCancel) return false;
        if (answer == kAlertNo) givenUp.push_back(edits);
    }
    for (UnsavedEdits* edits : givenUp)
        edits->GiveUpEdits();
    return true;
}

bool MayCloseWindow(QWidget& window) {
    auto* edits = dynamic_cast<UnsavedEdits*>(&window);
    if (!edits || !edits->EditsServices()) return true;
    // The box being typed in gives up its text first, so that its edit counts.
    if (QWidget* focus = window.focusWidget()) focus->clearFocus();
    return AskAboutUnsavedEdits(*edits, *edits->EditsServices());
}

bool MayShowChosenItem(UnsavedEdits& edits, QComboBox& list) {
    return MayShowRow(edits, list, list.currentIndex(), [&list](int row) { list.setCurrentIndex(row); });
}

bool MayShowChosenItem(UnsavedEdits& edits, QListWidget& list) {
    return MayShowRow(edits, list, list.currentRow(), [&list](int row) { list.setCurrentRow(row); });
}
