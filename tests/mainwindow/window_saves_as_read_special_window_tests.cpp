// The saves of the FX editor and the special editors against a file another program changed
// after the window read it, through the real program on the sample, each save three-way: it
// writes exactly the fields the user edited, each whole. A change another program made to a field
// the user did not edit is kept and asks nothing; a change to the edited field asks " <window>
// Bytes Changed In The ROM": Yes reads the window again and writes nothing, No writes the edited
// fields alone over it, Cancel writes nothing and keeps the edit (a later save asks again). A
// save with nothing edited writes nothing. The whole file is compared after each step.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "document/AppState.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "objects/FX1Editor1.h"
#include "special/BGEditor.h"
#include "special/CreditsEditor.h"
#include "special/DemoEditor.h"
#include "special/MessageEditor1.h"
#include "special/Mode7Form1.h"
#include "special/SaveEditor.h"
#include "special/TextEditor1.h"
#include "special/background_data.h"
#include "special/credits.h"
#include "special/intro_text.h"
#include "special/message_box_data.h"
#include "special/mode7_scenes.h"
#include "support/main_window_driver.h"
#include "support/outside_writer.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom_backgrounds.h"
#include "support/sample_rom_credits.h"
#include "support/sample_rom_demos.h"
#include "support/sample_rom_fx.h"
#include "support/sample_rom_intro.h"
#include "support/sample_rom_messages.h"
#include "support/sample_rom_stations.h"
#include "support/system_input.h"
#include "support/window_cast.h"
#include "widgets/KitPicture.h"
#include "widgets/tile_sheet_kit_model.h"
#include <QMenu>

namespace {

constexpr int64_t kFXPointerInRecord = 6; // after the level data pointer, tileset and music
constexpr int64_t kScene0Tilemap = 0x0B7C04;
constexpr int kRomSizeAlert = 3;           // "not made up of complete banks": No opens it as it is
constexpr int kPaintedBGCell = 5 + 32 * 2; // the BG row's cell (5, 2)

class ShownSaveAsReadTest;

// One window's save: how it is shown and edited through input, how it saves, and where.
struct ShownSave {
    const char* name;
    bool special;           // in the Special Editors submenu (else the Windows menu)
    const char* objectName; // the special editor's window
    std::function<QAction*(Vorna&)> item;
    std::function<void(QWidget&)> edit;
    std::function<void(QWidget&)> save;
    // A byte of the field the edit changes.
    std::function<int64_t(ShownSaveAsReadTest&, QWidget&)> editedAt;
    // A byte the window read, of a field the edit does not change (none: the window reads one
    // field only).
    std::function<int64_t(ShownSaveAsReadTest&, QWidget&)> otherAt;
    // [start, end) of the fields the edit changes: what its save may write.
    std::function<std::vector<ByteRange>(ShownSaveAsReadTest&, QWidget&)> writes;
    // Another save of the same window that writes neighbouring fields (none: the window has one).
    std::function<void(QWidget&)> neighbour = {};
};

void ClickOn(QWidget& widget, QPoint at = system_input::kMiddle) {
    ASSERT_TRUE(widget.isVisible()) << widget.objectName().toStdString();
    ASSERT_TRUE(system_input::Click(widget, at)) << widget.objectName().toStdString() << " is covered";
}

// The box clicked, its text selected with Ctrl+A and `text` typed over it, key by key.
void TypeOver(QWidget& box, const QString& text) {
    ClickOn(box);
    system_input::PressKey(*box.window(), Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text)
        system_input::PressKey(*box.window(), static_cast<Qt::Key>(c.toUpper().unicode()), Qt::NoModifier,
                               QString(c));
}

std::vector<ShownSave> Saves();

class ShownSaveAsReadTest : public SampleProgramTest, public testing::WithParamInterface<size_t> {
  public:
    using SampleProgramTest::Main;
    using SampleProgramTest::Windows;
    // The sample's place of the block at pc with the free bytes after it.
    ByteRange SampleSpaceOf(int64_t pc) const {
        for (const PlacedBlock& block : rom_->Blocks())
            if (block.pc == pc) return {pc, block.End()};
        ADD_FAILURE() << "no block at " << pc;
        return {pc, pc};
    }

