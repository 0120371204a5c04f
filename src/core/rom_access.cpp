#include "core/rom_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <time.h>
#include <utility>

#include "core/byte_order.h"
#include "core/hex_address.h"
#include "core/rom_profile.h"
#include "platform/fault_injection.h"
#include "platform/file_read.h"
#include "platform/fresh_pages.h"

namespace fs = std::filesystem;

namespace {

// What identifies one state of a file: an outside write changes its size, its times or (written
// beside it and renamed over it) its identity.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    mode_t mode = 0; // the permissions, which a new file of this state is given

    bool operator==(const FileStamp& other) const {
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return device == other.device && inode == other.inode && size == other.size &&
               same(modified, other.modified) && same(changed, other.changed);
    }
};

FileStamp StampOfInfo(const struct stat& info) {
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim, info.st_mode};
}

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return StampOfInfo(info);
}

int64_t Nanoseconds(const timespec& time) {
    return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

int64_t NowNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// Timestamps advance in ticks (a few milliseconds; two seconds on some removable filesystems,
// whose times carry no nanoseconds), so a write within the tick of a file's last change may leave
// its times as they were. A state whose times lie within this step before `since` cannot tell
// such a write apart.
bool TimesTooRecent(const FileStamp& stamp, int64_t since) {
    constexpr int64_t kFineStep = 50'000'000;      // 50 ms: well past a kernel clock tick
    constexpr int64_t kCoarseStep = 3'000'000'000; // removable filesystems: 2 s steps
    const int64_t step = stamp.modified.tv_nsec == 0 ? kCoarseStep : kFineStep;
    const int64_t newest = std::max(Nanoseconds(stamp.modified), Nanoseconds(stamp.changed));
    return newest + step > since;
}

// One state of the ROM file, read whole.
struct RomFileRead {
    std::shared_ptr<std::vector<uint8_t>> bytes;
    FileStamp stamp;   // the file's state while it was read
    int64_t since = 0; // a time before the read began
};

// Appends the file's first `size` bytes (fewer where it ends before) to `bytes`; how many, or
// nullopt when a read fails. The file comes in pieces through a small buffer that stays in the
// cache, so the image's pages are written once: a buffer of the file's size filled with zeros
// first would be written twice.
std::optional<size_t> AppendFileBytes(int fd, size_t size, std::vector<uint8_t>& bytes) {
    constexpr size_t kPieceBytes = size_t{128} << 10;
    const auto piece = std::make_unique_for_overwrite<uint8_t[]>(std::min(size, kPieceBytes));
    size_t got = 0;
    while (got < size) {
        const std::optional<size_t> read =
            ReadAt(fd, got, std::span<uint8_t>(piece.get(), std::min(size - got, kPieceBytes)));
        if (!read) return std::nullopt;
        if (*read == 0) break;
        bytes.insert(bytes.end(), piece.get(), piece.get() + *read);
        got += *read;
    }
    return got;
}

// Reads the whole file as it stands; nullopt and a message when it cannot. A file that changes
// while it is read is read again; one that never holds still is refused. into: a buffer no one
// else holds, to read into instead of a new one.
std::optional<RomFileRead> ReadRomFile(const std::string& path, std::string& error,
                                       std::shared_ptr<std::vector<uint8_t>> into = nullptr) {
    if (path.empty()) {
        error = "No ROM is open.";
        return std::nullopt;
    }
    // Not blocking: a path that names a pipe is refused below instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool missing = fd < 0 ? errno == ENOENT || errno == ENOTDIR : !S_ISREG(info.st_mode);
        error = missing ? "Cannot open the ROM file " + path + ": it is missing or not a file."
                        : "Cannot open the ROM file " + path + ": " + ErrnoText();
        if (fd >= 0) ::close(fd);
        return std::nullopt;
    }
    constexpr int kTries = 3;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        RomFileRead read;
        read.since = NowNanoseconds();
        read.stamp = StampOfInfo(info);
        read.bytes = into ? into : std::make_shared<std::vector<uint8_t>>();
        std::vector<uint8_t>& bytes = *read.bytes;
        const auto size = static_cast<size_t>(info.st_size);
        bytes.clear();
        ReserveFreshStorage(bytes, size);
        const std::optional<size_t> got = AppendFileBytes(fd, size, bytes);
        if (!got) {
            error = "Cannot read the ROM file " + path + ": " + ErrnoText();
            ::close(fd);
            return std::nullopt;
        }
        const size_t at = *got;
        if (FaultInjection* faults = InstalledFaultInjection()) ++faults->romFileReads;
        struct stat after {};
        if (::fstat(fd, &after) != 0) break;
        if (StampOfInfo(after) == read.stamp && at == static_cast<size_t>(after.st_size)) {
            ::close(fd);
            return read;
        }
        info = after; // written while it was read: read the new state
    }
    ::close(fd);
    error = "The ROM file " + path + " kept changing while it was read (another program is writing it).";
    return std::nullopt;
}

