#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "core/rom_access.h"

// The bytes of a list at pc up to and including its end record: entries of entrySize bytes, the
// first for which isEnd holds ends it. nullopt when no end record lies before `limit` (an
// exclusive PC offset, say the bank's end) or the image ends first.
inline std::optional<int64_t>
MeasureListBytes(const RomReader& rom, int64_t pc, int entrySize,
                 const std::function<bool(std::span<const uint8_t> entry)>& isEnd, int64_t limit) {
    if (entrySize <= 0) return std::nullopt;
    for (int64_t at = pc; at + entrySize <= limit; at += entrySize) {
        const auto entry = rom.Bytes(at, entrySize);
        if (!entry) return std::nullopt;
        if (isEnd(*entry)) return at + entrySize - pc;
    }
    return std::nullopt;
}
