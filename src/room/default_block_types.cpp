/*
 * Learns, applies and edits a tileset's default type and BTS pairs, kept in one small byte table
 * on disk per tileset. Learning turns layer-1 cells into sortable integer keys, counts runs of
 * equal keys and lays the winners over the table; applying goes the other way, from the table's
 * left half into the cells. The tile table functions read and write the same file for both mouse
 * buttons. Reads go through ReadFileStart, whose result tells a missing file from an unreadable
 * one, and writers build the complete new contents in memory before replacing the file. No table
 * is cached between calls, so each operation on the file reads it afresh.
 */
#include "room/default_block_types.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "core/hex_address.h"
#include "core/slope_bts.h"
#include "platform/file_door.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"

namespace {

constexpr uint16_t kTypeNibble = 0x0F;
// Bits 0-11 of a tile word: everything except the type nibble in bits 12-15.
constexpr uint16_t kWordBelowType = 0x0FFF;
// Rows and columns both end here, so the largest block number is 31 * 32 + 31 = 1023.
constexpr int kSheetLastCell = 31;

// A (block, type, BTS) triple as one sortable key: block, then type, then BTS.
constexpr int kPairBits = 12;
// Block 5, type 1, BTS $40 gives $5140. The type must fit in 4 bits, or it would spill into the
// block number and break the grouping by block.
uint32_t TripleKey(uint16_t block, uint8_t type, uint8_t bts) {
    return static_cast<uint32_t>(block) << kPairBits | static_cast<uint32_t>(type) << 8 | bts;
}
// Masks the block number away, so it takes a full key or only the low 12 bits: $5140 and $140 both
// give type 1, BTS $40.
BlockTypePair PairOfKey(uint32_t key) {
    return {static_cast<uint8_t>(key >> 8 & kTypeNibble), static_cast<uint8_t>(key & 0xFF)};
}

std::string TilesetText(int tileset) {
    return "$" + HexPad(tileset, 2);
}

// One distinct pair of a single block and how many cells use it; the block itself is not stored,
// since pairs are gathered one block at a time.
struct CountedPair {
    uint32_t Pair = 0; // type << 8 | BTS
    int Count = 0;
};

// The pair with the greatest count above `floor`, the first in (type, BTS) order on a tie.
std::optional<CountedPair> MostUsed(const std::vector<CountedPair>& pairs, int floor,
                                    std::optional<uint32_t> skip) {
    // Stays empty when no pair passes the floor: with a floor of 1, a pair used once is not
    // enough.
    std::optional<CountedPair> best;
    int greatest = floor;
    for (const CountedPair& p : pairs) {
        if (skip && p.Pair == *skip) continue;
        // The strict comparison is what settles ties: the pairs arrive in ascending order, so an
        // equal count further on does not replace the earlier pair.
        if (p.Count > greatest) {
            greatest = p.Count;
            best = p;
        }
    }
    return best;
}

// A missing file has Exists false and an empty Error. FileSize is the size on disk and can exceed
// Bytes.size(), so callers can tell a short file from one cut at the limit.
struct FileBytes {
    bool Exists = false;
    std::vector<uint8_t> Bytes; // at most the bytes asked for
    uint64_t FileSize = 0;
    std::string Error; // the file exists but cannot be read
};

// Reads up to `limit` bytes from the start of a file, opened through the door: a folder or a
// pipe at the name is an error naming it, never a wait or a throw.
FileBytes ReadFileStart(const std::filesystem::path& path, size_t limit) {
    FileBytes out;
    std::string message;
    const int fd = OpenThroughDoor(path, FileOwner::User, &message);
    if (fd < 0) {
        // A failed open with no message means that nothing is there, which callers treat as an
        // empty start and not as an error.
        out.Exists = !message.empty();
        out.Error = std::move(message);
        return out;
    }
    out.Exists = true;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // The error text is taken before close, which may itself change errno.
        out.Error = path.string() + " cannot be read: " + ErrnoText();
        ::close(fd);
        return out;
    }
    out.FileSize = static_cast<uint64_t>(info.st_size);
    // The smaller value is chosen in 64 bits before narrowing to size_t. A limit of SIZE_MAX asks
    // for the whole file.
    out.Bytes.resize(static_cast<size_t>(std::min<uint64_t>(out.FileSize, limit)));
    // The door's range reader: a read that fails, or a file that ends early, is said.
    const std::optional<size_t> got = ReadAt(fd, 0, out.Bytes);
    // After a short read Bytes keeps its full size with zeros at the end, so callers must look at
    // Error before using it. Only a failed read has an errno worth adding.
    if (!got || *got < out.Bytes.size())
        out.Error = path.string() + " cannot be read" + (!got ? ": " + ErrnoText() : std::string());
    ::close(fd);
    return out;
}

