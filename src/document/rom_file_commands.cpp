/*
 * Changes or compares a ROM file as a whole and words the outcome as log lines. The two header
 * functions rebuild the file through a callback that gets the old bytes and fills in the new ones,
 * and bring the profile's RomBase into line once the rebuild has succeeded. The checksum path
 * opens the image, weights its whole banks by their mirror counts, and commits the sum and its
 * complement in one transaction. The comparison reads two files in step and gathers the
 * differences in memory before writing a report. Header and checksum failures come back as text,
 * which RomFileCommandFailed recognises by its opening words.
 */
#include "document/rom_file_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>

#include "core/file_services.h"
#include "core/hex_address.h"
#include "core/rom_access.h"
#include "core/task_log.h"
#include "document/rom_opening.h"
#include "platform/file_door.h"
#include "platform/file_read.h"

namespace fs = std::filesystem;

namespace {

std::string ShortPath(const std::string& path) {
    return ShortenText(path, kShortenLongPath);
}

} // namespace

bool RomFileCommandFailed(std::string_view line) {
    // These two lines start with the same words as real failures, so they have to be ruled out
    // before the leads are tried; a ROM that already has a header would otherwise be reported as
    // an error.
    if (line == kHeaderPresentLine || line == kNoHeaderLine) return false;
    for (const std::string_view lead : {kNoHeaderAddedLead, kNoHeaderRemovedLead, kChecksumNotResetLead})
        if (line.starts_with(lead)) return true;
    return false;
}

// ---------------------------------------------------------------- copier header

std::string AddCopierHeader(RomProfile& profile) {
    if (profile.RomBase == kRomBaseWithHeader) return std::string(kHeaderPresentLine);
    const WriteStatus written =
        RebuildRomFile(profile.RomPath, [](std::span<const uint8_t> file, std::vector<uint8_t>& headed) {
            // The new contents start as 512 fill bytes and the old file follows unchanged, so the
            // image's first byte moves from file offset 0 to 512.
            headed.assign(kCopierHeaderBytes, kCopierHeaderFill);
            headed.insert(headed.end(), file.begin(), file.end());
            return WriteStatus{};
        });
    if (!written.ok) return std::string(kNoHeaderAddedLead) + written.message;
    // RomBase is one more than the header's length, 513 here. Set before the rebuild has
    // succeeded, it would describe a header that the file does not have.
    profile.RomBase = kRomBaseWithHeader;
    return "Added Header to " + ShortPath(profile.RomPath);
}

std::string RemoveCopierHeader(RomProfile& profile) {
    if (profile.RomBase == kRomBaseWithoutHeader) return std::string(kNoHeaderLine);
    const WriteStatus written =
        RebuildRomFile(profile.RomPath, [](std::span<const uint8_t> file, std::vector<uint8_t>& image) {
            // Without this test begin() + 512 would pass the end of a shorter file. Exactly 512
            // bytes are let through here and give an empty image.
            if (file.size() < kCopierHeaderBytes)
                return WriteStatus{false, "the file is shorter than a copier header"};
            image.assign(file.begin() + kCopierHeaderBytes, file.end());
            return WriteStatus{};
        });
    if (!written.ok) return std::string(kNoHeaderRemovedLead) + written.message;
    profile.RomBase = kRomBaseWithoutHeader;
    return "Removed Header from " + ShortPath(profile.RomPath);
}

// ---------------------------------------------------------------- checksum

namespace {

// Adds to counts[first, first + r) how often each of r banks enters a sum mirrored up to
// `total` banks (a power of two, at least r), times `times`.
void AddMirroredCounts(std::vector<int64_t>& counts, int first, int r, int64_t total, int64_t times) {
    // Nothing remains when the bank count is a multiple of the unit. Without this return q would
    // still be 1, and a count past the end of the vector would be written.
    if (r <= 0) return;
    int q = 1;
    while (q * 2 <= r)
        q *= 2;
    // A power of two fits into total a whole number of times: 32 banks mirrored to 128 count 4
    // times each.
    if (q == r) {
        for (int i = first; i < first + r; ++i)
            counts[static_cast<size_t>(i)] += times * (total / r);
        return;
    }
    // The first q banks and the rest, mirrored up to q as well, form a block of 2q banks that
    // repeats share times. With 96 banks in 128, q is 64 and share is 1: banks 0 to 63 count once,
    // the last 32 count twice, and 64 + 64 makes 128.
    const int64_t share = total / (2 * int64_t{q});
    for (int i = first; i < first + q; ++i)
        counts[static_cast<size_t>(i)] += times * share;
    // The rest may again be no power of two, so it is split the same way; r shrinks at each level,
    // which ends the recursion. Three banks in 128 count 32, 32 and 32 * 2 = 64 times.
    AddMirroredCounts(counts, first + q, r - q, q, times * share);
}

} // namespace