struct RomWriteHooks {
    RomWriteGate gate;
};

RomWriteHooks& Hooks() {
    static RomWriteHooks hooks;
    return hooks;
}

// True when the file at `path` is still in the state `read` holds: the same identity, size and
// times, and, when its times are too recent to show a write within their tick, the same bytes.
// Comparing the bytes takes a while; a write landing meanwhile would be lost to the rename that
// follows, so the stamp is compared once more as the very last step.
bool StillAsRead(const std::string& path, const RomFileRead& read) {
    const std::optional<FileStamp> now = StampOf(path);
    if (!now || !(*now == read.stamp)) return false;
    if (TimesTooRecent(read.stamp, read.since)) {
        std::string error;
        const std::optional<RomFileRead> again = ReadRomFile(path, error);
        if (!again || !(again->stamp == read.stamp) || *again->bytes != *read.bytes) return false;
    }
    if (const FaultInjection* faults = InstalledFaultInjection(); faults && faults->duringRomWrite)
        faults->duringRomWrite();
    const std::optional<FileStamp> last = StampOf(path);
    return last && *last == read.stamp;
}

// The image of the ROM file last read or written, and the file state it matches. An image read
// from a file changed within a clock tick of the read is not trusted (a later write may leave
// the same times, see TimesTooRecent), so the file is read again until it has aged past that.
// The image the program's own write left is the file's: every write reads the file as it stands
// first, so trusting it at once can lose no outside change, and readers right after a save view it.
class RomImageStore {
  public:
    std::shared_ptr<const std::vector<uint8_t>> Find(const std::string& path) {
        const std::optional<FileStamp> stamp = StampOf(path);
        const std::lock_guard lock(mutex_);
        if (!bytes_ || !stamp || !(*stamp == stamp_) || (!written_ && TimesTooRecent(stamp_, since_)))
            return nullptr;
        return bytes_;
    }

    // Keeps bytes read from the file, while it is still in the state they were read in.
    void KeepRead(const std::string& path, const RomFileRead& read) {
        const std::optional<FileStamp> stamp = StampOf(path);
        const std::lock_guard lock(mutex_);
        bytes_.reset();
        if (!stamp || !(*stamp == read.stamp) || static_cast<size_t>(stamp->size) != read.bytes->size())
            return;
        bytes_ = read.bytes;
        stamp_ = *stamp;
        since_ = read.since;
        written_ = false;
    }

    // Keeps the bytes this program has just written as the whole file.
    void KeepWritten(const std::string& path, std::shared_ptr<std::vector<uint8_t>> bytes) {
        const std::optional<FileStamp> stamp = StampOf(path);
        const std::lock_guard lock(mutex_);
        bytes_.reset();
        if (!stamp || static_cast<size_t>(stamp->size) != bytes->size()) return;
        bytes_ = std::move(bytes);
        stamp_ = *stamp;
        since_ = NowNanoseconds();
        written_ = true;
    }

    // The kept image, taken out of the store to stand for the file, when it is the file in state
    // `stamp` as Find trusts it and no reader views it. nullptr otherwise.
    std::shared_ptr<std::vector<uint8_t>> TakeTrusted(const FileStamp& stamp) {
        const std::lock_guard lock(mutex_);
        if (!bytes_ || bytes_.use_count() != 1 || !(stamp == stamp_) ||
            static_cast<size_t>(stamp.size) != bytes_->size() ||
            (!written_ && TimesTooRecent(stamp_, since_)))
            return nullptr;
        return std::exchange(bytes_, nullptr);
    }

