#include "core/rom_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <time.h>
#include <utility>

#include "core/byte_order.h"
#include "core/hex_address.h"

namespace fs = std::filesystem;

namespace {

// Banks of the image, in PC offsets, for both memory maps.
constexpr int64_t kBankSize = 0x8000;

std::string Hex6(int64_t value) {
    return "$" + HexPad(value, 6);
}

std::string ErrnoText() {
    return std::strerror(errno);
}

// Reads a whole file; nullopt and a message when it cannot.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "No ROM is open.";
        return std::nullopt;
    }
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "Cannot open the ROM file " + path + ": it is missing or not a file.";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Cannot open the ROM file " + path + ".";
        return std::nullopt;
    }
    // One sized read: byte-wise stream iteration is far too slow for multi-megabyte images.
    const auto length = fs::file_size(path, ec);
    if (ec) {
        error = "Cannot read the ROM file " + path + ".";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) {
        error = "Cannot read the ROM file " + path + ".";
        return std::nullopt;
    }
    return bytes;
}

// What identifies one state of a file: an outside write changes its size, its times or (written
// beside it and renamed over it) its identity.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const {
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return device == other.device && inode == other.inode && size == other.size &&
               same(modified, other.modified) && same(changed, other.changed);
    }
};

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

int64_t Nanoseconds(const timespec& time) {
    return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

int64_t NowNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// The image of the ROM file last read or written, and the file state it matches. A file whose
// times were set within the clock's step of the moment it was read may be written again with
// the same times (timestamps advance in ticks: a few milliseconds, two seconds on some
// removable filesystems, whose times carry no nanoseconds), so such an image is not trusted and
// the file is read again until it has aged past that step.
class RomImageStore {
  public:
    std::shared_ptr<const std::vector<uint8_t>> Find(const std::string& path) {
        const std::optional<FileStamp> stamp = StampOf(path);
        const std::lock_guard lock(mutex_);
        if (!bytes_ || !stamp || !(*stamp == stamp_) || Unsettled()) return nullptr;
        return bytes_;
    }

    // Keeps bytes read from (or just written to) the file, taken as its content since `since`
    // (a time before the read began or after the write ended). stampBefore: the file's state
    // before the read, when the bytes were read; a file that changed meanwhile is not kept.
    void Keep(const std::string& path, std::shared_ptr<std::vector<uint8_t>> bytes, int64_t since,
              const std::optional<FileStamp>& stampBefore = std::nullopt) {
        const std::optional<FileStamp> stamp = StampOf(path);
        const std::lock_guard lock(mutex_);
        bytes_.reset();
        if (!stamp || (stampBefore && !(*stampBefore == *stamp)) ||
            static_cast<size_t>(stamp->size) != bytes->size())
            return;
        bytes_ = std::move(bytes);
        stamp_ = *stamp;
        since_ = since;
    }

    // The kept image, taken out of the store for a commit to write into, when `image` is it and
    // nothing but the store and `image` holds it: no reader can see it change. nullptr otherwise.
    std::shared_ptr<std::vector<uint8_t>>
    TakeUnviewed(const std::shared_ptr<const std::vector<uint8_t>>& image) {
        const std::lock_guard lock(mutex_);
        if (!bytes_ || bytes_ != image || bytes_.use_count() != 2) return nullptr;
        return std::exchange(bytes_, nullptr);
    }

  private:
    bool Unsettled() const {
        constexpr int64_t kFineStep = 50'000'000;      // 50 ms: well past a kernel clock tick
        constexpr int64_t kCoarseStep = 3'000'000'000; // removable filesystems: 2 s steps
        const int64_t step = stamp_.modified.tv_nsec == 0 ? kCoarseStep : kFineStep;
        const int64_t newest = std::max(Nanoseconds(stamp_.modified), Nanoseconds(stamp_.changed));
        return newest + step > since_;
    }

    std::mutex mutex_;
    std::shared_ptr<std::vector<uint8_t>> bytes_;
    FileStamp stamp_;
    int64_t since_ = 0;
};

RomImageStore& Images() {
    static RomImageStore store;
    return store;
}

size_t HeaderSize(int romBase) {
    return romBase > 1 ? static_cast<size_t>(romBase - 1) : 0;
}

// ReplaceWholeFile over the pieces of the new file, in order.
WriteStatus ReplaceRomFile(const std::string& path, std::span<const std::span<const uint8_t>> pieces,
                           std::optional<size_t> failWriteAfter) {
    std::error_code ec;
    const fs::path target = fs::canonical(path, ec);
    if (ec) return {false, "Cannot find the ROM file " + path + ": " + ec.message()};
    if (::access(target.c_str(), W_OK) != 0)
        return {false, "The ROM file " + target.string() + " cannot be written: " + ErrnoText()};
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0)
        return {false, "Cannot read the ROM file " + target.string() + ": " + ErrnoText()};
    return WriteBesideAndRename(target, pieces, info.st_mode, "ROM file", failWriteAfter);
}

} // namespace

// ---------------------------------------------------------------- RomReader

