/*
 * Loads the compressed graphics and tilemap of a fixed Mode 7 scene and packs edited blocks again.
 * Both public loaders open a compression session from their own source and share one routine,
 * which returns the blocks, a single failure text and a space guard holding the measured places.
 */
#include "special/mode7_scenes.h"

#include "core/compression.h"
#include "core/file_services.h"
#include "core/hex_address.h"
#include "special/demo_data.h"

const std::array<Mode7Scene, kMode7SceneCount>& Mode7Scenes() {
    // The three Orvane scenes name the same palette, so a change to it shows in all of them.
    static const std::array<Mode7Scene, kMode7SceneCount> scenes = {{
        {"Title Screen BG", 0x0A6000, 0x0661E9, 0x0B7C04, 1, 0},
        {"Tavra' Ship / Ceyla", 0x0AA82F, 0x0665E9, 0x0B7E69, 1, 0},
        {"Orvane Planet", 0x0C9101, 0x066DE9, 0x0CD932, 2, 0},
        {"Orvane Surface", 0x0C3CD6, 0x066DE9, 0x0CD17E, 2, 1},
        {"Orvane Gas Clouds", 0x0C6D4F, 0x066DE9, 0x0CD65B, 2, 1},
    }};
    return scenes;
}

namespace {

// The scene from `session`, whose ROM starts at `romBase` (a session not open: zero blocks and
// its error).
Mode7SceneData LoadScene(const CompressionSession& session, int romBase, int scene) {
    Mode7SceneData data;
    data.Scene = scene;
    const Mode7Scene& row = Mode7Scenes()[static_cast<size_t>(scene)];
    // Counts the bytes between cells too: 4,096 at stride 1, 8,192 at stride 2.
    const size_t tilemapBytes = static_cast<size_t>(kMode7SceneCells * row.Stride);
    if (!session.IsOpen()) {
        // Zero blocks of full size let callers index cells and pixels even after a failure.
        data.Graphics.assign(kMode7GraphicsBytes, 0);
        data.Tilemap.assign(tilemapBytes, 0);
        data.Failure = session.Error();
        return data;
    }
    const EditedBlock graphics =
        LoadEditedBlock("The Mode 7 graphics", session, romBase, row.GraphicsPc, kMode7GraphicsBytes);
    const EditedBlock tilemap =
        LoadEditedBlock("The Mode 7 tilemap", session, romBase, row.TilemapPc, tilemapBytes);
    data.Graphics = graphics.Data;
    data.Tilemap = tilemap.Data;
    // When both blocks fail, only the graphics reason is reported. Only a block that loaded is
    // measured for the guard.
    data.Failure = !graphics.Ok ? graphics.Failure : tilemap.Failure;
    if (graphics.Ok) data.Guard.MeasureBlock("Mode 7 graphics", session, romBase, row.GraphicsPc);
    if (tilemap.Ok) data.Guard.MeasureBlock("Mode 7 tilemap", session, romBase, row.TilemapPc);
    return data;
}

} // namespace

Mode7SceneData LoadMode7Scene(const RomProfile& profile, int scene) {
    return LoadScene(CompressionSession(profile), profile.RomBase, scene);
}

Mode7SceneData LoadMode7Scene(const RomReader& rom, int scene) {
    return LoadScene(CompressionSession(rom), rom.RomBase(), scene);
}

std::vector<uint8_t> CompressMode7Block(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> packed;
    int32_t size = 0;
    CompressionSizes sizes;
    RecompressData(data, packed, size, sizes);
    if (size <= 0) packed.clear();
    return packed;
}

std::string Mode7ExportPath(const RomProfile& profile, int scene) {
    const Mode7Scene& row = Mode7Scenes()[static_cast<size_t>(scene)];
    // Scene names can hold characters such as the slash in the second one, which would otherwise
    // split the path.
    return RomSiblingPath(profile,
                          "_" + FileNameSafe(row.Name) + " ($" + HexPad(row.GraphicsPc, 5) + ").GFX");
}
