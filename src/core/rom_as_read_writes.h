#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/rom_access.h"

// A save writes what its window changed and nothing else: each unit of what it would write is
// compared with what the window read there, and only the units that differ are staged, so bytes
// the window did not change stay as the file holds them (another program's, a patch's).

// The bytes `read` recorded for [start, end) whole, inside one part; nullopt when no part holds
// them all (never read, or the image ended inside them).
std::optional<std::vector<uint8_t>> RecordedBytes(const RomBytesAsRead& read, int64_t start, int64_t end);

// Stages `bytes` at `pc` unit by unit (`unit` bytes each, the last one shorter), only the units
// that differ from what `read` recorded there; a unit the read did not record whole is staged.
// Units that follow each other are one write. The caller allows the range as usual.
void WriteWhereChanged(RomWriteTransaction& write, const RomBytesAsRead& read, int64_t pc,
                       std::span<const uint8_t> bytes, int unit = 1);

// The same for a record of fields of the given sizes, one after another (a field is written whole
// or not at all; bytes past the fields are one unit each).
void WriteFieldsWhereChanged(RomWriteTransaction& write, const RomBytesAsRead& read, int64_t pc,
                             std::span<const uint8_t> bytes, std::span<const int> fieldSizes);

// What `read` recorded where `write` writes: one part for each staged range, named as the part
// that holds it. A range no part holds is left out, and the commit refuses it.
RomBytesAsRead AsReadWhereWritten(const RomBytesAsRead& read, const RomWriteTransaction& write);