    // The kept image of the file at `path`, taken out of the store to be read into, when no
    // reader views it. nullptr otherwise.
    std::shared_ptr<std::vector<uint8_t>> TakeUnviewed(const std::string& path) {
        const std::optional<FileStamp> stamp = StampOf(path);
        const std::lock_guard lock(mutex_);
        if (!bytes_ || bytes_.use_count() != 1 || !stamp || stamp->device != stamp_.device ||
            stamp->inode != stamp_.inode)
            return nullptr;
        return std::exchange(bytes_, nullptr);
    }

  private:
    std::mutex mutex_;
    std::shared_ptr<std::vector<uint8_t>> bytes_;
    FileStamp stamp_;
    int64_t since_ = 0;
    bool written_ = false;
};

RomImageStore& Images() {
    static RomImageStore store;
    return store;
}

// [start, end) file offsets.
using FileRanges = std::vector<std::pair<int64_t, int64_t>>;

// The file as it stands, without reading it whole: the kept image, where the file is still in
// the state the image holds and `ranges` (the bytes a write compares) read through the open file
// are the image's there. Else nullopt, and `spare` is the image's buffer (to read the file into),
// when the image was taken.
std::optional<RomFileRead> KeptImageAsFile(const std::string& path, const FileRanges& ranges,
                                           std::shared_ptr<std::vector<uint8_t>>& spare) {
    RomFileRead read;
    read.since = NowNanoseconds();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !(read.bytes = Images().TakeTrusted(StampOfInfo(info)))) {
        ::close(fd);
        return std::nullopt;
    }
    read.stamp = StampOfInfo(info);
    const std::vector<uint8_t>& image = *read.bytes;
    bool same = true;
    std::vector<uint8_t> range;
    for (const auto& [from, to] : ranges) {
        const auto start =
            static_cast<size_t>(std::clamp<int64_t>(from, 0, static_cast<int64_t>(image.size())));
        const auto end = static_cast<size_t>(
            std::clamp<int64_t>(to, static_cast<int64_t>(start), static_cast<int64_t>(image.size())));
        range.resize(end - start);
        same = ReadAt(fd, start, range) == range.size() &&
               std::equal(range.begin(), range.end(), image.begin() + static_cast<std::ptrdiff_t>(start));
        if (!same) break;
    }
    struct stat after {};
    same = same && ::fstat(fd, &after) == 0 && StampOfInfo(after) == read.stamp;
    ::close(fd);
    if (FaultInjection* faults = InstalledFaultInjection()) ++faults->romRangeReads;
    if (!same) {
        spare = std::move(read.bytes);
        return std::nullopt;
    }
    return read;
}

// Makes the pieces of the new file from the file as it stands; empty pieces: nothing to write.
// `changes`, when the plan gives them, are the ranges in which the new file differs from the
// file as read, at its size: the write then copies the file and writes those ranges alone.
using PiecesOf =
    std::function<WriteStatus(const RomFileRead& current, std::vector<std::span<const uint8_t>>& pieces,
                              std::vector<FileRange>& changes)>;

// Writes the ROM file anew from the file as it stands: it is read, `plan` makes the new file's
// pieces from it, they are written beside it, and the file is renamed over only while it is
// still as read; a file changed meanwhile is read and planned again once. On success, the read
// the new file was made from (nullopt when `plan` found nothing to write and nothing was).
struct RomWriteOutcome {
    WriteStatus status;
    std::optional<RomFileRead> from;
    bool written = false;
};

[[nodiscard]] RomWriteOutcome Refused(WriteStatus why) {
    RomWriteOutcome outcome;
    outcome.status = std::move(why);
    return outcome;
}

// Cuts the pieces to their first `bytes`, as a full disk would end the write; false when they
// are no longer than that and the write would end before the disk fills.
bool CutAtFullDisk(std::vector<std::span<const uint8_t>>& pieces, size_t bytes) {
    bool cut = false;
    for (std::span<const uint8_t>& piece : pieces) {
        cut = cut || piece.size() > bytes;
        piece = piece.first(std::min(piece.size(), bytes));
        bytes -= piece.size();
    }
    return cut;
}

