#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "core/alerts.h"
#include "render/tileset_space_check.h"
#include "support/temp_folder.h"
#include "tileset_test_rom.h"

namespace {

class ScriptedAlerts : public AlertPresenter {
  public:
    std::deque<AlertButton> Script;
    std::vector<AlertContent> Shown;

    AlertResponse Present(const AlertContent& content, bool offersIgnoreCheck) override {
        Shown.push_back(content);
        EXPECT_FALSE(offersIgnoreCheck);
        if (Script.empty()) return {AlertButton::CloseBox, false};
        const AlertButton button = Script.front();
        Script.pop_front();
        return {button, false};
    }
};

// The sample tilesets on disk with their tileset_entries.txt; the block checked is tileset 1's
// tile table, whose room is the distance to tileset 1's graphics.
class TilesetSpaceCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        profile = rom.Profile(app.WriteRom(rom.Rom));
        windows.LevelEditorTitle = " Level Editor";
        windows.RoomSizeText = "    Room Size = 1 / 2        ";
        windows.TilesetCaption.Age = 300;
        for (const PlacedBlock& block : rom.Rom.Blocks()) {
            if (block.pc == rom.Tilesets[1].TileTablePc) {
                room = block.space;
                oldSize = block.compressedSize;
            }
        }
        ASSERT_EQ(room, rom.Tilesets[1].GraphicsPc - rom.Tilesets[1].TileTablePc);
    }

    SpaceCheckOutcome Check(int32_t size, SpaceCheckKind kind = SpaceCheckKind::SceTileTable,
                            bool keep = false, int64_t pc = -1, std::filesystem::path list = {}) {
        SpaceCheckRequest request;
        request.PcOffset = static_cast<int32_t>(pc < 0 ? rom.Tilesets[1].TileTablePc : pc);
        request.Kind = kind;
        request.KeepText = keep;
        request.LastCompressedSize = size;
        request.TilesetEntriesPath = list.empty() ? app.FilePath("Data/tileset_entries.txt") : list;
        request.SavePointersRunning = savePointers;
        return CheckTilesetDataSpace(request, profile, state, windows, alerts);
    }

    std::string Sized(int64_t size) const { return std::to_string(size) + " / " + std::to_string(room); }

    TilesetTestRom rom;
    TempAppFolder app{rom.Rom};
    RomProfile profile;
    TilesetSpaceState state;
    WindowServicesState windows;
    AlertSettings settings;
    ScriptedAlerts presenter;
    AlertService alerts{settings, presenter};
    bool savePointers = false;
    int64_t room = 0;
    int64_t oldSize = 0;
};

TEST_F(TilesetSpaceCheckTest, ASizeEqualToTheRoomFitsWithoutAnAlert) {
    const SpaceCheckOutcome outcome = Check(static_cast<int32_t>(room));
    EXPECT_TRUE(outcome.MayWrite);
    EXPECT_TRUE(presenter.Shown.empty());
    EXPECT_EQ(state.TilesetStatusText, "   SCE Table Compressed Size: " + Sized(room));
    EXPECT_EQ(outcome.TilesetEditorCaption, " Tileset Editor    " + state.TilesetStatusText);
    EXPECT_EQ(outcome.LevelEditorCaption, std::nullopt);
    EXPECT_EQ(windows.TilesetCaption.Age, 0);
}

