/*
 * Cuts a record or list into fields and stages just the changed ones, leaving the others as the
 * file holds them. WriteEditedFields picks the way: a whole write where no base covers the range,
 * else AgreedWithFile first brings the base up to date through WithBytesNow, and
 * WriteFieldsWhereChanged compares against the result. The base is handed on by value, so the
 * caller's copy stays as the room read it.
 */
#include "room/room_field_writes.h"

#include <algorithm>
#include <optional>

#include "core/rom_as_read_writes.h"

RomBytesAsRead WithBytesNow(const RomReader& rom, RomBytesAsRead read,
                            const std::vector<std::pair<int64_t, int64_t>>& ranges) {
    for (RomBytesAsRead::Part& part : read.Parts) {
        const auto held = static_cast<int64_t>(part.Bytes.size());
        for (const auto& [from, to] : ranges) {
            // Clips the range to this part: [10, 20) against a part at 16 with 8 bytes gives [16,
            // 20), copied to offset 0.
            const int64_t start = std::max(from, part.Start);
            const int64_t end = std::min(to, part.Start + held);
            if (start >= end) continue;
            const std::optional<std::vector<uint8_t>> now = rom.Bytes(start, end - start);
            if (now) std::copy(now->begin(), now->end(), part.Bytes.begin() + (start - part.Start));
        }
    }
    return read;
}

RomBytesAsRead AgreedWithFile(const RomReader& rom, RomBytesAsRead read, int64_t pc,
                              std::span<const uint8_t> bytes, std::span<const int> fieldSizes) {
    std::vector<std::pair<int64_t, int64_t>> agreed;
    size_t at = 0;
    for (const int size : fieldSizes) {
        if (at >= bytes.size()) break;
        // A size below 1 counts as 1, so `at` moves on each turn; the last field is cut to the
        // bytes left.
        const size_t length = std::min(static_cast<size_t>(std::max(size, 1)), bytes.size() - at);
        const int64_t start = pc + static_cast<int64_t>(at);
        const std::optional<std::vector<uint8_t>> now = rom.Bytes(start, static_cast<int64_t>(length));
        if (now && std::ranges::equal(*now, bytes.subspan(at, length)))
            agreed.emplace_back(start, start + static_cast<int64_t>(length));
        at += length;
    }
    return WithBytesNow(rom, std::move(read), agreed);
}

void WriteEditedFields(RomWriteTransaction& tx, const RomReader& rom, const RomBytesAsRead* base, int64_t pc,
                       std::span<const uint8_t> bytes, std::span<const int> fieldSizes) {
    const auto end = pc + static_cast<int64_t>(bytes.size());
    if (!base || !RecordedBytes(*base, pc, end)) {
        tx.Write(pc, bytes);
        return;
    }
    WriteFieldsWhereChanged(tx, AgreedWithFile(rom, *base, pc, bytes, fieldSizes), pc, bytes, fieldSizes);
}

std::vector<int> ListFieldSizes(std::span<const int> entryFields, int entries) {
    std::vector<int> sizes;
    for (int i = 0; i < entries; ++i)
        sizes.insert(sizes.end(), entryFields.begin(), entryFields.end());
    // Entry fields {2, 1} and 2 entries give {2, 1, 2, 1, 2}.
    sizes.push_back(2);
    return sizes;
}