// Writes the bytes over the start of the file, leaving anything past them as it was; a missing
// file is created. The whole file is written again (ReplaceOrCreateFile): a failure changes none.
bool WriteFileStart(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    // Reads everything, since the replacement must also carry the bytes past the span. An
    // unreadable file ends the write here, because its tail could not be kept.
    FileBytes file = ReadFileStart(path, SIZE_MAX);
    if (!file.Error.empty()) return false;
    std::vector<uint8_t>& whole = file.Bytes;
    // Grows a short or missing file but does not shrink a longer one, so the copy below has room
    // and the tail stays.
    if (whole.size() < bytes.size()) whole.resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), whole.begin());
    return ReplaceOrCreateFile(path.string(), whole).ok;
}

// Ok and both counts keep their defaults, so a failed result reports no work done.
[[nodiscard]] DefaultTileTypesResult Failure(std::string message) {
    DefaultTileTypesResult result;
    result.Message = std::move(message);
    return result;
}

// Lays the learned pairs over the current table, so blocks that do not occur in the room keep the
// defaults they had. The bytes are gathered in memory and written once at the end.
[[nodiscard]] DefaultTileTypesResult LearnIntoFile(const LevelData& level, const std::filesystem::path& path,
                                                   int tileset) {
    const FileBytes existing = ReadFileStart(path, kDefaultsFileSize);
    if (!existing.Error.empty())
        return Failure("cannot read the defaults of tileset " + TilesetText(tileset) + ": " + existing.Error);

    // Starts at zero, so whatever a short or missing file lacks reads as 0.
    std::array<uint8_t, kDefaultsFileSize> table{};
    std::copy(existing.Bytes.begin(), existing.Bytes.end(), table.begin());
    // A short file is completed first, so the tile table's own completion cannot later copy the
    // left half over the right-button pairs written here.
    if (existing.FileSize < kDefaultsFileSize)
        std::copy_n(table.begin(), kDefaultsLeftHalfSize, table.begin() + kDefaultsLeftHalfSize);

    const LearnedDefaults learned = LearnDefaultTileTypes(level);
    int written = 0;
    for (size_t n = 0; n < learned.size(); ++n) {
        const LearnedBlockDefaults& block = learned[n];
        // Without this skip, the zero pairs of an absent block would erase its stored defaults.
        if (!block.Occurs) continue;
        table[kDefaultsLeftTypeAt + n] = block.Best.Type;
        table[kDefaultsLeftBtsAt + n] = block.Best.Bts;
        // A block without a second pair gets type 0, BTS 0 here, replacing whatever right-button
        // pair the file held.
        table[kDefaultsRightTypeAt + n] = block.Second.Type;
        table[kDefaultsRightBtsAt + n] = block.Second.Bts;
        ++written;
    }
    if (!WriteFileStart(path, table))
        return Failure("cannot write the defaults of tileset " + TilesetText(tileset) + " to " +
                       path.string());

    DefaultTileTypesResult result;
    result.Ok = true;
    result.BlocksLearned = written;
    return result;
}

