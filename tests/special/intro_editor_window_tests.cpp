// The intro text editor, driven from its menu item on the sample ROM: the token colouring, the
// typed upper case, the two views, the tilemap canvas and "Save Intro Data".
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

#include "core/compression.h"
#include "mainwindow/WindowRegistry.h"
#include "special/TextEditor1.h"
#include "support/file_blocks.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/sample_rom_intro.h"
#include "support/sample_rom_intro_graphics.h"
#include "widgets/KitPicture.h"

namespace {

// These tests drive the intro editor window through real Qt events and compare its widgets,
// tilemap and brush, and the ROM file on disk, with expected values. A fixture opens the ROM
// before each test, and its helpers trigger the menu action, type keys one by one and read colours
// back. Save tests read the file before and after, because a refused, declined or empty save must
// leave every byte alone. The last fixture skips that automatic opening, since it must damage the
// tilemap in the ROM before the program loads it.
const QColor kOrdinary(32, 255, 32);
const QColor kRed(255, 32, 32);
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 128);
const QColor kGrey(128, 128, 128);

class IntroEditorTest : public SampleProgramTest {
  protected:
    void SetUp() override { OpenSample(); }

    // Triggers the menu action first, then asks the registry for the window under the same key, so
    // a second call returns the editor that is already open. The dynamic_cast gives null for a
    // window of another type, so callers assert on the result before using it.
    TextEditor1* Open() {
        EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuTextEditor")->isEnabled());
        Drive(Main()).Find<QAction>("mnuTextEditor")->trigger();
        return dynamic_cast<TextEditor1*>(Windows().OpenSpecialEditor("TextEditor1"));
    }

    // The QPointer clears itself when the widget is destroyed. Deferred deletes are sent
    // explicitly, because no event loop runs here to deliver them. Without a real deletion, a
    // later Open() could return the old window with its text still in memory and prove nothing
    // about the file.
    void CloseEditor(TextEditor1* editor) {
        QPointer<QWidget> gone = editor;
        editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(gone.isNull());
    }

    // The colour of character `at` of the text box.
    static QColor ColourAt(TextEditor1& editor, int at) {
        QTextCursor cursor(editor.TextDisplay->document());
        // charFormat() describes the character before the cursor, so reading character `at` needs
        // position at + 1. For example, position 1 reads character 0.
        cursor.setPosition(at + 1);
        return cursor.charFormat().foreground().color();
    }
    static QColor LabelColour(TextEditor1& editor, int index) {
        return editor.ScriptText[static_cast<size_t>(index)]->palette().color(QPalette::WindowText);
    }
    // Types each character as a key press (a line break as Return).
    static void Type(TextEditor1& editor, const QString& text) {
        for (QChar c : text) {
            if (c == '\n') {
                QTest::keyClick(editor.TextDisplay, Qt::Key_Return);
                continue;
            }
            // The key code is unknown and the character travels as the event's text, so the editor
            // has to work from that text. sendEvent delivers the press before it returns, so a
            // test can check the result at once.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor.TextDisplay, &press);
        }
    }
    static void TypeAtEnd(TextEditor1& editor, const QString& text) {
        editor.TextDisplay->moveCursor(QTextCursor::End);
        Type(editor, text);
    }
};

