// "Save Screenshot to .BMP" through the real main window: the items of the Tools menu run on
// the sample ROM, and the pictures beside the ROM read back row by row.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/file_services.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "platform/bmp_canvas.h"
#include "render/room_screenshot.h"
#include "room/undo_rings.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/sample_rom_area_room.h"
#include "support/sample_rom_rooms.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

// Numbers of the two messages around an area picture: the question asked before it is built and
// the notice after it is saved. They index both the prepared answers in alerts_->Buttons and the
// tallies read by alerts_->Count.
constexpr int kCreateArea = 15, kAreaSaved = 16;
// Places of the four items within the Tools menu, whose actions share the object name
// mnuLevelToBitmap.
constexpr int kRoomItem = 0, kArea8Item = 1, kArea16Item = 2, kMapItem = 3;

// A 24-bit BMP read a row at a time (pictures of 16384 x 8192 are not read whole).
class BmpFile {
  public:
    // Reads the header alone and keeps the stream open for Row. The header buffer starts zeroed,
    // so a file that cannot be opened gives Width, Height and Bits of 0 and fails the size checks.
    explicit BmpFile(const fs::path& path) : in_(path, std::ios::binary) {
        char header[BmpCanvas::kHeaderBytes] = {};
        in_.read(header, sizeof header);
        // BMP numbers are little-endian. Each char goes through uint8_t first, since a negative
        // char would otherwise fill the higher bytes with ones.
        const auto le = [&header](int at) {
            return static_cast<uint32_t>(
                static_cast<uint8_t>(header[at]) | static_cast<uint8_t>(header[at + 1]) << 8 |
                static_cast<uint8_t>(header[at + 2]) << 16 | static_cast<uint8_t>(header[at + 3]) << 24);
        };
        // In the BMP header the width stands at byte 18, the height at 22 and the bits per pixel
        // at 28. The low byte is enough for a depth of 24.
        Width = static_cast<int>(le(18));
        Height = static_cast<int>(le(22));
        Bits = static_cast<uint8_t>(header[28]);
    }
    // Row y from the top, as 0xRRGGBB values.
    std::vector<uint32_t> Row(int y) {
        // Just the pixel bytes are read; the padding that rounds a BMP row up to a multiple of
        // four stays in the file. A width of 1538 has 4614 pixel bytes in a row of 4616.
        std::vector<char> bytes(static_cast<size_t>(Width) * 3);
        // Rows are stored bottom up, so row 0 is the last in the file: with a height of 1026 it
        // lies 1025 rows after the header. y must be within 0 to Height - 1. A failed seek or read
        // leaves the stream failed, and later rows would then come back as zeros, which look
        // black.
        in_.seekg(BmpCanvas::kHeaderBytes +
                  static_cast<int64_t>(Height - 1 - y) * BmpCanvas::RowBytes(Width));
        in_.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::vector<uint32_t> row(static_cast<size_t>(Width));
        // A pixel is stored blue, green, red, so the first byte becomes the low byte of 0xRRGGBB.
        for (size_t x = 0; x < row.size(); ++x)
            row[x] = static_cast<uint8_t>(bytes[x * 3]) | static_cast<uint8_t>(bytes[x * 3 + 1]) << 8 |
                     static_cast<uint8_t>(bytes[x * 3 + 2]) << 16;
        return row;
    }

    int Width = 0;
    int Height = 0;
    uint8_t Bits = 0;

  private:
    std::ifstream in_;
};

