#pragma once
#include <compare>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The sample-ROM builder: a synthetic LoROM image built in memory for tests and for
// make-sample-rom, with the data tables (the Files/ tree) that describe it.
//
// Each game structure gets one free function in its own file (sample_rom_rooms.cpp, ...)
// taking `SampleRom&`; BuildDefaultSampleRom() calls them in turn. They place their data with
// Place / Allocate / PlaceCompressed, which refuse overlapping placements, and add their
// tables to Files(). The Put helpers write without claiming space: tests use them to poke or
// corrupt bytes of a built image. Every refusal is a failure of the running test (and is kept
// in Errors() for make-sample-rom). Addresses are PC offsets (no copier header) unless a
// parameter is a SnesAddress; ranges are half-open [start, end).

inline constexpr int64_t kSampleRomDefaultSize = 0x300000;
inline constexpr int64_t kCopierHeaderSize = 512;
// Banks hold $8000 bytes; an image larger than this is ExLoROM.
inline constexpr int64_t kLoRomBankSize = 0x8000;
inline constexpr int64_t kExLoRomThreshold = 0x400000;

// Fixed places of the image.
inline constexpr int64_t kFlagBytePc = 0x000000;
inline constexpr int64_t kVariantBytePc = 0x007FBF;
inline constexpr int64_t kInternalHeaderPc = 0x007FC0;
inline constexpr int64_t kInternalHeaderEnd = 0x008000;
inline constexpr int64_t kRegionBytePc = 0x007FD9;
inline constexpr int64_t kChecksumComplementPc = 0x007FDC;
inline constexpr int64_t kChecksumPc = 0x007FDE;
inline constexpr int64_t kExLoRomHeaderCopyOffset = 0x400000; // header copy at $407FC0
inline constexpr int64_t kPaletteMarkPc = 0x1C7FF7;

inline constexpr uint8_t kRegionNtsc = 0x01;
inline constexpr uint8_t kRegionPal = 0x02;
inline constexpr uint8_t kVariantLayoutMark = 0x3F;  // '?'
inline constexpr uint8_t kVariantPaletteMark = 0x69; // 'i'

// A 24-bit console address: bank << 16 | address.
struct SnesAddress {
    uint32_t value = 0;
    uint8_t Bank() const { return static_cast<uint8_t>(value >> 16); }
    uint16_t Address() const { return static_cast<uint16_t>(value); }
    bool operator==(const SnesAddress&) const = default;
};

// The free regions of the layout plan that the builder hands out.
enum class FreeRegion { Tileset, Level, Other };

struct PcRange {
    int64_t start = 0;
    int64_t end = 0; // one past the last byte
};
PcRange FreeRegionRange(FreeRegion region);

// The free bytes a block of rawSize uncompressed bytes gets after it for a user's first edits
// (a quarter of the raw size, at least $100 and at most $800), so that a block grown by an edit
// still fits its space.
int64_t SampleGrowthRoom(int64_t rawSize);

// Compressed blocks by the list that names them: Level blocks go to level_entries.txt,
// Tileset blocks (tile tables, graphics, palettes) to tileset_entries.txt, Other to neither.
enum class BlockKind { Level, Tileset, Other };

struct PlacedBlock {
    BlockKind kind = BlockKind::Other;
    int64_t pc = 0;
    int64_t compressedSize = 0;
    int64_t space = 0; // bytes claimed for the block, at least compressedSize
    std::string label;
    std::vector<uint8_t> data; // the uncompressed content
    int64_t End() const { return pc + space; }
};

struct SampleRomOptions {
    int64_t size = kSampleRomDefaultSize; // image bytes, without the copier header
    bool copierHeader = false;            // files written with a 512-byte copier header
    bool pal = false;                     // region byte 2
    bool variantLayout = false;           // '?' at $7FBF
    bool variantPalettes = false;         // 'i' at $1C7FF7
    uint8_t flagByte = 0x00;              // editor flag byte at PC 0
    auto operator<=>(const SampleRomOptions&) const = default;
};

