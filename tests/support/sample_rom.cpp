/*
 * Builds a synthetic LoROM image in memory, in which data is placed by claimed address ranges, and
 * writes it out as a ROM file with an optional Files tree beside it. The constructor fills the
 * image and reserves the header and mark bytes. The structure builders then place data at fixed
 * offsets or have Allocate find room in one of three free regions, and both ways go through the
 * claim map, so that two placements cannot overlap. Compressed data is also recorded as blocks,
 * from which the entry tables of the Files tree are made. The checksum has to be computed after
 * the last byte is written. Problems are collected as errors while building goes on, and finished
 * images are kept per set of options and handed out as copies.
 */
#include "support/sample_rom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "platform/codec.h"
#include "support/sample_rom_areamap.h"
#include "support/sample_rom_backgrounds.h"
#include "support/sample_rom_banks.h"
#include "support/sample_rom_cre.h"
#include "support/sample_rom_credits.h"
#include "support/sample_rom_demos.h"
#include "support/sample_rom_doors.h"
#include "support/sample_rom_expansion.h"
#include "support/sample_rom_fx.h"
#include "support/sample_rom_intro.h"
#include "support/sample_rom_intro_graphics.h"
#include "support/sample_rom_level_space.h"
#include "support/sample_rom_messages.h"
#include "support/sample_rom_mode7.h"
#include "support/sample_rom_mode7_scenes.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_palettes.h"
#include "support/sample_rom_plm_headers.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_showrooms.h"
#include "support/sample_rom_species.h"
#include "support/sample_rom_stations.h"
#include "support/sample_rom_testroom.h"
#include "support/sample_rom_tileset_files.h"
#include "support/sample_rom_tilesets.h"

namespace fs = std::filesystem;

namespace {

// Free regions of the layout plan: [start, end).
constexpr PcRange kTilesetRegion{0x1D0000, 0x1FA000};
constexpr PcRange kLevelRegion{0x200000, 0x2CF000};
constexpr PcRange kOtherRegion{0x2D0000, 0x300000};

constexpr int64_t kMaxImageSize = 0x1000000;

// Internal header fields, as offsets from $7FC0.
constexpr int kTitleLength = 21;
constexpr char kTitle[] = "ZIVIR KESTRIX";
constexpr int kMapModeField = 0x15;       // $20: LoROM
constexpr int kCartridgeTypeField = 0x16; // $02: ROM, RAM and battery
constexpr int kRomSizeField = 0x17;       // log2 of the size in KiB
constexpr int kSramSizeField = 0x18;
constexpr int kRegionField = 0x19;
constexpr int kMakerField = 0x1A;
constexpr int kVersionField = 0x1B;
constexpr int kVectorsField = 0x20; // 16 little-endian words: native then emulation vectors

// $FFE0-$FFFF: the native-mode vectors (COP, BRK, ABORT, NMI, IRQ), then the emulation-mode ones
// (COP, ABORT, NMI, RESET, IRQ); unused words are 0.
constexpr std::array<uint16_t, 16> kVectors = {0x0000, 0x0000, 0x8573, 0x8573, 0x8573, 0x9583,
                                               0x0000, 0x986A, 0x0000, 0x0000, 0x8573, 0x0000,
                                               0x8573, 0x8573, 0x841C, 0x8573};

constexpr int64_t kUnitBanks = 128; // the checksum counts in units of 4 MiB

// Masks to 24 bits, so a negative value prints as its low six digits: -1 gives FFFFFF. EntriesText
// writes its table lines with this too, so the width and case are part of a file format and not
// just of messages.
std::string HexPad6(int64_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%06llX", static_cast<unsigned long long>(value & 0xFFFFFF));
    return text;
}

std::string RangeText(int64_t start, int64_t end) {
    return "[$" + HexPad6(start) + ", $" + HexPad6(end) + ")";
}

// Works for an align that is not a power of two, as it divides rather than masks: 10 aligned to 4
// is (10 + 3) / 4 * 4 = 12. An align of 0 or 1 leaves the value alone, which also keeps the
// division from being by zero.
int64_t AlignUp(int64_t value, int64_t align) {
    if (align <= 1) return value;
    return (value + align - 1) / align * align;
}

// Sum of r banks starting at `first`, mirrored up to t banks (t a power of two, t >= r).
uint64_t MirroredBankSum(const std::vector<uint64_t>& bankSums, size_t first, size_t r, size_t t) {
    // Nothing is left over when the image is a whole number of units; without this the loop below
    // would read a bank past the end of bankSums.
    if (r == 0) return 0;
    // q becomes the largest power of two not above r. Those q banks are the head, and the r - q
    // banks after them are the part that has to be mirrored.
    size_t q = 1;
    while (q * 2 <= r)
        q *= 2;
    uint64_t head = 0;
    for (size_t i = first; i < first + q; ++i)
        head += bankSums[i];
    // A power of two simply repeats: 32 banks in a space of 128 count 4 times.
    if (q == r) return head * (t / r);
    // The rest is first mirrored up to q banks, so head and rest fill 2q together, and that pair
    // repeats through t. With r = 96 and t = 128, q is 64: banks 0-63 count once and banks 64-95
    // twice, 64 + 2 * 32 = 128.
    return head * (t / (2 * q)) + MirroredBankSum(bankSums, first + q, r - q, q) * (t / (2 * q));
}

} // namespace

