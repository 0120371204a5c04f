#pragma once
#include "objects/save_commit.h"
#include "widgets/rom_changed_question.h"

class UnsavedEdits;

// The commit of `window`'s save over `read` (what the window read where the save writes): where
// the file changed since, it asks (Yes reads the window again, No writes over, Cancel writes
// nothing). `outcome` holds what happened; a commit that read again or was cancelled reports a
// failure without a message, and the window then shows nothing more.
SaveCommit CommitOverRead(UnsavedEdits& window, const RomBytesAsRead& read, AsReadSave& outcome);

// `read` with [start, end) as the file holds it now where the window read nothing there: a save
// at a place the window never showed (a pointer pasted or typed without its load) has nothing
// of the window's to keep.
RomBytesAsRead AsReadOrNow(RomBytesAsRead read, const RomProfile& profile, int64_t start, int64_t end);

// True when the answer to the question ended the save (read again, or Cancel).
inline bool AnsweredWithoutWriting(AsReadSave outcome) {
    return outcome == AsReadSave::ReadAgain || outcome == AsReadSave::Cancelled;
}