// The Files/ tree to write beside an image: file contents keyed by their path relative to
// Files/, with '/' separators ("Data/mdb.txt"). Text tables end their lines with CR LF.
class SampleFiles {
  public:
    void Set(const std::string& relativePath, std::string content);
    // Appends `line` and CR LF.
    void AddLine(const std::string& relativePath, std::string_view line);
    const std::string* Find(const std::string& relativePath) const;
    const std::map<std::string, std::string>& All() const { return files_; }

    // Writes every file under filesFolder (the Files folder itself), creating subfolders.
    bool WriteTo(const std::filesystem::path& filesFolder) const;

  private:
    std::map<std::string, std::string> files_;
};

inline constexpr const char* kLevelEntriesTable = "Data/level_entries.txt";
inline constexpr const char* kTilesetEntriesTable = "Data/tileset_entries.txt";

// The folders of a Files/ tree.
std::span<const char* const> FilesTreeFolders();

class SampleRom {
  public:
    explicit SampleRom(const SampleRomOptions& options = {});

    // --- the image
    std::vector<uint8_t>& Image() { return image_; }
    const std::vector<uint8_t>& Image() const { return image_; }
    int64_t Size() const { return static_cast<int64_t>(image_.size()); }
    bool IsExLoRom() const { return Size() > kExLoRomThreshold; }
    bool InRange(int64_t pc, int64_t count = 1) const;

    void SetPal(bool pal);
    void SetFlagByte(uint8_t flags);
    void SetVariantLayout(bool on);
    void SetVariantPalettes(bool on);
    bool HasCopierHeader() const { return copierHeader_; }
    void SetCopierHeader(bool on) { copierHeader_ = on; }
    int RomBase() const { return copierHeader_ ? 513 : 1; }

    // Writes the checksum and its complement ($7FDE / $7FDC, and the ExLoROM header copy) so
    // that the cartridge's mirrored byte sum matches them.
    void UpdateChecksum();
    uint16_t Checksum() const { return Word(kChecksumPc); }
    uint16_t ChecksumComplement() const { return Word(kChecksumComplementPc); }
    // The cartridge's 16-bit byte sum: whole banks, an incomplete last 4 MB unit mirrored up
    // to 128 banks.
    static uint16_t MirroredByteSum(std::span<const uint8_t> image);

    // --- console addresses (LoROM; on ExLoROM banks below $80 lie $400000 higher)
    int64_t SnesToPc(SnesAddress address) const;
    SnesAddress PcToSnes(int64_t pc) const;

    // --- raw access (no claim); out of range is a failure and writes nothing / reads 0
    void PutByte(int64_t pc, uint8_t value);
    void PutWord(int64_t pc, uint16_t value);
    void PutLong(int64_t pc, uint32_t value); // 3 bytes: low, high, bank
    void PutBytes(int64_t pc, std::span<const uint8_t> bytes);
    // The LongPointer of `targetPc` at pc.
    void PutPointer(int64_t pc, int64_t targetPc);
    void PutByte(SnesAddress at, uint8_t value) { PutByte(SnesToPc(at), value); }
    void PutWord(SnesAddress at, uint16_t value) { PutWord(SnesToPc(at), value); }
    void PutLong(SnesAddress at, uint32_t value) { PutLong(SnesToPc(at), value); }
    void PutBytes(SnesAddress at, std::span<const uint8_t> bytes) { PutBytes(SnesToPc(at), bytes); }

    uint8_t Byte(int64_t pc) const;
    uint16_t Word(int64_t pc) const;
    uint32_t Long(int64_t pc) const;
    std::vector<uint8_t> Bytes(int64_t pc, int64_t count) const;
    uint8_t Byte(SnesAddress at) const { return Byte(SnesToPc(at)); }
    uint16_t Word(SnesAddress at) const { return Word(SnesToPc(at)); }
    uint32_t Long(SnesAddress at) const { return Long(SnesToPc(at)); }