// Other leaves the switch for the return below it, so every path returns a range.
PcRange FreeRegionRange(FreeRegion region) {
    switch (region) {
    case FreeRegion::Tileset:
        return kTilesetRegion;
    case FreeRegion::Level:
        return kLevelRegion;
    case FreeRegion::Other:
        break;
    }
    return kOtherRegion;
}

// A quarter of the uncompressed size, held between the two limits: $1000 bytes get $400, $200
// bytes get $100 rather than $80, and $4000 bytes get $800 rather than $1000.
int64_t SampleGrowthRoom(int64_t rawSize) {
    constexpr int64_t kLeast = 0x100;
    constexpr int64_t kMost = 0x800;
    return std::clamp<int64_t>(rawSize / 4, kLeast, kMost);
}

// The array is static because the returned span only points at it.
std::span<const char* const> FilesTreeFolders() {
    static constexpr std::array<const char*, 9> kFolders = {"Data",   "Images",  "Menus", "Clipboard", "Temp",
                                                            "Custom", "Enemies", "PLM",   "testroom"};
    return kFolders;
}

// ---------------------------------------------------------------- SampleFiles

void SampleFiles::Set(const std::string& relativePath, std::string content) {
    files_[relativePath] = std::move(content);
}

// Indexing creates an empty file at the first line, so a text file can be built up without a Set
// before it. Each line is closed with CR LF, the last one included.
void SampleFiles::AddLine(const std::string& relativePath, std::string_view line) {
    std::string& content = files_[relativePath];
    content.append(line);
    content.append("\r\n");
}

// Null means the file is absent, which differs from a file with empty content; FilesTree relies on
// that difference.
const std::string* SampleFiles::Find(const std::string& relativePath) const {
    auto it = files_.find(relativePath);
    return it == files_.end() ? nullptr : &it->second;
}

bool SampleFiles::WriteTo(const fs::path& filesFolder) const {
    for (const auto& [relative, content] : files_) {
        fs::path path = filesFolder / fs::path(relative);
        // The error code is not looked at here: a folder that could not be made leaves the stream
        // unopened, and the test after the write reports it. Files written before a failure stay
        // on disk.
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) return false;
    }
    return true;
}

// ---------------------------------------------------------------- SampleRom

SampleRom::SampleRom(const SampleRomOptions& options) : copierHeader_(options.copierHeader) {
    int64_t size = options.size;
    // A size out of bounds is reported and then clamped, so the rest of the constructor still has
    // an image to work on.
    if (size < kLoRomBankSize || size > kMaxImageSize) {
        Fail("image size $" + HexPad6(size) + " is not between one bank and 16 MiB");
        size = std::clamp<int64_t>(size, kLoRomBankSize, kMaxImageSize);
    }
    // $FF stands for free space throughout: AddBlock fills the unused end of a block with the same
    // value.
    image_.assign(static_cast<size_t>(size), 0xFF);
    // Each allocator starts at the beginning of its region. The array is indexed by the enum's
    // value, as AllocatorOf does.
    allocators_[static_cast<int>(FreeRegion::Tileset)] = {kTilesetRegion, kTilesetRegion.start};
    allocators_[static_cast<int>(FreeRegion::Level)] = {kLevelRegion, kLevelRegion.start};
    allocators_[static_cast<int>(FreeRegion::Other)] = {kOtherRegion, kOtherRegion.start};

    // The fixed bytes are claimed before any builder runs, so a later placement over them fails
    // instead of overwriting them. The palette mark and the header copy are claimed just when the
    // image reaches that far.
    Claim({kFlagBytePc, kFlagBytePc + 1}, "flag byte");
    Claim({kVariantBytePc, kInternalHeaderEnd}, "variant byte and internal header");
    if (InRange(kPaletteMarkPc)) Claim({kPaletteMarkPc, kPaletteMarkPc + 1}, "palette mark");
    if (InRange(kExLoRomHeaderCopyOffset + kInternalHeaderPc, kInternalHeaderEnd - kInternalHeaderPc))
        Claim({kExLoRomHeaderCopyOffset + kInternalHeaderPc, kExLoRomHeaderCopyOffset + kInternalHeaderEnd},
              "internal header copy");

    // The header goes first because it is written whole, with the NTSC region in it; SetPal then
    // puts the chosen region over that.
    WriteHeader();
    SetPal(options.pal);
    SetFlagByte(options.flagByte);
    SetVariantLayout(options.variantLayout);
    SetVariantPalettes(options.variantPalettes);
}

