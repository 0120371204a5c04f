// The contract of every document of the ROM, run against the Map Editor's document on the
// sample's area 0.
#include <gtest/gtest.h>

#include "areamap/area_map_document.h"
#include "support/rom_document_contract.h"
#include "support/sample_rom.h"

namespace {

constexpr int kCell = 66;

// The map document over a map of its own.
class SampleMapDocument : public AreaMapDocument {
  public:
    SampleMapDocument() : AreaMapDocument(map_) { SetArea(0, false, false, nullptr); }

  private:
    AreaMapState map_;
};

DocumentContractCase MapTileCase() {
    const MapPlaces places = MapPlacesOf(0, false);
    return {.Name = "MapTile",
            .Build = [] { return BuildDefaultSampleRom(); },
            .Make = [](const RomProfile&) { return std::make_unique<SampleMapDocument>(); },
            .Edit =
                [](RomDocument& document) {
                    auto& map = static_cast<AreaMapDocument&>(document);
                    map.SetTile(kCell, static_cast<uint16_t>(map.Map().Tiles[kCell] ^ 0x0003));
                },
            .EditedPc = places.Tilemap + 2 * kCell,
            .UntouchedPc = places.Reveal + kCell / 8 + 1};
}

DocumentContractCase MapRevealCase() {
    const MapPlaces places = MapPlacesOf(0, false);
    DocumentContractCase c = MapTileCase();
    c.Name = "MapReveal";
    c.Edit = [](RomDocument& document) {
        auto& map = static_cast<AreaMapDocument&>(document);
        map.SetRevealed(kCell, map.Map().RevealFlags[kCell] == 0);
    };
    c.EditedPc = places.Reveal + kCell / 8;
    c.UntouchedPc = places.Tilemap + 2 * kCell + 1;
    return c;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(AreaMap, RomDocumentContract, ::testing::Values(MapTileCase(), MapRevealCase()),
                         [](const auto& info) { return info.param.Name; });