// compared: the file ranges `plan` reads (what the write compares); given, the first try takes
// the kept image for the file where it still is the file there, and reads only those ranges.
[[nodiscard]] RomWriteOutcome WriteRomFromCurrent(const std::string& path, const PiecesOf& plan,
                                                  const FileRanges* compared = nullptr) {
    if (path.empty()) return Refused({false, "No ROM is open."});
    std::error_code ec;
    const fs::path target = fs::canonical(path, ec);
    if (ec) return Refused({false, "Cannot find the ROM file " + path + ": " + ec.message()});
    if (const RomWriteGate& gate = Hooks().gate) {
        const WriteStatus open = gate(target.string());
        if (!open.ok) return Refused(open);
    }
    const FaultInjection* faults = InstalledFaultInjection();
    const std::optional<size_t> failAfter = faults ? faults->failRomWritesAfter : std::nullopt;
    constexpr int kTries = 2;
    for (int attempt = 1;; ++attempt) {
        std::string error;
        std::shared_ptr<std::vector<uint8_t>> spare;
        std::optional<RomFileRead> current;
        if (compared && attempt == 1) current = KeptImageAsFile(target.string(), *compared, spare);
        // An image no reader views is read into again rather than a new buffer.
        if (!current)
            current =
                ReadRomFile(target.string(), error, spare ? spare : Images().TakeUnviewed(target.string()));
        if (!current) return Refused({false, error});
        // Whatever becomes of the write, the bytes read are the file's until it is renamed.
        const auto keepRead = [&] { Images().KeepRead(target.string(), *current); };
        std::vector<std::span<const uint8_t>> pieces;
        std::vector<FileRange> changes;
        const WriteStatus planned = plan(*current, pieces, changes);
        if (!planned.ok || pieces.empty()) keepRead();
        if (!planned.ok) return Refused(planned);
        if (pieces.empty()) return {{}, std::move(current), false};
        if (::access(target.c_str(), W_OK) != 0) {
            keepRead();
            return Refused({false, "The ROM file " + target.string() + " cannot be written: " + ErrnoText()});
        }
        // As every other file: one marked read-only for everyone is kept even for the super-user.
        if ((current->stamp.mode & 0222) == 0) {
            keepRead();
            return Refused(
                {false, "The ROM file " + target.string() + " cannot be written: it is read-only"});
        }
        bool changed = false;
        const bool diskFull = failAfter && CutAtFullDisk(pieces, *failAfter);
        // The rename waits for the file to be as read: a copy of the file taken after another
        // program changed it is never put in its place.
        const auto stillAsRead = [&]() -> WriteStatus {
            if (diskFull)
                return {false, "Cannot write the ROM file " + target.string() + ": " + std::strerror(ENOSPC)};
            if (faults && faults->duringRomWrite) faults->duringRomWrite();
            if (StillAsRead(target.string(), *current)) return {};
            changed = true;
            return {false, "The ROM file " + target.string() +
                               " kept changing while it was being written (another program is writing "
                               "it); nothing was written. Try again when the other program has finished."};
        };
        const WriteStatus written =
            !changes.empty() && !diskFull
                ? CopyChangeAndRename(target, *current->bytes, changes, current->stamp.mode, "ROM file",
                                      stillAsRead)
                : WriteBesideAndRename(target, pieces, current->stamp.mode, "ROM file", stillAsRead);
        if (!written.ok) keepRead();
        if (changed && attempt < kTries) continue;
        if (!written.ok) return Refused(written);
        return {{}, std::move(current), true};
    }
}

} // namespace

// ---------------------------------------------------------------- RomReader

std::optional<RomReader> RomReader::Open(const RomProfile& profile, std::string* error) {
    std::shared_ptr<const std::vector<uint8_t>> kept = Images().Find(profile.RomPath);
    if (!kept) {
        std::string why;
        const std::optional<RomFileRead> read = ReadRomFile(profile.RomPath, why);
        if (!read) {
            if (error) *error = why;
            return std::nullopt;
        }
        Images().KeepRead(profile.RomPath, *read);
        kept = read->bytes;
    }
    if (kept->size() < CopierHeaderBytes(profile.RomBase)) {
        if (error) *error = "The ROM file " + profile.RomPath + " is shorter than its copier header.";
        return std::nullopt;
    }
    return FromSharedFileBytes(std::move(kept), profile.RomBase);
}