TEST_F(IntroEditorTest, OpensOnTheTextViewWithTheSampleTextAndSwitchesViews) {
    TextEditor1* editor = Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), " Intro Text Editor");
    EXPECT_TRUE(editor->SaveText->isEnabled());
    EXPECT_EQ(editor->TextDisplay->toPlainText().toStdString(), kSampleIntroText);
    EXPECT_EQ(editor->TextTypeCombo->currentIndex(), 1);
    // isHidden() reads the widget's own hidden state, so the result does not depend on whether the
    // window is on screen.
    EXPECT_TRUE(editor->WhiteTextFrame->isHidden());
    // The sample options: white and green on, Ceyla.
    EXPECT_TRUE(editor->IntroOptions[0]->isChecked());
    EXPECT_FALSE(editor->IntroOptions[1]->isChecked());
    EXPECT_TRUE(editor->IntroOptions[2]->isChecked());
    EXPECT_TRUE(editor->IntroOptions[3]->isChecked());
    // The start boxes stay an exclusive pair.
    editor->IntroOptions[1]->click();
    EXPECT_FALSE(editor->IntroOptions[0]->isChecked());
    // This second click lands on a box that is already checked and would normally clear it. The
    // pair must keep one box set, so it comes back checked.
    editor->IntroOptions[1]->click();
    EXPECT_TRUE(editor->IntroOptions[1]->isChecked());

    editor->TextTypeCombo->setCurrentIndex(0);
    // The handler is called by hand, so the check does not depend on which combo box signal is
    // connected to it.
    editor->TextTypeCombo_Click();
    EXPECT_FALSE(editor->WhiteTextFrame->isHidden());
    editor->TextTypeCombo->setCurrentIndex(1);
    editor->TextTypeCombo_Click();
    EXPECT_TRUE(editor->WhiteTextFrame->isHidden());

    // The menu item of the open editor only shows it.
    EXPECT_EQ(Open(), editor);
    // The labels of <MOVIE1> and <END> are grey for the sample text; the rest white.
    EXPECT_EQ(LabelColour(*editor, 0), kGrey);
    EXPECT_EQ(LabelColour(*editor, 1), kWhite);
    EXPECT_EQ(LabelColour(*editor, 5), kGrey);
    EXPECT_EQ(LabelColour(*editor, 6), kYellow);
}

TEST_F(IntroEditorTest, TokensAreColouredAndLabelsFollowTheText) {
    TextEditor1* editor = Open();
    ASSERT_NE(editor, nullptr);
    // Offsets used below: <UNKNOWN> covers 0 to 8, A is 9, <WAIT> starts at 12, <wait> at 18, the
    // first <DELAY> at 25 and the second at 37. Each line break counts as one character.
    editor->TextDisplay->setPlainText("<UNKNOWN>AB\n<WAIT><wait>\n<DELAY>[10]\n<DELAY>[0010]");
    EXPECT_EQ(ColourAt(*editor, 0), kRed);
    EXPECT_EQ(ColourAt(*editor, 8), kRed);
    EXPECT_EQ(ColourAt(*editor, 9), kOrdinary);
    EXPECT_EQ(ColourAt(*editor, 12), kWhite);    // the first <WAIT>
    EXPECT_EQ(ColourAt(*editor, 18), kOrdinary); // the second keeps the ordinary colour
    EXPECT_EQ(ColourAt(*editor, 25), kOrdinary); // a delay with two digits
    EXPECT_EQ(ColourAt(*editor, 37), kYellow);   // a complete delay token
    EXPECT_EQ(LabelColour(*editor, 4), kGrey);
    EXPECT_EQ(LabelColour(*editor, 0), kWhite);

    // A typed <CRLF> is light yellow and leaves every label as it was.
    editor->TextDisplay->setPlainText("AB");
    std::vector<QColor> before;
    for (int i = 0; i < 8; ++i)
        before.push_back(LabelColour(*editor, i));
    // The token lands at offsets 2 to 7, so the two colour checks read its first and last
    // characters.
    TypeAtEnd(*editor, "<CRLF>");
    EXPECT_EQ(editor->TextDisplay->toPlainText(), "AB<CRLF>");
    EXPECT_EQ(ColourAt(*editor, 2), kYellow);
    EXPECT_EQ(ColourAt(*editor, 7), kYellow);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(LabelColour(*editor, i), before[static_cast<size_t>(i)]) << i;

    // <MOVIE4> turns label 3 grey; deleting it turns it white again.
    TypeAtEnd(*editor, "<MOVIE4>");
    EXPECT_EQ(LabelColour(*editor, 3), kGrey);
    EXPECT_EQ(ColourAt(*editor, 8), kWhite);
    // <MOVIE4> is eight characters long, so eight backspaces remove exactly that token and leave
    // <CRLF> whole.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(editor->TextDisplay, Qt::Key_Backspace);
    EXPECT_EQ(editor->TextDisplay->toPlainText(), "AB<CRLF>");
    EXPECT_EQ(LabelColour(*editor, 3), kWhite);
}