class ScreenshotWindowTest : public SampleProgramTest {
  protected:
    // Opens the sample ROM, with the extra area room added, by way of the menu. The question about
    // an area picture is answered OK beforehand; a test that wants another answer sets it after
    // this call.
    void Begin(const SampleRomOptions& options = {}) {
        Prepare(options, "Sample.sfc", [](SampleRom& rom) { AddSampleAreaRoom(rom); });
        Start();
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Document.Room().HasRoom);
        alerts_->Buttons[kCreateArea] = AlertButton::OK;
    }
    // The room list shows rooms by their address as five hex digits, so the address is turned into
    // that text to find its row. The list's click routine is handed to SetListIndex to load the
    // room, and the last check confirms that the load took place.
    void ChooseRoom(int64_t roomPc) {
        const QString key = QString::fromStdString(HexPad(roomPc, 5));
        const int index = Drive(Main()).Find<QComboBox>("MDBCombo")->findText(key);
        ASSERT_GE(index, 0) << key.toStdString();
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), index, [this] { Main().MDBCombo_Click(); });
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, roomPc);
    }
    // The tile size items share one object name and are told apart by caption. A caption that
    // matches no item changes nothing and reports nothing.
    void TileSize(const char* caption) {
        for (QAction* item : Drive(Main()).FindAll<QAction>("mnuLevelTileSize"))
            if (item->text() == caption) item->trigger();
    }
    fs::path Sibling(const std::string& suffix) { return RomSiblingPath(State().Rom, suffix); }
    // The rectangle [x0, x1) x [y0, y1) holds some colour and the rest of the rows checked is black.
    void ExpectRoomOnlyIn(BmpFile& file, int x0, int y0, int x1, int y1) {
        // Samples the rows where a misplaced room would show: both picture edges, the rows on
        // either side of each room edge, and the middle. For y0 = 640 and y1 = 896 in a picture
        // 4096 high these are 0, 639, 640, 768, 895, 896 and 4095. The room must not touch the top
        // or bottom of the picture, or a sampled row would lie outside it.
        for (int y : {0, y0 - 1, y0, (y0 + y1) / 2, y1 - 1, y1, file.Height - 1}) {
            const std::vector<uint32_t> row = file.Row(y);
            bool coloured = false;
            for (int x = 0; x < file.Width; ++x) {
                const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                if (!inside) {
                    ASSERT_EQ(row[static_cast<size_t>(x)], 0u) << x << "," << y;
                } else {
                    coloured = coloured || row[static_cast<size_t>(x)] != 0;
                }
            }
            // One coloured pixel is enough for a row inside the room, because room graphics may
            // contain black themselves.
            if (y >= y0 && y < y1) {
                EXPECT_TRUE(coloured) << "row " << y;
            }
        }
    }
};

TEST_F(ScreenshotWindowTest, TheRoomItemSavesTheCanvasWithABlackEdge) {
    Begin();
    ChooseRoom(kSampleRoom3x2Pc);
    TileSize("32 x 32");
    ASSERT_EQ(State().Geometry.TileSize, 32);
    Drive(Main()).Find<QAction>("mnuLevelToBitmap", kRoomItem)->trigger();
    const fs::path path =
        Sibling("_" + Drive(Main()).Find<QComboBox>("MDBCombo")->currentText().toStdString() + "_Room.BMP");
    ASSERT_TRUE(fs::exists(path)) << path;
    BmpFile file(path);
    // 3 screens of 16 tiles at 32 pixels make 1536, and 2 screens make 1024; the edge adds 2 each
    // way, giving 1538 x 1026.
    EXPECT_EQ(file.Width, 3 * 16 * 32 + 2);
    EXPECT_EQ(file.Height, 2 * 16 * 32 + 2);
    EXPECT_EQ(file.Bits, 24);
    const Bitmap32& canvas = State().LevelView.View.RoomLevel;
    // Rows 0, 100 and 1023 cross the room, while 1024 and 1025 are the black edge below it. The
    // edge on the right is checked in the same rows, at columns 1536 and 1537. The mask drops the
    // canvas's top byte, which a 24-bit file has no place for.
    for (int y : {0, 100, 1023, 1024, 1025}) {
        const std::vector<uint32_t> row = file.Row(y);
        for (int x = 0; x < file.Width; ++x) {
            const uint32_t expected =
                x < canvas.Width() && y < canvas.Height() ? canvas.Pixel(x, y) & 0xFFFFFF : 0;
            ASSERT_EQ(row[static_cast<size_t>(x)], expected) << x << "," << y;
        }
    }
}

