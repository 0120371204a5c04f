/*
 * Carries what the special editors share: the caption that reports loads and saves, the save
 * control's enabled state, the question on closing and the way a window is opened. A load ends in
 * ShowLoadFailure or ShowGoodLoad, which set loadFailed_ and the control together. SaveDocument
 * hands the save to the document and turns its outcome into a caption, a log line or an alert.
 * Services are attached after construction, so code that uses them copes with their absence.
 */
#include "special/SpecialEditorWindow.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <algorithm>

#include "core/alerts.h"
#include "core/task_log.h"
#include "special/special_document.h"
#include "widgets/MsgboxForm.h"
#include "widgets/editor_services.h"
#include "widgets/refusal_caption.h"
#include "widgets/rom_changed_question.h"

SpecialEditorWindow::SpecialEditorWindow(const QString& objectName, const QString& caption, TaskLog& log,
                                         QWidget* parent)
    : QWidget(parent, Qt::Window), UnsavedEdits(caption.trimmed()), baseCaption_(caption), log_(log) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    // services_ is looked up when the question is asked, not here, where it is still null. Until
    // services are attached, a presenter of this window's own asks.
    AskLongerData = [this](const std::string& question) {
        AlertWindowPresenter own(this);
        return AskLongerDataQuestion(services_ ? services_->Alerts() : own, question);
    };
}

void SpecialEditorWindow::SetSaveControl(QWidget* save) {
    saveControl_ = save;
    // The load may have failed before the control was named, so it takes the present state at
    // once.
    if (saveControl_) saveControl_->setEnabled(!loadFailed_);
}

void SpecialEditorWindow::ShowLoadFailure(const std::string& failure) {
    loadFailed_ = true;
    ShowProblem("Load failed: " + failure);
    if (saveControl_) saveControl_->setEnabled(false);
}

void SpecialEditorWindow::ShowGoodLoad() {
    loadFailed_ = false;
    // Also removes the failure text that an earlier load left in the caption.
    setWindowTitle(baseCaption_);
    if (saveControl_) saveControl_->setEnabled(true);
}

void SpecialEditorWindow::ShowNotSaved(const std::string& why) {
    const std::string caption = ProblemCaption(baseCaption_.toStdString(), "Not saved: " + why);
    if (services_)
        ShowRefusedSave(*this, caption, log_, *services_);
    else
        ShowRefusalCaption(*this, caption, log_);
}

void SpecialEditorWindow::ShowProblem(const std::string& problem) {
    ShowRefusalCaption(*this, ProblemCaption(baseCaption_.toStdString(), problem), log_);
}

void SpecialEditorWindow::ShowNotWritten(const std::string& problem, const std::string& path,
                                         const std::string& why) {
    ShowProblem(problem);
    log_.AddTaskLogLine(NotWrittenLogLine(path, why));
}

bool SpecialEditorWindow::ShowSaveResult(const GuardedSaveResult& result) {
    if (result.Outcome == GuardedSaveOutcome::Saved) {
        ShowSaved(result.Written);
        return true;
    }
    // The user's answer to the changed-file question: read again or nothing written, no alert.
    if (result.Outcome == GuardedSaveOutcome::ReadAgain || result.Outcome == GuardedSaveOutcome::Cancelled)
        return false;
    // A No to the growth question was the user's own answer: the caption says it, no alert.
    if (result.Outcome == GuardedSaveOutcome::Declined)
        ShowProblem("Not saved: " + result.Message);
    else
        ShowNotSaved(result.Message);
    return false;
}

DocumentSaveOutcome SpecialEditorWindow::SaveDocument(SpecialDocument& document, const RomProfile& profile) {
    const SpecialSaveResult result = document.SaveEdits(profile, AskLongerData, AskingWindow(*this));
    switch (result.Outcome) {
    case DocumentSaveOutcome::Written:
        ShowSaved(result.Written);
        // The other windows show what this save wrote.
        ReadWindowsAgain(this);
        break;
    case DocumentSaveOutcome::NothingEdited:
        ShowNothingWritten(*this, baseCaption_, log_);
        break;
    case DocumentSaveOutcome::ReadAgain:
    case DocumentSaveOutcome::NotWritten:
        // The user's answer to the changed-file question: read again or nothing written.
        break;
    case DocumentSaveOutcome::Refused:
        // A No to the growth question was the user's own answer: the caption says it, no alert.
        if (result.Declined)
            ShowProblem("Not saved: " + result.Message);
        else
            ShowNotSaved(result.Message);
        break;
    case DocumentSaveOutcome::Failed:
        ShowNotSaved(result.Message);
        break;
    }
    return result.Outcome;
}

void SpecialEditorWindow::ShowSaved(const std::string& written) {
    ShowSavedCaption(*this, baseCaption_, baseCaption_.trimmed().toStdString() + " saved: " + written, log_);
}

// Goes through the button, so the window's own save handler runs with all its questions. A click
// returns nothing, so success is read from whether unsaved edits remain.
bool SpecialEditorWindow::SaveEdits() {
    auto* save = qobject_cast<QAbstractButton*>(saveControl_.data());
    // A control that is gone, is not a button or is disabled after a failed load cannot save;
    // false tells the caller that the edits were not written.
    if (!save || !save->isEnabled()) return false;
    save->click();
    return !HasUnsavedEdits();
}

void SpecialEditorWindow::closeEvent(QCloseEvent* event) {
    if (!MayCloseWindow(*this)) {
        // An ignored close event keeps the window open, and with it the edits; an accepted one
        // also deletes the window, through WA_DeleteOnClose.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

QWidget* ShowSpecialEditor(EditorServices& services, const QString& objectName,
                           const std::function<QWidget*()>& make) {
    QWidget* window = services.OpenSpecialEditor(objectName);
    if (!window) {
        window = make();
        // When make gives no window, nothing is registered or shown.
        if (!window) return nullptr;
        // The services are attached before the window is shown, so its first question can already
        // use them. Other kinds of widget are accepted and simply skip this.
        if (auto* special = dynamic_cast<SpecialEditorWindow*>(window)) special->AttachServices(services);
        services.RegisterSpecialEditor(window);
    }
    // Done for a window that was already open too, which may lie behind others.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
