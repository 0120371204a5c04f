// The tile table: what a drag on its block sheet selects, and the window turning a selection
// into the level editor's brush through the tileset's block defaults.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/alerts.h"
#include "core/key_state.h"
#include "core/managed_windows.h"
#include "core/twips.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/TileTable.h"
#include "leveleditor/TileTableVal.h"
#include "leveleditor/tile_table_model.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/settings_apply.h"
#include "render/room_view_geometry.h"
#include "room/tile_clipboard.h"
#include "support/main_window_driver.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/sample_val.h"
#include "support/system_input.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "widgets/OpenSave.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

// --- what a drag selects

struct AxisCase {
    // The pressed block on the axis under test, 0 to 31, since the sheet is 32 blocks wide and 32
    // high.
    int Press;
    int Release; // a block, or a pixel when ReleaseIsPixel
    bool ReleaseIsPixel;
    // The lowest block selected, whichever way the drag went.
    int First;
    int Count;
    // The greater of the press and the release after the release is held inside the sheet, not cut
    // to sixteen blocks: 10 to 30 leaves 30 although the selection ends at 25, and 3 to pixel 5000
    // leaves 31.
    int PressAfter;
};

// Right or down keeps the first 16 from the press; left or up the 16 nearest it; a release off
// the sheet counts as its nearest edge.
const AxisCase kAxisCases[] = {
    {10, 10, false, 10, 1, 10},  {10, 30, false, 10, 16, 30}, {30, 5, false, 15, 16, 30},
    {10, 25, false, 10, 16, 25}, {20, 5, false, 5, 16, 20},   {3, -40, true, 0, 4, 3},
    {3, 5000, true, 3, 16, 31},  {28, 5000, true, 28, 4, 31}, {0, 31, false, 0, 16, 31},
};

// Runs one table of cases over both axes and both block sizes, so that columns and rows are held
// to the same rule. A drag from 30 to 5 spans 26 blocks and keeps the 16 that end at the press, 15
// to 30.
TEST(SelectionOfRelease, OrdersEachAxisAndKeepsAtMostSixteenBlocks) {
    for (int z : {16, 32}) {
        for (const AxisCase& c : kAxisCases) {
            SCOPED_TRACE(testing::Message() << "z " << z << " press " << c.Press << " release " << c.Release);
            // A block becomes the pixel at its middle, 30 at 16 pixels giving 488. A pixel case is
            // passed on as it stands: -40 and 5000 lie off the sheet at either size, whose last
            // pixel is 511 or 1023.
            const int release = c.ReleaseIsPixel ? c.Release : c.Release * z + z / 2;
            // The same case on the column axis (row fixed at 2) and on the row axis.
            const TileTableSelection across = SelectionOfRelease({c.Press, 2}, release, 2 * z, z);
            EXPECT_EQ(across.FirstColumn, c.First);
            EXPECT_EQ(across.Columns, c.Count);
            EXPECT_EQ(across.PressCellAfter, (SheetCell{c.PressAfter, 2}));
            EXPECT_EQ(across.FirstRow, 2);
            EXPECT_EQ(across.Rows, 1);

            // The other axis releases at 2 * z, the first pixel of block 2, which is the pressed
            // block, so that axis has to stay one block long.
            const TileTableSelection down = SelectionOfRelease({2, c.Press}, 2 * z, release, z);
            EXPECT_EQ(down.FirstRow, c.First);
            EXPECT_EQ(down.Rows, c.Count);
            EXPECT_EQ(down.PressCellAfter, (SheetCell{2, c.PressAfter}));
        }
    }
}

// Follows one frame through a series of calls, each starting from what the last one left, so the
// order of the steps matters. The frame is anchored at column 2, row 4.
TEST(SelectionFrame, FollowsThePointerAndStopsGrowingPastSixteenBlocks) {
    const int z = 16;
    SelectionFrame frame;
    // The pointer at (35, 73) lies inside block (2, 4), so the frame snaps to that block's corner,
    // (32, 64), at the size of one block.
    FollowPointer(frame, 2 * z + 3, 4 * z + 9, z);
    EXPECT_EQ(frame, (SelectionFrame{2 * z, 4 * z, z, z, 2 * z, 4 * z}));

    StretchFrame(frame, 17 * z + 1, 4 * z, z); // columns 2-17: 16 blocks
    EXPECT_EQ(frame.Left, 2 * z);
    EXPECT_EQ(frame.Width, 16 * z);
    StretchFrame(frame, 25 * z, 4 * z, z); // would be 24 blocks: the width stays
    EXPECT_EQ(frame.Width, 16 * z);
    // Each axis is limited by itself. Columns 0 to 2 are three blocks and are taken, while rows 4
    // to 20 are seventeen, so the top and height stay as they were.
    StretchFrame(frame, 0, 20 * z, z); // left of the anchor, and down 17 rows: only the columns move
    EXPECT_EQ(frame.Left, 0);
    EXPECT_EQ(frame.Width, 3 * z);
    EXPECT_EQ(frame.Top, 4 * z);
    EXPECT_EQ(frame.Height, z);
    StretchFrame(frame, -50, 9999, z); // held inside the sheet: row 31 is 28 rows away
    EXPECT_EQ(frame.Height, z);
    // Back within reach, the rows stretch again: 0 to 4 are five blocks, counted from the anchor
    // and not from the last frame.
    StretchFrame(frame, 0, 0, z);
    EXPECT_EQ(frame.Top, 0);
    EXPECT_EQ(frame.Height, 5 * z);
}