// Does not stop the build. The message is kept for callers that read Errors(), such as
// RunMakeSampleRom, and also fails the running test. The const readers and PcToSnes call
// ADD_FAILURE themselves, so what they report is not added to errors_.
void SampleRom::Fail(const std::string& message) {
    errors_.push_back(message);
    ADD_FAILURE() << "sample ROM: " << message;
}

// A count of 0 passes even at pc == Size(), so an empty write at the very end is no error.
bool SampleRom::InRange(int64_t pc, int64_t count) const {
    return pc >= 0 && count >= 0 && pc + count <= Size();
}

bool SampleRom::CheckRange(int64_t pc, int64_t count, const char* what) {
    if (InRange(pc, count)) return true;
    Fail(std::string(what) + " " + RangeText(pc, pc + count) + " lies outside the image of $" +
         HexPad6(Size()) + " bytes");
    return false;
}

void SampleRom::WriteHeader() {
    std::array<uint8_t, kInternalHeaderEnd - kInternalHeaderPc> header;
    header.fill(0x00);
    // sizeof counts the terminating zero, hence the - 1: the 13 characters of the title are
    // followed by 8 spaces to fill the 21-byte field.
    for (int i = 0; i < kTitleLength; ++i)
        header[i] = i < int(sizeof kTitle) - 1 ? kTitle[i] : ' ';
    header[kMapModeField] = 0x20;
    header[kCartridgeTypeField] = 0x02;
    // 2^13 KiB is 8 MiB and 2^12 KiB is 4 MiB. The choice depends on IsExLoRom alone, so a smaller
    // image also states 4 MiB.
    header[kRomSizeField] = IsExLoRom() ? 0x0D : 0x0C;
    header[kSramSizeField] = 0x03;
    header[kRegionField] = kRegionNtsc;
    header[kMakerField] = 0x01;
    header[kVersionField] = 0x00;
    // A checksum of 0 with its complement $FFFF until UpdateChecksum runs.
    header[kChecksumComplementPc - kInternalHeaderPc] = 0xFF;
    header[kChecksumComplementPc - kInternalHeaderPc + 1] = 0xFF;
    // Stored low byte first: $8573 becomes 73 85. The 16 words take offsets $20 to $3F of the
    // header.
    for (size_t i = 0; i < kVectors.size(); ++i) {
        header[kVectorsField + 2 * i] = static_cast<uint8_t>(kVectors[i]);
        header[kVectorsField + 2 * i + 1] = static_cast<uint8_t>(kVectors[i] >> 8);
    }
    PutBytes(kInternalHeaderPc, header);
    const int64_t copy = kExLoRomHeaderCopyOffset + kInternalHeaderPc;
    if (InRange(copy, static_cast<int64_t>(header.size()))) PutBytes(copy, header);
}

// Sets the region in both headers when the image holds the copy. Like the other setters it leaves
// the checksum as it was, so UpdateChecksum has to run again afterwards.
void SampleRom::SetPal(bool pal) {
    const uint8_t region = pal ? kRegionPal : kRegionNtsc;
    PutByte(kRegionBytePc, region);
    if (InRange(kExLoRomHeaderCopyOffset + kRegionBytePc))
        PutByte(kExLoRomHeaderCopyOffset + kRegionBytePc, region);
}

void SampleRom::SetFlagByte(uint8_t flags) {
    PutByte(kFlagBytePc, flags);
}

// Off writes $FF, the value the byte has in a freshly filled image.
void SampleRom::SetVariantLayout(bool on) {
    PutByte(kVariantBytePc, on ? kVariantLayoutMark : 0xFF);
}

void SampleRom::SetVariantPalettes(bool on) {
    // The constructor calls this for every image size, so switching the mark off where there is no
    // such byte is quietly accepted; switching it on there is an error.
    if (!InRange(kPaletteMarkPc)) {
        if (on) Fail("the palette mark at $1C7FF7 lies outside the image");
        return;
    }
    PutByte(kPaletteMarkPc, on ? kVariantPaletteMark : 0xFF);
}

