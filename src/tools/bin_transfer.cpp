/*
 * Turns typed address and size text into PC offsets and byte counts, then moves data between the
 * ROM image and .bin files. The commands share one course: resolve the address, fetch the bytes,
 * refuse with a finished log line if that fails, and write last. Exports and decompressions end in
 * WriteBinFile, imports and recompressions in WriteAt, so the source has been read before the
 * target is touched. The outcome travels back in a BinTransferResult, whose Ok turns true only
 * after the write succeeded.
 */
#include "tools/bin_transfer.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "core/compression.h"
#include "core/file_services.h"
#include "core/hex_address.h"
#include "core/rom_access.h"
#include "core/task_log.h"
#include "platform/file_door.h"
#include "platform/file_read.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kAddressDigits = 6;

// Pads on the left, so "8000" becomes "008000"; text of six or more characters passes unchanged.
// Only file names use this form: the offset is worked out from the text as typed.
std::string PaddedAddress(std::string_view text) {
    std::string padded(text);
    if (padded.size() < kAddressDigits) padded.insert(0, kAddressDigits - padded.size(), '0');
    return padded;
}

std::string Short(const fs::path& path) {
    return ShortenText(path.string(), kShortenMediumPath);
}

// Writes the whole file (ReplaceOrCreateFile); on failure the result is the refusal `verb`
// ("Not exported") and the task-log line of the file not written.
bool WriteBinFile(BinTransferResult& result, const std::vector<uint8_t>& bytes, const std::string& verb) {
    // The caller must have set result.File, which is both the target and the name in the refusal.
    // It stays set after a failure, so success is told by Ok and not by a path being there.
    const WriteStatus written = ReplaceOrCreateFile(result.File.string(), bytes);
    if (written.ok) return true;
    result.LogLine = verb + " - " + written.message;
    result.NotWritten = NotWrittenLogLine(result.File.string(), written.message);
    return false;
}

// Writes bytes at pc in one transaction, refusing a range past the image's end.
[[nodiscard]] WriteStatus WriteAt(const RomProfile& profile, int64_t pc, const std::vector<uint8_t>& bytes) {
    std::string error;
    const std::optional<int64_t> image = RomImageSize(profile, &error);
    if (!image) return {false, error};
    // The end is exclusive, so a write may finish exactly at the image's end: in an image of
    // $300000 bytes, 2 bytes at $2FFFFE pass and 3 are refused.
    if (pc < 0 || pc + static_cast<int64_t>(bytes.size()) > *image)
        return {false, "$" + HexPad(static_cast<uint32_t>(bytes.size()), 4) + " bytes at $" + HexPad(pc, 6) +
                           " would run past the end of the ROM; use Expand ROM first"};
    RomWriteTransaction tx(profile);
    // The allowed range and the write are built from the same pc and length; a change to one has
    // to go into the other.
    tx.Allow(pc, pc + static_cast<int64_t>(bytes.size()));
    tx.Write(pc, bytes);
    return tx.Commit();
}

} // namespace

// The size goes into the name as typed, unpadded: "8000" and "20" give "Data $008000 (Size
// $20).bin" after the base name. Repeating an export with the same texts replaces the earlier
// file.
fs::path BinExportPath(const BinFilePlace& place, std::string_view addressText, std::string_view sizeText) {
    return place.RomFolder + place.RomBaseName + " Data $" + PaddedAddress(addressText) + " (Size $" +
           std::string(sizeText) + ").bin";
}

fs::path BinDecompressPath(const BinFilePlace& place, std::string_view addressText) {
    return place.RomFolder + place.RomBaseName + " Decompressed Data $" + PaddedAddress(addressText) + ".bin";
}

BinTransferResult ExportBin(const RomProfile& profile, const BinFilePlace& place,
                            std::string_view addressText, std::string_view sizeText) {
    const int64_t pc = SnesTextToPc(addressText, profile);
    // The mask keeps the low 16 bits and the floor turns 0 into 1, so the count lies between 1 and
    // $FFFF. "10000" masks to 0 and therefore exports one byte.
    const size_t count = std::max<size_t>(HexValue(sizeText) & 0xFFFF, 1);
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(profile, &error);
    if (!rom) return {false, "Not exported - " + error, {}, {}};
    std::vector<uint8_t> buffer(count, 0);
    // Reading byte by byte lets an export straddle the image's end: 4 bytes starting 2 before the
    // end give two ROM bytes and two zeros, and the file still has the full count.
    for (size_t i = 0; i < count; ++i)
        buffer[i] = rom->Byte(pc + static_cast<int64_t>(i)).value_or(0);
    BinTransferResult result;
    result.File = BinExportPath(place, addressText, sizeText);
    if (!WriteBinFile(result, buffer, "Not exported")) return result;
    result.Ok = true;
    result.LogLine = "Exported $" + HexPad(pc, 6) + " (Size $" + HexPad(static_cast<uint32_t>(count), 4) +
                     " to " + Short(result.File);
    return result;
}