// The 2x2 room of area 2 lands at its map place, 8 pixels a tile, whatever the editor's tile size.
TEST_F(ScreenshotWindowTest, AnAreaAt8x8PlacesItsRoomsOnABlackPicture) {
    Begin();
    ChooseRoom(kSampleRoom2x2Pc);
    const fs::path path = Sibling("_02_Area_8x8.BMP");
    // The first pass leaves its file on disk, so for the second pass it is the count of two saved
    // notices at the end that shows another save was made.
    for (const char* size : {"16 x 16", "32 x 32"}) {
        SCOPED_TRACE(size);
        TileSize(size);
        Drive(Main()).Find<QAction>("mnuLevelToBitmap", kArea8Item)->trigger();
        ASSERT_TRUE(fs::exists(path));
        BmpFile file(path);
        EXPECT_EQ(file.Width, 8192);
        EXPECT_EQ(file.Height, 4096);
        // At 8 pixels a tile a screen is 128 pixels wide. The room's corner at 384, 640 is thus
        // screen column 3, row 5, and its 2 x 2 screens cover 256 x 256 pixels.
        ExpectRoomOnlyIn(file, 384, 640, 384 + 256, 640 + 256);
    }
    EXPECT_EQ(alerts_->Count(kAreaSaved), 2);
    // The picture's temporary neighbour, with .building added to the name, must be gone once the
    // save is done.
    EXPECT_FALSE(fs::exists(path.string() + ".building"));
}

TEST_F(ScreenshotWindowTest, AnAreaAt16x16IsTwiceAsLargeAndNamedAfterTheArea) {
    Begin();
    ChooseRoom(kSampleRoom2x2Pc);
    Drive(Main()).Find<QAction>("mnuLevelToBitmap", kArea16Item)->trigger();
    BmpFile file(Sibling("_02_Area_16x16.BMP"));
    EXPECT_EQ(file.Width, 16384);
    EXPECT_EQ(file.Height, 8192);
    // The same place at 256 pixels a screen: 3 * 256 = 768, 5 * 256 = 1280, and a room of 512 x
    // 512.
    ExpectRoomOnlyIn(file, 768, 1280, 768 + 512, 1280 + 512);

    // The empty handler moves the area list without loading a room. The area 2 room stays open,
    // yet the file is named 07, so the name follows the list.
    SetListIndex(*Drive(Main()).Find<QComboBox>("RegionCombo1"), 7, [] {});
    Drive(Main()).Find<QAction>("mnuLevelToBitmap", kArea16Item)->trigger();
    EXPECT_TRUE(fs::exists(Sibling("_07_Area_16x16.BMP")));
}

TEST_F(ScreenshotWindowTest, CancelAtTheQuestionLoadsAndWritesNothing) {
    Begin();
    ChooseRoom(kSampleRoom3x2Pc);
    // The open room's state record is remembered to show that a refused question leaves it as it
    // was.
    const int64_t stateOffset = State().Document.Room().Room.StateDataOffset;
    alerts_->Buttons[kCreateArea] = AlertButton::Cancel;
    Drive(Main()).Find<QAction>("mnuLevelToBitmap", kArea8Item)->trigger();
    EXPECT_EQ(alerts_->Count(kCreateArea), 1);
    EXPECT_EQ(alerts_->Count(kAreaSaved), 0);
    EXPECT_FALSE(fs::exists(Sibling("_01_Area_8x8.BMP")));
    EXPECT_EQ(State().Document.Room().Room.StateDataOffset, stateOffset);
}