// Sums by bank first, so that mirroring can weigh whole banks instead of reading bytes again.
// Bytes past the last whole bank are not counted.
uint16_t SampleRom::MirroredByteSum(std::span<const uint8_t> image) {
    const size_t banks = image.size() / kLoRomBankSize;
    std::vector<uint64_t> bankSums(banks, 0);
    for (size_t b = 0; b < banks; ++b)
        for (size_t i = 0; i < static_cast<size_t>(kLoRomBankSize); ++i)
            bankSums[b] += image[b * kLoRomBankSize + i];
    uint64_t sum = 0;
    size_t bank = 0;
    // Full 4 MiB units count once each. What remains is mirrored up to one more unit: of 192 banks
    // the first 128 count once and the other 64 twice.
    for (; bank + kUnitBanks <= banks; bank += kUnitBanks)
        for (size_t i = 0; i < static_cast<size_t>(kUnitBanks); ++i)
            sum += bankSums[bank + i];
    sum += MirroredBankSum(bankSums, bank, banks - bank, kUnitBanks);
    // The checksum is the sum modulo $10000.
    return static_cast<uint16_t>(sum);
}

// Call it after the last change to the image, since the writers do not keep the sum up to date.
void SampleRom::UpdateChecksum() {
    const bool copy = InRange(kExLoRomHeaderCopyOffset + kChecksumComplementPc, 4);
    // The sum covers the checksum fields themselves; starting from 0 / $FFFF makes their bytes
    // add up to $1FE before and after, so the result is stable.
    auto writeFields = [&](uint16_t checksum) {
        // Each byte and its complement add up to $FF. For $1234 the complement is $EDCB, and 12 +
        // ED + 34 + CB = $1FE, the same total as for 0 and $FFFF.
        PutWord(kChecksumComplementPc, checksum ^ 0xFFFF);
        PutWord(kChecksumPc, checksum);
        if (copy) {
            PutWord(kExLoRomHeaderCopyOffset + kChecksumComplementPc, checksum ^ 0xFFFF);
            PutWord(kExLoRomHeaderCopyOffset + kChecksumPc, checksum);
        }
    };
    // The old checksum must be out of the image before the sum is taken, in the header copy too.
    writeFields(0);
    writeFields(MirroredByteSum(image_));
}

// ---------------------------------------------------------------- addresses

int64_t SampleRom::SnesToPc(SnesAddress address) const {
    // Bit 7 of the bank is dropped, so $0F:8000 and $8F:8000 both give $078000 in a plain LoROM
    // image. In an ExLoROM image the banks below $80 reach the upper half instead. The result is
    // not checked against the image's size.
    const uint8_t bank = address.Bank();
    const int64_t extra = (bank < 0x80 && IsExLoRom()) ? kExLoRomThreshold : 0;
    return (bank & 0x7F) * kLoRomBankSize + (address.Address() & 0x7FFF) + extra;
}

// The inverse of SnesToPc, giving banks $80-$FF for the lower half and $00-$7F for the upper:
// $078000 is bank $0F + $80, so $8F:8000. The limit is that of the address space and not of the
// image, so an offset past the image's end still converts.
SnesAddress SampleRom::PcToSnes(int64_t pc) const {
    if (pc < 0 || pc >= 2 * kExLoRomThreshold) {
        ADD_FAILURE() << "sample ROM: PC offset $" << HexPad6(pc) << " has no console address";
        return {};
    }
    const uint32_t address = 0x8000 | static_cast<uint32_t>(pc & 0x7FFF);
    uint32_t bank = static_cast<uint32_t>(pc / kLoRomBankSize);
    bank = pc >= kExLoRomThreshold ? bank - 0x80 : bank + 0x80;
    return {bank << 16 | address};
}

// ---------------------------------------------------------------- raw access

void SampleRom::PutByte(int64_t pc, uint8_t value) {
    // The Put writers drop a value that does not fit whole and report it, so a word is not left
    // half written. They do not look at claims; Place or Allocate is what guards against overlaps.
    if (CheckRange(pc, 1, "byte")) image_[pc] = value;
}

void SampleRom::PutWord(int64_t pc, uint16_t value) {
    if (!CheckRange(pc, 2, "word")) return;
    image_[pc] = static_cast<uint8_t>(value);
    image_[pc + 1] = static_cast<uint8_t>(value >> 8);
}