RomReader RomReader::FromFileBytes(std::vector<uint8_t> fileBytes, int romBase) {
    return FromSharedFileBytes(std::make_shared<const std::vector<uint8_t>>(std::move(fileBytes)), romBase);
}

RomReader RomReader::FromSharedFileBytes(std::shared_ptr<const std::vector<uint8_t>> fileBytes, int romBase) {
    RomReader reader;
    reader.file_ = std::move(fileBytes);
    // A header longer than the file leaves an empty image rather than a negative one.
    reader.romBase_ = static_cast<int>(std::min(CopierHeaderBytes(romBase), reader.file_->size())) + 1;
    return reader;
}

size_t RomReader::ImageSize() const {
    return file_->size() - CopierHeaderBytes(romBase_);
}

bool RomReader::InRange(int64_t pc, int64_t count) const {
    if (pc < 0 || count < 0) return false;
    const auto size = static_cast<int64_t>(ImageSize());
    return pc <= size && count <= size - pc;
}

std::optional<uint8_t> RomReader::Byte(int64_t pc) const {
    if (!InRange(pc, 1)) return std::nullopt;
    return Image()[static_cast<size_t>(pc)];
}

std::optional<uint16_t> RomReader::Word(int64_t pc) const {
    if (!InRange(pc, 2)) return std::nullopt;
    return WordAt(Image(), static_cast<size_t>(pc));
}

std::optional<uint32_t> RomReader::Long(int64_t pc) const {
    if (!InRange(pc, 3)) return std::nullopt;
    return LongAt(Image(), static_cast<size_t>(pc));
}

std::optional<std::vector<uint8_t>> RomReader::Bytes(int64_t pc, int64_t count) const {
    if (!InRange(pc, count)) return std::nullopt;
    const std::span<const uint8_t> part =
        Image().subspan(static_cast<size_t>(pc), static_cast<size_t>(count));
    return std::vector<uint8_t>(part.begin(), part.end());
}

std::span<const uint8_t> RomReader::Image() const {
    return std::span<const uint8_t>(*file_).subspan(CopierHeaderBytes(romBase_));
}

int64_t RomReader::SnesToPc(uint16_t address, uint8_t bank) const {
    return ::SnesToPc(address, bank, IsExLoRom());
}

std::optional<int64_t> RomReader::PointerAt(int64_t pc) const {
    const std::optional<uint32_t> pointer = Long(pc);
    if (!pointer) return std::nullopt;
    return SnesLongToPc(*pointer, IsExLoRom());
}

// ---------------------------------------------------------------- what a window read

namespace {

// What `rom` holds of [start, end): the bytes inside the image.
std::vector<uint8_t> BytesInside(const RomReader& rom, int64_t start, int64_t end) {
    const auto size = static_cast<int64_t>(rom.ImageSize());
    const int64_t from = std::clamp<int64_t>(start, 0, size);
    const int64_t to = std::clamp<int64_t>(end, from, size);
    const std::span<const uint8_t> part =
        rom.Image().subspan(static_cast<size_t>(from), static_cast<size_t>(to - from));
    return {part.begin(), part.end()};
}

// A save's part that the image (of `imageSize` bytes) no longer reaches: refused with that reason.
WriteStatus PastEndRefusal(const RomBytesAsRead::Part& part, int64_t imageSize) {
    return {false, "The " + part.What + " at " + DollarHex6(part.Start) + "-" + DollarHex6(part.End - 1) +
                       " lies past the end of the image (" + std::to_string(imageSize) +
                       " bytes); nothing was written."};
}

} // namespace

void RomBytesAsRead::Add(const RomReader& rom, std::string what, int64_t start, int64_t end) {
    if (end <= start) return;
    Parts.push_back({std::move(what), start, end, BytesInside(rom, start, end)});
}

bool RomBytesAsRead::Covers(int64_t start, int64_t end) const {
    return std::ranges::any_of(Parts,
                               [&](const Part& part) { return start >= part.Start && end <= part.End; });
}