std::vector<int64_t> ChecksumBankCounts(int banks) {
    std::vector<int64_t> counts(static_cast<size_t>(std::max(banks, 0)), 0);
    // Integer division keeps the complete units: 160 banks give 128 here, and the 32 left over
    // count 4 times each.
    const int whole = banks / kChecksumUnitBanks * kChecksumUnitBanks;
    for (int i = 0; i < whole; ++i)
        counts[static_cast<size_t>(i)] = 1;
    AddMirroredCounts(counts, whole, banks - whole, kChecksumUnitBanks, 1);
    return counts;
}

uint16_t MirroredChecksum(std::span<const uint8_t> image) {
    // Bytes after the last whole bank have no part in the sum.
    const int banks = static_cast<int>(image.size() / kChecksumBankSize);
    const std::vector<int64_t> counts = ChecksumBankCounts(banks);
    uint64_t sum = 0;
    for (int bank = 0; bank < banks; ++bank) {
        const auto bytes = image.subspan(static_cast<size_t>(bank) * kChecksumBankSize, kChecksumBankSize);
        uint64_t bankSum = 0;
        for (const uint8_t byte : bytes)
            bankSum += byte;
        // Multiplying the bank's sum by its count stands in for adding up the mirrored copies byte
        // by byte.
        sum += bankSum * static_cast<uint64_t>(counts[static_cast<size_t>(bank)]);
    }
    return static_cast<uint16_t>(sum);
}

std::string ResetChecksum(const RomProfile& profile) {
    std::string error;
    std::optional<RomReader> rom = RomReader::Open(profile, &error);
    if (!rom) return std::string(kChecksumNotResetLead) + error;
    // Both fields lie below $8000, so one whole bank is enough to hold them; a smaller image would
    // also have no bank to sum.
    if (rom->ImageSize() < static_cast<size_t>(kChecksumBankSize))
        return std::string(kChecksumNotResetLead) + "the ROM image is smaller than one bank ($8000 bytes)";
    // Fetched before the commit, because the log line names the value that the write replaces.
    const uint16_t oldChecksum = rom->Word(kRomChecksumPc).value_or(0);
    const uint16_t checksum = MirroredChecksum(rom->Image());
    // Flipping all 16 bits makes the pair add up to $FFFF: $1234 goes with $EDCB.
    const uint16_t complement = checksum ^ 0xFFFF;

    RomWriteTransaction write(profile);
    auto writeFields = [&](int64_t distance) {
        // The allowed span is four bytes with an exclusive end, $7FDC to $7FE0: the complement
        // word comes first and the checksum word follows it directly.
        write.Allow(distance + kRomChecksumComplementPc, distance + kRomChecksumPc + 2);
        write.WriteWord(distance + kRomChecksumComplementPc, complement);
        write.WriteWord(distance + kRomChecksumPc, checksum);
    };
    writeFields(0);
    // The header copy of an image above 4 MiB, when the image reaches that far.
    if (rom->IsExLoRom() && rom->InRange(kExLoRomHeaderCopyDistance + kRomChecksumComplementPc, 4))
        writeFields(kExLoRomHeaderCopyDistance);
    const WriteStatus written = write.Commit();
    if (!written.ok) return std::string(kChecksumNotResetLead) + written.message;
    return "Reset CheckSum from $" + HexPad(oldChecksum, 4) + " to $" + HexPad(checksum, 4);
}

// ---------------------------------------------------------------- file compare