// Three bytes, low byte first; bits 24 and up of the value are dropped.
void SampleRom::PutLong(int64_t pc, uint32_t value) {
    if (!CheckRange(pc, 3, "long pointer")) return;
    image_[pc] = static_cast<uint8_t>(value);
    image_[pc + 1] = static_cast<uint8_t>(value >> 8);
    image_[pc + 2] = static_cast<uint8_t>(value >> 16);
}

void SampleRom::PutBytes(int64_t pc, std::span<const uint8_t> bytes) {
    if (!CheckRange(pc, static_cast<int64_t>(bytes.size()), "bytes")) return;
    std::copy(bytes.begin(), bytes.end(), image_.begin() + pc);
}

// A target of $078000 is $8F:8000 and is stored as 00 80 8F.
void SampleRom::PutPointer(int64_t pc, int64_t targetPc) {
    PutLong(pc, PcToSnes(targetPc).value);
}

// Returns 0 after reporting, so a test with a wrong offset goes on and fails instead of crashing.
uint8_t SampleRom::Byte(int64_t pc) const {
    if (!InRange(pc)) {
        ADD_FAILURE() << "sample ROM: reading outside the image at $" << HexPad6(pc);
        return 0;
    }
    return image_[pc];
}

// Each byte is checked by itself: a word at the image's last byte reports a failure and has 0 as
// its high byte.
uint16_t SampleRom::Word(int64_t pc) const {
    return static_cast<uint16_t>(Byte(pc) | Byte(pc + 1) << 8);
}

uint32_t SampleRom::Long(int64_t pc) const {
    return static_cast<uint32_t>(Byte(pc)) | static_cast<uint32_t>(Byte(pc + 1)) << 8 |
           static_cast<uint32_t>(Byte(pc + 2)) << 16;
}

std::vector<uint8_t> SampleRom::Bytes(int64_t pc, int64_t count) const {
    if (!InRange(pc, count)) {
        ADD_FAILURE() << "sample ROM: reading outside the image at " << RangeText(pc, pc + count);
        return {};
    }
    return {image_.begin() + pc, image_.begin() + pc + count};
}

// ---------------------------------------------------------------- placements

bool SampleRom::IsClaimed(PcRange range) const {
    // Claims are disjoint and ordered by start, so among those starting before range.end the last
    // one also ends furthest, and testing it is enough. With [$10, $20) and [$30, $40) claimed,
    // [$20, $30) finds the first, whose end $20 is not past $20, and is free.
    auto it = claims_.lower_bound(range.end);
    if (it == claims_.begin()) return false;
    --it;
    return it->second.end > range.start;
}

// In ascending order of start, as the map holds them.
std::vector<std::pair<PcRange, std::string>> SampleRom::Claims() const {
    std::vector<std::pair<PcRange, std::string>> claims;
    for (const auto& [start, record] : claims_)
        claims.emplace_back(PcRange{start, record.end}, record.label);
    return claims;
}

// Keeps the rule the searches depend on: claims are non-empty, inside the image and disjoint. A
// refused claim changes nothing but the error list.
bool SampleRom::Claim(PcRange range, std::string_view label) {
    if (range.end <= range.start) {
        Fail(std::string(label) + ": empty range " + RangeText(range.start, range.end));
        return false;
    }
    // The label is copied to a string because a string_view need not end in a zero byte.
    if (!CheckRange(range.start, range.end - range.start, std::string(label).c_str())) return false;
    // The same search as in IsClaimed, repeated here because the message names the claim that is
    // in the way.
    auto it = claims_.lower_bound(range.end);
    if (it != claims_.begin()) {
        --it;
        if (it->second.end > range.start) {
            Fail(std::string(label) + " " + RangeText(range.start, range.end) + " overlaps " +
                 it->second.label + " " + RangeText(it->first, it->second.end));
            return false;
        }
    }
    claims_.emplace(range.start, ClaimRecord{range.end, std::string(label)});
    return true;
}

// Claims first, so bytes that belong to another placement are left as they are on failure. An
// empty span is refused, as Claim takes no empty range.
bool SampleRom::Place(int64_t pc, std::span<const uint8_t> bytes, std::string_view label) {
    if (!Claim({pc, pc + static_cast<int64_t>(bytes.size())}, label)) return false;
    PutBytes(pc, bytes);
    return true;
}

SampleRom::Allocator& SampleRom::AllocatorOf(FreeRegion region) {
    return allocators_[static_cast<int>(region)];
}

