#pragma once
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/rom_access.h"

// The writes of a room save that keep to the user's edits. A record or list is written field by
// field where it lies as the room read it: a field only where it differs from what the room read
// there (the room's base) and the file does not hold it already. Where the room read nothing (a
// list that grew, a place never read) it is written whole.

// `read` with the bytes in `ranges` ([start, end) each) as `rom` holds them.
RomBytesAsRead WithBytesNow(const RomReader& rom, RomBytesAsRead read,
                            const std::vector<std::pair<int64_t, int64_t>>& ranges);

// `read` where the fields of a record at `pc` (of `fieldSizes`, as WriteFieldsWhereChanged) that the
// file already holds as `bytes` are recorded as the file holds them: the same change made by
// someone else (the area map's save of the room's place) is no edit to write or to ask about.
RomBytesAsRead AgreedWithFile(const RomReader& rom, RomBytesAsRead read, int64_t pc,
                              std::span<const uint8_t> bytes, std::span<const int> fieldSizes);

// Stages `bytes` at `pc`: with a base that recorded all of them, the fields the user changed
// (above); else whole. The caller allows the range.
void WriteEditedFields(RomWriteTransaction& tx, const RomReader& rom, const RomBytesAsRead* base, int64_t pc,
                       std::span<const uint8_t> bytes, std::span<const int> fieldSizes);

// The fields of a list of `entries` entries of the given field sizes, then its end word.
std::vector<int> ListFieldSizes(std::span<const int> entryFields, int entries);
