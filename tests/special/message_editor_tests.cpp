// The message box editor in the running program on the sample ROM: opened from its menu item,
// the list and the framed drawing, painting with the mouse and saving (whole file compared),
// the shared border rows, flips, an unknown kind's read-only border, the empty list, the state
// before a ROM is open and a failed write.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

#include "core/task_log.h"
#include "mainwindow/WindowRegistry.h"
#include "special/MessageEditor1.h"
#include "support/failing_rom_writes.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_messages.h"
#include "widgets/ColourKit.h"
#include "widgets/KitPicture.h"

namespace {

using Pixels = std::vector<uint32_t>;

constexpr uint8_t kTextAttr = kSampleMessageTextAttr; // row 2, priority
constexpr uint32_t kOutline = 0x464646;

class MessageEditorTest : public SampleProgramTest {
  protected:
    void Open(const std::function<void(SampleRom&)>& change = {}) {
        OpenSample(change);
        editor_ = OpenSpecialEditorFrom<MessageEditor1>(*Drive(Main()).Find<QAction>("mnuMessageEditor"),
                                                        "MessageEditor1");
        ASSERT_TRUE(editor_);
        original_ = ReadFile(romPath_);
    }
    MessageEditor1& Ed() { return *editor_; }
    void Choose(int message) {
        Ed().MsgTypeCombo1->setCurrentIndex(message);
        Ed().MsgTypeCombo1_Click();
        ASSERT_TRUE(Ed().ShowsMessage());
    }
    void ChooseRow(int row) {
        Ed().MsgPalCombo1->setCurrentIndex(row);
        Ed().MsgPalCombo1_Click();
    }
    // A left click on the front menu at a tile.
    void PickFromMenu(int tile) {
        KitPicture* menu = Ed().Kit().Menus[static_cast<size_t>(Ed().Kit().FrontMenu())];
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          QPoint(8 * (tile & 15) + 3, 8 * (tile / 16) + 3));
    }
    void ClickCell(Qt::MouseButton button, int column, int row) {
        QTest::mouseClick(Ed().MsgPicture2, button, Qt::NoModifier, QPoint(8 * column + 4, 8 * row + 4));
    }
    Pixels CanvasCell(int column, int row) { return Square(Ed().MsgPicture2->Image(), 8 * column, 8 * row); }
    // Sheet tile `tile` as drawn in menu `menu`, mirrored by flips (1 X, 2 Y).
    Pixels MenuTile(int menu, int tile, int flips = 0) {
        const Bitmap32& image = Ed().Kit().Menus[static_cast<size_t>(menu)]->Image();
        Pixels pixels;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pixels.push_back(image.Pixel(8 * (tile & 15) + ((flips & 1) ? 7 - x : x),
                                             8 * (tile / 16) + ((flips & 2) ? 7 - y : y)));
        return pixels;
    }
    static Pixels Square(const Bitmap32& image, int left, int top) {
        Pixels pixels;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pixels.push_back(image.Pixel(left + x, top + y));
        return pixels;
    }
    // The preview's 64 x 64 read back at one pixel per tile pixel.
    Pixels PreviewTile() {
        const Bitmap32& image = Ed().Kit().BrushPreview->Image();
        Pixels pixels;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pixels.push_back(image.Pixel(8 * x + 3, 8 * y + 3));
        return pixels;
    }
    void WriteRom(const std::vector<uint8_t>& bytes) {
        std::ofstream out(romPath_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static void PutWord(std::vector<uint8_t>& bytes, int64_t pc, uint16_t w) {
        bytes[static_cast<size_t>(pc)] = static_cast<uint8_t>(w);
        bytes[static_cast<size_t>(pc + 1)] = static_cast<uint8_t>(w >> 8);
    }
    static uint16_t Word(const std::vector<uint8_t>& bytes, int64_t pc) {
        return static_cast<uint16_t>(bytes[static_cast<size_t>(pc)] | bytes[static_cast<size_t>(pc + 1)]
                                                                          << 8);
    }

    QPointer<MessageEditor1> editor_;
    std::vector<uint8_t> original_;
};

TEST_F(MessageEditorTest, TheMenuListsTheMessagesAndDrawsTheFirstFramed) {
    Open();
    EXPECT_TRUE(Ed().isVisible());
    EXPECT_EQ(Ed().windowTitle(), " Message Box Editor");
    ASSERT_EQ(Ed().MsgTypeCombo1->count(), kSampleMessageCount);
    EXPECT_EQ(Ed().MsgTypeCombo1->itemText(0), "Msgbox ID $01");
    EXPECT_EQ(Ed().MsgTypeCombo1->itemText(3), "Msgbox ID $04");
    EXPECT_EQ(Ed().MsgTypeCombo1->currentIndex(), 0);
    EXPECT_TRUE(Ed().SaveMsg->isEnabled());

    // The swatches and the sheet take colours 0-31 of the loaded room palette; a pixel of value
    // 0 takes its row's colour 0, not black. Swatch 0 shows black.
    const std::vector<uint32_t>& palette = State().LevelView.Tileset.DisplayPalette;
    ASSERT_GE(palette.size(), 32u);
    ASSERT_NE(palette[8] & 0xFFFFFF, 0u);
    EXPECT_EQ(Ed().MsgColorLabel[0]->Colour(), QColor(Qt::black));
    EXPECT_EQ(Ed().MsgColorLabel[2]->Colour().rgb() & 0xFFFFFF, palette[2] & 0xFFFFFF);
    EXPECT_EQ(Ed().Kit().Menus[2]->Image().Pixel(0, 0) & 0xFFFFFF, palette[8] & 0xFFFFFF);

    // Message 1 (small, one row): top border on canvas row 2, the message on 3, the bottom border
    // on 4, in the outline (23, 15)-(232, 40); rows 0, 1 and 5-7 stay black.
    EXPECT_EQ(CanvasCell(8, 3), MenuTile(2, 'S'));
    EXPECT_EQ(CanvasCell(12, 3), MenuTile(2, 'D'));
    EXPECT_EQ(CanvasCell(3, 2), MenuTile(3, 0x01)); // border attr $2C: row 3
    EXPECT_EQ(CanvasCell(10, 2), MenuTile(3, 0x02));
    EXPECT_EQ(CanvasCell(10, 4), MenuTile(3, 0x02));
    EXPECT_EQ(CanvasCell(5, 3), MenuTile(2, 0x00));
    const Bitmap32& canvas = Ed().MsgPicture2->Image();
    EXPECT_EQ(canvas.Pixel(23, 15) & 0xFFFFFF, kOutline);
    EXPECT_EQ(canvas.Pixel(232, 40) & 0xFFFFFF, kOutline);
    EXPECT_EQ(canvas.Pixel(100, 15) & 0xFFFFFF, kOutline);
    for (int y : {0, 10, 45, 63})
        EXPECT_EQ(canvas.Pixel(100, y), 0u) << y;
}

TEST_F(MessageEditorTest, PaintingWithTheMouseAndSavingWritesOnlyThatCell) {
    Open();
    Choose(1); // small, 64 bytes
    ChooseRow(5);
    Ed().Kit().XFlip->click();
    PickFromMenu('Z');
    // A menu pick takes the row with the priority bit and clears both flips.
    EXPECT_EQ(Ed().Kit().Brush, (TileBrush{'Z', 0x34}));
    EXPECT_FALSE(Ed().Kit().XFlip->isChecked());
    ClickCell(Qt::LeftButton, 5, 3);
    EXPECT_EQ(CanvasCell(5, 3), MenuTile(5, 'Z'));
    // Dragging paints each cell crossed; left of the margin nothing happens.
    Ed().MsgPicture2_MouseMove(kKitLeftButton, 8 * 6 + 1, 8 * 3 + 1);
    Ed().MsgPicture2_MouseMove(kKitLeftButton, 8 * 2 + 1, 8 * 3 + 1);
    ClickCell(Qt::LeftButton, 12, 0);
    EXPECT_EQ(Ed().Shown().Tilemap[2], 0x2800);

    Ed().SaveMsg->click();
    EXPECT_EQ(Ed().windowTitle(), " Message Box Editor   Saved.");
    std::vector<uint8_t> expected = original_;
    PutWord(expected, SampleMessagePc(1) + 2 * 5, 0x345A);
    PutWord(expected, SampleMessagePc(1) + 2 * 6, 0x345A);
    EXPECT_EQ(ReadFile(romPath_), expected);

    // Read back afresh.
    Ed().LoadMsg->click();
    EXPECT_EQ(Ed().Shown().Tilemap[5], 0x345A);
    EXPECT_EQ(CanvasCell(6, 3), MenuTile(5, 'Z'));
}

TEST_F(MessageEditorTest, SavingWithoutAnEditKeepsTheFileAsItWas) {
    Open();
    // Message 1 is shown as 64 bytes: the 24 after its own 40 are written back as read.
    for (int message = 0; message < kSampleMessageCount; ++message) {
        SCOPED_TRACE(message);
        Choose(message);
        Ed().SaveMsg->click();
        EXPECT_EQ(Ed().windowTitle(), " Message Box Editor - Nothing edited: nothing written");
        EXPECT_EQ(ReadFile(romPath_), original_);
    }
}

TEST_F(MessageEditorTest, ABorderPaintedInOneSmallMessageShowsInTheOther) {
    Open();
    ChooseRow(1);
    PickFromMenu(0x04);
    ClickCell(Qt::LeftButton, 10, 2); // top border of message 1
    // The border is drawn above and below the message.
    EXPECT_EQ(CanvasCell(10, 4), MenuTile(1, 0x04));
    Ed().SaveMsg->click();
    std::vector<uint8_t> expected = original_;
    PutWord(expected, 0x28000 + 2 * 10, 0x2404);
    EXPECT_EQ(ReadFile(romPath_), expected);

    Choose(1);
    EXPECT_EQ(CanvasCell(10, 2), MenuTile(1, 0x04));
    EXPECT_EQ(CanvasCell(10, 4), MenuTile(1, 0x04));
    // The large kind's border is its own.
    Choose(2);
    EXPECT_EQ(CanvasCell(10, 2), MenuTile(4, 0x02));
}

TEST_F(MessageEditorTest, YFlippedCellsAreMirroredAndPicksLeaveTheFlipBoxes) {
    Open();
    Choose(3); // 256 bytes: border on row 1, message rows 2-5
    EXPECT_EQ(CanvasCell(12, 5), MenuTile(2, 'F'));
    EXPECT_EQ(CanvasCell(19, 5), MenuTile(2, 'F', 2));
    ASSERT_NE(MenuTile(2, 'F'), MenuTile(2, 'F', 2));

    // Picking the flipped cell takes its word; the boxes stay as the menu pick left them, and
    // the preview shows the tile unflipped.
    PickFromMenu(0x04);
    ClickCell(Qt::RightButton, 19, 5);
    EXPECT_EQ(Ed().Kit().Brush, (TileBrush{'F', 0xA8}));
    EXPECT_FALSE(Ed().Kit().YFlip->isChecked());
    EXPECT_EQ(PreviewTile(), MenuTile(2, 'F'));
    // The third message row reads column + 64.
    ClickCell(Qt::RightButton, 11, 4);
    EXPECT_EQ(Ed().Kit().Brush, (TileBrush{'R', kTextAttr}));

    // Painting with "Y Flip" checked writes the bit and draws the mirror.
    ChooseRow(2);
    PickFromMenu('P');
    Ed().Kit().YFlip->click();
    EXPECT_EQ(Ed().Kit().Brush, (TileBrush{'P', 0xA8}));
    ClickCell(Qt::LeftButton, 20, 2);
    EXPECT_EQ(CanvasCell(20, 2), MenuTile(2, 'P', 2));
    EXPECT_EQ(Ed().Shown().Tilemap[20], 0xA850);
}

TEST_F(MessageEditorTest, AHundredByteMessageDrawsFiftyCellsAndTakesPaintInItsFirstRow) {
    Open();
    Choose(2); // large, 100 bytes: top border row 2, 50 cells from row 3, then the border
    EXPECT_EQ(CanvasCell(12, 3), MenuTile(2, 'N'));
    EXPECT_EQ(CanvasCell(8, 4), MenuTile(2, 'F'));   // cell 40
    EXPECT_EQ(CanvasCell(18, 4), MenuTile(4, 0x00)); // border column 0 follows at once
    EXPECT_EQ(CanvasCell(2, 5), MenuTile(4, 0x02));  // and wraps: border column 16
    EXPECT_EQ(CanvasCell(6, 2), MenuTile(4, 0x01));  // large margins 6 / 7
    ChooseRow(1);
    PickFromMenu(0x04);
    for (int row : {4, 5})
        ClickCell(Qt::LeftButton, 8, row);
    ClickCell(Qt::LeftButton, 5, 3);  // left margin of a large box
    ClickCell(Qt::LeftButton, 25, 3); // right margin
    Ed().SaveMsg->click();
    EXPECT_EQ(ReadFile(romPath_), original_);
    ClickCell(Qt::LeftButton, 24, 3);
    ClickCell(Qt::LeftButton, 6, 2);
    Ed().SaveMsg->click();
    std::vector<uint8_t> expected = original_;
    PutWord(expected, SampleMessagePc(2) + 2 * 24, 0x2404);
    PutWord(expected, 0x28040 + 2 * 6, 0x2404);
    EXPECT_EQ(ReadFile(romPath_), expected);
}

TEST_F(MessageEditorTest, AnUnknownKindsBorderIsShownReadOnlyAndNeverWritten) {
    Open();
    Choose(2); // large
    Choose(3); // unknown kind: the large margins and border are kept, read-only
    EXPECT_EQ(Ed().Shown().BorderPc, -1);
    EXPECT_EQ(Ed().Shown().LeftMargin, 6);
    EXPECT_EQ(CanvasCell(6, 1), MenuTile(4, 0x01));
    ChooseRow(1);
    PickFromMenu(0x04);
    ClickCell(Qt::LeftButton, 10, 1);
    ClickCell(Qt::LeftButton, 10, 6);
    EXPECT_EQ(CanvasCell(10, 1), MenuTile(4, 0x02));
    ClickCell(Qt::RightButton, 10, 1);
    EXPECT_EQ(Ed().Kit().Brush, (TileBrush{0x04, 0x24}));
    ClickCell(Qt::LeftButton, 10, 2);
    Ed().SaveMsg->click();
    std::vector<uint8_t> expected = original_;
    PutWord(expected, SampleMessagePc(3) + 2 * 10, 0x2404);
    EXPECT_EQ(ReadFile(romPath_), expected);
}

TEST_F(MessageEditorTest, AnEmptyListShowsNothingAndCannotSave) {
    Open([](SampleRom& rom) { rom.PutWord(kSampleMessageTablePc, 0x0000); });
    EXPECT_EQ(Ed().MsgTypeCombo1->count(), 0);
    EXPECT_FALSE(Ed().ShowsMessage());
    EXPECT_FALSE(Ed().SaveMsg->isEnabled());
    EXPECT_EQ(Ed().windowTitle(), " Message Box Editor");
    Ed().LoadMsg->click();
    Ed().SaveMsg_Click();
    ClickCell(Qt::LeftButton, 10, 3);
    const Bitmap32& canvas = Ed().MsgPicture2->Image();
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            ASSERT_EQ(canvas.Pixel(x, y), 0u) << x << "," << y;
    EXPECT_EQ(ReadFile(romPath_), original_);
}

TEST_F(MessageEditorTest, AFailedWriteSaysWhyInTheCaptionAndLeavesTheFile) {
    Open();
    PickFromMenu(0x04);
    ClickCell(Qt::LeftButton, 10, 3);
    std::optional<FailingRomWrites> failing(std::in_place, 100);
    const size_t linesBefore = State().Log.Lines().size();
    Ed().SaveMsg->click();
    EXPECT_TRUE(Ed().windowTitle().startsWith(" Message Box Editor - Not saved: "))
        << Ed().windowTitle().toStdString();
    EXPECT_EQ(ReadFile(romPath_), original_);
    // The caption may be cut short by the window manager: the task log has the whole text, once.
    ASSERT_EQ(State().Log.Lines().size(), linesBefore + 1);
    EXPECT_EQ(State().Log.Lines().back(), CaptionLogLine(Ed().windowTitle().toStdString()));
    EXPECT_EQ(State().Log.Lines().back().rfind("Message Box Editor - Not saved: ", 0), 0u);
    // A damaged tilemap pointer: the load fails in the caption and nothing can be saved.
    failing.reset();
    std::vector<uint8_t> damaged = original_;
    PutWord(damaged, kSampleMessageTablePc + 6 * 1 + 4, 0x1234);
    WriteRom(damaged);
    alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::No; // the unsaved tile goes
    Choose(0);
    EXPECT_TRUE(Ed().ShowsMessage());
    Ed().MsgTypeCombo1->setCurrentIndex(1);
    Ed().MsgTypeCombo1_Click();
    EXPECT_FALSE(Ed().ShowsMessage());
    EXPECT_TRUE(Ed().windowTitle().startsWith(" Message Box Editor - Load failed: "));
    EXPECT_EQ(State().Log.Lines().back(), CaptionLogLine(Ed().windowTitle().toStdString()));
    EXPECT_FALSE(Ed().SaveMsg->isEnabled());
    EXPECT_EQ(ReadFile(romPath_), damaged);
}

TEST_F(MessageEditorTest, BeforeARomIsOpenTheGridIsEmptyAndTheButtonsDoNothing) {
    Prepare();
    Start();
    ASSERT_FALSE(State().Rom.IsOpen());
    auto* editor = new MessageEditor1(State(), Windows().Documents().Special.Message);
    editor->show();
    EXPECT_EQ(editor->MsgTypeCombo1->count(), 0);
    EXPECT_FALSE(editor->SaveMsg->isEnabled());
    editor->LoadMsg->click();
    editor->SaveMsg_Click();
    editor->MsgPicture2_MouseDown(kKitLeftButton, 100, 30);
    editor->MsgPicture2_MouseMove(kKitRightButton, 100, 30);
    editor->MsgMenu1_MouseDown(0, kKitLeftButton, 10, 10);
    EXPECT_FALSE(editor->ShowsMessage());
    EXPECT_EQ(editor->MsgPicture2->Image().Pixel(100, 30), 0u);
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