// Takes the first gap that fits from the allocator's position onward and claims it; returns -1
// after reporting when there is none. The position just moves forward, so gaps skipped for a large
// request or for alignment are not tried again.
int64_t SampleRom::Allocate(FreeRegion region, int64_t size, std::string_view label, int64_t align) {
    Allocator& allocator = AllocatorOf(region);
    if (size <= 0) {
        Fail(std::string(label) + ": cannot allocate " + std::to_string(size) + " bytes");
        return -1;
    }
    // A small image can end inside the region or before it.
    const int64_t limit = std::min(allocator.range.end, Size());
    int64_t start = AlignUp(allocator.next, align);
    while (start + size <= limit) {
        // Step past the last claim in the way; claims are disjoint, so it ends furthest.
        auto it = claims_.lower_bound(start + size);
        // Free when the last claim starting before the end of the candidate has ended by its
        // start. Say [$1D0100, $1D0200) is claimed and $180 bytes are wanted at $1D0000: the claim
        // is in the way, and the next try is at $1D0200.
        if (it == claims_.begin() || std::prev(it)->second.end <= start) {
            Claim({start, start + size}, label);
            allocator.next = start + size;
            return start;
        }
        // That claim ends past start, so each round moves forward and the loop ends.
        start = AlignUp(std::prev(it)->second.end, align);
    }
    // The allocator's position is unchanged here, so a smaller request can still succeed.
    Fail(std::string(label) + ": no room for " + std::to_string(size) + " bytes in the free region " +
         RangeText(allocator.range.start, allocator.range.end));
    return -1;
}

int64_t SampleRom::PlaceInRegion(FreeRegion region, std::span<const uint8_t> bytes, std::string_view label,
                                 int64_t align) {
    const int64_t pc = Allocate(region, static_cast<int64_t>(bytes.size()), label, align);
    if (pc >= 0) PutBytes(pc, bytes);
    return pc;
}

// ---------------------------------------------------------------- compressed blocks

const PlacedBlock* SampleRom::AddBlock(int64_t pc, BlockKind kind, std::span<const uint8_t> data,
                                       std::vector<uint8_t> compressed, std::string_view label,
                                       int64_t space) {
    // The caller has already claimed [pc, pc + space), with space at least the compressed size.
    // The fill loop below writes to the image without a check of its own and relies on that.
    PutBytes(pc, compressed);
    // The rest of the block's space is free space.
    for (int64_t i = static_cast<int64_t>(compressed.size()); i < space; ++i)
        image_[pc + i] = 0xFF;
    PlacedBlock block;
    block.kind = kind;
    block.pc = pc;
    block.compressedSize = static_cast<int64_t>(compressed.size());
    block.space = space;
    block.label = std::string(label);
    // The block keeps the uncompressed bytes; the image holds the compressed ones.
    block.data.assign(data.begin(), data.end());
    blocks_.push_back(std::move(block));
    return &blocks_.back();
}

// Compresses each distinct input once per process and returns a copy of the result. A refused
// input, which gives an empty result, is remembered as well.
std::vector<uint8_t> SampleCompressedBlock(std::span<const uint8_t> data) {
    // Keyed by the bytes themselves; the keys' storage is held beside the map.
    static std::mutex mutex;
    static std::unordered_map<std::string_view, std::vector<uint8_t>> compressed;
    // The map's keys are views, so their characters must stay put. The unique_ptr keeps each
    // string at one address while the vector grows; short strings held directly in the vector
    // would move with it.
    static std::vector<std::unique_ptr<std::string>> keys;
    const std::string_view key(reinterpret_cast<const char*>(data.data()), data.size());
    {
        const std::lock_guard lock(mutex);
        if (const auto found = compressed.find(key); found != compressed.end()) return found->second;
    }
    // Done without the lock, so threads can compress different data at once. Two threads may
    // compress the same data; the second emplace then finds the key present and changes nothing.
    std::vector<uint8_t> bytes = CompressBlock(data);
    const std::lock_guard lock(mutex);
    keys.push_back(std::make_unique<std::string>(key));
    // The key must view the stored string and not `key`, which points at the caller's bytes and
    // may outlive them.
    compressed.emplace(*keys.back(), bytes);
    return bytes;
}

const PlacedBlock* SampleRom::PlaceCompressedAt(int64_t pc, BlockKind kind, std::span<const uint8_t> data,
                                                std::string_view label, int64_t space) {
    std::vector<uint8_t> compressed = SampleCompressedBlock(data);
    if (compressed.empty()) {
        Fail(std::string(label) + ": the codec refused " + std::to_string(data.size()) + " bytes");
        return nullptr;
    }
    // The space asked for is a minimum: a block that compresses to more takes what it needs. The
    // whole space is claimed, so nothing else is placed in its unused end.
    space = std::max<int64_t>(space, static_cast<int64_t>(compressed.size()));
    if (!Claim({pc, pc + space}, label)) return nullptr;
    return AddBlock(pc, kind, data, std::move(compressed), label, space);
}