// The value moves against the pointer: a pointer past the pressed block lowers it and one before
// it raises it, as when the sheet is pulled along by hand.
TEST(DragScrollStep, MovesOneStepTowardsThePressedBlockWithinTheLimits) {
    struct Case {
        int Pointer, Press, Value, Expected;
    };
    // The pointer is two blocks from the press in the first four cases, yet the value changes by
    // one at most. The second and fourth start at the limits 0 and 16 and stay there, and the last
    // has the pointer on the pressed block.
    const Case cases[] = {{5, 3, 4, 3}, {5, 3, 0, 0}, {1, 3, 4, 5}, {1, 3, 16, 16}, {3, 3, 7, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(DragScrollStep(c.Pointer, c.Press, c.Value, 0, 16), c.Expected)
            << c.Pointer << " " << c.Press << " " << c.Value;
}

// At 16 pixels the 32 columns take 512 pixels, the full width of the window's view, so the column
// value has no effect. At 32 pixels column 5 and row 3 give -5 * 32 and -3 * 32. A size of 0 gives
// no offset.
TEST(SheetOffsetOf, MovesSidewaysOnlyAtThirtyTwoPixels) {
    EXPECT_EQ(SheetOffsetOf(5, 3, 16), (SheetOffset{0, -48}));
    EXPECT_EQ(SheetOffsetOf(5, 3, 32), (SheetOffset{-160, -96}));
    EXPECT_EQ(SheetOffsetOf(0, 0, 0), (SheetOffset{0, 0}));
}

// The clip starts full of marker values with its whole mask in use, so the test can tell a cell
// that was written from one left alone and sees the mask being switched off.
TEST(BuildTileTableClip, FillsTheRectangleAndSwitchesEveryOtherCellOff) {
    // The table has room for 4096 bytes: 1024 blocks with a type and a BTS byte each, once for the
    // left button and once for the right.
    TileTableDefaultsBytes table{};
    const std::vector<uint8_t> sample = sample_val::Bytes();
    std::copy(sample.begin(), sample.end(), table.begin());
    ClipboardSlot clip;
    clip.ClipTiles.fill(LevelTile{0xABCD});
    clip.ClipBTS.fill(0x77);
    clip.ClipMask.fill(kClipCellInUse);

    TileTableSelection selection;
    // Columns 27 to 29 of rows 20 and 21, so the first cell of the clip is block 20 * 32 + 27 =
    // 667.
    selection.FirstColumn = 27;
    selection.FirstRow = 20;
    selection.Columns = 3;
    selection.Rows = 2;
    BuildTileTableClip(clip, selection, kDefaultsLeftButton, table);

    EXPECT_EQ(clip.ClipPreviewWidth, 3 * 14);
    EXPECT_EQ(clip.ClipPreviewHeight, 2 * 14);
    for (int r = 0; r < kClipSide; ++r)
        for (int c = 0; c < kClipSide; ++c) {
            SCOPED_TRACE(testing::Message() << c << "," << r);
            const auto i = static_cast<size_t>(ClipCellIndex(c, r));
            if (c < 3 && r < 2) {
                const int block = (20 + r) * 32 + 27 + c;
                EXPECT_EQ(clip.ClipTiles[i], TileTableBrushWord(block, sample_val::LeftType(block)));
                EXPECT_EQ(clip.ClipBTS[i], sample_val::LeftBts(block));
                EXPECT_EQ(clip.ClipMask[i], kClipCellInUse);
            } else {
                // Cells outside the rectangle keep their old word and BTS. The mask alone tells
                // that they are not part of the clip, so code that reads a clip has to look at it.
                EXPECT_EQ(clip.ClipTiles[i].Word, 0xABCD);
                EXPECT_EQ(clip.ClipBTS[i], 0x77);
                EXPECT_EQ(clip.ClipMask[i], kClipCellOff);
            }
        }
    // Block 700 (row 21, column 28) has the type byte $18 in the sample: type 8.
    EXPECT_EQ(clip.ClipTiles[ClipCellIndex(1, 1)].Word, 0x82BC);
}

// --- the window

// Each block of the test sheet is filled with a colour of its own.
uint32_t BlockColour(int block) {
    // The remainder keeps the colour within 24 bits, so the alpha byte stays $FF. Block 0 is
    // $FF102030 and block 1 is $FF112233, and no two of the 1024 blocks share a colour, so one
    // pixel is enough to tell which block was drawn.
    return 0xFF000000u | static_cast<uint32_t>(block * 0x010203 + 0x102030) % 0xFFFFFF;
}

Bitmap32 TestSheet(int z) {
    Bitmap32 sheet(32 * z, 32 * z);
    // Whole-number division finds the block under a pixel: at 16 pixels (20, 40) lies in column 1
    // of row 2, which is block 65.
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x)
            sheet.SetPixel(x, y, BlockColour(y / z * 32 + x / z));
    return sheet;
}

// One call of the picker hook as the fixture recorded it.
struct PickerCall {
    int Type;
    std::string Bts;
    // The state's flag as it stood while the hook ran. It is back to false after the release, so
    // it has to be caught inside the call.
    bool SettingTypePicker;
};

// A started program on a program folder of its own, with tileset $00 chosen, the sample defaults
// file "00.val" in the Menus folder and a test picture on the sheet.
class TileTableWindow : public WindowTest {
  protected:
    void SetUp() override {
        program_ = std::make_unique<Program>();
        main_ = &StartProgram(*program_);
        // With the timer stopped, no housekeeping tick can change the state in the middle of a
        // test.
        main_->HousekeepingTick().Stop();
        State().Tables.Paths.MenusFolder = app_.FilePath("Menus").string() + "/";
        {
            // Signals stay blocked while the list is filled and set, so its handlers don't run for
            // a tileset that was never loaded. That is why the document is told of the shown
            // tileset separately below.
            const QSignalBlocker quiet(Drive(*main_).Find<QComboBox>("StateGraphicSetCombo1"));
            Drive(*main_).Find<QComboBox>("StateGraphicSetCombo1")->addItems({"$00", "$01"});
            Drive(*main_).Find<QComboBox>("StateGraphicSetCombo1")->setCurrentIndex(0);
        }
        // The tileset shown is the document's: the list shows it.
        State().Document.SetShownTileset(0);
        sample_val::Write(ValFile(), sample_val::Bytes());
        // Comes before the tests' first drag, because the drag's points and the sheet picture both
        // depend on the block size.
        SetTableTileSize(16);

        // The recorder takes the place of the main window's picker. A test that wants the real
        // panel has to clear the hooks first.
        Table().Hooks.SetBlockTypePicker = [this](int type, const std::string& bts) {
            picker_.push_back({type, bts, State().SettingTypePicker});
        };
        Table().Hooks.ShowClipPreview = [this](const ClipPreviewPictures& preview) { preview_ = preview; };
    }
    // The program goes first, while the folder it works in and the records its hooks write to
    // still exist.
    void TearDown() override { program_.reset(); }

    AppState& State() { return program_->State; }
    WindowRegistry& Windows() { return program_->Windows; }
    Vorna& Main() { return *main_; }
    TileTable& Table() { return Windows().TileTableWindow(); }
    QWidget& Sheet() { return *Table().MenuPicture1; }
    fs::path ValFile() const { return app_.FilePath("Menus/00.val"); }
    int Z() const { return z_; }

    // Sets the helper's own size together with the state's, so that BlockPoint and the window
    // agree on where a block lies. ShowSheet comes last because it shows what the lines before it
    // stored.
    void SetTableTileSize(int z) {
        z_ = z;
        State().Geometry.TableTileSize = z;
        State().TilePictures.MenuPicture1 = TestSheet(z);
        // The greatest value is the 32 rows less those the 256-pixel view can show: 16 rows at 16
        // pixels leave 16, and 8 rows at 32 pixels leave 24.
        State().TilePictures.PictureVScrollMax = z == 32 ? 24 : 16;
        Table().ShowSheet();
    }

    // The middle of a block in the sheet's own pixels, whatever the scroll position: block (28,
    // 21) at 16 pixels is (456, 344). From the middle, a small rounding can't reach the next
    // block.
    QPoint BlockPoint(int column, int row) const { return {column * z_ + z_ / 2, row * z_ + z_ / 2}; }

    // The event is handled before sendEvent returns, so a test can check the result on the next
    // line. As Qt has it, the held buttons include the button on a press and no longer include it
    // on a release, and a move names no button of its own.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), Sheet().mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&Sheet(), &event);
    }
    // A move with no button, a press, a move with the button held and a release, as the mouse
    // makes them.
    void Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
        Send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        Send(QEvent::MouseButtonPress, from, button, button);
        Send(QEvent::MouseMove, to, Qt::NoButton, button);
        Send(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }
    void DragBlocks(SheetCell from, SheetCell to, Qt::MouseButton button = Qt::LeftButton) {
        Drag(BlockPoint(from.Column, from.Row), BlockPoint(to.Column, to.Row), button);
    }

    const ClipboardSlot& Clip() { return State().Clipboard.Active; }

    // The clip holds exactly the blocks from (first column, first row), columns x rows, with the
    // pair of `button` from the sample file.
    void ExpectClip(int firstColumn, int firstRow, int columns, int rows, int button) {
        // The clip's preview size counts 14 pixels a cell, whatever the block size of the sheet.
        EXPECT_EQ(Clip().ClipPreviewWidth, 14 * columns);
        EXPECT_EQ(Clip().ClipPreviewHeight, 14 * rows);
        for (int r = 0; r < kClipSide; ++r)
            for (int c = 0; c < kClipSide; ++c) {
                const auto i = static_cast<size_t>(ClipCellIndex(c, r));
                const bool inside = c < columns && r < rows;
                EXPECT_EQ(Clip().ClipMask[i], inside ? kClipCellInUse : kClipCellOff) << c << "," << r;
                // Only the mask is checked outside the rectangle, since those cells keep whatever
                // an earlier clip left in them.
                if (!inside) continue;
                const int block = (firstRow + r) * 32 + firstColumn + c;
                const bool right = button == kDefaultsRightButton;
                // The two buttons have separate type and BTS pairs for the same block, so the
                // wrong pair shows up as a wrong type or BTS and not as a wrong block.
                const uint8_t type = right ? sample_val::RightType(block) : sample_val::LeftType(block);
                const uint8_t bts = right ? sample_val::RightBts(block) : sample_val::LeftBts(block);
                EXPECT_EQ(Clip().ClipTiles[i], TileTableBrushWord(block, type)) << "block " << block;
                EXPECT_EQ(Clip().ClipBTS[i], bts) << "block " << block;
            }
    }

    TempAppFolder app_;
    std::vector<PickerCall> picker_;
    // Empty until the window first asks for a preview, which lets a test tell a missing call from
    // a wrong picture.
    std::optional<ClipPreviewPictures> preview_;

  private:
    std::unique_ptr<Program> program_;
    Vorna* main_ = nullptr;
    int z_ = 16;
};

