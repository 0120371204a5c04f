#pragma once
#include <string>

#include "core/rom_access.h"

class AlertPresenter;
class UnsavedEdits;

// A window's save is written over the bytes the window read and showed. Where the file no longer
// holds them at the commit (another program, a patch or another window changed it since), the
// window asks " <window> Bytes Changed In The ROM", naming itself and the ranges: Yes reads the
// window again (its edits are dropped), No writes over, Cancel writes nothing.

// The question alone, through `alerts`.
AsReadAnswer AskRomChangedSinceRead(const RomChangedSinceRead& changed, AlertPresenter& alerts);
// The question through the window's services (a window without them writes nothing).
AskWhenChanged AskingWindow(UnsavedEdits& window);

// What follows a save's commit: on Yes the window reads the file again; after a write the other
// windows show what it wrote (see ReadWindowsAgain). True when the save wrote.
bool FinishAsReadSave(UnsavedEdits& window, const AsReadCommit& commit, bool wroteBytes = true);

// Commits `write` as the save of `window` (see CommitAsRead in core/rom_access.h), asking, and
// finishes it.
[[nodiscard]] AsReadCommit CommitAsRead(RomWriteTransaction& write, UnsavedEdits& window,
                                        RomBytesAsRead read);

// After the ROM file changed under the windows (a command wrote it, another window saved): every
// window that shows ROM data and holds no edits reads it again; a window holding edits keeps
// them, and its save compares what it read with the file. `except`: the window that wrote.
void ReadWindowsAgain(const UnsavedEdits* except = nullptr);
