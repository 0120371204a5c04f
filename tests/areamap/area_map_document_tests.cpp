// The contract of every document of the ROM, run against the Map Editor's document on the
// sample's area 0, and what the map's save writes beyond it: the shift's room places, the icons.
#include <gtest/gtest.h>

#include "areamap/area_map_document.h"
#include "areamap/map_shift.h"
#include "core/hex_address.h"
#include "room/room_header.h"
#include "support/failing_rom_writes.h"
#include "support/rom_document_contract.h"
#include "support/sample_rom.h"
#include "support/sample_rom_areamap.h"

namespace {

constexpr int kCell = 66;
constexpr int kSaveIcons = 4, kLabelIcons = 5; // the kinds of the sample's icon lists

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

// The map document of area 0 on the sample written to a file, the open room $78000.
class MapDocumentSaveTest : public ::testing::Test {
  protected:
    void Build(const SampleRomOptions& options = {}) {
        rom_ = std::make_unique<SampleRom>(BuildDefaultSampleRom(options));
        folder_ = std::make_unique<TempAppFolder>(*rom_);
        path_ = folder_->WriteRom(*rom_);
        ASSERT_FALSE(path_.empty());
        profile_ = ProfileOfWrittenRom(*rom_, path_);
        document_.SetArea(0, false, !UsesCompactRoomHeader(profile_), &keys_);
        document_.SetOpenRoomPlace(kOpenRoom, std::nullopt);
        std::string error;
        ASSERT_TRUE(document_.Reload(profile_, &error)) << error;
    }
    DocumentSaveResult Save() { return document_.Save(profile_, {}); }
    std::vector<uint8_t> File() const { return ReadFile(path_); }
    int64_t At(int64_t pc) const { return profile_.FileOffset(pc); }

    static constexpr int64_t kOpenRoom = 0x78000;
    AreaMapState map_;
    AreaMapDocument document_{map_};
    std::vector<std::string> keys_{"78000", "78040", HexPad(kSampleMapOverlapRoomPc, 5)};
    std::unique_ptr<SampleRom> rom_;
    std::unique_ptr<TempAppFolder> folder_;
    std::filesystem::path path_;
    RomProfile profile_;
};

TEST_F(MapDocumentSaveTest, TheShiftMovesTheAreasRoomsAndTheIconsAreWrittenAsTheyStand) {
    Build();
    // The open room moved to (4, 5) in the header boxes.
    document_.SetOpenRoomPlace(kOpenRoom, std::pair<uint8_t, uint8_t>{4, 5});
    int px = 0, py = 0;
    ShiftMap(map_, MapShiftDirection::Up, 32, 56, px, py);
    map_.Tiles[5] = 0x1234;
    map_.RevealFlags[0] ^= 1;
    auto& label = map_.Icons.Of(MapIconKind::AreaLabel).Images[3];
    label.Picture = (label.Picture + 3) % 6; // Id 92 right-clicked three times
    auto& save = map_.Icons.Of(MapIconKind::Save).Images[1];
    save.Left = -5; // dragged past the left edge
    document_.MapChanged();
    ASSERT_EQ(Save().Outcome, DocumentSaveOutcome::Written);
    const std::vector<uint8_t> file = File();
    // The other area-0 room moved up by one (MapY + 31 And $1F); the open room as the boxes say;
    // area 1's room stays.
    EXPECT_EQ(file[At(kSampleMapOverlapRoomPc + 3)], (5 + 31) & 0x1F);
    EXPECT_EQ(file[At(0x78000 + 2)], 4);
    EXPECT_EQ(file[At(0x78000 + 3)], 5);
    EXPECT_EQ(file[At(0x78040 + 3)], 3);
    EXPECT_EQ(file[At(0x1A9000 + 10)], 0x34);
    EXPECT_EQ(file[At(0x1A9000 + 11)], 0x12);
    EXPECT_EQ(file[At(0x11727)], static_cast<uint8_t>(PackRevealFlags(map_.RevealFlags)[0]));
    const int64_t labels = SampleIconListPc(kLabelIcons, 0);
    EXPECT_EQ(file[At(labels + 6 * 3 + 4)], 89);
    const int64_t saves = SampleIconListPc(kSaveIcons, 0);
    EXPECT_EQ(file[At(saves + 4)], 0); // X stored as 0
    EXPECT_EQ(file[At(saves + 5)], 0);
    // The ship is written back with +4/+2.
    EXPECT_EQ(file[At(saves)] | file[At(saves + 1)] << 8, SampleIconEntries(kSaveIcons, 0)[0].X);
    // The document reads what it wrote: nothing is left to save.
    EXPECT_FALSE(document_.Modified());
}

TEST_F(MapDocumentSaveTest, HiddenIconsAFailedCommitAndCompactHeadersWriteNothingOfTheirs) {
    Build();
    const std::vector<uint8_t> before = File();
    map_.Icons.Of(MapIconKind::Save).Images[1].Left += 16;
    document_.MapChanged();
    // "Display Map Icons" off: the moved icon is not written.
    document_.SetIconsShown(false);
    EXPECT_EQ(Save().Outcome, DocumentSaveOutcome::NothingEdited);
    EXPECT_EQ(File(), before);

    map_.Icons.Of(MapIconKind::Save).Images[1].Left += 16;
    document_.SetIconsShown(true);
    {
        const FailingRomWrites failing(100);
        EXPECT_EQ(Save().Outcome, DocumentSaveOutcome::Failed);
    }
    EXPECT_EQ(File(), before);
    EXPECT_TRUE(document_.Modified());

    // Compact headers hold no map place: a shift and the open room's place change no header byte.
    SampleRomOptions compact;
    compact.flagByte = 0x40;
    Build(compact);
    document_.SetOpenRoomPlace(kOpenRoom, std::pair<uint8_t, uint8_t>{9, 9});
    int px = 0, py = 0;
    ShiftMap(map_, MapShiftDirection::Right, 32, 56, px, py);
    document_.MapChanged();
    const std::vector<uint8_t> original = File();
    ASSERT_EQ(Save().Outcome, DocumentSaveOutcome::Written);
    const std::vector<uint8_t> after = File();
    EXPECT_NE(after, original);
    for (int64_t pc = 0x078000; pc < 0x079800; ++pc)
        ASSERT_EQ(after[At(pc)], original[At(pc)]) << pc;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(AreaMap, RomDocumentContract, ::testing::Values(MapTileCase(), MapRevealCase()),
                         [](const auto& info) { return info.param.Name; });