TEST_F(IntroEditorTest, TypedLettersBecomeUpperCaseAndAPasteStaysAsItIs) {
    TextEditor1* editor = Open();
    ASSERT_NE(editor, nullptr);
    editor->TextDisplay->setPlainText("");
    Type(*editor, "ab1");
    EXPECT_EQ(editor->TextDisplay->toPlainText(), "AB1");
    QApplication::clipboard()->setText("cd");
    // A paste inserts the clipboard text without a key press per letter, so the raising to upper
    // case seen above does not apply to it.
    editor->TextDisplay->paste();
    EXPECT_EQ(editor->TextDisplay->toPlainText(), "AB1cd");
}

TEST_F(IntroEditorTest, TheCaretAndTheViewStayAfterAChange) {
    TextEditor1* editor = Open();
    ASSERT_NE(editor, nullptr);
    // The scroll range depends on the laid-out size, so the window is shown and pending events are
    // run before the bar is read.
    editor->show();
    QString text;
    for (int i = 0; i < 60; ++i)
        text += "LINE <MOVIE1>\n";
    editor->TextDisplay->setPlainText(text);
    ProcessEvents();
    QScrollBar* bar = editor->TextDisplay->verticalScrollBar();
    // Without a real scroll range, the later check that the bar kept its value would pass
    // trivially.
    ASSERT_GT(bar->maximum(), 10);
    bar->setValue(bar->maximum() / 2);
    QTextCursor caret = editor->TextDisplay->textCursor();
    caret.setPosition(14 * 30 + 2);
    editor->TextDisplay->setTextCursor(caret);
    // Placing the caret can scroll the view, so the bar is set again before its value is recorded.
    bar->setValue(bar->maximum() / 2);
    const int scroll = bar->value();
    Type(*editor, "x");
    EXPECT_EQ(editor->TextDisplay->textCursor().position(), 14 * 30 + 3);
    EXPECT_EQ(bar->value(), scroll);
    EXPECT_EQ(editor->TextDisplay->toPlainText().mid(14 * 30, 4), "LIXN");
}