  protected:
    void SetUp() override {
        // The first room's default state gets the sample's FX list of two doors.
        OpenSample({.change =
                        [](SampleRom& rom) {
                            rom.PutWord(kSample1x1DefaultRecordPc + kFXPointerInRecord, kSampleFXTwoDoors);
                        },
                    .scriptMessages = true});
        ASSERT_TRUE(State().Document.Room().HasRoom);
        State().Housekeeping.IgnoreNextClick = false;
    }

    QWidget* Open(const ShownSave& row) {
        if (row.special)
            ChooseFromMenus(
                Main(),
                {Drive(Main()).Find<QMenu>("mnuMainWindow"), Drive(Main()).Find<QMenu>("mnuSpecialEditors")},
                row.item(Main()));
        else
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")}, row.item(Main()));
        QWidget* window =
            row.special ? Windows().OpenSpecialEditor(row.objectName) : &Windows().FXEditorWindow();
        if (auto* special = dynamic_cast<SpecialEditorWindow*>(window))
            special->AskLongerData = [](const std::string&) { return true; };
        if (auto* fx = dynamic_cast<FX1Editor1*>(window))
            fx->ConfirmGrownList = [](const std::string&) { return true; };
        return window;
    }
    ShownSave Row() const { return Saves()[GetParam()]; }
    // The index in the file of PC offset 0.
    int64_t Origin() const { return program_->State.Rom.RomBase - 1; }
    size_t At(int64_t pc) const { return static_cast<size_t>(Origin() + pc); }
    // Another program changes the byte at `pc` in place; the file as it then stands.
    std::vector<uint8_t> ChangeInPlace(int64_t pc) {
        std::vector<uint8_t> file = ReadFile(romPath_);
        file[At(pc)] ^= 0x5A;
        EXPECT_TRUE(WriteByteInPlace(romPath_, At(pc), file[At(pc)]));
        return file;
    }
    // Another program's save: `bytes` written beside the ROM and renamed over it.
    bool WriteFileAnew(const std::vector<uint8_t>& bytes) {
        const std::filesystem::path beside = romPath_.string() + ".other";
        {
            std::ofstream out(beside, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (!out) return false;
        }
        std::error_code error;
        std::filesystem::rename(beside, romPath_, error);
        return !error;
    }
    // A save with nothing edited: nothing asked, nothing written.
    void SaveWritesNothing(const ShownSave& row, QWidget& window) {
        const std::vector<uint8_t> before = ReadFile(romPath_);
        Answer(kAlertNo);
        row.save(window);
        EXPECT_EQ(alerts_->Count(kRomChangedSinceReadQuestion), 0);
        EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, Origin()));
    }
    // The save of an edit after another program changed the byte at `other`, a field not edited:
    // nothing asked, the edited fields (`writes`) alone written, the other program's byte kept.
    void SaveWritesTheEditAlone(const ShownSave& row, QWidget& window, const std::vector<ByteRange>& writes,
                                int64_t other) {
        const std::vector<uint8_t> changed = ReadFile(romPath_);
        Answer(kAlertNo);
        row.save(window);
        EXPECT_EQ(alerts_->Count(kRomChangedSinceReadQuestion), 0);
        const std::vector<uint8_t> saved = ReadFile(romPath_);
        EXPECT_TRUE(SameBytesOutside(changed, saved, writes, Origin()));
        EXPECT_NE(saved, changed);
        EXPECT_EQ(saved[At(other)], changed[At(other)]);
        EXPECT_FALSE(dynamic_cast<UnsavedEdits&>(window).HasUnsavedEdits());
    }
    // The next question about the changed file is answered `answer`; the questions asked so far
    // are forgotten.
    void Answer(int answer) {
        alerts_->Buttons = {{kRomChangedSinceReadQuestion, answer == kAlertYes  ? AlertButton::Yes
                                                           : answer == kAlertNo ? AlertButton::No
                                                                                : AlertButton::Cancel},
                            {10, AlertButton::No}}; // a station past the limit: the entry alone
        alerts_->Asked.clear();
        alerts_->Texts.clear();
    }
};