[[nodiscard]] DefaultTileTypesResult ApplyFromFile(LevelData& level, int roomWidthTiles,
                                                   const std::filesystem::path& path, int tileset,
                                                   int tileIndex,
                                                   const std::function<void()>& pushUndoAndRedraw) {
    // Checked before the file is opened, so a bad index is reported even when the tileset has no
    // defaults.
    if (tileIndex != kAllTiles && (tileIndex < 0 || static_cast<size_t>(tileIndex) >= level.Layer1.size()))
        return Failure("tile " + std::to_string(tileIndex) + " is outside the room");

    const FileBytes file = ReadFileStart(path, kDefaultsLeftHalfSize);
    // A size of 0 counts as "no defaults" only without an error, because a file that failed to
    // open or to be measured also has FileSize 0.
    if (!file.Exists || (file.Error.empty() && file.FileSize == 0))
        return Failure("no defaults for tileset " + TilesetText(tileset));
    if (!file.Error.empty())
        return Failure("cannot read the defaults of tileset " + TilesetText(tileset) + ": " + file.Error);
    // Applying needs the complete left half and does not pad it: a file of 1000 bytes is refused
    // with "1000 of 2048 bytes". The check also gives the fixed-size span below exactly the length
    // it requires.
    if (file.Bytes.size() < kDefaultsLeftHalfSize)
        return Failure("the defaults of tileset " + TilesetText(tileset) + " are incomplete (" +
                       std::to_string(file.Bytes.size()) + " of " + std::to_string(kDefaultsLeftHalfSize) +
                       " bytes)");

    DefaultTileTypesResult result;
    result.Ok = true;
    result.CellsChanged =
        ApplyDefaultTileTypes(level, roomWidthTiles,
                              std::span<const uint8_t, kDefaultsLeftHalfSize>(file.Bytes), tileIndex)
            .CellsChanged;
    // Runs after the cells are written, and even when no cell changed. The function may be empty,
    // as it is by default, and calling an empty one would throw.
    if (tileIndex == kAllTiles && pushUndoAndRedraw) pushUndoAndRedraw();
    return result;
}

} // namespace

// Callers XOR these bits into a BTS, so the same operation removes the flips when learning and
// restores them when applying.
uint8_t SlopeFlipBits(LevelTile tile) {
    return static_cast<uint8_t>((tile.XFlip() ? kSlopeXFlipBit : 0) | (tile.YFlip() ? kSlopeYFlipBit : 0));
}

// The folder and the name are joined as text with no separator added, so a folder without its
// trailing one would yield a wrong file name.
std::filesystem::path DefaultTileTypesPath(std::string_view menusFolder, int tileset) {
    return std::filesystem::path(std::string(menusFolder) + HexPad(tileset, 2) + ".val");
}

// Sorting brings the cells of one block together and, within it, equal pairs together, so one pass
// over the keys can count them without a map.
LearnedDefaults LearnDefaultTileTypes(const LevelData& level) {
    std::vector<uint32_t> keys;
    keys.reserve(level.Layer1.size());
    for (size_t i = 0; i < level.Layer1.size(); ++i) {
        const LevelTile tile = level.Layer1[i];
        const uint16_t block = tile.BlockNumber();
        if (block >= kLearnedBlockCount) continue;
        const auto type = static_cast<uint8_t>(tile.Type());
        // Cells past the end of the BTS array count as BTS 0.
        uint8_t bts = i < level.BTS.size() ? level.BTS[i] : 0;
        // An X-flipped slope with BTS $52 is counted as $52 ^ $40 = $12, together with its
        // unflipped twin. Other types keep their BTS unchanged.
        if (tile.Type() == BlockType::Slope) bts ^= SlopeFlipBits(tile);
        keys.push_back(TripleKey(block, type, bts));
    }
    std::sort(keys.begin(), keys.end());

    LearnedDefaults learned{};
    std::vector<CountedPair> pairs;
    // Each turn handles the run of one block; start moves to the run's end inside the body.
    for (size_t start = 0; start < keys.size();) {
        const uint32_t block = keys[start] >> kPairBits;
        pairs.clear();
        size_t i = start;
        for (; i < keys.size() && keys[i] >> kPairBits == block; ++i) {
            const uint32_t pair = keys[i] & ((1u << kPairBits) - 1);
            // Equal pairs are neighbours after the sort, so comparing with the last entry is
            // enough to find a repeat.
            if (pairs.empty() || pairs.back().Pair != pair) pairs.push_back({pair, 0});
            ++pairs.back().Count;
        }
        start = i;

        LearnedBlockDefaults& out = learned[block];
        // A run holds at least one key, so some count is above 0 and the result can be used below
        // without a test.
        const std::optional<CountedPair> best = MostUsed(pairs, 0, std::nullopt);
        out.Occurs = true;
        out.Best = PairOfKey(best->Pair);
        // The second pair must be used at least twice.
        if (const auto second = MostUsed(pairs, 1, best->Pair)) out.Second = PairOfKey(second->Pair);
    }
    return learned;
}