TEST_F(TileTableWindow, IsAHiddenToolWindowWithTheSheetAndItsBars) {
    EXPECT_EQ(Table().windowTitle(), " Tile Table");
    EXPECT_EQ(Sheet().objectName(), "MenuPicture1");
    // 32 blocks of 16 pixels each way. The view below is as wide but half as high, so 16 of the 32
    // rows are in sight.
    EXPECT_EQ(Sheet().size(), QSize(512, 512));
    EXPECT_EQ(Table().SheetView->size(), QSize(512, 256));
    // 16 is what 32-pixel blocks need, where 16 of the 32 columns fit the 512-pixel view. The bar
    // has this range at 16 pixels too, although the sheet then stays put sideways.
    EXPECT_EQ(Table().PictureHScroll->maximum(), 16);
    EXPECT_EQ(Table().PictureHScroll->pageStep(), 4);
    EXPECT_EQ(Table().PictureVScroll->maximum(), 16);
    EXPECT_EQ(Table().PictureVScroll->pageStep(), 8);
    EXPECT_EQ(Table().MapClicker->text(), "__");
    EXPECT_TRUE(Table().windowFlags() & Qt::Tool);
}

TEST_F(TileTableWindow, DragsSelectUpToSixteenBlocksFromThePressedOne) {
    struct Case {
        SheetCell From, To;
        int FirstColumn, FirstRow, Columns, Rows;
    };
    // The fourth case limits one axis only: rows 30 up to 2 are cut to 15 to 30, while columns 4
    // to 6 are kept as they are. The last one is cut on both axes to the sheet's bottom right
    // quarter.
    const Case cases[] = {
        {{10, 0}, {30, 0}, 10, 0, 16, 1}, // 10-25
        {{30, 0}, {5, 0}, 15, 0, 16, 1},  // 15-30
        {{4, 10}, {4, 30}, 4, 10, 1, 16}, {{4, 30}, {6, 2}, 4, 15, 3, 16},
        {{7, 7}, {7, 7}, 7, 7, 1, 1},     {{31, 31}, {0, 0}, 16, 16, 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.From.Column << "," << c.From.Row << " to " << c.To.Column << "," << c.To.Row);
        DragBlocks(c.From, c.To);
        ExpectClip(c.FirstColumn, c.FirstRow, c.Columns, c.Rows, kDefaultsLeftButton);
        // The press cell moves to the far end of the whole drag, before the limit of sixteen: 10
        // to 30 leaves column 30, though the clip ends at column 25.
        EXPECT_EQ(Table().PressCellX, std::max(c.From.Column, c.To.Column));
        EXPECT_EQ(Table().PressCellY, std::max(c.From.Row, c.To.Row));
    }
}