TEST_F(IntroEditorTest, TheCanvasPaintsPicksAndClampsAsItsProfileSays) {
    TextEditor1* editor = Open();
    ASSERT_NE(editor, nullptr);
    KitPicture& canvas = *editor->IntroPicture;
    EXPECT_EQ(editor->Brush(), (TileBrush{0x2F, 0}));
    const std::vector<uint8_t> block = SampleIntroTilemapBlock();
    // The map is 32 cells wide and stored row by row, so column 4, row 8 is index 4 + 32 * 8 =
    // 260.
    const auto word = [&](int column, int row) {
        return editor->Tilemap()[static_cast<size_t>(column + 32 * row)];
    };
    EXPECT_EQ(word(4, 8), 0xC121);

    // A press above row 3 acts on row 3, below row 23 on row 23.
    canvas.MouseDown(kKitLeftButton, 20, 0);
    EXPECT_EQ(word(2, 3), 0x002F);
    // x 300 would be column 37 and y 250 row 31, so both are limited, to column 31 and row 23.
    canvas.MouseDown(kKitLeftButton, 300, 250);
    EXPECT_EQ(word(31, 23), 0x002F);
    EXPECT_EQ(word(31, 31), 0x0000);
    // A drag outside them does nothing.
    canvas.MouseMove(kKitLeftButton, 20, 10);
    canvas.MouseMove(kKitLeftButton, 20, 200);
    EXPECT_EQ(word(2, 1), 0x0000);
    EXPECT_EQ(word(2, 24), 0x0000);

    // A menu pick gives Attr $10 and clears both boxes; ticking a box then leaves the brush.
    editor->TextTileFlip[0]->setChecked(true);
    editor->TextTileFlip[1]->setChecked(true);
    // The click at (26, 21) is column 3, row 2 of a menu 16 tiles wide: 2 * 16 + 3 = 35, or $23.
    editor->TextMenu1->MouseDown(kKitLeftButton, 8 * 3 + 2, 8 * 2 + 5);
    EXPECT_EQ(editor->Brush(), (TileBrush{0x23, 0x10}));
    EXPECT_FALSE(editor->TextTileFlip[0]->isChecked());
    EXPECT_FALSE(editor->TextTileFlip[1]->isChecked());
    editor->TextTileFlip[0]->click();
    EXPECT_EQ(editor->Brush(), (TileBrush{0x23, 0x10}));

    // A drag with both buttons moves only the magnifier.
    const IntroTilemap mapBefore = editor->Tilemap();
    const Bitmap32 magnifierBefore = editor->TextMagnify2->Image();
    // (36, 70) lies in column 4, row 8, which holds $C121. Painting or picking there would show up
    // in the map or the brush, so both are compared.
    canvas.MouseMove(kKitLeftButton | kKitRightButton, 36, 70);
    EXPECT_EQ(editor->Tilemap(), mapBefore);
    EXPECT_EQ(editor->Brush(), (TileBrush{0x23, 0x10}));
    EXPECT_NE(editor->TextMagnify2->Image().Pixels(), magnifierBefore.Pixels());

    // A picked flipped cell painted elsewhere carries its flips and tile bits 8-9 into the
    // map but is drawn from its low byte, unmirrored.
    canvas.MouseDown(kKitRightButton, 4 * 8 + 3, 8 * 8 + 3);
    EXPECT_EQ(editor->Brush(), (TileBrush{0x21, 0xC1}));
    canvas.MouseMove(kKitLeftButton, 10 * 8, 12 * 8);
    EXPECT_EQ(word(10, 12), 0xC121);
    // Tile $21 is 33, which is row 2, column 1 of the menu, so its pixels start at (8, 16). The
    // painted cell (10, 12) starts at (80, 96).
    const Bitmap32& menu = editor->TextMenu1->Image();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(canvas.Image().Pixel(80 + x, 96 + y), menu.Pixel(8 + x, 16 + y)) << x << "," << y;
    // The cell as loaded is drawn from tile $121 (row 18 of 16-tile rows, past the 144-tile
    // menu): black.
    EXPECT_EQ(canvas.Image().Pixel(4 * 8, 8 * 8), 0u);
}

TEST_F(IntroEditorTest, SavingWithoutAChangeKeepsTheTilemapBlockAndTheFile) {
    const std::vector<uint8_t> before = ReadFile(romPath_);
    TextEditor1* editor = Open();
    ASSERT_NE(editor, nullptr);
    editor->SaveText->click();
    // Nothing edited, nothing written: not the tilemap block either.
    EXPECT_TRUE(editor->windowTitle().contains("Nothing edited")) << editor->windowTitle().toStdString();
    EXPECT_EQ(ReadFile(romPath_), before);
}

