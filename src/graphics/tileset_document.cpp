/*
 * Turns the open tileset's blocks and pointers into document fields, and works out what bytes each
 * field would hold with the user's edits. ReadFields records both the ROM bytes and the
 * decompressed values; HeldFields later compares the live tileset with those values and packs
 * again only what differs. The tables and the palette live in the shared TilesetData, so a change
 * made there counts as an edit without passing through this class. SetPlaces has to come before a
 * load, because its offsets decide what ReadFields reads.
 */
#include "graphics/tileset_document.h"

#include <algorithm>

#include "core/compression.h"
#include "graphics/tileset_block_save.h"
#include "graphics/tileset_palette_edit.h"

namespace {

constexpr int64_t kRawPaletteBytes = 256;
// Three long pointers of three bytes each.
constexpr int64_t kTilesetEntryBytes = 9;

// The compressed block at `pc` as far as it decompresses (one byte when it does not), whole.
std::optional<DocumentField> BlockField(const RomReader& rom, const char* what, int64_t pc) {
    if (pc <= 0 || !rom.InRange(pc)) return std::nullopt;
    const CompressionSession session(rom);
    CompressionSizes sizes;
    const int64_t size = std::max(GetCompressedSize(session, rom.RomBase() + pc, sizes), 1);
    return DocumentField{what, pc, FieldBytesAt(rom, pc, size), size, true};
}

} // namespace

TilesetDocument::TilesetDocument(TilesetData& tileset) : RomDocument("Tileset Editor"), tileset_(tileset) {}

// Each call replaces both flags, so a later call with false for both cancels an earlier request.
void TilesetDocument::KeepTablesAtNextLoad(bool cre, bool sce) {
    keepCre_ = cre;
    keepSce_ = sce;
}

// Works on the part names ReadFields gives its fields; a name that no field has gives false.
bool TilesetDocument::Edited(const char* what) const {
    return std::ranges::any_of(Edits(), [what](const DocumentField& field) { return field.What == what; });
}

void TilesetDocument::SetTables(std::vector<uint8_t> cre, std::vector<uint8_t> sce) {
    tileset_.CRETileTable = std::move(cre);
    tileset_.SCETileTable = std::move(sce);
    // The joined table is the CRE table followed by the SCE table, so SCE data starts at index
    // CRETileTable.size(). It is rebuilt here to stay in step with its two halves, and announced
    // only once all three agree.
    tileset_.JoinedTileTable = tileset_.CRETileTable;
    tileset_.JoinedTileTable.insert(tileset_.JoinedTileTable.end(), tileset_.SCETileTable.begin(),
                                    tileset_.SCETileTable.end());
    Announce(kTables);
}