    // --- placements: claimed ranges never overlap
    // Claims [range.start, range.end); false (and a failure) when it overlaps an earlier claim
    // or leaves the image.
    bool Claim(PcRange range, std::string_view label);
    bool IsClaimed(PcRange range) const;
    // Every claim so far, ascending: its range and label.
    std::vector<std::pair<PcRange, std::string>> Claims() const;
    // Claims and writes.
    bool Place(int64_t pc, std::span<const uint8_t> bytes, std::string_view label);
    bool Place(SnesAddress at, std::span<const uint8_t> bytes, std::string_view label) {
        return Place(SnesToPc(at), bytes, label);
    }
    // Claims `size` bytes in a free region, after everything allocated there before and past
    // any claim in the way. Returns the PC offset, or -1 (and a failure) when the region is full.
    int64_t Allocate(FreeRegion region, int64_t size, std::string_view label, int64_t align = 1);
    // Allocates and writes; returns the PC offset or -1.
    int64_t PlaceInRegion(FreeRegion region, std::span<const uint8_t> bytes, std::string_view label,
                          int64_t align = 1);

    // --- compressed blocks
    // Compresses `data` with the game's codec and places it at pc, claiming
    // max(compressed size, space) bytes. Returns the block, or nullptr (and a failure).
    const PlacedBlock* PlaceCompressedAt(int64_t pc, BlockKind kind, std::span<const uint8_t> data,
                                         std::string_view label, int64_t space = 0);
    // The same in the free region of the kind (Level, Tileset, Other), back to back.
    const PlacedBlock* PlaceCompressed(BlockKind kind, std::span<const uint8_t> data, std::string_view label,
                                       int64_t space = 0);
    // PlaceCompressed with SampleGrowthRoom(data.size()) free bytes after the compressed block.
    const PlacedBlock* PlaceCompressedWithRoom(BlockKind kind, std::span<const uint8_t> data,
                                               std::string_view label);
    // Blocks stay where they are as more are added: the pointers returned above stay valid.
    const std::deque<PlacedBlock>& Blocks() const { return blocks_; }
    std::vector<PlacedBlock> BlocksOfKind(BlockKind kind) const; // ascending by pc
    // The entries list of Level or Tileset blocks: one 6-digit PcOffset a line, ascending,
    // CR LF, then the end of the last block, so every listed block has a known space.
    std::string EntriesText(BlockKind kind) const;

    // --- the Files/ tree
    SampleFiles& Files() { return files_; }
    const SampleFiles& Files() const { return files_; }
    // Files() with both entries files generated from the placed blocks (a table set
    // explicitly under the same name wins).
    SampleFiles FilesTree() const;
    bool WriteFilesTree(const std::filesystem::path& filesFolder) const;

    // --- output
    std::vector<uint8_t> FileBytes() const; // with the copier header when HasCopierHeader()
    bool WriteFile(const std::filesystem::path& path) const;

    // Failures so far (overlaps, out-of-range writes, full regions, failed compression).
    const std::vector<std::string>& Errors() const { return errors_; }

  private:
    struct ClaimRecord {
        int64_t end;
        std::string label;
    };
    struct Allocator {
        PcRange range;
        int64_t next;
    };

    void Fail(const std::string& message);
    void WriteHeader();
    bool CheckRange(int64_t pc, int64_t count, const char* what);
    const PlacedBlock* AddBlock(int64_t pc, BlockKind kind, std::span<const uint8_t> data,
                                std::vector<uint8_t> compressed, std::string_view label, int64_t space);
    Allocator& AllocatorOf(FreeRegion region);
    // Claims max(space, compressed size + room) bytes in the kind's region.
    const PlacedBlock* PlaceCompressedInRegion(BlockKind kind, std::span<const uint8_t> data,
                                               std::string_view label, int64_t space, int64_t room);

    std::vector<uint8_t> image_;
    bool copierHeader_ = false;
    std::map<int64_t, ClaimRecord> claims_; // by start
    Allocator allocators_[3];
    std::deque<PlacedBlock> blocks_;
    SampleFiles files_;
    std::vector<std::string> errors_;
};

// The image that make-sample-rom writes and most tests start from: every structure the
// program reads, with its tables.
SampleRom BuildDefaultSampleRom(const SampleRomOptions& options = {});

// CompressBlock(data), compressed once per process for the same bytes: every test builds its
// sample anew, and the compression of the same tilesets and rooms was most of that build.
std::vector<uint8_t> SampleCompressedBlock(std::span<const uint8_t> data);

// make-sample-rom OUT.sfc [--files DIR]: writes the default image and, with --files, its
// Files/ tree into DIR/Files. Returns the process exit code.
int RunMakeSampleRom(const std::vector<std::string>& args);
