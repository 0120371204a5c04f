#include "widgets/unsaved_edits.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <vector>

#include "core/alerts.h"
#include "widgets/editor_services.h"

namespace {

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

// Yes, No or Cancel; a save that did not happen answers Cancel.
int Ask(UnsavedEdits& edits, EditorServices& services) {
    const std::string name = edits.EditsWindowName().toStdString();
    // Never switched off: the masks are not offered and stay as they are.
    AlertSettings unused;
    const int answer =
        AskQuestion(kSaveWindowChangesQuestion, " Save " + name + " Changes", "Save " + name + " changes?",
                    "Unsaved changes in this window will be lost.", unused, services.Alerts());
    if (answer == kAlertYes && !edits.SaveEdits()) return kAlertCancel;
    if (answer == kAlertYes) edits.MarkSaved();
    return answer;
}

} // namespace

void UnsavedEditsDialog::reject() {
    const bool shown = isVisible();
    if (!MayCloseWindow(*this)) return;
    // A Yes whose save closed the dialog has closed it already.
    if (!shown || isVisible()) QDialog::reject();
}

void MarkEditedWhenTyped(UnsavedEdits& edits, QLineEdit& box) {
    QObject::connect(&box, &QLineEdit::textEdited, &box, [&edits] { edits.MarkEdited(); });
}

bool AskAboutUnsavedEdits(UnsavedEdits& edits, EditorServices& services) {
    edits.CollectShownEdits();
    if (!edits.HasUnsavedEdits()) return true;
    const int answer = Ask(edits, services);
    if (answer == kAlertCancel) return false;
    edits.MarkSaved();
    return true;
}

bool AskAboutEditorEdits(EditsAsked asked, EditorServices& services) {
    if (asked == EditsAsked::None) return true;
    std::vector<UnsavedEdits*> givenUp;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* edits = dynamic_cast<UnsavedEdits*>(window);
        if (!edits || !Reloaded(asked, edits->ReloadedBy())) continue;
        edits->CollectShownEdits();
        if (!edits->HasUnsavedEdits()) continue;
        const int answer = Ask(*edits, services);
        if (answer == kAlertCancel) return false;
        if (answer == kAlertNo) givenUp.push_back(edits);
    }
    for (UnsavedEdits* edits : givenUp)
        edits->MarkSaved();
    return true;
}

bool MayCloseWindow(QWidget& window) {
    auto* edits = dynamic_cast<UnsavedEdits*>(&window);
    if (!edits || !edits->EditsServices()) return true;
    // The box being typed in gives up its text first, so that its edit counts.
    if (QWidget* focus = window.focusWidget()) focus->clearFocus();
    return AskAboutUnsavedEdits(*edits, *edits->EditsServices());
}