void RomBytesAsRead::Extend(const RomReader& rom, int64_t start, int64_t end) {
    if (end <= start || Covers(start, end)) return;
    const auto part =
        std::ranges::find_if(Parts, [&](const Part& p) { return start >= p.Start && start < p.End; });
    if (part == Parts.end()) {
        Add(rom, "new bytes", start, end);
        return;
    }
    // The bytes past the part are added only where the part's own reached the image's end.
    if (static_cast<int64_t>(part->Bytes.size()) == part->End - part->Start) {
        const std::vector<uint8_t> past = BytesInside(rom, part->End, end);
        part->Bytes.insert(part->Bytes.end(), past.begin(), past.end());
    }
    part->End = end;
}

RomBytesAsRead AsReadOrNow(RomBytesAsRead read, const RomProfile& profile, int64_t start, int64_t end) {
    if (read.Covers(start, end)) return read;
    // A part that starts elsewhere and runs into the range is not the window's read of it.
    std::erase_if(read.Parts,
                  [&](const RomBytesAsRead::Part& part) { return part.Start < end && start < part.End; });
    if (const std::optional<RomReader> rom = RomReader::Open(profile)) read.Add(*rom, "bytes", start, end);
    return read;
}

std::vector<RomBytesAsRead::Part> PartsNotAsRead(const RomReader& rom, const RomBytesAsRead& read) {
    std::vector<RomBytesAsRead::Part> changed;
    for (const RomBytesAsRead::Part& part : read.Parts) {
        const bool neverRead = part.Bytes.empty() && part.End > part.Start;
        if (neverRead || BytesInside(rom, part.Start, part.End) != part.Bytes) changed.push_back(part);
    }
    return changed;
}

bool RomChangedSinceRead::PastEnd(const RomBytesAsRead::Part& part) const {
    return part.Start + std::max<int64_t>(static_cast<int64_t>(part.Bytes.size()), 1) > ImageSize;
}

std::string RomChangedSinceRead::RangesText() const {
    // Parts of one name that follow each other are one range.
    std::vector<RomBytesAsRead::Part> merged;
    for (const RomBytesAsRead::Part& part : Parts) {
        if (!merged.empty() && merged.back().What == part.What && merged.back().End == part.Start)
            merged.back().End = part.End;
        else
            merged.push_back({part.What, part.Start, part.End, {}});
    }
    std::string text;
    for (size_t i = 0; i < merged.size(); ++i) {
        const RomBytesAsRead::Part& part = merged[i];
        text += i == 0 ? "" : ", ";
        if (i == 0 || merged[i - 1].What != part.What) text += part.What + " ";
        text += DollarHex6(part.Start) + "-" + DollarHex6(part.End - 1);
    }
    return text;
}

// ---------------------------------------------------------------- RomWriteTransaction

RomWriteTransaction::RomWriteTransaction(const RomProfile& profile) : profile_(profile) {}

void RomWriteTransaction::Allow(int64_t start, int64_t end) {
    allowed_.emplace_back(start, end);
}

void RomWriteTransaction::AllowWithinBank(int64_t start, int64_t end) {
    Allow(start, end);
    bankBound_.emplace_back(start, end);
}

void RomWriteTransaction::Write(int64_t pc, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    writes_.push_back({pc, std::vector<uint8_t>(bytes.begin(), bytes.end())});
}

void RomWriteTransaction::WriteByte(int64_t pc, uint8_t value) {
    const uint8_t bytes[1] = {value};
    Write(pc, bytes);
}

void RomWriteTransaction::WriteWord(int64_t pc, uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    Write(pc, bytes);
}

void RomWriteTransaction::WriteLong(int64_t pc, uint32_t value) {
    const uint8_t bytes[3] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16)};
    Write(pc, bytes);
}

std::vector<std::pair<int64_t, int64_t>> RomWriteTransaction::WrittenRanges() const {
    std::vector<std::pair<int64_t, int64_t>> ranges;
    for (const StagedWrite& write : writes_)
        ranges.emplace_back(write.pc, write.pc + static_cast<int64_t>(write.bytes.size()));
    return ranges;
}

void RomWriteTransaction::ExpectAsRead(std::string window, RomBytesAsRead read) {
    asReadWindow_ = std::move(window);
    asRead_ = std::move(read);
}

WriteStatus RomWriteTransaction::Commit() {
    return CommitComparing(true);
}

WriteStatus RomWriteTransaction::CommitOver() {
    return CommitComparing(false);
}