TEST_F(TilesetSpaceCheckTest, OneByteMoreAsksAlert4) {
    const int32_t size = static_cast<int32_t>(room + 1);
    const struct {
        const char* name;
        AlertButton button;
        bool mayWrite;
    } cases[] = {{"OK writes", AlertButton::OK, true},
                 {"Cancel refuses", AlertButton::Cancel, false},
                 {"closing refuses", AlertButton::CloseBox, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.Shown.clear();
        presenter.Script = {c.button};
        state.OldCompressedSize = 0;
        const SpaceCheckOutcome outcome = Check(size, SpaceCheckKind::SceGraphics);
        EXPECT_EQ(outcome.MayWrite, c.mayWrite);
        ASSERT_EQ(presenter.Shown.size(), 1u);
        EXPECT_EQ(presenter.Shown[0].Index, 4);
        EXPECT_EQ(presenter.Shown[0].Caption, " SCE Tilesheet Too Large");
        EXPECT_EQ(settings.AlertSubKind, 3);
        if (c.mayWrite) {
            EXPECT_EQ(state.TilesetStatusText, "   SCE Tiles Compressed Size: " + Sized(size));
        } else {
            EXPECT_EQ(state.OldCompressedSize, oldSize);
            EXPECT_EQ(state.TilesetStatusText, "   SCE Tiles Not Saved.   Compressed Size: " + Sized(size) +
                                                   "   Old Size: " + Sized(oldSize));
            EXPECT_EQ(outcome.TilesetEditorCaption, " Tileset Editor    " + state.TilesetStatusText);
        }
    }
    EXPECT_EQ(settings.AlertSuppressMask, 0); // always shown, never remembered
}

TEST_F(TilesetSpaceCheckTest, UnknownRoomIsWrittenWithoutAsking) {
    TempFolder folder;
    const std::filesystem::path list = folder / "tileset_entries.txt";
    std::ofstream(list, std::ios::binary) << "0F8000\r\n'comment\r\n1D0000\r\n0F0000\r\n2D0000\r\n";
    const struct {
        const char* name;
        int64_t pc;
        std::string tail;
    } cases[] = {
        {"a comment line after the block's line", 0x0F8000,
         "500 / ??? (Unknown Size Available - Invalid Tileset Entry)"},
        {"the block's line is the last line", 0x2D0000,
         "500 / ??? (Unknown Size Available - Invalid Tileset Entry)"},
        {"a block that is not listed", 0x1D0040,
         "500 / ??? (Unknown Size Available - Invalid Tileset Entry)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SpaceCheckOutcome outcome = Check(500, SpaceCheckKind::Palette, false, c.pc, list);
        EXPECT_TRUE(outcome.MayWrite);
        EXPECT_TRUE(presenter.Shown.empty());
        EXPECT_EQ(state.TilesetStatusText, "   Palette Compressed Size: " + c.tail);
    }
    // A room of 0 or less (an out-of-order list) asks, and the text shows no room.
    presenter.Script = {AlertButton::OK};
    const SpaceCheckOutcome outcome = Check(500, SpaceCheckKind::Palette, false, 0x1D0000, list);
    EXPECT_TRUE(outcome.MayWrite);
    EXPECT_EQ(presenter.Shown.size(), 1u);
    EXPECT_EQ(state.TilesetStatusText, "   Palette Compressed Size: " + cases[0].tail);
}

TEST_F(TilesetSpaceCheckTest, AFailedCompressionRefusesSilently) {
    state.TilesetStatusText = "kept";
    const SpaceCheckOutcome outcome = Check(0);
    EXPECT_FALSE(outcome.MayWrite);
    EXPECT_EQ(outcome.TilesetEditorCaption, std::nullopt);
    EXPECT_EQ(state.TilesetStatusText, "kept");
    EXPECT_EQ(windows.TilesetCaption.Age, 300);
}

TEST_F(TilesetSpaceCheckTest, KeepTextAppendsAndThePointerSaveKeepsTheCaption) {
    Check(10, SpaceCheckKind::CreTileTable);
    const SpaceCheckOutcome second = Check(20, SpaceCheckKind::SceTileTable, true);
    const std::string both =
        "   CRE Table Compressed Size: " + Sized(10) + "   SCE Table Compressed Size: " + Sized(20);
    EXPECT_EQ(state.TilesetStatusText, both);
    EXPECT_EQ(second.TilesetEditorCaption, " Tileset Editor    " + both);

    savePointers = true;
    const SpaceCheckOutcome batch = Check(30, SpaceCheckKind::CreGraphics);
    EXPECT_TRUE(batch.MayWrite);
    EXPECT_EQ(state.TilesetStatusText, "   CRE Tiles Compressed Size: " + Sized(30));
    EXPECT_EQ(batch.TilesetEditorCaption, std::nullopt);
}

TEST_F(TilesetSpaceCheckTest, TheMode7SaveReportsInTheLevelEditor) {
    state.TilesetStatusText = "earlier";
    const std::string head = windows.LevelEditorTitle + windows.RoomSizeText;
    SpaceCheckOutcome outcome = Check(40, SpaceCheckKind::Mode7Tilemap, true);
    EXPECT_TRUE(outcome.MayWrite);
    EXPECT_EQ(outcome.LevelEditorCaption, head + "       Mode 7 Compressed Size: " + Sized(40));
    EXPECT_EQ(state.TilesetStatusText, "earlier");
    EXPECT_EQ(outcome.TilesetEditorCaption, " Tileset Editor    earlier");

    presenter.Script = {AlertButton::Cancel};
    outcome = Check(static_cast<int32_t>(room + 7), SpaceCheckKind::Mode7Tilemap, true);
    EXPECT_FALSE(outcome.MayWrite);
    EXPECT_EQ(presenter.Shown.at(0).Caption, " Mode 7 Tilemap Too Large");
    EXPECT_EQ(outcome.LevelEditorCaption, head + "       Mode 7 Tilemap Not Saved.   Compressed Size: " +
                                              Sized(room + 7) + "   Old Size: " + Sized(oldSize));
    EXPECT_EQ(state.TilesetStatusText, "earlier");
    EXPECT_EQ(outcome.TilesetEditorCaption, " Tileset Editor    earlier");
}

} // namespace