TEST_P(ShownSaveAsReadTest, AnotherProgramsChangeToAFieldNotEditedIsKept) {
    const ShownSave row = Row();
    QWidget* window = Open(row);
    ASSERT_NE(window, nullptr);
    if (!row.otherAt) GTEST_SKIP() << row.name << " reads one field";
    auto& edits = dynamic_cast<UnsavedEdits&>(*window);

    // Another program changes a field the window read; a save with nothing edited writes nothing
    // and asks nothing.
    const int64_t other = row.otherAt(*this, *window);
    ChangeInPlace(other);
    SaveWritesNothing(row, *window);
    EXPECT_FALSE(edits.HasUnsavedEdits());

    // An edit of another field: its save writes that field alone, the other program's byte kept.
    row.edit(*window);
    ASSERT_TRUE(edits.HasUnsavedEdits());
    SaveWritesTheEditAlone(row, *window, row.writes(*this, *window), other);

    // Saved again with nothing edited: nothing written.
    SaveWritesNothing(row, *window);
}

TEST_P(ShownSaveAsReadTest, ACancelledQuestionIsAskedAgain) {
    const ShownSave row = Row();
    QWidget* window = Open(row);
    ASSERT_NE(window, nullptr);
    auto& edits = dynamic_cast<UnsavedEdits&>(*window);
    row.edit(*window);
    ASSERT_TRUE(edits.HasUnsavedEdits());
    const int64_t edited = row.editedAt(*this, *window);
    const std::vector<uint8_t> changed = ChangeInPlace(edited);

    Answer(kAlertCancel);
    row.save(*window);
    EXPECT_EQ(alerts_->Count(kRomChangedSinceReadQuestion), 1);
    EXPECT_TRUE(SameBytesOutside(changed, ReadFile(romPath_), {}, Origin()));
    EXPECT_TRUE(edits.HasUnsavedEdits());
    if (row.neighbour) {
        row.neighbour(*window);
        EXPECT_EQ(ReadFile(romPath_)[At(edited)], changed[At(edited)]);
    }

    // The first save again: asked again, the other program's byte not written over unasked.
    const std::vector<uint8_t> before = ReadFile(romPath_);
    alerts_->Asked.clear();
    row.save(*window);
    EXPECT_EQ(alerts_->Count(kRomChangedSinceReadQuestion), 1);
    EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, Origin()));
    EXPECT_TRUE(edits.HasUnsavedEdits());
}

TEST_P(ShownSaveAsReadTest, AnotherProgramsChangeToTheEditedFieldAsks) {
    const ShownSave row = Row();
    QWidget* window = Open(row);
    ASSERT_NE(window, nullptr);
    auto& edits = dynamic_cast<UnsavedEdits&>(*window);
    row.edit(*window);
    ASSERT_TRUE(edits.HasUnsavedEdits());
    const std::vector<ByteRange> writes = row.writes(*this, *window);
    const std::vector<uint8_t> changed = ChangeInPlace(row.editedAt(*this, *window));

    for (const int answer : {kAlertCancel, kAlertYes, kAlertNo}) {
        SCOPED_TRACE(answer == kAlertYes ? "Yes" : answer == kAlertNo ? "No" : "Cancel");
        if (answer == kAlertNo) {
            // Edited again after the Yes that read the window again.
            row.edit(*window);
            ASSERT_TRUE(edits.HasUnsavedEdits());
            // Another program changes the edited field again.
            ChangeInPlace(row.editedAt(*this, *window));
        }
        const std::vector<uint8_t> before = ReadFile(romPath_);
        Answer(answer);
        row.save(*window);
        ASSERT_EQ(alerts_->Count(kRomChangedSinceReadQuestion), 1);
        EXPECT_NE(alerts_->Texts.back().find(edits.EditsWindowName().toStdString()), std::string::npos)
            << alerts_->Texts.back();
        const std::vector<uint8_t> file = ReadFile(romPath_);
        if (answer == kAlertNo) {
            // The edited fields alone written over, every other byte as the other program left it.
            EXPECT_TRUE(SameBytesOutside(before, file, writes, Origin()));
            EXPECT_NE(file, before);
            EXPECT_FALSE(edits.HasUnsavedEdits());
        } else {
            EXPECT_TRUE(SameBytesOutside(before, file, {}, Origin()));
            EXPECT_EQ(edits.HasUnsavedEdits(), answer == kAlertCancel);
        }
        if (answer == kAlertCancel) continue;
        // The window shows the file: a save with nothing edited asks nothing and writes nothing.
        SaveWritesNothing(row, *window);
    }
}

