/*
 * Starts a whole program on a temporary folder and brings a sample room onto its level view
 * without any clicks. SetUp builds the image, the folder and the program in that order, and stops
 * two timers so that tests decide when time passes. ShowRoom then works through the shared
 * AppState, where later steps read what earlier ones stored: the ROM profile is needed to load the
 * room, the room's state names the tileset, and its header gives the size for the final redraw.
 */
#include "level_view_fixture.h"

#include <utility>

#include "core/compression.h"
#include "core/rom_access.h"
#include "document/AppState.h"
#include "render/cre_offsets.h"
#include "room/room_loader.h"
#include "room/state_code_table.h"
#include "support/main_window_driver.h"
#include "support/sample_rom_objects.h"

namespace {
// A load that shows nothing: the test does the showing itself.
struct QuietObserver : RoomLoadObserver {};
} // namespace

// The presenter is installed before the program starts, so alerts during the start are scripted
// too. The registry owns it after the move; alerts_ is a borrowed pointer, taken beforehand.
void LevelViewTest::SetUp() {
    rom_ = std::make_unique<SampleRom>(BuildDefaultSampleRom());
    ASSERT_TRUE(rom_->Errors().empty());
    folder_ = std::make_unique<TempAppFolder>(*rom_);
    romPath_ = folder_->WriteRom(*rom_);
    program_ = std::make_unique<Program>();
    auto alerts = std::make_unique<ScriptedAlertButtons>();
    alerts_ = alerts.get();
    program_->Windows.SetAlertPresenter(std::move(alerts));
    main_ = &StartProgram(*program_);
    main_->HousekeepingTick().Stop();
    Editor().BTSTimer.Stop();
}

// The program goes first, while the folder it works in still exists.
void LevelViewTest::TearDown() {
    program_.reset();
    folder_.reset();
}

void LevelViewTest::OpenRomProfile() {
    State().Rom = ProfileOfWrittenRom(*rom_, romPath_);
    Main().EnableRomControls(true, false);
}

void LevelViewTest::ShowRoom(int64_t roomPc, int tileSize, int tileset) {
    OpenRomProfile();
    AppState& state = State();
    QuietObserver observer;
    const StateCodeTable codes = ParseStateCodeTable(*rom_->Files().Find("Data/mdb_state.txt"));
    RoomLoadContext context{.Profile = state.Rom, .StateCodes = codes, .Observer = observer};
    const RoomLoadResult loaded = LoadRoom(state.Document.RoomInPlace(), StateChoice{roomPc, "", 1}, context);
    ASSERT_TRUE(loaded.Succeeded()) << loaded.Message;

    const RomReader reader = RomReader::FromFileBytes(rom_->FileBytes(), rom_->RomBase());
    const std::optional<CreOffsets> cre = FindCreOffsets(reader, state.Rom.RomFlagBits, 0);
    ASSERT_TRUE(cre);
    TilesetLoadRequest request;
    // The request counts tilesets from 1: argument 0 becomes 1, and a negative argument takes the
    // room's own number plus 1.
    request.Tileset = (tileset < 0 ? state.Document.Room().Room.StateData.Tileset : tileset) + 1;
    request.CRETableOffset = cre->CRETableOffset;
    request.CREGraphicsOffset = cre->CREGraphicsOffset;
    request.LightBulbMode = state.Preferences.LightBulbMode;
    LevelViewState& view = state.LevelView;
    const CompressionSession session(state.Rom);
    Mode7UndoRing loaderRing;
    const TilesetLoadResult result =
        LoadTileset(session, state.Rom, request, view.Tileset, view.TilesetImage, loaderRing);
    ASSERT_TRUE(result.Loaded);
    // The map moves into the document, and the exchange leaves an empty one behind in the view.
    if (result.Mode7Loaded) state.Document.ReadMode7Map(std::exchange(view.Tileset.Mode7Map, {}));
    view.LastTilesetRequest = request;
    ShowTilesetImage(view.TilesetImage, state.TilePictures, 0, state.Rom.RomVariantByte, 16);

    const RoomHeaderRecord& header = state.Document.Room().Room.RoomHeader;
    Main().SetRoomViewSize(tileSize, header.Width, header.Height);
    Main().RedrawLevelView();
}