namespace {

constexpr size_t kCompareChunk = size_t{1} << 20;
constexpr int64_t kCompareSteps = 100;

// Reads a file one chunk at a time, opened through the door (a folder or a pipe at the name is a
// reason, never a throw or a wait); a read error ends the file where reading stopped.
class ChunkedFile {
  public:
    explicit ChunkedFile(const std::string& path)
        : fd_(OpenThroughDoor(path, FileOwner::User, &problem_)), buffer_(kCompareChunk) {
        // The door leaves the reason empty when nothing exists at the path, so the text for that
        // case is made here.
        if (fd_ < 0 && problem_.empty()) problem_ = path + " cannot be read: no such file";
    }
    // A copy would share the descriptor, and the second destructor would close a number that may
    // belong to another file by then.
    ChunkedFile(const ChunkedFile&) = delete;
    ChunkedFile& operator=(const ChunkedFile&) = delete;
    ~ChunkedFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool IsOpen() const { return fd_ >= 0; }
    // Why the file could not be opened, naming it.
    const std::string& Problem() const { return problem_; }
    int64_t Length() const {
        struct stat info {};
        // A failed fstat counts as length 0. That affects the progress steps alone, since reading
        // goes by what Next returns.
        return fd_ >= 0 && ::fstat(fd_, &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
    }
    // The next chunk's bytes; 0 once the file has ended.
    size_t Next() {
        if (ended_ || fd_ < 0) return 0;
        // The door's range reader; a read error ends the file where reading stopped.
        const size_t got = ReadAt(fd_, at_, buffer_).value_or(0);
        at_ += got;
        // A read shorter than the buffer marks the end. A file whose length is an exact multiple
        // of 1 MiB takes one more call, which gets 0 bytes.
        if (got < buffer_.size()) ended_ = true;
        return got;
    }
    // The index has to stay below the count that the last Next returned; the buffer keeps its full
    // size after a short read.
    uint8_t operator[](size_t i) const { return buffer_[i]; }

  private:
    // Has to be declared before fd_: members are initialised in this order, and the call that
    // opens fd_ writes its reason into this string.
    std::string problem_;
    int fd_;
    std::vector<uint8_t> buffer_;
    uint64_t at_ = 0; // where the next chunk starts
    bool ended_ = false;
};

constexpr std::array<char, 16> kHexDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                             '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

void AppendHexByte(std::string& out, uint8_t value) {
    out += kHexDigits[value >> 4];
    out += kHexDigits[value & 0x0F];
}

// "$OOOOOO: AA BB" and CR LF; a missing byte is "--".
void AppendReportLine(std::string& out, int64_t offset, std::optional<uint8_t> a, std::optional<uint8_t> b) {
    out += '$';
    // Six digits from the highest nibble down: offset $7FDC prints as $007FDC.
    for (int shift = 20; shift >= 0; shift -= 4)
        out += kHexDigits[static_cast<size_t>((offset >> shift) & 0x0F)];
    out += ": ";
    if (a)
        AppendHexByte(out, *a);
    else
        out += "--";
    out += ' ';
    if (b)
        AppendHexByte(out, *b);
    else
        out += "--";
    out += "\r\n";
}

} // namespace

CompareResult CompareRomFiles(const std::string& romPath, const std::string& otherPath,
                              const std::string& reportPath, const CompareProgress& progress) {
    CompareResult result;
    if (otherPath.empty()) return result;
    std::error_code ec;
    // On an error, such as a missing file, equivalent returns false, and the opening below then
    // finds the reason.
    if (fs::equivalent(romPath, otherPath, ec)) return result; // the open ROM itself
    const std::string failed = "ROM not compared with " + ShortPath(otherPath) + " - ";

    ChunkedFile first(romPath);
    if (!first.IsOpen()) {
        result.logLine = failed + "cannot read the ROM: " + first.Problem();
        return result;
    }
    ChunkedFile second(otherPath);
    if (!second.IsOpen()) {
        result.logLine = failed + "cannot read it: " + second.Problem();
        return result;
    }
    // With 1 MiB as the longer length the step is 1048575 / 100 = 10485. Lengths up to 100 give 0,
    // and the test of step > 0 in the loop then keeps the remainder from dividing by zero.
    const int64_t step = (std::max(first.Length(), second.Length()) - 1) / kCompareSteps;

    // The report is built whole and then written whole, so a failed write keeps the old report.
    std::string out = "Offset : #1 #2\r\n";
    int64_t base = 0;
    while (true) {
        // Both sides read full chunks until one ends, and an ended file returns 0 from then on, so
        // index j is the same file offset on both. Offsets count from the start of the file: a
        // copier header in one of them shifts its image by 512 against the other.
        const size_t na = first.Next();
        const size_t nb = second.Next();
        const size_t n = std::max(na, nb);
        if (n == 0) break;
        for (size_t j = 0; j < n; ++j) {
            const int64_t i = base + static_cast<int64_t>(j);
            if (step > 0 && i % step == 0 && progress.onStep) progress.onStep(i / step);
            const bool hasA = j < na;
            const bool hasB = j < nb;
            // An offset that one file lacks counts as a difference, so the tail of the longer file
            // is listed in full.
            if (hasA && hasB && first[j] == second[j]) continue;
            AppendReportLine(out, i, hasA ? std::optional<uint8_t>(first[j]) : std::nullopt,
                             hasB ? std::optional<uint8_t>(second[j]) : std::nullopt);
        }
        base += static_cast<int64_t>(n);
    }
    const WriteStatus written = ReplaceOrCreateFile(reportPath, std::string_view(out));
    if (!written.ok) {
        result.logLine = failed + "cannot write the report " + ShortPath(reportPath);
        result.notWritten = NotWrittenLogLine(reportPath, written.message);
        return result;
    }
    // Set once the report is in place. Identical files count as compared too and leave a report
    // with its title line alone.
    result.compared = true;
    result.logLine = "ROM Compared with " + ShortPath(otherPath);
    return result;
}
