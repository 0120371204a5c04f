/*
 * Runs the codec on blocks of a ROM image held in memory and reports sizes as signed 32-bit
 * numbers. A CompressionSession shares the reader's bytes, and FileOffsetOf turns a file position
 * into a checked offset before the codec sees it. DecompressAt delivers the data while
 * GetCompressedSize just measures; both leave the decompressed size in the caller's
 * CompressionSizes, where the next such call overwrites it.
 */
#include "core/compression.h"

#include <algorithm>
#include <limits>

#include "core/file_services.h"
#include "core/rom_access.h"
#include "platform/codec.h"

namespace {

// Size probes write at most this many bytes; the codec still walks the whole block.
constexpr size_t kProbeLimit = 2;

// The 0-based file offset of a 1-based file position, when it lies inside the file.
std::optional<size_t> FileOffsetOf(const CompressionSession& session, int64_t filePosition) {
    // Refusing positions below 1 first keeps the unsigned cast from wrapping. In a 100-byte file,
    // position 1 gives offset 0, position 100 gives 99 and position 101 gives nothing.
    if (!session.IsOpen() || filePosition < 1) return std::nullopt;
    const auto offset = static_cast<uint64_t>(filePosition - 1);
    if (offset >= session.FileBytes().size()) return std::nullopt;
    return static_cast<size_t>(offset);
}

int32_t ClampToInt32(uint64_t value) {
    return static_cast<int32_t>(std::min<uint64_t>(value, std::numeric_limits<int32_t>::max()));
}

[[nodiscard]] DecompressResult Probe(const CompressionSession& session, int64_t filePosition) {
    const std::optional<size_t> offset = FileOffsetOf(session, filePosition);
    if (!offset) return {};
    uint8_t probe[kProbeLimit];
    DecompressResult result = DecompressBlock(session.FileBytes(), *offset, probe, kProbeLimit);
    // An end at or before the start counts as failure, so the subtraction in GetCompressedSize
    // stays above zero.
    if (result.size == 0 || result.end <= *offset) return {};
    return result;
}

} // namespace

CompressionSession::CompressionSession(const RomProfile& profile) {
    std::string error;
    std::optional<RomReader> rom = RomReader::Open(profile, &error);
    if (!rom) {
        // file_ stays null on this path, so FileBytes is empty and FileOffsetOf refuses every
        // position.
        error_ = error;
        return;
    }
    file_ = rom->SharedFileBytes();
    open_ = true;
}

CompressionSession::CompressionSession(const RomReader& rom) : file_(rom.SharedFileBytes()), open_(true) {}

std::span<const uint8_t> CompressionSession::FileBytes() const {
    if (!file_) return {};
    return *file_;
}

int32_t DecompressAt(const CompressionSession& session, int64_t filePosition, std::vector<uint8_t>& data,
                     int32_t& size, CompressionSizes& sizes) {
    size = 0;
    if (const std::optional<size_t> offset = FileOffsetOf(session, filePosition)) {
        std::vector<uint8_t> buffer(kCodecMaxSize);
        const DecompressResult result =
            DecompressBlock(session.FileBytes(), *offset, buffer.data(), buffer.size());
        // A block larger than the buffer yields only what reached the buffer, so data and size agree.
        size = ClampToInt32(std::min<uint64_t>(result.size, kCodecMaxSize));
        CopyByteArray(buffer, size, data);
    }
    sizes.LastDecompressedSize = size;
    return size;
}

int32_t RecompressData(std::span<const uint8_t> source, std::vector<uint8_t>& destination, int32_t& size,
                       CompressionSizes& sizes) {
    destination = CompressBlock(source);
    size = ClampToInt32(destination.size());
    sizes.LastCompressedSize = size;
    return size;
}

int32_t GetCompressedSize(const CompressionSession& session, int64_t filePosition, CompressionSizes& sizes) {
    const DecompressResult result = Probe(session, filePosition);
    // Stored before the failure return, so a corrupt block leaves 0 here rather than the size of
    // an earlier block.
    sizes.LastDecompressedSize = ClampToInt32(result.size);
    if (result.size == 0) return 0;
    // For position 101 the block starts at offset 100; an end of 140 makes it 40 bytes long.
    return ClampToInt32(result.end - static_cast<size_t>(filePosition - 1));
}
