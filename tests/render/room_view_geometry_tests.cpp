/*
 * Checks how a chosen tile size turns into canvas sizes, scroll ranges, window captions and the
 * zoom of the tile picker. The functions under test work on a RoomViewGeometry that keeps tile
 * sizes and scroll positions between calls. The menu tests therefore depend on call order: whether
 * a choice counts as a change is decided against what the previous call left there.
 */
#include <gtest/gtest.h>

#include "render/room_view_geometry.h"

namespace {

TEST(RoomViewSize, SizesTheCanvasesAndClampsTheScrollPositions) {
    const struct {
        const char* name;
        int tileSize, width, height;
        bool mode7View;
        // The ranges are in tiles: the room's tiles less those the view shows, but not below 0. At
        // 32 px the view shows 20 x 15, so a 48 x 32 room gives 28 and 17. The Mode 7 view takes
        // 64 x 64 tiles instead of the room: at 16 px, 64 - 40 = 24 and 64 - 30 = 34.
        int hMax, vMax, scrollX, scrollY;
    } cases[] = {
        // A 640 x 480 view shows 40 x 30 tiles at 16 px.
        {"a 5 x 10 room", 16, 5, 10, false, 40, 130, 20, 20},
        {"a room narrower and lower than the view", 16, 1, 1, false, 0, 0, 0, 0},
        {"at 32 px", 32, 3, 2, false, 28, 17, 20, 17},
        {"the Mode 7 view ignores the room", 16, 1, 1, true, 24, 34, 20, 20},
        {"the Mode 7 view at 8 px", 8, 5, 10, true, 0, 4, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RoomViewGeometry geometry;
        // Both positions start at 20 so that smaller ranges show the clamp: a maximum of 17 pulls
        // 20 down to 17, while 40 leaves it alone.
        geometry.LevelScrollX = 20;
        geometry.LevelScrollY = 20;
        const RoomViewSizing sizing =
            SetRoomViewSize(geometry, c.tileSize, c.width, c.height, LevelViewport{640, 480}, c.mode7View);
        EXPECT_EQ(geometry.TileSize, c.tileSize);
        EXPECT_EQ(geometry.RoomWidthTiles, c.width * 16);
        EXPECT_EQ(geometry.RoomHeightTiles, c.height * 16);
        EXPECT_EQ(sizing.RoomCanvasWidth, c.width * 16 * c.tileSize);
        EXPECT_EQ(sizing.RoomCanvasHeight, c.height * 16 * c.tileSize);
        EXPECT_EQ(sizing.Mode7CanvasSide, 64 * c.tileSize);
        EXPECT_EQ(sizing.HScrollMax, c.hMax);
        EXPECT_EQ(sizing.VScrollMax, c.vMax);
        EXPECT_EQ(geometry.LevelScrollX, c.scrollX);
        EXPECT_EQ(geometry.LevelScrollY, c.scrollY);
        EXPECT_EQ(sizing.HScrollValue, c.scrollX);
        EXPECT_EQ(sizing.VScrollValue, c.scrollY);
    }
    // With tile size 0 the viewport takes nothing off the range, which stays at the room's full 2
    // * 16 = 32 tiles.
    RoomViewGeometry unset;
    EXPECT_EQ(SetRoomViewSize(unset, 0, 2, 2, LevelViewport{640, 480}, false).HScrollMax, 32);
}

// Starts with a 3 x 2 room and tile size 0, meaning no size chosen yet. Calls to Set share
// geometry and windows, so each builds on the state the last one left.
class LevelTileSizeTest : public ::testing::Test {
  protected:
    void SetUp() override { SetRoomViewSize(geometry, 0, 3, 2, viewport, false); }

    std::optional<LevelTileSizeChange> Set(int menuIndex, bool scrollPlm = false, bool loading = false) {
        return SetLevelTileSize(geometry, menuIndex, scrollPlm, loading, windows, viewport, false);
    }

    RoomViewGeometry geometry;
    WindowServicesState windows;
    LevelViewport viewport{640, 480};
};

TEST_F(LevelTileSizeTest, MenuIndexesChooseTheSize) {
    // Index 4 is the menu's separator; it and indexes outside the menu give 0, which stands for no
    // size.
    const struct {
        int index;
        int size;
    } cases[] = {{0, 16}, {1, 24}, {2, 32}, {3, 48}, {5, 8}, {4, 0}, {6, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LevelTileSizeOfMenuIndex(c.index), c.size) << c.index;

    const std::optional<LevelTileSizeChange> change = Set(2);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->OldSize, 16); // 0 before the first choice counts as 16
    EXPECT_EQ(change->NewSize, 32);
    EXPECT_EQ(change->BitmapMenuCaption, "Room 32x32");
    EXPECT_EQ(change->Sizing.RoomCanvasWidth, 48 * 32);
    EXPECT_EQ(geometry.TileSize, 32);
    const std::optional<LevelTileSizeChange> down = Set(5);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->OldSize, 32); // cursor boxes scale by 8 / 32
    EXPECT_EQ(down->BitmapMenuCaption, "Room 8x8");
}

TEST_F(LevelTileSizeTest, IgnoresTheSeparatorAndTheCurrentSize) {
    // Before the first choice the size counts as 16, so choosing 16 outside start-up is no change.
    EXPECT_FALSE(Set(0));
    // The call reports no change, yet it has replaced the 0 by 16.
    EXPECT_EQ(geometry.TileSize, 16);
    windows.LevelEditorTitle = " Level Editor - Mode 7 Enabled";
    windows.RoomSizeText = "    Room Size = 1";
    for (int index : {4, 6, 0}) {
        SCOPED_TRACE(index);
        // Scroll-PLM mode is asked for too, to show that a refused choice leaves both the mode and
        // the title as they were.
        EXPECT_FALSE(Set(index, true));
        EXPECT_EQ(geometry.TileSize, 16);
        EXPECT_FALSE(geometry.ScrollPLMEditMode);
        EXPECT_EQ(windows.LevelEditorTitle, " Level Editor - Mode 7 Enabled");
    }
    // During start-up the same size lays everything out again.
    const std::optional<LevelTileSizeChange> again = Set(0, false, true);
    ASSERT_TRUE(again);
    // The caption joins the plain title with RoomSizeText, and the Mode 7 ending is gone. The
    // stored title leaves out the room size.
    EXPECT_EQ(again->LevelEditorCaption, " Level Editor    Room Size = 1");
    EXPECT_EQ(windows.LevelEditorTitle, " Level Editor");
}

TEST_F(LevelTileSizeTest, TheScrollPlmViewKeepsItsCaption) {
    windows.LevelEditorTitle = " Level Editor - Scroll PLM";
    const std::optional<LevelTileSizeChange> change = Set(5, true);
    ASSERT_TRUE(change);
    EXPECT_TRUE(geometry.ScrollPLMEditMode);
    EXPECT_EQ(change->LevelEditorCaption, std::nullopt);
    EXPECT_EQ(windows.LevelEditorTitle, " Level Editor - Scroll PLM");
    ASSERT_TRUE(Set(0));
    EXPECT_FALSE(geometry.ScrollPLMEditMode);
    // From the plain 8-pixel view the scroll-PLM view is a change too; the plain view again is not.
    ASSERT_TRUE(Set(5));
    EXPECT_FALSE(Set(5));
    ASSERT_TRUE(Set(5, true));
    EXPECT_TRUE(geometry.ScrollPLMEditMode);
}

// Index 0 gives 16 px and 1 gives 32, and the picker's side is 512 * size / 16. An absent height
// leaves the window as it is. The scroll bars reset only when a size already chosen changes, so
// neither 0 to 16 nor 16 to 16 does it.
TEST(TableTileSize, ZoomsThePicker) {
    const struct {
        const char* name;
        int start, index;
        bool shortTabled, mode7Page;
        int size, side, vMax;
        std::optional<int> height;
        bool reset;
    } cases[] = {
        {"first choice of 16", 0, 0, false, false, 16, 512, 16, 4200, false},
        {"16 to 32", 16, 1, false, false, 32, 1024, 24, 4455, true},
        {"32 on the Mode 7 page keeps the height", 16, 1, false, true, 32, 1024, 24, std::nullopt, true},
        {"32 to 16", 32, 0, false, false, 16, 512, 16, 4200, true},
        {"16 again keeps the scroll bars", 16, 0, false, false, 16, 512, 16, 4200, false},
        {"area 6 at 16", 16, 0, true, false, 16, 512, 8, 4200, false},
        {"area 6 at 32", 16, 1, true, false, 32, 1024, 16, 4455, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RoomViewGeometry geometry;
        geometry.TableTileSize = c.start;
        TileTablePictures pictures;
        // One colour fills the source, so finding it in the picker's last pixel shows that the
        // scaled picture reaches the far corner.
        pictures.MenuPicture2.Resize(512, 512, 0xFF123456);
        const std::optional<TableTileSizeChange> change =
            SetTileTableTileSize(geometry, c.index, c.shortTabled, c.mode7Page, pictures);
        // Unlike in the level's menu, picking the current size again still returns a result.
        ASSERT_TRUE(change);
        EXPECT_EQ(change->NewSize, c.size);
        EXPECT_EQ(change->PickerSide, c.side);
        EXPECT_EQ(change->PictureVScrollMax, c.vMax);
        EXPECT_EQ(change->WindowHeightTwips, c.height);
        EXPECT_EQ(change->ResetScrolls, c.reset);
        EXPECT_EQ(geometry.TableTileSize, c.size);
        EXPECT_EQ(pictures.PictureVScrollMax, c.vMax);
        EXPECT_EQ(pictures.MenuPicture1.Width(), c.side);
        EXPECT_EQ(pictures.MenuPicture1.Pixel(c.side - 1, c.side - 1), 0xFF123456u);
    }
    RoomViewGeometry geometry;
    geometry.TableTileSize = 32;
    TileTablePictures pictures;
    EXPECT_FALSE(SetTileTableTileSize(geometry, 2, false, false, pictures));
    EXPECT_EQ(geometry.TableTileSize, 32);
    // Before any tileset is drawn (the start) the size is taken and no picker is made.
    ASSERT_TRUE(SetTileTableTileSize(geometry, 0, false, false, pictures));
    EXPECT_EQ(geometry.TableTileSize, 16);
    // The scroll range is set even though the empty MenuPicture2 gives nothing to scale.
    EXPECT_EQ(pictures.PictureVScrollMax, 16);
    EXPECT_TRUE(pictures.MenuPicture1.Empty());
}

} // namespace
