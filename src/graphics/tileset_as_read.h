#pragma once

#include "core/rom_access.h"

// The base a tileset save compares with the file at its commit: the parts of `read` (what the
// Tileset Editor's document read) that the writes of `write` touch, each whole, and the space the
// writes took beyond them as `saveStart` (the ROM the save began from, which its space checks
// judged) holds it. A part the save does not write is never compared: another program's change
// there is the file's to keep. A block grown into space the window never showed is still written
// only over bytes that held still.
RomBytesAsRead AsReadOfWrites(const RomBytesAsRead& read, const RomWriteTransaction& write,
                              const RomReader& saveStart);