// A second instance of the program on the same ROM saves a field this window read but the user
// did not edit, after the edit: this window's save writes its own field and keeps the other's.
TEST_P(ShownSaveAsReadTest, ASecondInstanceSavedFirst) {
    const ShownSave row = Row();
    QWidget* window = Open(row);
    ASSERT_NE(window, nullptr);
    if (!row.otherAt) GTEST_SKIP() << row.name << " reads one field";
    row.edit(*window);
    ASSERT_TRUE(dynamic_cast<UnsavedEdits&>(*window).HasUnsavedEdits());
    const std::vector<ByteRange> writes = row.writes(*this, *window);
    const int64_t other = row.otherAt(*this, *window);
    // The other instance's save: the file written beside and renamed over, as a save does.
    std::vector<uint8_t> changed = ReadFile(romPath_);
    changed[At(other)] ^= 0x5A;
    ASSERT_TRUE(WriteFileAnew(changed));
    SaveWritesTheEditAlone(row, *window, writes, other);
}

// The special editors on the sample cut short, and the intro text on a list its text cannot show
// whole: the same program, opened on another file.
class SpecialSaveOnItsFileTest : public SampleProgramTest {
  protected:
    QWidget* Open(const ShownSave& row) {
        ChooseFromMenus(
            Main(),
            {Drive(Main()).Find<QMenu>("mnuMainWindow"), Drive(Main()).Find<QMenu>("mnuSpecialEditors")},
            row.item(Main()));
        return Windows().OpenSpecialEditor(row.objectName);
    }
    int64_t Origin() const { return program_->State.Rom.RomBase - 1; }
};

// The sample cut to 1,081,934 bytes: the intro's start patch at $2CF19D lies past its end. A save
// with nothing edited asks nothing (nothing changed the file), writes nothing and says nothing
// was saved; an edit of the start options is refused for the part past the end; an edit of the
// text writes the text alone.
TEST_F(SpecialSaveOnItsFileTest, ASaveOnACutImage) {
    constexpr size_t kCutSize = 1'081'934;
    OpenSample({.beforeOpen = [this] {
        std::filesystem::resize_file(romPath_, kCutSize);
        alerts_->Buttons[kRomSizeAlert] = AlertButton::No; // a cut image has no copier header
    }});
    ASSERT_EQ(ReadFile(romPath_).size(), kCutSize);
    for (const ShownSave& row : Saves()) {
        if (!row.special) continue;
        SCOPED_TRACE(row.name);
        QWidget* window = Open(row);
        ASSERT_NE(window, nullptr);
        const std::vector<uint8_t> before = ReadFile(romPath_);
        alerts_->Asked.clear();
        row.save(*window);
        EXPECT_EQ(alerts_->Count(kRomChangedSinceReadQuestion), 0);
        EXPECT_EQ(ReadFile(romPath_), before);
        EXPECT_FALSE(window->windowTitle().contains("Saved")) << window->windowTitle().toStdString();
        EXPECT_FALSE(dynamic_cast<UnsavedEdits&>(*window).HasUnsavedEdits());
    }

    // The start options reach past the end: refused with that reason, nothing written.
    TextEditor1& intro = *dynamic_cast<TextEditor1*>(Windows().OpenSpecialEditor("TextEditor1"));
    const std::vector<uint8_t> before = ReadFile(romPath_);
    ClickOn(*intro.IntroOptions[kLoadOrvane]);
    ClickOn(*intro.SaveText);
    EXPECT_EQ(alerts_->Count(kRomChangedSinceReadQuestion), 0);
    EXPECT_EQ(ReadFile(romPath_), before);
    EXPECT_TRUE(intro.windowTitle().contains("past the end")) << intro.windowTitle().toStdString();
    EXPECT_FALSE(intro.windowTitle().contains("Saved")) << intro.windowTitle().toStdString();
    EXPECT_TRUE(intro.HasUnsavedEdits());
}