// After the walk the user's room, its event state, unsaved tiles, view and pending resize are back.
TEST_F(ScreenshotWindowTest, TheWalkGivesBackTheUsersRoomStateAndEdits) {
    Begin();
    ChooseRoom(kSampleRoom3x2Pc);
    const int eventRow = 0;
    // Picks an event state, so that after the walk a plain reload of the room with another state
    // would be noticed.
    SetListIndex(*Drive(Main()).Find<QListWidget>("TestCodeList1"), eventRow,
                 [this] { Main().TestCodeList1_Click(); });
    const QString eventItem = Drive(Main()).Find<QLineEdit>("NewStateText1")->text();
    const int64_t eventRecord = State().Document.Room().Room.StateDataOffset;
    ASSERT_TRUE(eventItem.startsWith("E612")) << eventItem.toStdString();
    // The edit is made straight in the open room and put on its undo ring. This reference serves
    // for the preparation alone; after the walk, which loads other rooms, the tests ask the
    // document for the room again.
    OpenRoom& open = State().Document.RoomInPlace();
    const size_t cell = LevelCellIndex(7, 7, 3);
    const LevelTile tile = LevelTile::Make(0x0222, false, false, BlockType::Solid);
    open.Room.Level.Layer1[cell] = tile;
    PushTileUndo(open.TileUndo, open.Room.Level, open.UndoMenu);
    State().Document.SetLevelDataResizePending(true);
    const bool saveWarning = Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked();
    // Scrolls to the far end so that a view put back at column 0 would differ from the remembered
    // one.
    Editor().MapHScroll1->setValue(Editor().MapHScroll1->maximum());
    const int viewColumn = Editor().MapHScroll1->value();

    // Points the list at another area without loading a room, so the walk has to leave the user's
    // room and find its way back.
    SetListIndex(*Drive(Main()).Find<QComboBox>("RegionCombo1"), kSampleRoom2x2Area, [] {});
    Drive(Main()).Find<QAction>("mnuLevelToBitmap", kArea8Item)->trigger();
    EXPECT_EQ(alerts_->Count(kAreaSaved), 1);
    EXPECT_EQ(alerts_->Count(24), 0) << "the walk's loads ask nothing";
    EXPECT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("NewStateText1")->text(), eventItem);
    EXPECT_EQ(State().Document.Room().Room.StateDataOffset, eventRecord);
    EXPECT_EQ(State().Document.Room().Room.Level.Layer1[cell], tile);
    EXPECT_TRUE(RoomHoldsEdits(State()));
    EXPECT_TRUE(State().Document.LevelDataResizePending());
    EXPECT_EQ(Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked(), saveWarning);
    EXPECT_EQ(Editor().MapHScroll1->value(), viewColumn);
    // The main window must accept input again when the walk is over.
    EXPECT_TRUE(Main().isEnabled());
}

// The refusal comes before the question: the question is not asked, no file appears, and the
// reason is shown in the level editor's title.
TEST_F(ScreenshotWindowTest, CompactHeaderImagesRefuseTheAreaItems) {
    Begin(SampleRomOptions{.flagByte = 0x40});
    Drive(Main()).Find<QAction>("mnuLevelToBitmap", kArea8Item)->trigger();
    EXPECT_EQ(alerts_->Count(kCreateArea), 0);
    EXPECT_FALSE(fs::exists(Sibling("_00_Area_8x8.BMP")));
    EXPECT_TRUE(Editor().windowTitle().contains("Area Screenshot Not Saved"))
        << Editor().windowTitle().toStdString();
}

TEST_F(ScreenshotWindowTest, TheMapItemWritesTheAreaMapAsTheMapEditorDrawsIt) {
    Begin();
    Drive(Main()).Find<QAction>("mnuLevelToBitmap", kMapItem)->trigger();
    ASSERT_TRUE(fs::exists(Sibling("_00_Map.BMP")));
    // Existence, size and colour depth are checked from the header; no rows are read here.
    BmpFile file(Sibling("_00_Map.BMP"));
    EXPECT_EQ(file.Width, 512);
    EXPECT_EQ(file.Height, 256);
    EXPECT_EQ(file.Bits, 24);
}

} // namespace