DefaultTypesApplied ApplyDefaultTileTypes(LevelData& level, int roomWidthTiles,
                                          std::span<const uint8_t, kDefaultsLeftHalfSize> leftHalf,
                                          int tileIndex) {
    size_t first = 0;
    size_t end = level.Layer1.size();
    if (tileIndex != kAllTiles) {
        // An index outside the room changes nothing and gives an empty result.
        if (tileIndex < 0 || static_cast<size_t>(tileIndex) >= end) return {};
        first = static_cast<size_t>(tileIndex);
        end = first + 1;
    }
    DefaultTypesApplied applied;
    for (size_t i = first; i < end; ++i) {
        const LevelTile tile = level.Layer1[i];
        const uint16_t block = tile.BlockNumber();
        // The mask drops the high nibble of the type byte, which would otherwise be lost or
        // misplaced when shifted into the 16-bit word.
        const uint16_t type = leftHalf[kDefaultsLeftTypeAt + block] & kTypeNibble;
        CellWrite write;
        // Only the type nibble is replaced: word $1005 with default type 8 becomes $8005.
        write.Layer1 =
            LevelTile{static_cast<uint16_t>(type << LevelTile::kTypeShift | (tile.Word & kWordBelowType))};
        // A cell past the BTS array keeps its word's new type only.
        if (i < level.BTS.size()) {
            uint8_t bts = leftHalf[kDefaultsLeftBtsAt + block];
            // Tests the new type, not the old one: a flipped tile that becomes a slope here needs
            // its flips in the BTS, and one that stops being a slope must not get them.
            if (write.Layer1->Type() == BlockType::Slope) bts ^= SlopeFlipBits(*write.Layer1);
            write.Bts = bts;
        }
        const TileBox cell = WriteRoomTile(level, roomWidthTiles, static_cast<int64_t>(i), write);
        // An empty box means that the write changed nothing, so a cell that already had its
        // defaults is not counted.
        if (cell.Empty()) continue;
        ++applied.CellsChanged;
        applied.Cells.Include(cell);
    }
    return applied;
}

// Checks the tileset and folder for both modes before a path is built. Learning ignores tileIndex
// and pushUndoAndRedraw.
DefaultTileTypesResult ApplyLearnDefaultTileTypes(int mode, int tileIndex, std::string_view menusFolder,
                                                  int tileset, LevelData& level, int roomWidthTiles,
                                                  const std::function<void()>& pushUndoAndRedraw) {
    if (tileset < 0 || tileset >= kTilesetCount)
        return Failure("tileset " + std::to_string(tileset) + " has no defaults file name");
    if (menusFolder.empty()) return Failure("no defaults folder for tileset " + TilesetText(tileset));
    const std::filesystem::path path = DefaultTileTypesPath(menusFolder, tileset);
    if (mode == kLearnDefaultTileTypes) return LearnIntoFile(level, path, tileset);
    return ApplyFromFile(level, roomWidthTiles, path, tileset, tileIndex, pushUndoAndRedraw);
}

std::vector<uint8_t> ReadDefaultsLeftHalf(std::string_view menusFolder, int tileset) {
    if (tileset < 0 || tileset >= kTilesetCount || menusFolder.empty()) return {};
    FileBytes file = ReadFileStart(DefaultTileTypesPath(menusFolder, tileset), kDefaultsLeftHalfSize);
    if (!file.Error.empty()) return {};
    // A missing file, and the bytes a short one lacks, read as 0.
    file.Bytes.resize(kDefaultsLeftHalfSize, 0);
    // The move is spelled out because returning a member of a local would otherwise copy the
    // vector.
    return std::move(file.Bytes);
}