TEST_F(IntroEditorTest, ATypedWordIsSavedAndComesBackOnReopening) {
    TextEditor1* editor = Open();
    ASSERT_NE(editor, nullptr);
    // The state is loaded before the save, because the expected plan further down must start from
    // the list as the editor found it.
    const IntroTextLoad loaded = LoadIntroText(RomReader::FromFileBytes(ReadFile(romPath_), 1));
    // Change the white text too: a painted cell.
    editor->TextMenu1->MouseDown(kKitLeftButton, 8 * 5, 0);
    editor->IntroPicture->MouseDown(kKitLeftButton, 8 * 7, 8 * 10);
    QTextCursor caret = editor->TextDisplay->textCursor();
    caret.setPosition(5); // after HELLO
    editor->TextDisplay->setTextCursor(caret);
    Type(*editor, " world");
    const std::string text = editor->TextDisplay->toPlainText().toStdString();
    EXPECT_EQ(text, "HELLO WORLD\nOK\n<MOVIE1>\n<DELAY>[0010]\n<END>");
    // Replaces the question with a fixed yes. Each added character is a 6-byte item, so the list
    // grows by 36 bytes.
    editor->AskLongerData = [](const std::string&) { return true; }; // the list grows by 6 items
    editor->SaveText->click();
    EXPECT_TRUE(editor->windowTitle().contains("Saved")) << editor->windowTitle().toStdString();
    // The editor must be gone before the reopening below, so that the text and tilemap checked
    // there come from the file.
    CloseEditor(editor);

    const std::vector<uint8_t> file = ReadFile(romPath_);
    const IntroTextPlan plan = PlanIntroTextSave(text, loaded.State);
    ASSERT_TRUE(plan.Refusal.empty());
    EXPECT_EQ(
        std::vector<uint8_t>(file.begin() + kSampleIntroListPc,
                             file.begin() + kSampleIntroListPc + static_cast<int64_t>(plan.List.size())),
        plan.List);
    std::vector<uint8_t> block = SampleIntroTilemapBlock();
    // A map word is stored low byte first: the tile number, then the attribute.
    block[2 * (7 + 32 * 10)] = 5;
    block[2 * (7 + 32 * 10) + 1] = 0x10;
    // The block is compared after decompression, because different compressed streams can stand
    // for the same data.
    EXPECT_EQ(DecompressFileAt(file, kSampleIntroTilemapPc), block);

    editor = Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TextDisplay->toPlainText().toStdString(), text);
    EXPECT_EQ(editor->Tilemap()[7 + 32 * 10], 0x1005);
}

TEST_F(IntroEditorTest, ALongerListAnsweredNoAndARefusedTextLeaveTheFileAlone) {
    const std::vector<uint8_t> before = ReadFile(romPath_);
    TextEditor1* editor = Open();
    ASSERT_NE(editor, nullptr);
    std::vector<std::string> asked;
    // Records each question and answers no, so the test can check that the user was asked exactly
    // once.
    editor->AskLongerData = [&asked](const std::string& question) {
        asked.push_back(question);
        return false;
    };
    TypeAtEnd(*editor, "\nMORE TEXT");
    editor->SaveText->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(editor->windowTitle().contains("Not saved")) << editor->windowTitle().toStdString();
    EXPECT_EQ(ReadFile(romPath_), before);

    // $8000 is just above the largest accepted delay, $7FFF, and the title must name the refused
    // token.
    editor->TextDisplay->setPlainText("<DELAY>[8000]");
    editor->SaveText->click();
    EXPECT_TRUE(editor->windowTitle().contains("<DELAY>[8000]")) << editor->windowTitle().toStdString();
    EXPECT_EQ(ReadFile(romPath_), before);
}

// Built on the base fixture because IntroEditorTest opens the ROM in SetUp, before a test body
// could change it.
class IntroEditorBadTilemapTest : public SampleProgramTest {};

TEST_F(IntroEditorBadTilemapTest, AShortTilemapBlockIsALoadFailureAndDisablesTheSave) {
    // The change runs while the ROM is being prepared, so it must come before Start() and the
    // opening through the menu.
    Prepare({}, "Sample_v1.sfc", [](SampleRom& rom) {
        // A block of 100 bytes in place of the tilemap.
        const std::vector<uint8_t> shortBlock(100, 0x11);
        std::vector<uint8_t> compressed;
        int32_t size = 0;
        CompressionSizes sizes;
        RecompressData(shortBlock, compressed, size, sizes);
        rom.PutBytes(kSampleIntroTilemapPc, compressed);
    });
    Start();
    OpenThroughMenu(romPath_);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    Drive(Main()).Find<QAction>("mnuTextEditor")->trigger();
    auto* editor = static_cast<TextEditor1*>(Windows().OpenSpecialEditor("TextEditor1"));
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->SaveText->isEnabled());
    EXPECT_TRUE(editor->windowTitle().contains("fewer than 2048")) << editor->windowTitle().toStdString();
    EXPECT_FALSE(editor->WhiteTextFailure->isHidden());
    EXPECT_TRUE(editor->WhiteTextFailure->text().contains("Intro tilemap"));
    // Calls the handler directly, because a click on the disabled button would never reach it. The
    // handler itself must leave the file alone.
    editor->SaveText_Click();
    EXPECT_EQ(ReadFile(romPath_), before);
}

} // namespace
