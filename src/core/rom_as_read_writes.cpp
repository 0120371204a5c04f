/*
 * Finds what a window read at a place in the ROM and turns the difference from new bytes into
 * staged writes on a transaction. Record writes go through the unit-wise writer one field at a
 * time, and the lookup of recorded bytes decides there what counts as changed. Once the writes are
 * staged, the last function cuts the read down to the ranges the transaction holds.
 */
#include "core/rom_as_read_writes.h"

#include <algorithm>

namespace {

const RomBytesAsRead::Part* PartHolding(const RomBytesAsRead& read, int64_t start, int64_t end) {
    const auto part = std::ranges::find_if(
        read.Parts, [&](const RomBytesAsRead::Part& p) { return start >= p.Start && end <= p.End; });
    return part == read.Parts.end() ? nullptr : &*part;
}

} // namespace

std::optional<std::vector<uint8_t>> RecordedBytes(const RomBytesAsRead& read, int64_t start, int64_t end) {
    const RomBytesAsRead::Part* part = PartHolding(read, start, end);
    // A part can hold fewer bytes than its range spans. With Start 100, End 110 and 6 bytes held,
    // asking for [104, 108) needs 8 bytes and gives nullopt, while [102, 106) needs just 6 and
    // succeeds.
    if (!part || end - part->Start > static_cast<int64_t>(part->Bytes.size())) return std::nullopt;
    return std::vector<uint8_t>(part->Bytes.begin() + (start - part->Start),
                                part->Bytes.begin() + (end - part->Start));
}

void WriteWhereChanged(RomWriteTransaction& write, const RomBytesAsRead& read, int64_t pc,
                       std::span<const uint8_t> bytes, int unit) {
    const auto size = static_cast<int64_t>(bytes.size());
    // A unit of zero or less would keep the loop from advancing, so it counts as 1.
    const int64_t step = std::max(unit, 1);
    int64_t runStart = -1; // the first unit of the run of changed units being gathered
    const auto flush = [&](int64_t runEnd) {
        if (runStart < 0) return;
        write.Write(pc + runStart,
                    bytes.subspan(static_cast<size_t>(runStart), static_cast<size_t>(runEnd - runStart)));
        runStart = -1;
    };
    for (int64_t at = 0; at < size; at += step) {
        const int64_t end = std::min(at + step, size);
        const std::optional<std::vector<uint8_t>> was = RecordedBytes(read, pc + at, pc + end);
        const bool changed = !was || !std::ranges::equal(*was, bytes.subspan(static_cast<size_t>(at),
                                                                             static_cast<size_t>(end - at)));
        // With unit 2 and 8 bytes where the second and third units differ, the run starts at 2 and
        // the equal unit at 6 flushes it as one 4-byte write at pc + 2.
        if (changed) {
            if (runStart < 0) runStart = at;
        } else {
            flush(at);
        }
    }
    // A run that reaches the last unit meets no equal unit after it, so it is flushed here.
    flush(size);
}

void WriteFieldsWhereChanged(RomWriteTransaction& write, const RomBytesAsRead& read, int64_t pc,
                             std::span<const uint8_t> bytes, std::span<const int> fieldSizes) {
    // Each field staged on its own; the transaction writes fields that follow each other as they are.
    size_t at = 0;
    for (const int size : fieldSizes) {
        if (at >= bytes.size()) return;
        // The field's full length is passed as the unit, so one differing byte stages the whole
        // field. A last field longer than the bytes left is cut to them.
        const size_t length = std::min(static_cast<size_t>(std::max(size, 1)), bytes.size() - at);
        WriteWhereChanged(write, read, pc + static_cast<int64_t>(at), bytes.subspan(at, length),
                          static_cast<int>(length));
        at += length;
    }
    if (at < bytes.size()) WriteWhereChanged(write, read, pc + static_cast<int64_t>(at), bytes.subspan(at));
}

RomBytesAsRead AsReadWhereWritten(const RomBytesAsRead& read, const RomWriteTransaction& write) {
    RomBytesAsRead where;
    for (const auto& [start, end] : write.WrittenRanges()) {
        const RomBytesAsRead::Part* part = PartHolding(read, start, end);
        if (!part) continue;
        // Where the image ended inside the part, only the bytes it held are recorded.
        const auto held = static_cast<int64_t>(part->Bytes.size());
        // Both ends are clamped, so the iterators stay inside the held bytes. With 6 held, offsets
        // 4 to 8 give two bytes, and a range wholly past them gives none.
        const int64_t from = std::min(start - part->Start, held);
        const int64_t to = std::min(end - part->Start, held);
        where.Parts.push_back({part->What, start, end,
                               std::vector<uint8_t>(part->Bytes.begin() + from, part->Bytes.begin() + to)});
    }
    return where;
}