TileTableDefaultsRead ReadTileTableDefaults(const std::filesystem::path& path) {
    TileTableDefaultsRead out;
    const FileBytes file = ReadFileStart(path, kDefaultsFileSize);
    // Returns before any write, so a file that cannot be read is not overwritten with zeros.
    if (!file.Error.empty()) {
        out.Problem = "the block defaults file " + path.string() + " cannot be read: " + file.Error;
        return out;
    }
    std::copy(file.Bytes.begin(), file.Bytes.end(), out.Bytes.begin());
    if (file.Exists && file.FileSize >= kDefaultsFileSize) return out;

    // Reached for a short or missing file. A missing one has no bytes, so both halves are zero and
    // the new file is 4096 zeros.
    std::copy_n(out.Bytes.begin(), kDefaultsLeftHalfSize, out.Bytes.begin() + kDefaultsLeftHalfSize);
    // A failed write only sets Problem; the completed table is still returned for use.
    if (!WriteFileStart(path, out.Bytes))
        out.Problem = "the block defaults file " + path.string() + " cannot be " +
                      (file.Exists ? "completed" : "created");
    return out;
}

// Block 5 with type byte $1A gives $A005, since only the low nibble $A counts.
LevelTile TileTableBrushWord(int block, uint8_t typeByte) {
    return LevelTile::Make(static_cast<uint16_t>(block), false, false,
                           static_cast<BlockType>(typeByte & kTypeNibble));
}

TileTableCellDefaults GetTileTableDefaults(int button, int column, int row,
                                           const TileTableDefaultsBytes& table) {
    // Row 2, column 5 is block 2 * 32 + 5 = 69. Clamping both values keeps the result within
    // 0-1023, so the table lookups below stay in range.
    const int n =
        std::clamp(row, 0, kSheetLastCell) * kSheetBlocksPerRow + std::clamp(column, 0, kSheetLastCell);
    const bool right = button == kDefaultsRightButton;
    const auto at = static_cast<size_t>(n);
    const uint8_t type = table[(right ? kDefaultsRightTypeAt : kDefaultsLeftTypeAt) + at];
    const uint8_t bts = table[(right ? kDefaultsRightBtsAt : kDefaultsLeftBtsAt) + at];
    return {TileTableBrushWord(n, type), bts};
}

TileTableBlockDefaults BlockDefaultsOf(const TileTableDefaultsBytes& table, int block) {
    // Out-of-range blocks are clamped to the nearest end here, while SaveTileTableBlockDefaults
    // refuses them.
    const auto n = static_cast<size_t>(std::clamp(block, 0, kDefaultsBlockCount - 1));
    return {{table[kDefaultsLeftTypeAt + n], table[kDefaultsLeftBtsAt + n]},
            {table[kDefaultsRightTypeAt + n], table[kDefaultsRightBtsAt + n]}};
}

std::string SaveTileTableBlockDefaults(const std::filesystem::path& path, int block,
                                       const TileTableBlockDefaults& defaults) {
    if (block < 0 || block >= kDefaultsBlockCount)
        return "block " + std::to_string(block) + " has no block defaults";
    // The whole file is read, because the replacement must carry everything but the four bytes
    // unchanged.
    FileBytes file = ReadFileStart(path, SIZE_MAX);
    if (!file.Error.empty())
        return "the block defaults file " + path.string() + " cannot be read: " + file.Error;
    std::vector<uint8_t>& bytes = file.Bytes;
    // The whole file is written again, so a failed write changes none of the four bytes; a short
    // file grows with zeros up to the last of them.
    const auto n = static_cast<size_t>(block);
    const std::array<std::pair<size_t, uint8_t>, 4> writes = {{
        {kDefaultsLeftTypeAt + n, defaults.Left.Type},
        {kDefaultsLeftBtsAt + n, defaults.Left.Bts},
        {kDefaultsRightTypeAt + n, defaults.Right.Type},
        {kDefaultsRightBtsAt + n, defaults.Right.Bts},
    }};
    for (const auto& [offset, value] : writes) {
        // For block 5 a missing file grows to 6, 1030, 2054 and then 3078 bytes as the four
        // offsets are written. A file that already reaches an offset is not resized.
        if (bytes.size() <= offset) bytes.resize(offset + 1, 0);
        bytes[offset] = value;
    }
    const WriteStatus written = ReplaceOrCreateFile(path.string(), bytes);
    if (!written.ok)
        return "the block defaults file " + path.string() + " cannot be written: " + written.message;
    return {};
}