TEST_F(TileTableWindow, AReleaseOffTheSheetCountsAsItsNearestEdge) {
    // The release is held at column 0, so the clip takes columns 0 to 3.
    Drag(BlockPoint(3, 2), QPoint(-40, BlockPoint(3, 2).y()));
    ExpectClip(0, 2, 4, 1, kDefaultsLeftButton);
    // Pixel 700 is past the 512-pixel sheet and counts as column 31, which makes 31 - 20 + 1 = 12
    // columns.
    Drag(BlockPoint(20, 2), QPoint(700, BlockPoint(20, 2).y()));
    ExpectClip(20, 2, 12, 1, kDefaultsLeftButton);
}

TEST_F(TileTableWindow, EachButtonFillsTheClipWithItsOwnDefaults) {
    for (int z : {16, 32}) {
        SetTableTileSize(z);
        // The right button goes first and the left one repeats the same rectangle, so the second
        // check passes only if the clip was filled anew with the other pairs.
        DragBlocks({26, 20}, {29, 22}, Qt::RightButton);
        ExpectClip(26, 20, 4, 3, kDefaultsRightButton);
        DragBlocks({26, 20}, {29, 22}, Qt::LeftButton);
        ExpectClip(26, 20, 4, 3, kDefaultsLeftButton);
        // Block 700 is column 28 of row 21: type byte $18 gives $82BC.
        EXPECT_EQ(Clip().ClipTiles[ClipCellIndex(2, 1)].Word, 0x82BC);
    }
}

TEST_F(TileTableWindow, AReleaseSetsThePickerToCellZeroWithoutTouchingTheRoom) {
    LevelData& level = State().Document.RoomInPlace().Room.Level;
    level.Layer1.assign(256, LevelTile{0x8123});
    level.BTS.assign(256, 0x11);
    // A copy by value is needed here: level refers to the live room and would show a change on
    // both sides of the comparison.
    const LevelData before = level;

    DragBlocks({5, 3}, {7, 4});
    const int block = 3 * 32 + 5;
    ASSERT_EQ(picker_.size(), 1u);
    // The picker gets the low four bits of the type byte, and the BTS as two upper-case hex digits
    // padded with a zero.
    EXPECT_EQ(picker_[0].Type, sample_val::LeftType(block) & 15);
    EXPECT_EQ(picker_[0].Bts,
              QString("%1").arg(sample_val::LeftBts(block), 2, 16, QChar('0')).toUpper().toStdString());
    // The flag is up only around the hook call. It marks the picker as being set by the program,
    // and the room's tiles and BTS are unchanged afterwards.
    EXPECT_TRUE(picker_[0].SettingTypePicker);
    EXPECT_FALSE(State().SettingTypePicker);
    EXPECT_EQ(level.Layer1, before.Layer1);
    EXPECT_EQ(level.BTS, before.BTS);
}

// Without hooks the release reaches the main window's own block brush panel.
TEST_F(TileTableWindow, TheBrushPanelsPickerShowsCellZeroAndItsBrushEnds) {
    // Drops the recorders of SetUp, so the release takes its default way to the panel.
    Table().Hooks = {};
    BlockBrushPanel* brush = Drive(Main()).Find<BlockBrushPanel>("BlockBrushPanel");
    ASSERT_NE(brush, nullptr);
    LevelData& level = State().Document.RoomInPlace().Room.Level;
    level.Layer1.assign(256, LevelTile{0x8123});
    level.BTS.assign(256, 0x11);
    State().Document.RoomInPlace().HasRoom = true;
    // Taken after the room is filled and before the drag, so it shows whether setting the real
    // picker wrote into the room.
    const LevelData before = level;
    SetTag(*brush->PatternPreview, "1"); // a one-cell picker brush is shown

    DragBlocks({11, 4}, {12, 4}, Qt::RightButton);
    const int block = 4 * 32 + 11;
    EXPECT_EQ(brush->VScroll1->value(), sample_val::RightType(block));
    EXPECT_EQ(brush->BTS_List1->text(),
              QString("%1").arg(sample_val::RightBts(block), 2, 16, QChar('0')).toUpper());
    // The release has taken the tag from "1" back to "0", so the picker's one-cell brush no longer
    // stands in for the new clip.
    EXPECT_EQ(Tag(*brush->PatternPreview), "0");
    EXPECT_FALSE(State().SettingTypePicker);
    EXPECT_EQ(level.Layer1, before.Layer1);
    EXPECT_EQ(level.BTS, before.BTS);
}

// Both hooks write to one list, so the list shows their order as well as that each ran once.
TEST_F(TileTableWindow, APickerBrushEndsBeforeThePickerIsSet) {
    std::vector<std::string> calls;
    Table().Hooks.EndPickerBrush = [&] { calls.push_back("end brush"); };
    Table().Hooks.SetBlockTypePicker = [&](int, const std::string&) { calls.push_back("picker"); };
    DragBlocks({1, 1}, {1, 1});
    EXPECT_EQ(calls, (std::vector<std::string>{"end brush", "picker"}));
}