WriteStatus RomWriteTransaction::CommitComparing(bool compare) {
    committed_.reset();
    changedSinceRead_.reset();
    if (writes_.empty()) return {};
    if (asRead_) {
        for (const StagedWrite& write : writes_) {
            const int64_t end = write.pc + static_cast<int64_t>(write.bytes.size());
            if (!asRead_->Covers(write.pc, end))
                return {false, "The write at " + DollarHex6(write.pc) + "-" + DollarHex6(end - 1) +
                                   " lies outside what the " + asReadWindow_ + " read; nothing was written."};
        }
    }
    for (const StagedWrite& write : writes_) {
        const auto length = static_cast<int64_t>(write.bytes.size());
        const bool allowed = std::ranges::any_of(allowed_, [&](const std::pair<int64_t, int64_t>& range) {
            return write.pc >= range.first && write.pc <= range.second && length <= range.second - write.pc;
        });
        if (!allowed)
            return {false, "The write of " + std::to_string(length) + " bytes at " + DollarHex6(write.pc) +
                               " lies outside the data being saved; nothing was written."};
    }
    for (const auto& [start, end] : bankBound_) {
        if (end > start && start / kBankBytes != (end - 1) / kBankBytes)
            return {false, "The data at " + DollarHex6(start) + " (" + std::to_string(end - start) +
                               " bytes) would run past the end of its bank at " +
                               DollarHex6((start / kBankBytes + 1) * kBankBytes) + "; nothing was written."};
    }
    std::vector<const StagedWrite*> ordered;
    for (const StagedWrite& write : writes_)
        ordered.push_back(&write);
    std::ranges::sort(ordered, {}, &StagedWrite::pc);
    for (size_t i = 1; i < ordered.size(); ++i) {
        const StagedWrite& before = *ordered[i - 1];
        const int64_t beforeEnd = before.pc + static_cast<int64_t>(before.bytes.size());
        if (ordered[i]->pc < beforeEnd)
            return {false, "Two parts of this save would write the same bytes: the write at " +
                               DollarHex6(before.pc) + " runs to " + DollarHex6(beforeEnd) +
                               ", past the write at " + DollarHex6(ordered[i]->pc) +
                               "; a pointer is probably damaged. Nothing was written."};
    }

    const size_t header = CopierHeaderBytes(profile_.RomBase);
    // The new file is the file as it stands with the writes applied, written from its bytes and
    // the writes in file order with no copy of the whole image; only the written ranges can
    // differ, so only they are compared.
    const PiecesOf plan = [&](const RomFileRead& current, std::vector<std::span<const uint8_t>>& pieces,
                              std::vector<FileRange>& changes) {
        const std::vector<uint8_t>& old = *current.bytes;
        if (old.size() < header)
            return WriteStatus{false,
                               "The ROM file " + profile_.RomPath + " is shorter than its copier header."};
        const RomReader rom = RomReader::FromSharedFileBytes(current.bytes, profile_.RomBase);
        changedSinceRead_.reset();
        if (compare && asRead_) {
            // The window wrote what it showed: where the file holds something else now (another
            // program, a patch), the window's bytes would undo it.
            std::vector<RomBytesAsRead::Part> changed = PartsNotAsRead(rom, *asRead_);
            if (!changed.empty()) {
                changedSinceRead_ = RomChangedSinceRead{asReadWindow_, std::move(changed),
                                                        static_cast<int64_t>(rom.ImageSize())};
                return WriteStatus{false,
                                   "The ROM no longer holds the " + changedSinceRead_->RangesText() +
                                       " as the " + asReadWindow_ +
                                       " read them: something else changed the file. Nothing was written."};
            }
        }
        for (const StagedWrite& write : writes_) {
            const auto length = static_cast<int64_t>(write.bytes.size());
            if (rom.InRange(write.pc, length)) continue;
            // A write within what the window read runs past the image's end: the part it writes
            // (read cut short, or grown past the end) is refused by its name.
            if (asRead_ && write.pc >= 0)
                for (const RomBytesAsRead::Part& part : asRead_->Parts)
                    if (write.pc >= part.Start && write.pc + length <= part.End)
                        return PastEndRefusal(part, static_cast<int64_t>(rom.ImageSize()));
            return WriteStatus{false, "The write of " + std::to_string(length) + " bytes at " +
                                          DollarHex6(write.pc) + " lies outside the ROM image of " +
                                          DollarHex6(static_cast<int64_t>(rom.ImageSize())) +
                                          " bytes; nothing was written."};
        }
        const bool anyChange = std::ranges::any_of(writes_, [&](const StagedWrite& write) {
            return !std::ranges::equal(
                write.bytes,
                std::span(old).subspan(header + static_cast<size_t>(write.pc), write.bytes.size()));
        });
        if (!anyChange) return WriteStatus{}; // the file is left alone
        size_t at = 0;
        for (const StagedWrite* write : ordered) {
            const size_t start = header + static_cast<size_t>(write->pc);
            pieces.push_back(std::span(old).subspan(at, start - at));
            pieces.push_back(write->bytes);
            changes.push_back({start, write->bytes});
            at = start + write->bytes.size();
        }
        pieces.push_back(std::span(old).subspan(at));
        return WriteStatus{};
    };
    // The bytes the plan compares: what the window read (which holds every write), or else what
    // the writes replace.
    FileRanges compared;
    const auto header64 = static_cast<int64_t>(header);
    if (compare && asRead_)
        for (const RomBytesAsRead::Part& part : asRead_->Parts)
            compared.emplace_back(header64 + part.Start, header64 + part.End);
    else
        for (const StagedWrite& write : writes_)
            compared.emplace_back(header64 + write.pc,
                                  header64 + write.pc + static_cast<int64_t>(write.bytes.size()));
    RomWriteOutcome outcome = WriteRomFromCurrent(profile_.RomPath, plan, &compared);
    if (!outcome.status.ok) return outcome.status;
    std::shared_ptr<std::vector<uint8_t>> file = std::move(outcome.from->bytes);
    if (outcome.written) {
        // The bytes read are this commit's own: the writes go into them in place, and they
        // become the kept image of the new file.
        for (const StagedWrite& write : writes_)
            std::ranges::copy(write.bytes, file->begin() + static_cast<std::ptrdiff_t>(header + write.pc));
        Images().KeepWritten(profile_.RomPath, file);
    }
    committed_ = RomReader::FromSharedFileBytes(std::move(file), profile_.RomBase);
    return {};
}

