/*
 * Applies IPS patches to a file held in memory, and builds them from two versions of one. Applying
 * goes over the patch twice: the first pass checks it and lists its records, the second writes
 * them into a result sized once. Building looks for stretches of changed bytes and hands each to a
 * writer, which chooses between run and literal records and appends them to one buffer. That
 * buffer is moved out at the end, so finishing is the writer's last call.
 */
#include "platform/ips.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr uint8_t kHeader[] = {'P', 'A', 'T', 'C', 'H'};
constexpr uint8_t kEof[] = {'E', 'O', 'F'};
constexpr size_t kRecordHead = 5; // offset and size
constexpr size_t kRunRecord = 8;  // offset, 0, count and the byte

std::string At(size_t offset) {
    char text[16];
    std::snprintf(text, sizeof text, "$%06zX", offset);
    return text;
}

[[nodiscard]] IpsResult Refuse(const std::string& why) {
    IpsResult result;
    result.error = why;
    return result;
}

// The caller checks that the bytes are there; up to 4 fit the value. The bytes 01 02 03 give
// 0x010203.
uint32_t Big(std::span<const uint8_t> bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | bytes[at + i];
    return value;
}

// Writes the low `count` bytes, highest first, and drops what lies above them: 0x1234 in 3 bytes
// is 00 12 34.
void PutBig(std::vector<uint8_t>& out, uint32_t value, int count) {
    for (int shift = (count - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

struct Record {
    uint32_t offset = 0;
    size_t dataAt = 0; // in the patch; a run's byte for a run
    uint32_t size = 0;
    bool run = false;
};

} // namespace

IpsResult ApplyIps(std::span<const uint8_t> original, std::span<const uint8_t> patch) {
    if (patch.size() < sizeof kHeader || !std::equal(std::begin(kHeader), std::end(kHeader), patch.begin()))
        return Refuse("The IPS patch does not start with \"PATCH\" (offset $000000).");
    std::vector<Record> records;
    std::optional<uint32_t> cutLength;
    size_t at = sizeof kHeader;
    size_t end = original.size();
    for (;;) {
        // `at` never passes the end of the patch, so this subtraction cannot wrap. Three bytes are
        // enough for either the end mark or an offset.
        if (patch.size() - at < 3)
            return Refuse("The IPS patch ends at offset " + At(patch.size()) + " without \"EOF\".");
        // Tested before the bytes are taken as an offset, so a record at kIpsEofOffset would end
        // the patch here.
        if (std::equal(std::begin(kEof), std::end(kEof), patch.begin() + static_cast<std::ptrdiff_t>(at))) {
            at += 3;
            break;
        }
        Record record;
        record.offset = Big(patch, at, 3);
        if (patch.size() - at < kRecordHead)
            return Refuse("The IPS record at offset " + At(at) + " is cut short.");
        record.size = Big(patch, at + 3, 2);
        if (record.size == 0) {
            if (patch.size() - at < kRunRecord)
                return Refuse("The IPS record at offset " + At(at) + " is cut short.");
            record.run = true;
            record.size = Big(patch, at + kRecordHead, 2);
            record.dataAt = at + kRecordHead + 2;
            if (record.size == 0)
                return Refuse("The IPS run at offset " + At(at) + " repeats its byte 0 times.");
            at += kRunRecord;
        } else {
            if (patch.size() - at - kRecordHead < record.size)
                return Refuse("The IPS record at offset " + At(at) + " is cut short.");
            record.dataAt = at + kRecordHead;
            at += kRecordHead + record.size;
        }
        // Becomes the length before any cut: it starts at the original's size and grows with the
        // record that reaches furthest, whatever their order.
        end = std::max(end, size_t{record.offset} + record.size);
        records.push_back(record);
    }
    // After the end mark come either no bytes or the 3 of a cut length.
    const size_t rest = patch.size() - at;
    if (rest == 3)
        cutLength = Big(patch, at, 3);
    else if (rest != 0)
        return Refuse("The IPS patch has " + std::to_string(rest) +
                      " unexpected bytes after \"EOF\" at offset " + At(at) + ".");
    if (cutLength && *cutLength > end)
        return Refuse("The IPS patch cuts the file to " + At(*cutLength) + " bytes, beyond its end (offset " +
                      At(at) + ").");

    IpsResult result;
    result.ok = true;
    result.bytes.assign(original.begin(), original.end());
    // Bytes between the original's end and a record beyond it become 0: a 10-byte original with 4
    // bytes at offset 16 grows to 20, with zeros at 10 to 15.
    result.bytes.resize(end, 0);
    // Records are written in patch order, so where two overlap the later one wins.
    for (const Record& record : records) {
        auto target = result.bytes.begin() + record.offset;
        if (record.run)
            std::fill_n(target, record.size, patch[record.dataAt]);
        else
            std::copy_n(patch.begin() + static_cast<std::ptrdiff_t>(record.dataAt), record.size, target);
    }
    // Only ever shortens, since a length beyond `end` was refused above.
    if (cutLength) result.bytes.resize(*cutLength);
    return result;
}

namespace {

class IpsWriter {
  public:
    // The writer keeps a view of the changed file, which has to outlive it.
    explicit IpsWriter(std::span<const uint8_t> changed) : changed_(changed) {
        out_.assign(std::begin(kHeader), std::end(kHeader));
    }

    // Literal records for [start, end), none starting at the offset that reads as "EOF".
    void Literal(size_t start, size_t end) {
        size_t pos = start;
        while (pos < end) {
            size_t first = pos;
            // The check is made for each record, since a split at kIpsMaxRecordSize can land on
            // this offset too. One byte at $454F46 becomes a 2-byte record at $454F45, so `pos`
            // still moves forward.
            if (first == kIpsEofOffset) --first; // the byte before is written again, unchanged
            const size_t size = std::min(end - first, kIpsMaxRecordSize);
            PutBig(out_, static_cast<uint32_t>(first), 3);
            PutBig(out_, static_cast<uint32_t>(size), 2);
            out_.insert(out_.end(), changed_.begin() + static_cast<std::ptrdiff_t>(first),
                        changed_.begin() + static_cast<std::ptrdiff_t>(first + size));
            pos = first + size;
        }
    }

    // Run records of changed_[start] over [start, end).
    void Run(size_t start, size_t end) {
        size_t pos = start;
        while (pos < end) {
            // The byte at this offset goes out as a literal, and the run goes on from the next
            // one.
            if (pos == kIpsEofOffset) {
                Literal(pos, pos + 1);
                ++pos;
                continue;
            }
            const size_t size = std::min(end - pos, kIpsMaxRecordSize);
            PutBig(out_, static_cast<uint32_t>(pos), 3);
            PutBig(out_, 0, 2);
            PutBig(out_, static_cast<uint32_t>(size), 2);
            out_.push_back(changed_[start]);
            pos += size;
        }
    }

    // One stretch of changed bytes: runs where they save bytes over literal records.
    void Stretch(size_t start, size_t end) {
        size_t literalFrom = start;
        size_t pos = start;
        while (pos < end) {
            size_t runEnd = pos + 1;
            while (runEnd < end && changed_[runEnd] == changed_[pos])
                ++runEnd;
            const size_t length = runEnd - pos;
            const bool before = pos > literalFrom;
            const bool after = runEnd < end;
            // A run costs its record, and a literal record of its own for the bytes after it
            // when it splits one; kept inline it costs its bytes, and a record head when alone.
            const size_t asRun = kRunRecord + (before && after ? kRecordHead : 0);
            // Between other bytes a run must be 14 long to pay (13 against 14), at one edge of the
            // literal bytes 9 (8 against 9), and alone 4 (8 against 9). A tie stays literal.
            const size_t inline_ = length + (!before && !after ? kRecordHead : 0);
            if (asRun < inline_) {
                Literal(literalFrom, pos);
                Run(pos, runEnd);
                literalFrom = runEnd;
            }
            pos = runEnd;
        }
        // Writes nothing when the stretch ended in a run.
        Literal(literalFrom, end);
    }

    std::vector<uint8_t> Finish(std::optional<size_t> cutLength) {
        out_.insert(out_.end(), std::begin(kEof), std::end(kEof));
        if (cutLength) PutBig(out_, static_cast<uint32_t>(*cutLength), 3);
        return std::move(out_);
    }

  private:
    std::span<const uint8_t> changed_;
    std::vector<uint8_t> out_;
};

} // namespace

IpsResult CreateIps(std::span<const uint8_t> original, std::span<const uint8_t> changed) {
    if (original.size() > kIpsMaxFileSize || changed.size() > kIpsMaxFileSize)
        return Refuse("IPS patches cannot describe files over 16 MiB.");
    // Bytes past the original's end count as changed even when 0, so the records reach the full
    // length of a longer file.
    auto differs = [&](size_t i) { return i >= original.size() || original[i] != changed[i]; };
    IpsWriter writer(changed);
    size_t i = 0;
    while (i < changed.size()) {
        if (!differs(i)) {
            ++i;
            continue;
        }
        const size_t start = i;
        size_t end = i + 1;
        // Stretches closer than a record head are joined: the equal bytes cost less than a head.
        for (;;) {
            while (end < changed.size() && differs(end))
                ++end;
            size_t next = end;
            // Looks over at most 5 equal bytes: a gap of 4 before the next change is joined, a gap
            // of 5 ends the stretch.
            while (next < changed.size() && next - end < kRecordHead && !differs(next))
                ++next;
            if (next < changed.size() && next - end < kRecordHead && differs(next)) {
                end = next;
                continue;
            }
            break;
        }
        writer.Stretch(start, end);
        i = end;
    }
    IpsResult result;
    result.ok = true;
    std::optional<size_t> cut;
    // Below the original's size, which is at most 16 MiB, the length always fits its 3 bytes. A
    // longer file needs none, as its records extend it.
    if (changed.size() < original.size()) cut = changed.size();
    result.bytes = writer.Finish(cut);
    return result;
}
