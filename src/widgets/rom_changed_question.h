#pragma once
#include <string>

#include "core/rom_access.h"

class AlertPresenter;
class UnsavedEdits;

// A window's save is written over the bytes the window read and showed. Where the file no longer
// holds them at the commit (another program, a patch or another window changed it since), the
// window asks " <window> Bytes Changed In The ROM", naming itself and the ranges: Yes reads the
// window again (its edits are dropped), No writes over, Cancel writes nothing.
enum class AsReadSave {
    Written,   // the commit wrote (or found nothing to change)
    Refused,   // the commit failed: Status says why
    ReadAgain, // Yes: the window shows the file again, nothing was written
    Cancelled, // Cancel: nothing was written
};
struct AsReadSaveResult {
    AsReadSave Outcome = AsReadSave::Written;
    WriteStatus Status;
};

// Commits `write` as the save of `window`, which read `read` where the save writes (see
// RomWriteTransaction::ExpectAsRead), asking through the window's services when the file changed.
[[nodiscard]] AsReadSaveResult CommitAsRead(RomWriteTransaction& write, UnsavedEdits& window,
                                            RomBytesAsRead read);

// After the ROM file changed under the windows (a command wrote it, another window saved): every
// window that shows ROM data and holds no edits reads it again; a window holding edits keeps
// them, and its save compares what it read with the file. `except`: the window that wrote.
void ReadWindowsAgain(const UnsavedEdits* except = nullptr);

// The question alone: kAlertYes, kAlertNo or kAlertCancel.
int AskRomChangedSinceRead(const RomChangedSinceRead& changed, AlertPresenter& alerts);
