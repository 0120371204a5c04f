#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/hex_address.h"
#include "core/rom_profile.h"

// The ROM menu's commands on the ROM file as a whole: the copier header, the cartridge
// checksum and the byte-by-byte comparison with another file. Each returns the task-log line
// it produced; the main window adds it.

// The leads of the lines of the three commands that wrote nothing; the reason follows.
inline constexpr std::string_view kNoHeaderAddedLead = "No Header added - ";
inline constexpr std::string_view kNoHeaderRemovedLead = "No Header removed - ";
inline constexpr std::string_view kChecksumNotResetLead = "CheckSum not reset - ";
// The lines of a header command that had nothing to do.
inline constexpr std::string_view kHeaderPresentLine = "No Header added - ROM already has a header";
inline constexpr std::string_view kNoHeaderLine = "No Header removed - ROM doesn't have a header";
// True for the line of a command that failed (the file unreadable or not written): it wrote
// nothing, and the user is to be told why.
bool RomFileCommandFailed(std::string_view line);

inline constexpr size_t kCopierHeaderBytes = 512;
inline constexpr uint8_t kCopierHeaderFill = 0xFF;

// Puts 512 bytes of $FF in front of the file; RomBase becomes 513 only when the new file is in
// place. A ROM that has a header already is left alone.
std::string AddCopierHeader(RomProfile& profile);
// Drops the file's first 512 bytes; RomBase becomes 1 only when the new file is in place.
std::string RemoveCopierHeader(RomProfile& profile);

// The checksum fields of the cartridge header, and of its copy in an image above 4 MiB.
inline constexpr int64_t kRomChecksumComplementPc = 0x007FDC;
inline constexpr int64_t kRomChecksumPc = 0x007FDE;
inline constexpr int64_t kExLoRomHeaderCopyDistance = 0x400000;
inline constexpr int64_t kChecksumBankSize = kBankBytes;
inline constexpr int kChecksumUnitBanks = 128; // 4 MiB

// How many times each of `banks` whole banks enters the checksum: complete units of 128 banks
// once, a last incomplete unit mirrored up to 128 banks.
std::vector<int64_t> ChecksumBankCounts(int banks);
// The low 16 bits of the mirrored byte sum over the whole banks of the image.
uint16_t MirroredChecksum(std::span<const uint8_t> image);
// Writes the checksum and its complement into the image's header (and its copy above 4 MiB).
std::string ResetChecksum(const RomProfile& profile);

// File Compare. The report beside the ROM lists every file offset at which the open ROM (#1)
// and the other file (#2) differ; a file that ends before an offset shows "--" there.
struct CompareProgress {
    // Runs at every offset that is a multiple of the step (the longer file's length - 1,
    // divided by 100), with the percentage reached; never when that step is 0.
    std::function<void(int64_t percent)> onStep;
};
struct CompareResult {
    bool compared = false;  // a report was written
    std::string logLine;    // empty when nothing is to be logged (the ROM compared with itself)
    std::string notWritten; // the task-log line of a report that could not be written
};
[[nodiscard]] CompareResult CompareRomFiles(const std::string& romPath, const std::string& otherPath,
                                            const std::string& reportPath,
                                            const CompareProgress& progress = {});
inline constexpr const char* kCompareReportSuffix = "_Changes.txt";
inline constexpr const char* kCompareFilter = "SNES ROMS|*.SFC;*.SMC;*.SWC";