std::optional<std::vector<DocumentField>> TilesetDocument::ReadFields(const RomReader& rom, std::string&) {
    // The tables whose edits were kept keep their base where they still lie.
    std::vector<DocumentField> kept;
    for (const DocumentField& field : Base()) {
        // Base() still holds the fields of the load before, while places_ is already the new one.
        // A table that moved from 0x1000 to 0x2000 therefore fails the test and is read afresh.
        const bool keep = (keepCre_ && field.What == kCreTableBytes && field.Start == places_.CreTable) ||
                          (keepSce_ && field.What == kSceTableBytes && field.Start == places_.SceTable);
        if (keep) kept.push_back(field);
    }
    const std::vector<uint8_t> keptCre = creTable_;
    const std::vector<uint8_t> keptSce = sceTable_;
    // The request lasts for one read; left set, it would also hold back the tables of the load
    // after.
    keepCre_ = keepSce_ = false;

    std::vector<DocumentField> fields;
    const auto block = [&](const char* what, int64_t pc, std::vector<uint8_t>& values) {
        const auto was = std::ranges::find_if(kept, [&](const DocumentField& f) { return f.What == what; });
        // A kept table takes both its field and its values from the earlier read, not from the
        // ROM. Only then do the user's edits still show as a difference in HeldFields.
        if (was != kept.end()) {
            fields.push_back(*was);
            values = std::string(what) == kCreTableBytes ? keptCre : keptSce;
            return;
        }
        // A block in range that does not decompress leaves the values empty but still gets a
        // one-byte field; an offset of 0 gives no field at all.
        values = TilesetBlockInRom(rom, static_cast<int32_t>(pc));
        if (std::optional<DocumentField> field = BlockField(rom, what, pc))
            fields.push_back(std::move(*field));
    };
    block(kCreTableBytes, places_.CreTable, creTable_);
    block(kSceTableBytes, places_.SceTable, sceTable_);
    block(kCreTilesBytes, places_.CreTiles, creTiles_);
    block(kSceTilesBytes, places_.SceTiles, sceTiles_);
    // The colours come from the tileset, not from the ROM, so the tileset must have its palette
    // loaded before this read; otherwise later comparisons start from the wrong colours.
    palette_ = tileset_.TruePalette;
    if (places_.VariantPalette) {
        const int64_t pc = *places_.VariantPalette;
        paletteBytes_ = FieldBytesAt(rom, pc, kRawPaletteBytes);
        fields.push_back({kPaletteBytes, pc, paletteBytes_, kRawPaletteBytes});
    } else {
        block(kPaletteBytes, places_.Palette, paletteBytes_);
    }
    const auto pointer = [&](const char* what, int64_t pc, int64_t size) {
        if (pc > 0 && rom.InRange(pc)) fields.push_back({what, pc, FieldBytesAt(rom, pc, size), size});
    };
    pointer("tileset entry", places_.Entry, kTilesetEntryBytes);
    pointer("CRE table pointer", places_.CreTableAddress, 2);
    pointer("CRE table bank", places_.CreTableBank, 1);
    pointer("CRE tiles pointer", places_.CreTilesAddress, 2);
    pointer("CRE tiles bank", places_.CreTilesBank, 1);
    // The cache is keyed by block start, so entries for the places of an earlier load are dropped
    // instead of piling up.
    packed_.clear();
    return fields;
}

std::vector<uint8_t> TilesetDocument::HeldBlock(const DocumentField& read,
                                                const std::vector<uint8_t>& valuesRead,
                                                const std::vector<uint8_t>& values) const {
    // Unedited values give back the ROM's own bytes. Packing them again could yield a different
    // but equivalent stream, which would look like an edit. Empty values count as unedited too.
    if (values == valuesRead || values.empty()) return read.Bytes;
    auto& [from, bytes] = packed_[read.Start];
    // A new entry starts with empty values, which never equal the non-empty ones here, so the
    // first call packs. Later calls with the same values reuse the packed bytes.
    if (from != values) {
        std::vector<uint8_t> compressed;
        int32_t n = 0;
        CompressionSizes sizes;
        RecompressData(values, compressed, n, sizes);
        from = values;
        bytes.assign(compressed.begin(), compressed.begin() + std::max(n, 0));
    }
    return bytes;
}

std::vector<DocumentField> TilesetDocument::HeldFields() const {
    // Starting from the base means that the tile sheets and the pointers, which no branch below
    // touches, are reported as read.
    std::vector<DocumentField> fields = Base();
    for (DocumentField& field : fields) {
        if (field.What == kCreTableBytes) {
            field.Bytes = HeldBlock(field, creTable_, tileset_.CRETileTable);
        } else if (field.What == kSceTableBytes) {
            field.Bytes = HeldBlock(field, sceTable_, tileset_.SCETileTable);
        } else if (field.What == kPaletteBytes && tileset_.TruePalette != palette_ &&
                   !PaletteUnreadAndUnedited(tileset_)) {
            // The colours are compared first and converted only when they differ. A variant
            // palette is stored raw, so its bytes are the field; a compressed one goes through
            // HeldBlock, where colours that convert to the bytes read still count as unedited.
            const std::vector<uint8_t> bytes = PaletteRomBytes(tileset_.TruePalette, paletteBytes_);
            field.Bytes = places_.VariantPalette ? bytes : HeldBlock(field, paletteBytes_, bytes);
        }
    }
    return fields;
}

// Forgets only what was read and packed; the shared tileset, the places and the keep flags stay as
// they are.
void TilesetDocument::ClearValues() {
    creTable_.clear();
    sceTable_.clear();
    creTiles_.clear();
    sceTiles_.clear();
    palette_.clear();
    paletteBytes_.clear();
    packed_.clear();
}