// The press unchecks both flip boxes, which mirrors the clip held until then back; the new clip
// is not mirrored.
TEST_F(TileTableWindow, APressClearsTheFlipsBeforeTheNewClipIsBuilt) {
    TileClipboard& clipboard = State().Clipboard;
    // Two cells in one row: the X flip swaps the words 1 and 2, and the Y flip has nothing to swap
    // in a single row. Cell 0 therefore holds 2 before the press.
    SetClipRectangle(clipboard.Active, 2, 1);
    clipboard.Active.ClipTiles[0] = LevelTile{1};
    clipboard.Active.ClipTiles[1] = LevelTile{2};
    SetClipFlipBox(clipboard, FlipAxis::X, true);
    SetClipFlipBox(clipboard, FlipAxis::Y, true);
    ASSERT_EQ(clipboard.Active.ClipTiles[0].Word, 2);

    // The press is sent by itself so that the state between press and release can be checked. The
    // clip's old content is still there, and only the release replaces it.
    Send(QEvent::MouseButtonPress, BlockPoint(0, 0), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(clipboard.HFlip);
    EXPECT_FALSE(clipboard.VFlip);
    EXPECT_EQ(clipboard.Active.ClipTiles[0].Word, 1); // mirrored back
    Send(QEvent::MouseButtonRelease, BlockPoint(1, 0), Qt::LeftButton, Qt::NoButton);
    ExpectClip(0, 0, 2, 1, kDefaultsLeftButton);
    EXPECT_FALSE(clipboard.HFlip);
}

// One drag makes one call of the hook, even with neither box checked.
TEST_F(TileTableWindow, TheFlipBoxesOfTheMainWindowAreUncheckedThroughItsHook) {
    int unchecked = 0;
    Table().Hooks.UncheckFlipBoxes = [&] { ++unchecked; };
    DragBlocks({0, 0}, {0, 0});
    EXPECT_EQ(unchecked, 1);
}

TEST_F(TileTableWindow, TheLevelEditorsCursorTakesTheClipsSizeInRoomTiles) {
    LevelEditor& editor = Windows().LevelEditorWindow();
    for (int tileSize : {0, 16, 32}) {
        SCOPED_TRACE(tileSize);
        State().Geometry.TileSize = tileSize;
        // A room tile size of 0 counts as 16 pixels, so the cursor has a size even then.
        const int pixels = tileSize == 0 ? 16 : tileSize;
        DragBlocks({2, 2}, {4, 3});
        // The cursor is measured in room tiles, not in the sheet's blocks, which stay at 16 pixels
        // throughout: 3 x 2 blocks become 96 x 64 at 32 pixels a tile.
        EXPECT_EQ(editor.Target[1]->size(), QSize(3 * pixels, 2 * pixels));
        // A second, smaller clip shows that the cursor shrinks again and doesn't keep the largest
        // size.
        DragBlocks({9, 9}, {9, 9});
        EXPECT_EQ(editor.Target[1]->size(), QSize(pixels, pixels));
    }
}

TEST_F(TileTableWindow, ThePreviewShowsTheClipsBlocksAtFourteenPixels) {
    DragBlocks({12, 5}, {13, 7});
    ASSERT_TRUE(preview_.has_value());
    const Bitmap32& picture = preview_->PreviewClip;
    EXPECT_EQ(picture.Width(), 2 * 14);
    EXPECT_EQ(picture.Height(), 3 * 14);
    // Pixel 7 is the middle of a 14-pixel cell. As each block has a single colour, shrinking it
    // from 16 to 14 pixels leaves that colour exact there.
    EXPECT_EQ(picture.Pixel(7, 7), BlockColour(5 * 32 + 12));
    // Pixel (21, 35) is the middle of cell (1, 2), the last of the clip, which is column 13 of row
    // 7.
    EXPECT_EQ(picture.Pixel(14 + 7, 2 * 14 + 7), BlockColour(7 * 32 + 13));
    EXPECT_EQ(preview_->PreviewClipBuffer.Pixels(), picture.Pixels());
}

TEST_F(TileTableWindow, TheFrameFollowsThePointerAndStretchesDuringADrag) {
    Send(QEvent::MouseMove, BlockPoint(6, 3), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Table().Target[0]->geometry(), QRect(6 * 16, 3 * 16, 16, 16));
    Send(QEvent::MouseButtonPress, BlockPoint(6, 3), Qt::LeftButton, Qt::LeftButton);
    // Columns 6 to 9 and rows 1 to 3, both ends counted, make a frame of 4 x 3 blocks that starts
    // above the press.
    Send(QEvent::MouseMove, BlockPoint(9, 1), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Table().Target[0]->geometry(), QRect(6 * 16, 1 * 16, 4 * 16, 3 * 16));
    Send(QEvent::MouseMove, BlockPoint(25, 1), Qt::NoButton, Qt::LeftButton); // 20 columns: stays
    EXPECT_EQ(Table().Target[0]->geometry(), QRect(6 * 16, 1 * 16, 4 * 16, 3 * 16));
    Send(QEvent::MouseButtonRelease, BlockPoint(25, 1), Qt::LeftButton, Qt::NoButton);
    // The frame stays where the drag left it.
    EXPECT_EQ(Table().Target[0]->geometry(), QRect(6 * 16, 1 * 16, 4 * 16, 3 * 16));
    // Frame and clip part here: the frame still shows four columns, since it refused to grow to
    // twenty, while the release cuts the twenty to the sixteen from column 6.
    ExpectClip(6, 1, 16, 3, kDefaultsLeftButton);
}

// The middle button, or the left one with Space held, drags the sheet and leaves the clip.
TEST_F(TileTableWindow, DragScrollingMovesTheSheetAndKeepsTheClip) {
    // 32-pixel blocks are needed because the sheet doesn't move sideways at 16.
    SetTableTileSize(32);
    DragBlocks({1, 1}, {2, 2});
    const ClipboardSlot before = Clip();
    // The drag above, which makes the clip to be kept, has called the picker too. Without this the
    // check for no calls below would fail.
    picker_.clear();

    for (bool space : {false, true}) {
        SCOPED_TRACE(space ? "Space and left" : "middle");
        const Qt::MouseButton button = space ? Qt::LeftButton : Qt::MiddleButton;
        // The window learns of Space from the shared key state and not from the mouse event, so it
        // is set there and released again at the end of the round.
        if (space) State().Keys.KeyPressed(vk::Space);
        // Both bars start away from their ends, so that a step either way has room to show.
        Table().PictureHScroll->setValue(5);
        Table().PictureVScroll->setValue(5);
        Send(QEvent::MouseButtonPress, BlockPoint(10, 10), button, button);
        Send(QEvent::MouseMove, BlockPoint(12, 8), Qt::NoButton, button); // right of and above the press
        // The pointer is two blocks off on each axis, but one move makes one step: right of the
        // press takes the column bar from 5 to 4, and above it takes the row bar from 5 to 6.
        EXPECT_EQ(Table().PictureHScroll->value(), 4);
        EXPECT_EQ(Table().PictureVScroll->value(), 6);
        EXPECT_EQ(Sheet().pos(), QPoint(-4 * 32, -6 * 32));
        Send(QEvent::MouseButtonRelease, BlockPoint(12, 8), button, Qt::NoButton);
        EXPECT_EQ(Clip(), before);
        EXPECT_TRUE(picker_.empty());
        State().Keys.KeyReleased(vk::Space);
    }
}

TEST_F(TileTableWindow, AtSixteenPixelsTheSheetNeverMovesSideways) {
    // The bar takes the value all the same; it is the sheet's position that leaves it out.
    Table().PictureHScroll->setValue(3);
    Table().PictureVScroll->setValue(2);
    EXPECT_EQ(Sheet().pos(), QPoint(0, -2 * 16));
    // The small button sends both bars to their greatest value. At 16 pixels that brings rows 16
    // to 31 into view, 256 pixels up.
    QTest::mouseClick(Table().MapClicker, Qt::LeftButton);
    EXPECT_EQ(Table().PictureHScroll->value(), 16);
    EXPECT_EQ(Table().PictureVScroll->value(), 16);
    EXPECT_EQ(Sheet().pos(), QPoint(0, -16 * 16));
}

TEST_F(TileTableWindow, ATableSizeChangeResizesTheSheetAndTheFrame) {
    // A scrolled sheet to begin with, so that the return to 0 below is a real change.
    Table().PictureVScroll->setValue(4);
    State().TilePictures.MenuPicture2 = TestSheet(16);
    const std::optional<TableTileSizeChange> change =
        SetTileTableTileSize(State().Geometry, 1, false, false, State().TilePictures);
    // The change is an optional and is read on the next line, so the test has to stop here if
    // there is none.
    ASSERT_TRUE(change.has_value());
    Table().ApplyTableTileSize(*change);
    EXPECT_EQ(Sheet().size(), QSize(1024, 1024));
    // At 32 pixels the 256-pixel view shows 8 rows, which leaves 24 to scroll.
    EXPECT_EQ(Table().PictureVScroll->maximum(), 24);
    EXPECT_EQ(Table().PictureVScroll->value(), 0);
    EXPECT_EQ(Table().Target[0]->size(), QSize(32, 32));
}

TEST_F(TileTableWindow, WithoutADefaultsFileEveryCellIsAirAndTheFileIsCreated) {
    fs::remove(ValFile());
    DragBlocks({3, 3}, {4, 3}, Qt::RightButton);
    // With type 0 the top four bits are clear, so the word is the block number alone, 99.
    EXPECT_EQ(Clip().ClipTiles[0].Word, 3 * 32 + 3);
    EXPECT_EQ(Clip().ClipBTS[1], 0);
    // The pick itself leaves a full file of zeros behind: 1024 blocks, two bytes each, for two
    // buttons. A file that isn't there is no problem worth a log line, as the next check shows.
    EXPECT_EQ(sample_val::Read(ValFile()), std::vector<uint8_t>(4096, 0));
    EXPECT_TRUE(State().Log.Lines().empty());
}

TEST_F(TileTableWindow, AShortDefaultsFileGivesTheRightButtonTheLeftButtonsPairs) {
    std::vector<uint8_t> leftHalf = sample_val::Bytes();
    // The left button's pairs fill the first 2048 bytes, so this cuts off exactly the right
    // button's half.
    leftHalf.resize(2048);
    sample_val::Write(ValFile(), leftHalf);
    DragBlocks({8, 2}, {9, 2}, Qt::RightButton);
    const int block = 2 * 32 + 8;
    EXPECT_EQ(Clip().ClipTiles[0], TileTableBrushWord(block, sample_val::LeftType(block)));
    EXPECT_EQ(Clip().ClipBTS[1], sample_val::LeftBts(block + 1));
    // The pick also brings the file on disk to its full length.
    EXPECT_EQ(sample_val::Read(ValFile()).size(), 4096u);
}

// An unreadable file reads as zeros; its problem goes to the task log once, and again only after
// the file was read well in between.
TEST_F(TileTableWindow, AnUnreadableDefaultsFileIsReportedOnce) {
    fs::remove(ValFile());
    // A folder under the file's name exists but can't be read as a file, which sets this case
    // apart from a missing file.
    fs::create_directory(ValFile());
    for (int i = 0; i < 3; ++i)
        DragBlocks({3, 1}, {5, 2});
    ASSERT_EQ(State().Log.Lines().size(), 1u);
    EXPECT_NE(State().Log.Lines()[0].find("00.val"), std::string::npos);
    EXPECT_EQ(Clip().ClipTiles[0].Word, 32 + 3);
    EXPECT_EQ(Clip().ClipBTS[0], 0);

    fs::remove(ValFile());
    // With the folder gone, this pick creates the file and reads it well, which makes the next
    // failure count as a new one.
    DragBlocks({3, 1}, {5, 2});
    State().Log.AddTaskLogLine("another job");
    fs::remove(ValFile());
    fs::create_directory(ValFile());
    DragBlocks({3, 1}, {5, 2});
    // The first report, the line of the other job and the second report.
    EXPECT_EQ(State().Log.Lines().size(), 3u);
}

TEST_F(TileTableWindow, ADoubleClickShowsTheDefaultsOfTheBlockUnderThePress) {
    std::optional<int> shownBlock;
    QString leftName;
    // Has to be queued before the double click: the modal dialog holds up that call with its own
    // event loop, and the queued function runs inside it, reads the dialog and closes it. If no
    // dialog is active it returns, and shownBlock stays empty.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TileTableVal*>(QApplication::activeModalWidget());
        if (!dialog) return;
        shownBlock = dialog->Block();
        leftName = dialog->PatternText[0]->text();
        // Closes through the cancel button, so the defaults file must be the same afterwards.
        dialog->SaveCancel[1]->click();
    });
    const QPoint at = BlockPoint(28, 21); // block 700
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(shownBlock, 700);
    // The left type byte of block 700 is $18, whose low four bits give type 8.
    EXPECT_EQ(leftName, "Solid");
    EXPECT_EQ(sample_val::Read(ValFile()), sample_val::Bytes());
}