std::optional<RomReader> RomReader::Open(const RomProfile& profile, std::string* error) {
    std::shared_ptr<const std::vector<uint8_t>> kept = Images().Find(profile.RomPath);
    if (!kept) {
        const int64_t since = NowNanoseconds();
        const std::optional<FileStamp> before = StampOf(profile.RomPath);
        std::string why;
        std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(profile.RomPath, why);
        if (!bytes) {
            if (error) *error = why;
            return std::nullopt;
        }
        auto image = std::make_shared<std::vector<uint8_t>>(std::move(*bytes));
        kept = image;
        Images().Keep(profile.RomPath, std::move(image), since, before);
    }
    if (kept->size() < HeaderSize(profile.RomBase)) {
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
    reader.romBase_ = static_cast<int>(std::min(HeaderSize(romBase), reader.file_->size())) + 1;
    return reader;
}

size_t RomReader::ImageSize() const {
    return file_->size() - HeaderSize(romBase_);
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
    return std::span<const uint8_t>(*file_).subspan(HeaderSize(romBase_));
}

int64_t RomReader::SnesToPc(uint16_t address, uint8_t bank) const {
    return ::SnesToPc(address, bank, IsExLoRom());
}

std::optional<int64_t> RomReader::PointerAt(int64_t pc) const {
    const std::optional<uint32_t> pointer = Long(pc);
    if (!pointer) return std::nullopt;
    return SnesLongToPc(*pointer, IsExLoRom());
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

WriteStatus RomWriteTransaction::Commit() {
    committed_.reset();
    if (writes_.empty()) return {};
    std::string error;
    std::optional<RomReader> rom = RomReader::Open(profile_, &error);
    if (!rom) return {false, error};

    for (const StagedWrite& write : writes_) {
        const auto length = static_cast<int64_t>(write.bytes.size());
        const std::string what = "The write of " + std::to_string(length) + " bytes at " + Hex6(write.pc);
        const bool allowed = std::ranges::any_of(allowed_, [&](const std::pair<int64_t, int64_t>& range) {
            return write.pc >= range.first && write.pc <= range.second && length <= range.second - write.pc;
        });
        if (!allowed) return {false, what + " lies outside the data being saved; nothing was written."};
        if (!rom->InRange(write.pc, length))
            return {false, what + " lies outside the ROM image of " +
                               Hex6(static_cast<int64_t>(rom->ImageSize())) + " bytes; nothing was written."};
    }
    for (const auto& [start, end] : bankBound_) {
        if (end > start && start / kBankSize != (end - 1) / kBankSize)
            return {false, "The data at " + Hex6(start) + " (" + std::to_string(end - start) +
                               " bytes) would run past the end of its bank at " +
                               Hex6((start / kBankSize + 1) * kBankSize) + "; nothing was written."};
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
                               Hex6(before.pc) + " runs to " + Hex6(beforeEnd) + ", past the write at " +
                               Hex6(ordered[i]->pc) +
                               "; a pointer is probably damaged. Nothing was written."};
    }

    // The new file is the file as it stands with the writes applied; only the written ranges
    // can differ, so only they are compared.
    const size_t header = HeaderSize(rom->RomBase());
    const std::vector<uint8_t>& old = *rom->SharedFileBytes();
    const bool changes = std::ranges::any_of(writes_, [&](const StagedWrite& write) {
        return !std::ranges::equal(
            write.bytes, std::span(old).subspan(header + static_cast<size_t>(write.pc), write.bytes.size()));
    });
    if (!changes) { // the file is left alone
        committed_ = std::move(rom);
        return {};
    }
    // The new file is written from the old image and the writes, in file order, with no copy of
    // the whole image.
    std::vector<std::span<const uint8_t>> pieces;
    size_t at = 0;
    for (const StagedWrite* write : ordered) {
        const size_t start = header + static_cast<size_t>(write->pc);
        pieces.push_back(std::span(old).subspan(at, start - at));
        pieces.push_back(write->bytes);
        at = start + write->bytes.size();
    }
    pieces.push_back(std::span(old).subspan(at));
    const WriteStatus written = ReplaceRomFile(profile_.RomPath, pieces, failWriteAfter_);
    if (!written.ok) return written;
    // The kept image becomes the new file's. When no reader views the old image, the writes go
    // into it in place; a copy of the whole image is made only for an image a reader still sees.
    const std::shared_ptr<const std::vector<uint8_t>> oldImage = rom->SharedFileBytes();
    rom.reset();
    std::shared_ptr<std::vector<uint8_t>> file = Images().TakeUnviewed(oldImage);
    if (!file) file = std::make_shared<std::vector<uint8_t>>(*oldImage);
    for (const StagedWrite& write : writes_)
        std::ranges::copy(write.bytes, file->begin() + static_cast<std::ptrdiff_t>(header + write.pc));
    Images().Keep(profile_.RomPath, file, NowNanoseconds());
    committed_ = RomReader::FromSharedFileBytes(std::move(file), profile_.RomBase);
    return {};
}

std::optional<RomReader> RomWriteTransaction::TakeCommittedRom() {
    std::optional<RomReader> taken = std::move(committed_);
    committed_.reset();
    return taken;
}

WriteStatus ReplaceWholeFile(const std::string& path, const std::vector<uint8_t>& bytes,
                             std::optional<size_t> failWriteAfter) {
    const std::span<const uint8_t> whole[] = {bytes};
    return ReplaceRomFile(path, whole, failWriteAfter);
}