const PlacedBlock* SampleRom::PlaceCompressed(BlockKind kind, std::span<const uint8_t> data,
                                              std::string_view label, int64_t space) {
    return PlaceCompressedInRegion(kind, data, label, space, 0);
}

const PlacedBlock* SampleRom::PlaceCompressedWithRoom(BlockKind kind, std::span<const uint8_t> data,
                                                      std::string_view label) {
    // The room is worked out from the uncompressed size but added to the compressed one: $1000
    // bytes that compress to $600 take $600 + $400 = $A00.
    return PlaceCompressedInRegion(kind, data, label, 0, SampleGrowthRoom(static_cast<int64_t>(data.size())));
}

const PlacedBlock* SampleRom::PlaceCompressedInRegion(BlockKind kind, std::span<const uint8_t> data,
                                                      std::string_view label, int64_t space, int64_t room) {
    std::vector<uint8_t> compressed = SampleCompressedBlock(data);
    if (compressed.empty()) {
        Fail(std::string(label) + ": the codec refused " + std::to_string(data.size()) + " bytes");
        return nullptr;
    }
    // The larger of the two wins; the room is not added on top of a space the caller gave.
    space = std::max<int64_t>(space, static_cast<int64_t>(compressed.size()) + room);
    const FreeRegion region = kind == BlockKind::Level     ? FreeRegion::Level
                              : kind == BlockKind::Tileset ? FreeRegion::Tileset
                                                           : FreeRegion::Other;
    const int64_t pc = Allocate(region, space, label);
    if (pc < 0) return nullptr;
    return AddBlock(pc, kind, data, std::move(compressed), label, space);
}

// Returns copies sorted by address, as blocks_ is in the order of placement.
std::vector<PlacedBlock> SampleRom::BlocksOfKind(BlockKind kind) const {
    std::vector<PlacedBlock> result;
    for (const PlacedBlock& block : blocks_)
        if (block.kind == kind) result.push_back(block);
    std::sort(result.begin(), result.end(),
              [](const PlacedBlock& a, const PlacedBlock& b) { return a.pc < b.pc; });
    return result;
}

std::string SampleRom::EntriesText(BlockKind kind) const {
    std::vector<std::pair<int64_t, int64_t>> spans; // [pc, end) of each block, ascending
    for (const PlacedBlock& block : blocks_)
        if (block.kind == kind) spans.emplace_back(block.pc, block.End());
    std::sort(spans.begin(), spans.end());
    std::string text;
    for (size_t i = 0; i < spans.size(); ++i) {
        text += HexPad6(spans[i].first) + "\r\n";
        // A block's space runs to the next line: close it with its own end when the next
        // block does not follow directly (and after the last one).
        if (i + 1 == spans.size() || spans[i + 1].first != spans[i].second)
            text += HexPad6(spans[i].second) + "\r\n";
    }
    return text;
}

// ---------------------------------------------------------------- output

SampleFiles SampleRom::FilesTree() const {
    // Works on a copy. A table a builder has set itself is kept; otherwise it is made from the
    // blocks placed so far.
    SampleFiles tree = files_;
    if (!tree.Find(kLevelEntriesTable)) tree.Set(kLevelEntriesTable, EntriesText(BlockKind::Level));
    if (!tree.Find(kTilesetEntriesTable)) tree.Set(kTilesetEntriesTable, EntriesText(BlockKind::Tileset));
    return tree;
}

bool SampleRom::WriteFilesTree(const fs::path& filesFolder) const {
    std::error_code ec;
    // Makes the fixed folders even when no file goes into them. A folder that already exists sets
    // no error.
    for (const char* folder : FilesTreeFolders()) {
        fs::create_directories(filesFolder / folder, ec);
        if (ec) return false;
    }
    return FilesTree().WriteTo(filesFolder);
}

namespace {

// The copier header of an image of `size` bytes: its size in 8 KiB units, and the copier's mark
// bytes.
std::vector<uint8_t> CopierHeader(int64_t size) {
    std::vector<uint8_t> header(kCopierHeaderSize, 0x00);
    const int64_t units = size / 0x2000;
    // The count is stored low byte first: 4 MiB is $200 units, stored as 00 02.
    header[0] = static_cast<uint8_t>(units);
    header[1] = static_cast<uint8_t>(units >> 8);
    header[8] = 0xAA;
    header[9] = 0xBB;
    header[10] = 0x04;
    return header;
}

} // namespace

