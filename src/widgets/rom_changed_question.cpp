#include "widgets/rom_changed_question.h"

#include <QApplication>
#include <QWidget>

#include "core/alerts.h"
#include "widgets/editor_services.h"
#include "widgets/unsaved_edits.h"

int AskRomChangedSinceRead(const RomChangedSinceRead& changed, AlertPresenter& alerts) {
    const std::string line1 = "The ROM no longer holds the " + changed.RangesText() + " as the " +
                              changed.Window + " read them: something else changed the file.";
    const std::string line2 =
        "Yes: read the window again (your edits are dropped). No: save over it anyway. Cancel: save nothing.";
    // Never switched off: the masks are not offered and stay as they are.
    AlertSettings unused;
    return AskQuestion(kRomChangedSinceReadQuestion, " " + changed.Window + " Bytes Changed In The ROM",
                       line1, line2, unused, alerts);
}

AsReadSaveResult CommitAsRead(RomWriteTransaction& write, UnsavedEdits& window, RomBytesAsRead read) {
    write.ExpectAsRead(window.EditsWindowName().toStdString(), std::move(read));
    const WriteStatus status = write.Commit();
    if (status.ok) {
        // The other windows show what this save wrote.
        if (!write.Empty()) ReadWindowsAgain(&window);
        return {};
    }
    const std::optional<RomChangedSinceRead>& changed = write.ChangedSinceRead();
    EditorServices* services = window.EditsServices();
    if (!changed || !services) return {AsReadSave::Refused, status};
    const int answer = AskRomChangedSinceRead(*changed, services->Alerts());
    if (answer == kAlertYes) {
        window.GiveUpEdits();
        return {AsReadSave::ReadAgain, {}};
    }
    if (answer != kAlertNo) return {AsReadSave::Cancelled, {}};
    const WriteStatus over = write.CommitOver();
    if (!over.ok) return {AsReadSave::Refused, over};
    ReadWindowsAgain(&window);
    return {};
}

void ReadWindowsAgain(const UnsavedEdits* except) {
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        auto* edits = dynamic_cast<UnsavedEdits*>(shown);
        if (edits && edits != except && !edits->HasUnsavedEdits()) edits->GiveUpEdits();
    }
}