TEST_F(TileTableWindow, ASavedDefaultCountsFromTheNextSelection) {
    // The dialog takes its block from the press cell, so setting the two fields stands in for a
    // click on column 4 of row 0, block 4.
    Table().PressCellX = 4;
    Table().PressCellY = 0;
    std::unique_ptr<TileTableVal> dialog = Table().NewDefaultsDialog();
    ASSERT_NE(dialog, nullptr);
    // Index 0 is the left button's side of the dialog. Type 10 is $A, which gives the word $A004
    // for block 4 once a left drag has read the saved file.
    dialog->VScroll1[0]->setValue(10);
    dialog->BTS_List1[0]->setText("3C");
    dialog->SaveCancel[0]->click();
    DragBlocks({4, 0}, {4, 0});
    EXPECT_EQ(Clip().ClipTiles[0].Word, 0xA004);
    EXPECT_EQ(Clip().ClipBTS[0], 0x3C);
}

// The sheet passes on the four paging keys, turned from Qt's codes into the shared ones and in the
// order typed. The A pressed between them must not appear.
TEST_F(TileTableWindow, TheEditorKeysOfTheSheetGoToTheSharedKeys) {
    std::vector<int> keys;
    Table().Hooks.EditorKey = [&](int key) { keys.push_back(key); };
    for (Qt::Key key : {Qt::Key_PageUp, Qt::Key_A, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home})
        QTest::keyClick(&Sheet(), key);
    EXPECT_EQ(keys, (std::vector<int>{vk::PageUp, vk::PageDown, vk::End, vk::Home}));
}