// Gives the same bytes as WriteFile writes, so a change to the layout belongs in both.
std::vector<uint8_t> SampleRom::FileBytes() const {
    if (!copierHeader_) return image_;
    std::vector<uint8_t> file = CopierHeader(Size());
    file.insert(file.end(), image_.begin(), image_.end());
    return file;
}

// Writes the image from where it is held, without a copy of the file's bytes first.
bool SampleRom::WriteFile(const fs::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (copierHeader_) {
        const std::vector<uint8_t> header = CopierHeader(Size());
        out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    }
    out.write(reinterpret_cast<const char*>(image_.data()), static_cast<std::streamsize>(image_.size()));
    // Closing flushes the buffer, so a write that fails at that point still shows in the returned
    // state.
    out.close();
    return static_cast<bool>(out);
}

// ---------------------------------------------------------------- the default image

namespace {

// The order of the calls decides addresses: the regions are handed out first come, first served,
// so moving a builder can shift the blocks of those after it.
SampleRom BuildSampleRom(const SampleRomOptions& options) {
    SampleRom rom(options);

    // Each subsystem's structure builder adds its data and tables here, in the order of the
    // layout plan (sample_rom_<structure>.cpp, one function taking SampleRom&).
    AddSampleTilesets(rom);
    AddSampleCre(rom);
    AddSampleObjects(rom);
    AddSampleSpecies(rom);
    AddSampleRooms(rom);
    AddSampleDoors(rom);
    AddSampleMode7Room(rom);
    AddSampleShowRooms(rom);
    AddSampleCodeBanks(rom);
    AddSampleAreaMaps(rom);
    AddSampleIntro(rom);
    AddSampleIntroGraphics(rom);
    AddSampleBackgrounds(rom);
    ReserveSampleFreeLevelStretch(rom);
    AddSampleTestRoom(rom);
    AddSamplePlmHeaders(rom);
    AddSampleSuitPalettes(rom);
    AddSampleCredits(rom);
    AddSampleDemos(rom);
    AddSampleFX(rom);
    AddSampleMode7Scenes(rom);
    AddSampleExpansionCode(rom);
    AddSampleStations(rom);
    AddSampleMessages(rom);
    AddSampleSpecialGraphics(rom);
    AddSampleDoorsBack(rom);

    // Has to stay last, as a write by a builder after it would leave the checksum wrong.
    rom.UpdateChecksum();
    return rom;
}

} // namespace

// Most tests of a process start from the same few samples: each is built once per process for its
// options, and every caller gets a copy of its own.
SampleRom BuildDefaultSampleRom(const SampleRomOptions& options) {
    static std::mutex mutex;
    // Options that compare equal share one image, so an option that changes the image must take
    // part in the ordering of SampleRomOptions.
    static std::map<SampleRomOptions, SampleRom> built;
    const std::lock_guard lock(mutex);
    auto found = built.find(options);
    // The build runs under the lock, so a second thread waits for it; a builder that called this
    // function would lock the mutex twice. Failures are raised in the test that builds first, and
    // later copies carry them in Errors() alone.
    if (found == built.end()) found = built.emplace(options, BuildSampleRom(options)).first;
    return found->second;
}

// Returns 0 on success, 1 when building or writing fails and 2 for wrong arguments.
int RunMakeSampleRom(const std::vector<std::string>& args) {
    fs::path out;
    fs::path filesDir;
    bool withFiles = false;
    bool usageError = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // A --files without a folder after it falls through to the usage error, as do a second
        // output path and an unknown option.
        if (args[i] == "--files" && i + 1 < args.size()) {
            filesDir = args[++i];
            withFiles = true;
        } else if (out.empty() && !args[i].empty() && args[i][0] != '-') {
            out = args[i];
        } else {
            usageError = true;
        }
    }
    if (usageError || out.empty()) {
        std::cerr << "usage: make-sample-rom OUT.sfc [--files DIR]\n";
        return 2;
    }

    const SampleRom rom = BuildDefaultSampleRom();
    // An image with errors is not written at all.
    if (!rom.Errors().empty()) {
        for (const std::string& error : rom.Errors())
            std::cerr << "make-sample-rom: " << error << "\n";
        return 1;
    }
    if (!rom.WriteFile(out)) {
        std::cerr << "make-sample-rom: cannot write " << out.string() << "\n";
        return 1;
    }
    if (withFiles && !rom.WriteFilesTree(filesDir / "Files")) {
        std::cerr << "make-sample-rom: cannot write the Files tree under " << filesDir.string() << "\n";
        return 1;
    }
    return 0;
}
