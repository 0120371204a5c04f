/*
 * Builds a sample image holding tilesets and their CRE half, and derives from it what LoadTileset
 * takes: a session over the file bytes, a profile and a request. The constructor keeps the block
 * records, so the request's CRE offsets point into the same image that the session reads. A test
 * builds the image, takes a request from it and passes both to Load.
 */
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "core/compression.h"
#include "core/rom_profile.h"
#include "render/tileset_loader.h"
#include "support/file_blocks.h"
#include "support/sample_rom.h"
#include "support/sample_rom_cre.h"
#include "support/sample_rom_tilesets.h"

// An image with the sample tilesets and their CRE half, as the tileset loader reads it.
struct TilesetTestRom {
    SampleRom Rom;
    std::vector<SampleTilesetBlocks> Tilesets;
    SampleCreBlocks Cre;

    TilesetTestRom() {
        Tilesets = AddSampleTilesets(Rom);
        Cre = AddSampleCre(Rom);
    }

    CompressionSession Session() const { return SessionOverFile(Rom.FileBytes()); }

    RomProfile Profile(const std::filesystem::path& romPath = "sample.sfc") const {
        RomProfile profile;
        profile.RomPath = romPath.string();
        profile.RomBase = Rom.RomBase();
        profile.RomVariantByte = Rom.Byte(kVariantBytePc);
        return profile;
    }

    TilesetLoadRequest Request(int tileset1) const {
        TilesetLoadRequest request;
        request.Tileset = tileset1;
        request.CRETableOffset = static_cast<int32_t>(Cre.TileTablePc);
        request.CREGraphicsOffset = static_cast<int32_t>(Cre.GraphicsPc);
        return request;
    }
};

// A loaded tileset and everything the loader fills.
struct LoadedTileset {
    TilesetData Data;
    TilesetImageState Image;
    Mode7UndoRing Undo;
    TilesetLoadResult Result;

    // Data, Image and Undo go in as they stand, so a second Load on the same object starts from
    // what the first left.
    void Load(const TilesetTestRom& rom, const TilesetLoadRequest& request) {
        Result = LoadTileset(rom.Session(), rom.Profile(), request, Data, Image, Undo);
    }
};