// The list with what the text cannot show: the first letter shown for 7 frames, the second at
// column 9, a code with no character in place of the "K". A save with nothing edited writes
// nothing; an edit of one letter writes that letter's entry alone.
TEST_F(SpecialSaveOnItsFileTest, TheIntroTextKeepsWhatItCannotShow) {
    constexpr int64_t kH = kSampleIntroListPc + 2, kE = kH + 6, kLastO = kH + 4 * 6, kK = kH + 6 * 6;
    OpenSample({.change = [](SampleRom& rom) {
        rom.PutWord(kH, 7);
        rom.PutByte(kE + 2, 9);
        rom.PutWord(kK + 4, 0x1234);
    }});
    const ShownSave row = Saves()[1];
    ASSERT_STREQ(row.name, "Intro Text Editor");
    auto* window = dynamic_cast<TextEditor1*>(Open(row));
    ASSERT_NE(window, nullptr);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    row.save(*window);
    EXPECT_EQ(alerts_->Count(kRomChangedSinceReadQuestion), 0);
    EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, Origin()));
    EXPECT_FALSE(window->HasUnsavedEdits());

    // "HELLO" becomes "HELLA".
    ClickOn(*window->TextDisplay->viewport());
    system_input::PressKey(*window, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i)
        system_input::PressKey(*window, Qt::Key_Right, Qt::NoModifier);
    system_input::PressKey(*window, Qt::Key_Right, Qt::ShiftModifier);
    system_input::PressKey(*window, Qt::Key_A, Qt::NoModifier, "A");
    ASSERT_TRUE(window->HasUnsavedEdits());
    row.save(*window);
    EXPECT_EQ(alerts_->Count(kRomChangedSinceReadQuestion), 0);
    const std::vector<uint8_t> after = ReadFile(romPath_);
    EXPECT_TRUE(SameBytesOutside(before, after, {{kLastO, kLastO + 6}}, Origin()));
    EXPECT_NE(after, before);
    EXPECT_FALSE(window->HasUnsavedEdits());
}

// --- The windows ---------------------------------------------------------------------------

// The PC offset of the message word the row's edit paints.
int64_t PaintedMessageWord(const MessageEditor1& editor) {
    MessageBox box = editor.Shown();
    const uint16_t* cell = MessageCell(box, 8 * 5 + 4, 8 * 3 + 4);
    EXPECT_NE(cell, nullptr);
    return box.MessagePc + 2 * (cell - box.Tilemap.data());
}

// The PC offset of the FX entry the editor shows (of the sample's list of two doors).
int64_t ShownFXEntry(QWidget& w) {
    const FX1Editor1& fx = As<FX1Editor1>(w);
    return fx.Document().ListRead().ListPc + 16 * fx.FXDoorCombo->currentIndex();
}

