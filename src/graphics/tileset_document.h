#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/rom_document.h"
#include "render/tileset_loader.h"

// The part names of the tileset's fields.
inline constexpr const char* kCreTableBytes = "CRE table";
inline constexpr const char* kSceTableBytes = "SCE table";
inline constexpr const char* kCreTilesBytes = "CRE tiles";
inline constexpr const char* kSceTilesBytes = "SCE tiles";
inline constexpr const char* kPaletteBytes = "palette";

// Where the open tileset's blocks and pointers lie (PC offsets; 0: none).
struct TilesetPlaces {
    int32_t CreTable = 0;
    int32_t SceTable = 0;
    int32_t CreTiles = 0;
    int32_t SceTiles = 0;
    int32_t Palette = 0;
    // A ROM of variant palettes: the raw palette chosen (256 bytes), written in place.
    std::optional<int32_t> VariantPalette;
    int32_t Entry = 0; // the tileset's entry (three long pointers)
    // The CRE set's pointers (address words and bank bytes); 0: none.
    int64_t CreTableAddress = 0, CreTableBank = 0, CreTilesAddress = 0, CreTilesBank = 0;
};

// The open tileset as the Tileset Editor edits it: each compressed block (the two tile tables,
// the two tile sheets, the palette) is one field, written whole (its question says so), and
// each pointer of the tileset's entry and of the CRE set is one field. The tables and the
// palette are the program's tileset (`TilesetData`), which the Level Editor shows too; the
// document keeps what the file held and the values it read, and derives the edits from them.
// Its saves that move or grow blocks stage through the window's space checks and commit with the
// base of the fields they write (AsReadOfWrites).
class TilesetDocument : public RomDocument {
    Q_OBJECT
  public:
    static constexpr unsigned kTables = 1;
    static constexpr unsigned kPalette = 2;

    explicit TilesetDocument(TilesetData& tileset);

    // What the next load reads.
    void SetPlaces(const TilesetPlaces& places) { places_ = places; }
    const TilesetPlaces& Places() const { return places_; }
    // The next load keeps the base and the values as read of the tables named, where they lie
    // where they lay: their edits were kept but not written, and are still asked about.
    void KeepTablesAtNextLoad(bool cre, bool sce);

    // The tile sheets as decompressed at the read (Save Pointers writes them at new places).
    const std::vector<uint8_t>& CreTilesRead() const { return creTiles_; }
    const std::vector<uint8_t>& SceTilesRead() const { return sceTiles_; }
    // The tables as read (or kept: see KeepTablesAtNextLoad).
    const std::vector<uint8_t>& CreTableRead() const { return creTable_; }
    const std::vector<uint8_t>& SceTableRead() const { return sceTable_; }
    // Whether the field named `what` (kCreTableBytes, ...) differs from what was read.
    bool Edited(const char* what) const;

    // The user's tables (the tileset's), announced.
    void SetTables(std::vector<uint8_t> cre, std::vector<uint8_t> sce);

  protected:
    std::optional<std::vector<DocumentField>> ReadFields(const RomReader& rom, std::string& error) override;
    std::vector<DocumentField> HeldFields() const override;
    void ClearValues() override;

  private:
    // The bytes a block field holds now: as read while its values are as read, else packed.
    std::vector<uint8_t> HeldBlock(const DocumentField& read, const std::vector<uint8_t>& valuesRead,
                                   const std::vector<uint8_t>& values) const;

    TilesetData& tileset_;
    TilesetPlaces places_;
    std::vector<uint8_t> creTable_, sceTable_, creTiles_, sceTiles_;
    std::vector<uint32_t> palette_;     // the colours when read
    std::vector<uint8_t> paletteBytes_; // the palette's bytes decompressed (bit 15 of each word)
    bool keepCre_ = false, keepSce_ = false;
    // The last values of each block packed, and their packed bytes.
    mutable std::map<int64_t, std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> packed_;
};
