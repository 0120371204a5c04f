/*
 * Asks the user what to do when the ROM bytes a window read are no longer in the file at its save,
 * and acts on the answer. CommitAsRead gives the core commit a callback from AskingWindow, then
 * passes the outcome to FinishAsReadSave, which reloads the window itself or, after a write, the
 * other windows.
 */
#include "widgets/rom_changed_question.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "core/alerts.h"
#include "widgets/editor_services.h"
#include "widgets/unsaved_edits.h"

AsReadAnswer AskRomChangedSinceRead(const RomChangedSinceRead& changed, AlertPresenter& alerts) {
    const std::string line1 = "The ROM no longer holds the " + changed.RangesText() + " as the " +
                              changed.Window + " read them: something else changed the file.";
    // One compressed part among several is enough for the longer warning about No.
    const bool block =
        std::ranges::any_of(changed.Parts, [](const RomBytesAsRead::Part& part) { return part.Block; });
    const std::string line2 =
        block ? "Yes: read the window again (your edits are dropped). No: save over it anyway: a compressed "
                "block "
                "is written whole, so No puts the whole block back, the other program's changes in it too. "
                "Cancel: save nothing."
              : "Yes: read the window again (your edits are dropped). No: save over it anyway. Cancel: save "
                "nothing.";
    // Never switched off: the masks are not offered and stay as they are.
    AlertSettings unused;
    const int answer =
        AskQuestion(kRomChangedSinceReadQuestion, " " + changed.Window + " Bytes Changed In The ROM", line1,
                    line2, unused, alerts);
    if (answer == kAlertYes) return AsReadAnswer::ReadAgain;
    // Whatever is neither Yes nor No counts as Cancel, so an unexpected answer writes nothing.
    return answer == kAlertNo ? AsReadAnswer::WriteOver : AsReadAnswer::WriteNothing;
}

AskWhenChanged AskingWindow(UnsavedEdits& window) {
    // The callback holds a reference, so the window must outlive it. The services are looked up
    // when the question comes up, not when the callback is made.
    return [&window](const RomChangedSinceRead& changed) {
        EditorServices* services = window.EditsServices();
        return services ? AskRomChangedSinceRead(changed, services->Alerts()) : AsReadAnswer::WriteNothing;
    };
}

bool FinishAsReadSave(UnsavedEdits& window, const AsReadCommit& commit, bool wroteBytes) {
    if (commit.Answer == AsReadAnswer::ReadAgain) window.GiveUpEdits();
    if (!commit.Written()) return false;
    // The other windows show what this save wrote.
    if (wroteBytes) ReadWindowsAgain(&window);
    return true;
}

AsReadCommit CommitAsRead(RomWriteTransaction& write, UnsavedEdits& window, RomBytesAsRead read) {
    const AsReadCommit commit =
        CommitAsRead(write, window.EditsWindowName().toStdString(), std::move(read), AskingWindow(window));
    // An empty transaction spares the other windows a reload. The returned bool is dropped because
    // the caller gets the whole commit.
    FinishAsReadSave(window, commit, !write.Empty());
    return commit;
}

void ReadWindowsAgain(const UnsavedEdits* except) {
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        auto* edits = dynamic_cast<UnsavedEdits*>(shown);
        // GiveUpEdits serves as the reload, so a window with edits must be passed over or it would
        // lose them. Hidden top-level windows are listed too and are read again like the visible
        // ones.
        if (edits && edits != except && !edits->HasUnsavedEdits()) edits->GiveUpEdits();
    }
}