TEST_F(TileTableWindow, ClosingHidesTheWindowAndKeepsItsFrameAndClip) {
    Main().OpenWindows(1, false);
    ASSERT_TRUE(Table().isVisible());
    DragBlocks({2, 2}, {3, 3});
    const QRect frame = Table().Target[0]->geometry();
    const ClipboardSlot clip = Clip();

    // close() returns false because the window turns the close down and hides itself. The same
    // window is shown again later, which is how its frame survives.
    EXPECT_FALSE(Table().close());
    EXPECT_FALSE(Table().isVisible());
    // The menu's check mark has to follow, as the window was closed without going through the
    // menu.
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuWindows", 1)->isChecked());
    Main().OpenWindows(1, false);
    EXPECT_TRUE(Table().isVisible());
    EXPECT_EQ(Table().Target[0]->geometry(), frame);
    EXPECT_EQ(Clip(), clip);
}

TEST_F(TileTableWindow, ItsPositionIsKeptInTheSettings) {
    Main().OpenWindows(1, false);
    // The settings keep the client area's corner, which lies inside the frame.
    Table().move(150, 120);
    const QPoint client = Table().geometry().topLeft();
    const ProgramSettings collected = CollectSettings(State(), Windows());
    // The settings hold twips, so the pixel position is converted before it is compared.
    EXPECT_EQ(collected.WindowPositions[kSlotTileTable],
              (WindowEdges{PixelsToTwips(client.x()), PixelsToTwips(client.y())}));
}

} // namespace