namespace {

// The chosen file's bytes, read through the door (a folder, a pipe or a device at the name is
// refused at once, never waited on); nullopt with the command's refusal, naming the file and why.
std::optional<std::vector<uint8_t>> ReadChosenFile(const fs::path& file, const char* refused,
                                                   std::string& line) {
    DoorRead read = ReadThroughDoor(file, FileOwner::User, kNoFileLimit);
    if (read.Ok()) return std::move(read.Bytes);
    line = std::string(refused) + " - cannot read " + Short(file) + ": " +
           (read.Missing ? std::string("no such file") : read.Message);
    return std::nullopt;
}

} // namespace

BinTransferResult ImportBin(const RomProfile& profile, std::string_view addressText, const fs::path& file) {
    const int64_t pc = SnesTextToPc(addressText, profile);
    std::string refusal;
    const std::optional<std::vector<uint8_t>> bytes = ReadChosenFile(file, "Not imported", refusal);
    if (!bytes) return {false, refusal, {}, {}};
    // Refused here because a zero-length range would pass the bounds check in WriteAt.
    if (bytes->empty()) return {false, "Not imported - " + Short(file) + " is empty", {}, {}};
    const WriteStatus written = WriteAt(profile, pc, *bytes);
    if (!written.ok) return {false, "Not imported - " + written.message, {}, {}};
    return {true,
            "Imported " + Short(file) + " to $" + HexPad(pc, 6) + " (Size $" +
                HexPad(static_cast<uint32_t>(bytes->size()), 4) + ")",
            {},
            {}};
}

BinTransferResult DecompressToBin(const RomProfile& profile, const BinFilePlace& place,
                                  std::string_view addressText) {
    const int64_t pc = SnesTextToPc(addressText, profile);
    const CompressionSession session(profile);
    if (!session.IsOpen()) return {false, "Not decompressed - " + session.Error(), {}, {}};
    std::vector<uint8_t> data;
    // Starts at 0 and is the sign of success below: a size not above 0 means no block was decoded,
    // and the command returns before a file is created.
    int32_t size = 0;
    CompressionSizes sizes;
    // The decoder is given the address with RomBase added, while the log lines show the bare PC
    // offset.
    DecompressAt(session, profile.RomBase + pc, data, size, sizes);
    if (size <= 0) return {false, "Not decompressed - no compressed data at $" + HexPad(pc, 6), {}, {}};
    BinTransferResult result;
    result.File = BinDecompressPath(place, addressText);
    if (!WriteBinFile(result, data, "Not decompressed")) return result;
    result.Ok = true;
    result.LogLine = "Decompressed $" + HexPad(pc, 6) + " to " + Short(result.File);
    return result;
}

BinTransferResult RecompressBin(const RomProfile& profile, std::string_view addressText,
                                const fs::path& file) {
    const int64_t pc = SnesTextToPc(addressText, profile);
    std::string refusal;
    const std::optional<std::vector<uint8_t>> bytes = ReadChosenFile(file, "Not recompressed", refusal);
    if (!bytes) return {false, refusal, {}, {}};
    if (bytes->empty()) return {false, "Not recompressed - " + Short(file) + " is empty", {}, {}};
    std::vector<uint8_t> packed;
    int32_t size = 0;
    CompressionSizes sizes;
    // Packing happens in memory before the ROM is touched, so a file that cannot be compressed
    // leaves the image as it was.
    RecompressData(*bytes, packed, size, sizes);
    if (size <= 0)
        return {false,
                "Not recompressed - " + Short(file) + " could not be compressed (more than $10000 bytes?)",
                {},
                {}};
    // The bounds check sees the packed length, not the file's: a $2000-byte file packed to $900
    // needs only $900 bytes before the image's end.
    const WriteStatus written = WriteAt(profile, pc, packed);
    if (!written.ok) return {false, "Not recompressed - " + written.message, {}, {}};
    return {true,
            "Recompressed " + Short(file) + " to $" + HexPad(pc, 6) + " (Size $" +
                HexPad(static_cast<uint32_t>(size), 4) + ")",
            {},
            {}};
}