std::vector<ShownSave> Saves() {
    return {
        // The liquid surface of the shown entry typed into its box.
        {"FX Editor", false, nullptr, [](Vorna& m) { return Drive(m).Find<QAction>("mnuWindows", 3); },
         [](QWidget& w) {
             FX1Editor1& fx = As<FX1Editor1>(w);
             TypeOver(*fx.FXLiquidOption[0], fx.FXLiquidOption[0]->text() == "0050" ? "0060" : "0050");
         },
         [](QWidget& w) { ClickOn(*As<FX1Editor1>(w).SaveLoadFXData[0]); },
         // The shown entry's surface.
         [](ShownSaveAsReadTest&, QWidget& w) { return ShownFXEntry(w) + 2; },
         // The other entry's target height.
         [](ShownSaveAsReadTest&, QWidget& w) {
             const FX1Editor1& fx = As<FX1Editor1>(w);
             return fx.Document().ListRead().ListPc + 16 * (1 - fx.FXDoorCombo->currentIndex()) + 4;
         },
         // The surface field alone.
         [](ShownSaveAsReadTest&, QWidget& w) {
             return std::vector<ByteRange>{{ShownFXEntry(w) + 2, ShownFXEntry(w) + 4}};
         }},
        // The first letter of the green text typed over.
        {"Intro Text Editor", true, "TextEditor1",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuTextEditor"); },
         [](QWidget& w) {
             TextEditor1& editor = As<TextEditor1>(w);
             ClickOn(*editor.TextDisplay->viewport());
             system_input::PressKey(editor, Qt::Key_Home, Qt::ControlModifier);
             system_input::PressKey(editor, Qt::Key_Right, Qt::ShiftModifier);
             system_input::PressKey(editor, Qt::Key_J, Qt::NoModifier, "J");
         },
         [](QWidget& w) { ClickOn(*As<TextEditor1>(w).SaveText); },
         [](ShownSaveAsReadTest&, QWidget&) { return kSampleIntroListPc + 50; }, // the delay
         [](ShownSaveAsReadTest&, QWidget&) { return kIntroChainFirstPc; },      // a start option
         [](ShownSaveAsReadTest&, QWidget&) {
             const auto size = static_cast<int64_t>(SampleIntroList().size());
             return std::vector<ByteRange>{{kSampleIntroListPc, kSampleIntroListPc + size}};
         }},
        // The last line of the script deleted.
        {"Ending Credits Editor", true, "CreditsEditor",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuCreditsEditor"); },
         [](QWidget& w) {
             CreditsEditor& editor = As<CreditsEditor>(w);
             ClickOn(*editor.CreditsPictureMap, QPoint(10, 8 * 3 + 3));
             ClickOn(*editor.CreditsOptions[2]);
         },
         [](QWidget& w) { ClickOn(*As<CreditsEditor>(w).SaveCredits[1]); },
         [](ShownSaveAsReadTest&, QWidget&) { return kSampleCreditsScriptPc + 2; }, // a record's line
         [](ShownSaveAsReadTest&, QWidget&) { return kCreditsTilemapPc + 1; },      // the tilemap block
         [](ShownSaveAsReadTest&, QWidget&) {
             const auto size = static_cast<int64_t>(SampleCreditsScript().size());
             return std::vector<ByteRange>{{kSampleCreditsScriptPc, kSampleCreditsScriptPc + size}};
         }},
        // A sheet tile painted on a cell of the first fixed type.
        {"BG / Tilemap Editor", true, "BGEditor",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuBackgroundEditor"); },
         [](QWidget& w) {
             BGEditor& editor = As<BGEditor>(w);
             const uint16_t was = editor.Words()[kPaintedBGCell];
             for (int tile = 1; tile < 16 && editor.Words()[kPaintedBGCell] == was; ++tile) {
                 ClickOn(*editor.GraphicSheetPicture, QPoint(8 * tile + 3, 8 + 3));
                 ClickOn(*editor.BGPicture, QPoint(5 * 16 + 3, 2 * 16 + 3));
             }
         },
         [](QWidget& w) { ClickOn(*As<BGEditor>(w).SaveBG); },
         // A compressed tilemap is one field; a raw one a field a word (the painted word).
         [](ShownSaveAsReadTest&, QWidget&) {
             const BGTypeInfo& type = FixedBGType(0);
             return type.Compressed ? type.Pc + 1 : type.Pc + 2 * kPaintedBGCell;
         },
         FixedBGType(0).Compressed ? std::function<int64_t(ShownSaveAsReadTest&, QWidget&)>()
                                   : [](ShownSaveAsReadTest&, QWidget&) { return FixedBGType(0).Pc + 1; },
         [](ShownSaveAsReadTest& t, QWidget&) {
             const BGTypeInfo& type = FixedBGType(0);
             return std::vector<ByteRange>{
                 type.Compressed ? t.SampleSpaceOf(type.Pc)
                                 : ByteRange{type.Pc + 2 * kPaintedBGCell, type.Pc + 2 * kPaintedBGCell + 2}};
         }},
        // Sheet tile $44 painted on cell (30, 20) of scene 0.
        {"Mode 7 Scene Editor", true, "Mode7Form1",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuMode7Editor"); },
         [](QWidget& w) {
             Mode7Form1& editor = As<Mode7Form1>(w);
             ClickOn(*editor.Mode7GFX, QPoint(8 * 4 + 1, 8 * 4 + 1));
             ClickOn(*editor.Mode7Picture, QPoint(8 * 30 + 1, 8 * 20 + 1));
         },
         [](QWidget& w) { ClickOn(*As<Mode7Form1>(w).SaveMode7); },
         [](ShownSaveAsReadTest&, QWidget&) { return kScene0Tilemap + 1; },
         [](ShownSaveAsReadTest&, QWidget&) { return Mode7Scenes()[0].GraphicsPc + 1; },
         [](ShownSaveAsReadTest& t, QWidget&) {
             return std::vector<ByteRange>{t.SampleSpaceOf(kScene0Tilemap)};
         }},
        // Word 3 of the first demo's room entry typed into its box.
        {"Demo Scene Editor", true, "DemoEditor",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuDemoEditor"); },
         [](QWidget& w) { TypeOver(*As<DemoEditor>(w).DemoDoorText[3], "ABCD"); },
         [](QWidget& w) { ClickOn(*As<DemoEditor>(w).SaveDemo[0]); },
         [](ShownSaveAsReadTest&, QWidget& w) { return As<DemoEditor>(w).Places().RoomEntryPc + 2 * 3 + 1; },
         [](ShownSaveAsReadTest&, QWidget& w) { return As<DemoEditor>(w).Places().EquipEntryPc + 1; },
         [](ShownSaveAsReadTest&, QWidget& w) {
             const DemoPlaces& places = As<DemoEditor>(w).Places();
             return std::vector<ByteRange>{{places.RoomEntryPc + 2 * 3, places.RoomEntryPc + 2 * 4}};
         }},
        // Word 2 of the shown station typed into its box.
        {"Save Station Editor", true, "SaveEditor",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuSaveEditor"); },
         [](QWidget& w) { TypeOver(*As<SaveEditor>(w).SaveRoomData[2], "ABCD"); },
         [](QWidget& w) { ClickOn(*As<SaveEditor>(w).SaveCancel[0]); },
         [](ShownSaveAsReadTest&, QWidget& w) {
             const SaveEditor& editor = As<SaveEditor>(w);
             return editor.ListPc() + 14 * editor.SaveIndex->currentIndex() + 4;
         },
         [](ShownSaveAsReadTest&, QWidget& w) { // word 4
             const SaveEditor& editor = As<SaveEditor>(w);
             return editor.ListPc() + 14 * editor.SaveIndex->currentIndex() + 8;
         },
         [](ShownSaveAsReadTest&, QWidget& w) {
             const SaveEditor& editor = As<SaveEditor>(w);
             const int64_t entry = editor.ListPc() + 14 * editor.SaveIndex->currentIndex();
             return std::vector<ByteRange>{{entry + 4, entry + 6}};
         }},
        // Tile 'Z' of the front menu painted on the first message's cell 5.
        {"Message Box Editor", true, "MessageEditor1",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuMessageEditor"); },
         [](QWidget& w) {
             MessageEditor1& editor = As<MessageEditor1>(w);
             KitPicture* menu = editor.Kit().Menus[static_cast<size_t>(editor.Kit().FrontMenu())];
             ClickOn(*menu, QPoint(8 * ('Z' & 15) + 3, 8 * ('Z' / 16) + 3));
             ClickOn(*editor.MsgPicture2, QPoint(8 * 5 + 4, 8 * 3 + 4));
         },
         [](QWidget& w) { ClickOn(*As<MessageEditor1>(w).SaveMsg); },
         [](ShownSaveAsReadTest&, QWidget& w) { return PaintedMessageWord(As<MessageEditor1>(w)); },
         [](ShownSaveAsReadTest&, QWidget& w) { // its border row
             const MessageBox& box = As<MessageEditor1>(w).Shown();
             EXPECT_GE(box.BorderPc, 0);
             return box.BorderPc + 1;
         },
         [](ShownSaveAsReadTest&, QWidget& w) {
             const int64_t word = PaintedMessageWord(As<MessageEditor1>(w));
             return std::vector<ByteRange>{{word, word + 2}};
         }},
    };
}

std::string RowName(const testing::TestParamInfo<size_t>& info) {
    std::string name;
    for (const char* c = Saves()[info.param].name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Windows, ShownSaveAsReadTest, testing::Range<size_t>(0, Saves().size()), RowName);
