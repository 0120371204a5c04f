/*
 * Checks whether a recompressed tileset block may be written over the old one, and the status text
 * and captions that report the result. The fixture writes a sample ROM to a temporary folder,
 * takes the room and old size of one block from it, and sends requests to CheckTilesetDataSpace.
 * The answer depends on the size, the room found through the entries list and, where an alert
 * comes up, the button scripted beforehand. Status text, caption age and alert settings live in
 * the fixture, so calls within one test build on each other.
 */
#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "core/alerts.h"
#include "core/hex_address.h"
#include "room/tileset_space_check.h"
#include "support/temp_folder.h"
#include "tileset_test_rom.h"

namespace {

// Plays the user: each alert is recorded in Shown and answered with the next button in Script.
// Once Script is empty the answer is CloseBox, which these tests expect to refuse the write, so an
// alert nobody planned for turns MayWrite false as well as leaving an entry in Shown.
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
        // Starts at a nonzero age so that a reset to 0 by the check, or its absence after a failed
        // compression, can be seen.
        windows.TilesetCaption.Age = 300;
        // Taken from the sample's own block list, so the expectations follow the sample data. A
        // mismatch in the assertion below ends the test before its body runs.
        for (const PlacedBlock& block : rom.Rom.Blocks()) {
            if (block.pc == rom.Tilesets[1].TileTablePc) {
                room = block.space;
                oldSize = block.compressedSize;
            }
        }
        ASSERT_EQ(room, rom.Tilesets[1].GraphicsPc - rom.Tilesets[1].TileTablePc);
    }

    // A negative pc and an empty list path select the defaults, tileset 1's tile table and the
    // folder's own list. Kind is set apart from the offset, so a test can pass SceGraphics and
    // still measure against the tile table's room.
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

    // The compressed size of the sample block at pc; 0 when no block starts there.
    int64_t OldSizeAt(int64_t pc) const {
        for (const PlacedBlock& block : rom.Rom.Blocks())
            if (block.pc == pc) return block.compressedSize;
        return 0;
    }

    std::string Sized(int64_t size) const { return std::to_string(size) + " / " + std::to_string(room); }

    // Members are initialised in this order: app needs rom, and alerts needs settings and
    // presenter, so those must stay declared first.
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