namespace {

// Answers each alert at once with a default response, so no modal box can hold up a test.
struct CloseEveryAlert : AlertPresenter {
    AlertResponse Present(const AlertContent&, bool) override { return {}; }
};

// Stands in for the file dialog and gives the same path on each run, so a test can trigger Open
// more than once.
struct ChooseFile : FileDialogRunner {
    QString Path;
    std::optional<FileDialogChoice> Run(const FileDialogRequest&) override {
        return FileDialogChoice{Path, 0};
    }
};

// The sample ROM opened through the main window: the first room's tileset is on the sheet, and
// a pick takes that tileset's defaults file from the Menus folder.
class TileTableOnSampleRom : public WindowTest {
  protected:
    void SetUp() override {
        rom_ = std::make_unique<SampleRom>(BuildDefaultSampleRom());
        folder_ = std::make_unique<TempAppFolder>(*rom_);
        program_ = std::make_unique<Program>();
        // The presenter and the file runner are in place before the program starts and before Open
        // is triggered, since either could otherwise wait for a user.
        program_->Windows.SetAlertPresenter(std::make_unique<CloseEveryAlert>());
        auto dialogs = std::make_unique<ChooseFile>();
        // The path is set while the runner is still held here; the move below hands it to the
        // window registry.
        dialogs->Path = QString::fromStdString(folder_->WriteRom(*rom_, "Sample_v1.sfc").string());
        program_->Windows.SetFileDialogRunner(std::move(dialogs));
        main_ = &StartProgram(*program_);
        main_->HousekeepingTick().Stop();
        Drive(*main_).Find<QAction>("mnuOpen")->trigger();
    }
    // The program is gone before the folder with its ROM is removed.
    void TearDown() override {
        program_.reset();
        folder_.reset();
    }
    std::unique_ptr<SampleRom> rom_;
    std::unique_ptr<TempAppFolder> folder_;
    std::unique_ptr<Program> program_;
    Vorna* main_ = nullptr;
};

TEST_F(TileTableOnSampleRom, APickOnTheLoadedTilesetFillsTheClipFromItsDefaultsFile) {
    AppState& state = program_->State;
    const int tileset = Drive(*main_).Find<QComboBox>("StateGraphicSetCombo1")->currentIndex();
    ASSERT_GE(tileset, 0);
    ASSERT_FALSE(state.Tables.Paths.MenusFolder.empty());
    // Written after the ROM was opened, which is early enough because the file is read at the
    // pick.
    sample_val::Write(DefaultTileTypesPath(state.Tables.Paths.MenusFolder, tileset), sample_val::Bytes());

    TileTable& table = program_->Windows.TileTableWindow();
    // An empty function, not an empty hook: without a hook the call would go to the main window's
    // panel.
    table.Hooks.SetBlockTypePicker = [](int, const std::string&) {};
    const QImage sheet = table.MenuPicture1->grab().toImage();
    // Looks for one pixel that isn't black. The mask drops the alpha byte, which would make black
    // count as drawn.
    const bool drawn = [&] {
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                if ((sheet.pixel(x, y) & 0xFFFFFF) != 0) return true;
        return false;
    }();
    EXPECT_TRUE(drawn) << "the sheet shows the loaded tileset";

    // Calls the handlers directly with pixel positions, 3 pixels into blocks (8, 9) and (9, 9) at
    // 16 pixels a block. The clip is then blocks 296 and 297.
    table.MenuPicture1_MouseDown(1, 0, 8 * 16 + 3, 9 * 16 + 3);
    table.MenuPicture1_MouseUp(1, 0, 9 * 16 + 3, 9 * 16 + 3);
    const ClipboardSlot& clip = state.Clipboard.Active;
    EXPECT_EQ(clip.ClipPreviewWidth, 2 * 14);
    for (int c = 0; c < 2; ++c) {
        const int block = 9 * 32 + 8 + c;
        EXPECT_EQ(clip.ClipTiles[c], TileTableBrushWord(block, sample_val::LeftType(block)));
        EXPECT_EQ(clip.ClipBTS[c], sample_val::LeftBts(block));
    }
}

// The tileset chosen in the main window's list is the one whose defaults file a pick on the
// sheet reads: a user's choice through the list's popup, then the sheet clicked.
TEST_F(TileTableOnSampleRom, APickTakesTheDefaultsOfTheTilesetChosenInTheList) {
    AppState& state = program_->State;
    QComboBox& list = *Drive(*main_).Find<QComboBox>("StateGraphicSetCombo1");
    const int loaded = list.currentIndex();
    ASSERT_GE(loaded, 0);
    ASSERT_EQ(state.Document.Choice().ShownTileset, loaded);
    // The next entry of the list, because one press of the Down key is what chooses it below. The
    // assertion makes sure there is one.
    const int chosen = loaded + 1;
    ASSERT_LT(chosen, list.count());
    // Only the chosen tileset's file holds the sample defaults; the loaded one's holds none.
    const std::string& menus = state.Tables.Paths.MenusFolder;
    sample_val::Write(DefaultTileTypesPath(menus, chosen), sample_val::Bytes());
    // With no file for the loaded tileset, a pick that went by the wrong tileset would read zeros
    // and not the sample's pairs.
    fs::remove(DefaultTileTypesPath(menus, loaded));

    ASSERT_TRUE(system_input::Click(list));
    // The click opens the list's popup, and the keys go to that popup and not to the list itself.
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    system_input::PressKey(*popup, Qt::Key_Down);
    system_input::PressKey(*popup, Qt::Key_Return);
    ASSERT_EQ(list.currentIndex(), chosen);
    EXPECT_EQ(state.Document.Choice().ShownTileset, chosen);

    // The window is opened through the menu, since real pointer input needs a visible sheet.
    Drive(*main_).Find<QAction>("mnuWindows", kManagedTileTable)->trigger();
    TileTable& table = program_->Windows.TileTableWindow();
    table.Hooks.SetBlockTypePicker = [](int, const std::string&) {};
    // The block size comes from the program here and not from the fixture, so the point is worked
    // out for either size.
    const int z = state.Geometry.TableTileSize == 32 ? 32 : 16;
    const QPoint block(8 * z + 3, 9 * z + 3);
    // The pointer is moved there before the click, as a user's would be.
    ASSERT_TRUE(system_input::MovePointer(*table.MenuPicture1, block));
    ASSERT_TRUE(system_input::Click(*table.MenuPicture1, block));
    const ClipboardSlot& clip = state.Clipboard.Active;
    const int picked = 9 * 32 + 8;
    EXPECT_EQ(clip.ClipTiles[0], TileTableBrushWord(picked, sample_val::LeftType(picked)));
    EXPECT_EQ(clip.ClipBTS[0], sample_val::LeftBts(picked));
}

// A file in which no room loads is closed again: the tileset list shows none, and neither does
// the room document the tile table and the level editor ask.
TEST_F(TileTableOnSampleRom, AFileClosedAgainShowsNoTileset) {
    AppState& state = program_->State;
    QComboBox& list = *Drive(*main_).Find<QComboBox>("StateGraphicSetCombo1");
    // A tileset must be shown at first, or the -1 at the end would prove nothing.
    ASSERT_GE(list.currentIndex(), 0);
    ASSERT_EQ(state.Document.Choice().ShownTileset, list.currentIndex());
    // Replaces the room list with two entries that lead to no room that loads. The second Open
    // picks the same ROM again and this time finds nothing to show.
    WriteFileString(folder_->FilePath("Data/mdb.txt"), "7F000 Broken\r\n7F200 Broken too\r\n");
    Drive(*main_).Find<QAction>("mnuOpen")->trigger();
    ASSERT_FALSE(state.Rom.IsOpen());
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(state.Document.Choice().ShownTileset, -1);
}

} // namespace