std::optional<RomReader> RomWriteTransaction::TakeCommittedRom() {
    std::optional<RomReader> taken = std::move(committed_);
    committed_.reset();
    return taken;
}

AsReadCommit CommitAsRead(RomWriteTransaction& write, std::string window, RomBytesAsRead read,
                          const AskWhenChanged& ask) {
    write.ExpectAsRead(std::move(window), std::move(read));
    AsReadCommit commit{write.Commit(), std::nullopt};
    if (commit.Status.ok || !write.ChangedSinceRead()) return commit;
    const RomChangedSinceRead& changed = *write.ChangedSinceRead();
    // Bytes the image no longer reaches hold nothing to keep or to write over: refused, not asked.
    for (const RomBytesAsRead::Part& part : changed.Parts) {
        if (!changed.PastEnd(part)) continue;
        commit.Status = PastEndRefusal(part, changed.ImageSize);
        return commit;
    }
    if (!ask) return commit;
    commit.Answer = ask(changed);
    if (commit.Answer == AsReadAnswer::WriteOver)
        commit.Status = write.CommitOver();
    else
        commit.Status = {};
    return commit;
}

// ---------------------------------------------------------------- whole-file writes and hooks

WriteStatus RebuildRomFile(const std::string& path, const RomFileBuild& build) {
    auto next = std::make_shared<std::vector<uint8_t>>();
    const PiecesOf plan = [&](const RomFileRead& current, std::vector<std::span<const uint8_t>>& pieces,
                              std::vector<FileRange>&) {
        next->clear();
        const WriteStatus built = build(*current.bytes, *next);
        if (built.ok) pieces.push_back(*next);
        return built;
    };
    const RomWriteOutcome outcome = WriteRomFromCurrent(path, plan);
    if (outcome.written) Images().KeepWritten(path, std::move(next));
    return outcome.status;
}

RomWriteGateScope::RomWriteGateScope(RomWriteGate gate)
    : previous_(std::exchange(Hooks().gate, std::move(gate))) {}

RomWriteGateScope::~RomWriteGateScope() {
    Hooks().gate = std::move(previous_);
}
