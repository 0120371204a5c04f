#include "special/SpecialEditorWindow.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <algorithm>

#include "core/alerts.h"
#include "core/task_log.h"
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
    AskLongerData = [this](const std::string& question) {
        AlertWindowPresenter own(this);
        return AskLongerDataQuestion(services_ ? services_->Alerts() : own, question);
    };
}

void SpecialEditorWindow::SetSaveControl(QWidget* save) {
    saveControl_ = save;
    if (saveControl_) saveControl_->setEnabled(!loadFailed_);
}

void SpecialEditorWindow::ShowLoadFailure(const std::string& failure) {
    loadFailed_ = true;
    TakeAsRead();
    ShowProblem("Load failed: " + failure);
    if (saveControl_) saveControl_->setEnabled(false);
}

void SpecialEditorWindow::ShowGoodLoad() {
    loadFailed_ = false;
    TakeAsRead(); // what the window shows is what the ROM holds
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

namespace {

// Whether the commit of `write` changed any byte of the file where it wrote: `read` holds what
// the window read there, `committed` the file as the commit left it (unknown: changed).
bool CommitChangedBytes(const std::vector<std::pair<int64_t, int64_t>>& ranges, const RomBytesAsRead& read,
                        const std::optional<RomReader>& committed) {
    if (!committed) return true;
    for (const auto& [start, end] : ranges) {
        const std::optional<std::vector<uint8_t>> now = committed->Bytes(start, end - start);
        if (!now) return true;
        for (int64_t pc = start; pc < end; ++pc) {
            const auto part = std::find_if(read.Parts.begin(), read.Parts.end(), [pc](const auto& p) {
                return pc >= p.Start && pc - p.Start < static_cast<int64_t>(p.Bytes.size());
            });
            if (part == read.Parts.end() ||
                part->Bytes[static_cast<size_t>(pc - part->Start)] != (*now)[static_cast<size_t>(pc - start)])
                return true;
        }
    }
    return false;
}

} // namespace

AsReadCommit SpecialEditorWindow::CommitNotingChanges(RomWriteTransaction& write, RomBytesAsRead read) {
    const std::vector<std::pair<int64_t, int64_t>> ranges = write.WrittenRanges();
    const RomBytesAsRead shown = read;
    const AsReadCommit commit = CommitAsRead(write, *this, std::move(read));
    // Written over a file another program changed: the file changed, whatever the window read.
    lastCommitChanged_ = !commit.Written() || commit.Answer.has_value() ||
                         CommitChangedBytes(ranges, shown, write.TakeCommittedRom());
    return commit;
}

SaveAsRead SpecialEditorWindow::AsRead(const RomBytesAsRead& read) {
    return {read, [this](RomWriteTransaction& write, RomBytesAsRead bytes, std::string& why) {
                const AsReadCommit commit = CommitNotingChanges(write, std::move(bytes));
                why = commit.Status.message;
                if (commit.Answer == AsReadAnswer::ReadAgain) return GuardedSaveOutcome::ReadAgain;
                if (commit.Answer == AsReadAnswer::WriteNothing) return GuardedSaveOutcome::Cancelled;
                return commit.Status.ok ? GuardedSaveOutcome::Saved : GuardedSaveOutcome::Failed;
            }};
}

bool SpecialEditorWindow::CommitShown(RomWriteTransaction& write, const RomBytesAsRead& read) {
    const AsReadCommit commit = CommitNotingChanges(write, read);
    if (!commit.Status.ok) ShowNotSaved(commit.Status.message);
    return commit.Written();
}

void SpecialEditorWindow::ShowSaved(const std::string& written) {
    TakeAsRead();
    // A save whose commit found every byte as the window read it wrote nothing: the line says so
    // rather than naming the places it compared.
    const bool changed = lastCommitChanged_;
    lastCommitChanged_ = true;
    ShowSavedCaption(
        *this, baseCaption_,
        baseCaption_.trimmed().toStdString() + " saved: " + (changed ? written : "nothing changed"), log_);
}

bool SpecialEditorWindow::SaveEdits() {
    auto* save = qobject_cast<QAbstractButton*>(saveControl_.data());
    if (!save || !save->isEnabled()) return false;
    save->click();
    return !HasUnsavedEdits();
}

void SpecialEditorWindow::closeEvent(QCloseEvent* event) {
    if (!MayCloseWindow(*this)) {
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
        if (!window) return nullptr;
        if (auto* special = dynamic_cast<SpecialEditorWindow*>(window)) special->AttachServices(services);
        services.RegisterSpecialEditor(window);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