// The limit is inclusive: a block that fills its room exactly ends where the graphics begin. This
// kind of data leaves the level editor caption alone.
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
        // Cleared so that the old size expected after a refusal must have been stored by this very
        // check and not left over from the previous case.
        state.OldCompressedSize = 0;
        const SpaceCheckOutcome outcome = Check(size, SpaceCheckKind::SceGraphics);
        EXPECT_EQ(outcome.MayWrite, c.mayWrite);
        ASSERT_EQ(presenter.Shown.size(), 1u);
        EXPECT_EQ(presenter.Shown[0].Index, 4);
        EXPECT_EQ(presenter.Shown[0].Caption, " SCE Tilesheet Too Large");
        EXPECT_EQ(settings.AlertSubKind, 3);
        if (c.mayWrite) {
            // OK gives the ordinary text although the size exceeds the room, so the first number
            // shown can be larger than the second.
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

// A block that does not grow past its old compressed size; growth is checked below.
TEST_F(TilesetSpaceCheckTest, UnknownRoomIsWrittenWithoutAskingWhileTheBlockDoesNotGrow) {
    const int64_t commentAfter = rom.Tilesets[0].PalettePc;
    const int64_t lastLine = rom.Tilesets[2].PalettePc;
    const int64_t unlisted = rom.Tilesets[3].PalettePc;
    TempFolder folder;
    const std::filesystem::path list = folder / "tileset_entries.txt";
    // Binary mode keeps the \r\n pairs as written; text mode on Windows would add another \r. Line
    // order matters: the room is the distance to the address on the next line, so a comment or the
    // end of the list leaves it unknown, while 1D0000 followed by 0F0000 gives 0x0F0000 - 0x1D0000
    // = -0xE0000.
    std::ofstream(list, std::ios::binary) << HexPad(commentAfter, 6) << "\r\n'comment\r\n1D0000\r\n0F0000\r\n"
                                          << HexPad(lastLine, 6) << "\r\n";
    const struct {
        const char* name;
        int64_t pc;
    } cases[] = {
        {"a comment line after the block's line", commentAfter},
        {"the block's line is the last line", lastLine},
        {"a block that is not listed", unlisted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t size = OldSizeAt(c.pc);
        // OldSizeAt gives 0 when no block starts at the address, and a size of 0 would be refused
        // as a failed compression.
        ASSERT_GT(size, 0);
        const SpaceCheckOutcome outcome =
            Check(static_cast<int32_t>(size), SpaceCheckKind::Palette, false, c.pc, list);
        EXPECT_TRUE(outcome.MayWrite);
        EXPECT_TRUE(presenter.Shown.empty());
        EXPECT_EQ(state.TilesetStatusText, "   Palette Compressed Size: " + std::to_string(size) +
                                               " / ??? (Unknown Size Available - Invalid Tileset Entry)");
    }
    // A room of 0 or less (an out-of-order list) asks, and the text shows no room.
    presenter.Script = {AlertButton::OK};
    // Uses up the OK scripted above; without it the presenter would answer CloseBox and the write
    // would be refused.
    const SpaceCheckOutcome outcome = Check(500, SpaceCheckKind::Palette, false, 0x1D0000, list);
    EXPECT_TRUE(outcome.MayWrite);
    EXPECT_EQ(presenter.Shown.size(), 1u);
    EXPECT_EQ(state.TilesetStatusText,
              "   Palette Compressed Size: 500 / ??? (Unknown Size Available - Invalid Tileset Entry)");
}

// Without a known room the old block's end is the only limit known: a block that grows past it
// could run into the next block, so it asks alert 4 as a known room does.
TEST_F(TilesetSpaceCheckTest, UnknownRoomAsksWhenTheBlockGrowsPastItsOldSize) {
    ASSERT_GT(oldSize, 0);
    TempFolder folder;
    const std::filesystem::path list = folder / "tileset_entries.txt";
    std::ofstream(list, std::ios::binary) << HexPad(rom.Tilesets[1].TileTablePc, 6) << "\r\n";
    const std::string unknown = " / ???";
    const auto grown = static_cast<int32_t>(oldSize + 1);
    const struct {
        const char* name;
        int32_t size;
        std::optional<AlertButton> button; // nullopt: no alert is expected
        bool mayWrite;
    } cases[] = {
        {"the old size is written without asking", static_cast<int32_t>(oldSize), std::nullopt, true},
        {"one byte more, OK writes", grown, AlertButton::OK, true},
        {"one byte more, Cancel refuses", grown, AlertButton::Cancel, false},
        {"one byte more, No refuses", grown, AlertButton::No, false},
        {"one byte more, closing refuses", grown, AlertButton::CloseBox, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.Shown.clear();
        presenter.Script.clear();
        if (c.button) presenter.Script = {*c.button};
        state.OldCompressedSize = 0;
        const SpaceCheckOutcome outcome =
            Check(c.size, SpaceCheckKind::CreTileTable, false, rom.Tilesets[1].TileTablePc, list);
        EXPECT_EQ(outcome.MayWrite, c.mayWrite);
        if (!c.button) {
            EXPECT_TRUE(presenter.Shown.empty());
        } else {
            ASSERT_EQ(presenter.Shown.size(), 1u);
            EXPECT_EQ(presenter.Shown[0].Index, 4);
            EXPECT_EQ(settings.AlertSubKind, 0);
        }
        const std::string sized = std::to_string(c.size) + unknown;
        if (c.mayWrite) {
            EXPECT_EQ(state.TilesetStatusText, "   CRE Table Compressed Size: " + sized +
                                                   " (Unknown Size Available - Invalid Tileset Entry)");
        } else {
            EXPECT_EQ(state.OldCompressedSize, oldSize);
            EXPECT_EQ(state.TilesetStatusText, "   CRE Table Not Saved.   Compressed Size: " + sized +
                                                   "   Old Size: " + std::to_string(oldSize) + unknown);
            EXPECT_EQ(outcome.TilesetEditorCaption, " Tileset Editor    " + state.TilesetStatusText);
        }
    }
}

// A size of 0 stands for a failed compression. The check then leaves the display as it was: the
// text stays "kept", no tileset caption is handed back and the age stays at 300.
TEST_F(TilesetSpaceCheckTest, AFailedCompressionRefusesSilently) {
    state.TilesetStatusText = "kept";
    const SpaceCheckOutcome outcome = Check(0);
    EXPECT_FALSE(outcome.MayWrite);
    EXPECT_EQ(outcome.TilesetEditorCaption, std::nullopt);
    EXPECT_EQ(state.TilesetStatusText, "kept");
    EXPECT_EQ(windows.TilesetCaption.Age, 300);
}

// KeepText decides whether a report is appended or starts the text anew: CRE 10 and then SCE 20
// with KeepText set give both reports in call order. The last check leaves it off and replaces
// both.
TEST_F(TilesetSpaceCheckTest, KeepTextAppendsAndThePointerSaveKeepsTheCaption) {
    Check(10, SpaceCheckKind::CreTileTable);
    const SpaceCheckOutcome second = Check(20, SpaceCheckKind::SceTileTable, true);
    const std::string both =
        "   CRE Table Compressed Size: " + Sized(10) + "   SCE Table Compressed Size: " + Sized(20);
    EXPECT_EQ(state.TilesetStatusText, both);
    EXPECT_EQ(second.TilesetEditorCaption, " Tileset Editor    " + both);

    // During a pointer save the status text is still updated, but no tileset editor caption is
    // returned.
    savePointers = true;
    const SpaceCheckOutcome batch = Check(30, SpaceCheckKind::CreGraphics);
    EXPECT_TRUE(batch.MayWrite);
    EXPECT_EQ(state.TilesetStatusText, "   CRE Tiles Compressed Size: " + Sized(30));
    EXPECT_EQ(batch.TilesetEditorCaption, std::nullopt);
}

// Mode 7 reports go into the level editor caption, after its title and room size text. The tileset
// status text stays untouched even with KeepText set, and the tileset editor caption is rebuilt
// from that earlier text.
TEST_F(TilesetSpaceCheckTest, TheMode7SaveReportsInTheLevelEditor) {
    state.TilesetStatusText = "earlier";
    const std::string head = windows.LevelEditorTitle + windows.RoomSizeText;
    SpaceCheckOutcome outcome = Check(40, SpaceCheckKind::Mode7Tilemap, true);
    EXPECT_TRUE(outcome.MayWrite);
    EXPECT_EQ(outcome.LevelEditorCaption, head + "       Mode 7 Compressed Size: " + Sized(40));
    EXPECT_EQ(state.TilesetStatusText, "earlier");
    EXPECT_EQ(outcome.TilesetEditorCaption, " Tileset Editor    earlier");

    presenter.Script = {AlertButton::Cancel};
    // The caption starts again from head, so the report of the 40-byte check does not pile up.
    // That check fitted and showed no alert, which makes this one Shown.at(0).
    outcome = Check(static_cast<int32_t>(room + 7), SpaceCheckKind::Mode7Tilemap, true);
    EXPECT_FALSE(outcome.MayWrite);
    EXPECT_EQ(presenter.Shown.at(0).Caption, " Mode 7 Tilemap Too Large");
    EXPECT_EQ(outcome.LevelEditorCaption, head + "       Mode 7 Tilemap Not Saved.   Compressed Size: " +
                                              Sized(room + 7) + "   Old Size: " + Sized(oldSize));
    EXPECT_EQ(state.TilesetStatusText, "earlier");
    EXPECT_EQ(outcome.TilesetEditorCaption, " Tileset Editor    earlier");
}

} // namespace
