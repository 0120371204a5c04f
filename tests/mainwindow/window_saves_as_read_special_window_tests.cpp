// The saves of the FX editor and the special editors against a file another program changed
// after the window read it, through the real program on the sample: the save asks " <window>
// Bytes Changed In The ROM"; Yes reads the window again and writes nothing, No writes the
// window's bytes over the change, Cancel writes nothing and keeps the edit. The whole file is
// compared after each answer.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <cctype>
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

class ShownSaveAsReadTest;

// One window's save: how it is shown and edited through input, how it saves, and where.
struct ShownSave {
    const char* name;
    bool special;           // in the Special Editors submenu (else the Windows menu)
    const char* objectName; // the special editor's window
    std::function<QAction*(Vorna&)> item;
    std::function<void(QWidget&)> edit;
    std::function<void(QWidget&)> save;
    // A byte the window read and its save writes, other than the edit's.
    std::function<int64_t(ShownSaveAsReadTest&, QWidget&)> outsideAt;
    // [start, end) of what the save may write.
    std::function<std::vector<ByteRange>(ShownSaveAsReadTest&, QWidget&)> writes;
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

using Row = std::tuple<size_t, int>;

class ShownSaveAsReadTest : public SampleProgramTest, public testing::WithParamInterface<Row> {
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
    size_t Header() const { return static_cast<size_t>(program_->State.Rom.RomBase - 1); }
};

TEST_P(ShownSaveAsReadTest, ASaveOverAnotherProgramsChangeAsks) {
    const std::vector<ShownSave> saves = Saves();
    const ShownSave& row = saves[std::get<0>(GetParam())];
    const int answer = std::get<1>(GetParam());
    QWidget* window = Open(row);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    auto& edits = dynamic_cast<UnsavedEdits&>(*window);
    row.edit(*window);
    ASSERT_TRUE(edits.HasUnsavedEdits());

    // Another program changes a byte the window read, where its save writes.
    const std::vector<uint8_t> original = ReadFile(romPath_);
    const size_t at = Header() + static_cast<size_t>(row.outsideAt(*this, *window));
    std::vector<uint8_t> changed = original;
    changed[at] ^= 0x5A;
    ASSERT_TRUE(WriteByteInPlace(romPath_, at, changed[at]));

    alerts_->Buttons = {{kRomChangedSinceReadQuestion, answer == kAlertYes  ? AlertButton::Yes
                                                       : answer == kAlertNo ? AlertButton::No
                                                                            : AlertButton::Cancel},
                        {10, AlertButton::No}}; // a station past the limit: the entry alone
    alerts_->Asked.clear();
    row.save(*window);
    ASSERT_EQ(alerts_->Count(kRomChangedSinceReadQuestion), 1);
    EXPECT_NE(alerts_->Texts.back().find(edits.EditsWindowName().toStdString()), std::string::npos)
        << alerts_->Texts.back();
    const std::vector<uint8_t> file = ReadFile(romPath_);
    if (answer == kAlertNo) {
        // Written over: the window's bytes where it writes, the other program's elsewhere.
        std::vector<ByteRange> writes;
        for (const ByteRange& range : row.writes(*this, *window))
            writes.push_back(
                {range.Start + static_cast<int64_t>(Header()), range.End + static_cast<int64_t>(Header())});
        EXPECT_TRUE(SameBytesOutside(file, changed, writes));
        EXPECT_NE(file, changed);
        EXPECT_FALSE(edits.HasUnsavedEdits());
        return;
    }
    EXPECT_TRUE(SameBytesOutside(file, changed, {}));
    EXPECT_EQ(edits.HasUnsavedEdits(), answer == kAlertCancel);
    if (answer != kAlertYes) return;
    // Read again, the window shows the other program's byte: a save asks nothing and keeps it.
    alerts_->Asked.clear();
    row.save(*window);
    EXPECT_EQ(alerts_->Count(kRomChangedSinceReadQuestion), 0);
    // The intro text's list is written from the text it shows, which holds no delay the other
    // program's byte gave; the other windows write back the bytes they read.
    if (std::string(row.name) != "Intro Text Editor") {
        EXPECT_TRUE(SameBytesOutside(ReadFile(romPath_), changed, {}));
    }
}

// --- The windows ---------------------------------------------------------------------------

std::vector<ShownSave> Saves() {
    return {
        // The liquid surface of the shown entry typed into its box.
        {"FX Editor", false, nullptr, [](Vorna& m) { return Drive(m).Find<QAction>("mnuWindows", 3); },
         [](QWidget& w) {
             FX1Editor1& fx = As<FX1Editor1>(w);
             TypeOver(*fx.FXLiquidOption[0], fx.FXLiquidOption[0]->text() == "0050" ? "0060" : "0050");
         },
         [](QWidget& w) { ClickOn(*As<FX1Editor1>(w).SaveLoadFXData[0]); },
         [](ShownSaveAsReadTest&, QWidget& w) { return As<FX1Editor1>(w).Document().ListRead().ListPc + 1; },
         [](ShownSaveAsReadTest&, QWidget& w) {
             const FXListRead& list = As<FX1Editor1>(w).Document().ListRead();
             return std::vector<ByteRange>{{list.ListPc, list.ListPc + list.LoadedBytes}};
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
         [](ShownSaveAsReadTest&, QWidget&) { return kSampleCreditsScriptPc; },
         [](ShownSaveAsReadTest&, QWidget&) {
             const auto size = static_cast<int64_t>(SampleCreditsScript().size());
             return std::vector<ByteRange>{{kSampleCreditsScriptPc, kSampleCreditsScriptPc + size}};
         }},
        // A sheet tile painted on a cell of the first fixed type.
        {"BG / Tilemap Editor", true, "BGEditor",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuBackgroundEditor"); },
         [](QWidget& w) {
             BGEditor& editor = As<BGEditor>(w);
             const int cell = 5 + 32 * 2;
             const uint16_t was = editor.Words()[cell];
             for (int tile = 1; tile < 16 && editor.Words()[cell] == was; ++tile) {
                 ClickOn(*editor.GraphicSheetPicture, QPoint(8 * tile + 3, 8 + 3));
                 ClickOn(*editor.BGPicture, QPoint(5 * 16 + 3, 2 * 16 + 3));
             }
         },
         [](QWidget& w) { ClickOn(*As<BGEditor>(w).SaveBG); },
         [](ShownSaveAsReadTest&, QWidget&) {
             const BGTypeInfo& type = FixedBGType(0);
             return type.Compressed ? type.Pc + 1 : type.Pc + type.SceneOffset + 1;
         },
         [](ShownSaveAsReadTest& t, QWidget&) {
             const BGTypeInfo& type = FixedBGType(0);
             return std::vector<ByteRange>{
                 type.Compressed
                     ? t.SampleSpaceOf(type.Pc)
                     : ByteRange{type.Pc + type.SceneOffset, type.Pc + type.SceneOffset + kBGShownBytes}};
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
         [](ShownSaveAsReadTest& t, QWidget&) {
             return std::vector<ByteRange>{t.SampleSpaceOf(kScene0Tilemap)};
         }},
        // Word 3 of the first demo's room entry typed into its box.
        {"Demo Scene Editor", true, "DemoEditor",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuDemoEditor"); },
         [](QWidget& w) { TypeOver(*As<DemoEditor>(w).DemoDoorText[3], "ABCD"); },
         [](QWidget& w) { ClickOn(*As<DemoEditor>(w).SaveDemo[0]); },
         [](ShownSaveAsReadTest&, QWidget& w) { return As<DemoEditor>(w).Places().RoomEntryPc + 1; },
         [](ShownSaveAsReadTest&, QWidget& w) {
             const DemoPlaces& places = As<DemoEditor>(w).Places();
             return std::vector<ByteRange>{{places.RoomEntryPc, places.RoomEntryPc + 2 * kDemoRoomWords},
                                           {places.EquipEntryPc, places.EquipEntryPc + 2 * kDemoEquipWords}};
         }},
        // Word 2 of the shown station typed into its box.
        {"Save Station Editor", true, "SaveEditor",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuSaveEditor"); },
         [](QWidget& w) { TypeOver(*As<SaveEditor>(w).SaveRoomData[2], "ABCD"); },
         [](QWidget& w) { ClickOn(*As<SaveEditor>(w).SaveCancel[0]); },
         [](ShownSaveAsReadTest&, QWidget& w) {
             const SaveEditor& editor = As<SaveEditor>(w);
             return editor.ListPc() + 14 * editor.SaveIndex->currentIndex() + 8;
         },
         [](ShownSaveAsReadTest&, QWidget& w) {
             const SaveEditor& editor = As<SaveEditor>(w);
             const int64_t entry = editor.ListPc() + 14 * editor.SaveIndex->currentIndex();
             return std::vector<ByteRange>{{entry, entry + 14}};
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
         [](ShownSaveAsReadTest&, QWidget& w) { return As<MessageEditor1>(w).Shown().MessagePc + 2 * 9; },
         [](ShownSaveAsReadTest&, QWidget& w) {
             const MessageBox& box = As<MessageEditor1>(w).Shown();
             std::vector<ByteRange> writes{{box.MessagePc, box.MessagePc + box.Length}};
             if (box.BorderPc >= 0) writes.push_back({box.BorderPc, box.BorderPc + 64});
             return writes;
         }},
    };
}

std::string RowName(const testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char* c = Saves()[std::get<0>(info.param)].name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    const int answer = std::get<1>(info.param);
    return name + (answer == kAlertYes ? "_Yes" : answer == kAlertNo ? "_No" : "_Cancel");
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Windows, ShownSaveAsReadTest,
                         testing::Combine(testing::Range<size_t>(0, Saves().size()),
                                          testing::Values(kAlertYes, kAlertNo, kAlertCancel)),
                         RowName);
