// Every window that holds edits, and every path that replaces what it shows, answered Yes, No and
// Cancel in one run of the program: Cancel keeps the edit and the item shown, No writes nothing
// and the window shows the file again (a save after it writes nothing either), Yes writes the
// edit and only it. Input goes through the top-level windows, as the window system sends it.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <functional>
#include <qpa/qwindowsysteminterface.h>

#include "core/compression.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "graphics/PaletteEditor.h"
#include "graphics/TilesetEditor.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "objects/DoorForm1.h"
#include "objects/FX1Editor1.h"
#include "objects/PLMForm.h"
#include "objects/SpeciesForm.h"
#include "room/plm_list.h"
#include "special/BGEditor.h"
#include "special/DemoEditor.h"
#include "special/MessageEditor1.h"
#include "special/Mode7Form1.h"
#include "special/SaveEditor.h"
#include "special/background_data.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_backgrounds.h"
#include "support/sample_rom_demos.h"
#include "support/sample_rom_fx.h"
#include "support/sample_rom_messages.h"
#include "support/sample_rom_plm_headers.h"
#include "support/sample_rom_species.h"
#include "support/sample_rom_stations.h"
#include "support/system_input.h"
#include "support/typing.h"
#include "widgets/ColourKit.h"
#include "widgets/KitPicture.h"
#include "widgets/control_habits.h"

namespace {

constexpr int64_t kFXPointerInRecord = 6; // after the level data pointer, tileset and music
constexpr int64_t kScene0Tilemap = 0x0B7C04;

// --- Input through the top-level window

QPoint InWindow(QWidget& widget, QPoint at) {
    return widget.mapTo(widget.window(), at);
}

void ClickThroughWindow(QWidget& widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(widget.window()->windowHandle(), button, {}, InWindow(widget, at));
    QApplication::processEvents();
}

// A key to the widget that holds the focus of its window.
void KeyThroughWindow(QWidget& focus, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    focus.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(focus.window()->windowHandle(), key, modifiers);
    QApplication::processEvents();
}

// The close box of the window's frame.
void CloseBox(QWidget& window) {
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window.windowHandle());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

template <typename W> W& As(QWidget& window) {
    return dynamic_cast<W&>(window);
}

// A half-open range of PC offsets.
struct Range {
    int64_t Start = 0;
    int64_t End = 0;
};

int64_t CompressedSize(const std::vector<uint8_t>& file, int64_t pc) {
    CompressionSizes sizes;
    return GetCompressedSize(CompressionSession(file), 1 + pc, sizes);
}

// The first byte that differs outside every range, or -1.
int64_t ChangedOutside(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                       const std::vector<Range>& ranges) {
    for (size_t i = 0; i < after.size() && i < before.size(); ++i) {
        const auto pc = static_cast<int64_t>(i);
        const bool inside =
            std::ranges::any_of(ranges, [pc](const Range& r) { return pc >= r.Start && pc < r.End; });
        if (!inside && after[i] != before[i]) return pc;
    }
    return -1;
}

enum class Path { CloseBox, WindowsMenu, OwnList, OpenRom };

const char* PathName(Path path) {
    switch (path) {
    case Path::CloseBox:
        return "CloseBox";
    case Path::WindowsMenu:
        return "WindowsMenu";
    case Path::OwnList:
        return "OwnList";
    case Path::OpenRom:
        return "OpenRom";
    }
    return "";
}

class UnsavedEditsTableTest;

// One window: how it is opened, edited and saved, what its edit shows as, where a save of it may
// write, and the list of its own that replaces what it shows.
struct EditsWindow {
    const char* name;
    int managedIndex;                     // of the Windows menu; -1: a special editor
    const char* objectName;               // of a special editor
    std::function<QAction*(Vorna&)> item; // a special editor's menu item
    std::function<void(UnsavedEditsTableTest&, QWidget&)> edit;
    std::function<QString(QWidget&)> shown;
    std::function<void(QWidget&)> save;
    std::function<std::vector<Range>(UnsavedEditsTableTest&, QWidget&)> places;
    std::function<QComboBox*(QWidget&)> list; // empty: none of its own
    // Shows the item the edit is made on, before it is read.
    std::function<void(UnsavedEditsTableTest&, QWidget&)> choose = {};
};

struct TableCase {
    const EditsWindow* window;
    Path path;
};

class UnsavedEditsTableTest : public SampleProgramTest, public testing::WithParamInterface<TableCase> {
  protected:
    void SetUp() override {
        Prepare({}, "Sample.sfc", [](SampleRom& rom) {
            rom.PutWord(kSample1x1DefaultRecordPc + kFXPointerInRecord, kSampleFXTwoDoors);
        });
        Start();
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Room.HasRoom);
        State().Housekeeping.IgnoreNextClick = false;
        alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::Cancel;
        alerts_->Buttons[10] = AlertButton::No; // a station past the limit: the entry only
        // "Check Unsaved Changes", as the user leaves it on.
        if (!Main().mnuSaveWarning->isChecked())
            ChooseFromMenus(Main(), {Main().mnuMainPreferences}, Main().mnuSaveWarning);
        alerts_->Asked.clear();
    }

  public:
    // Opens the window from its menu item (a managed window already shown stays shown).
    QWidget* Open(const EditsWindow& w) {
        QWidget* window = nullptr;
        if (w.managedIndex >= 0) {
            window = Windows().LoadedManagedWindowAt(w.managedIndex);
            if (!window || !window->isVisible())
                ChooseFromMenus(Main(), {Main().mnuMainWindow},
                                Main().mnuWindows[static_cast<size_t>(w.managedIndex)]);
            window = Windows().LoadedManagedWindowAt(w.managedIndex);
        } else {
            window = Windows().OpenSpecialEditor(w.objectName);
            if (!window)
                ChooseFromMenus(Main(), {Main().mnuMainWindow, Main().mnuSpecialEditors}, w.item(Main()));
            window = Windows().OpenSpecialEditor(w.objectName);
            if (auto* special = dynamic_cast<SpecialEditorWindow*>(window))
                special->AskLongerData = [](const std::string&) { return true; };
        }
        EXPECT_TRUE(window && window->isVisible()) << w.name;
        return window;
    }
    int Questions() const { return alerts_->Count(kSaveWindowChangesQuestion); }
    std::vector<uint8_t> File() const { return ReadFile(romPath_); }
    AppState& AppStateOf() { return State(); }
    int tilesetQuarter_ = 0;

    // Runs the path that replaces what the window shows, its question answered `answer`.
    void Replace(const EditsWindow& w, QWidget& window, Path path, AlertButton answer) {
        alerts_->Asked.clear();
        alerts_->Buttons[kSaveWindowChangesQuestion] = answer;
        switch (path) {
        case Path::CloseBox:
            CloseBox(window);
            break;
        case Path::WindowsMenu:
            ChooseFromMenus(Main(), {Main().mnuMainWindow},
                            Main().mnuWindows[static_cast<size_t>(w.managedIndex)]);
            break;
        case Path::OwnList:
            KeyThroughWindow(*w.list(window), Qt::Key_Down);
            break;
        case Path::OpenRom:
            OpenThroughMenu(romPath_);
            State().Housekeeping.IgnoreNextClick = false;
            break;
        }
        alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::Cancel;
    }
    // Back to the item edited: its list's item before, or the window opened again.
    QWidget* Return(const EditsWindow& w, QWidget* window, Path path) {
        if (path == Path::OwnList) {
            KeyThroughWindow(*w.list(*window), Qt::Key_Up);
            return window;
        }
        return Open(w);
    }
};

// --- The windows and their edits

// Swatch 1's red bar moved to an end by its keys.
void EditPalette(UnsavedEditsTableTest&, QWidget& w) {
    PaletteEditor& pe = As<PaletteEditor>(w);
    QTest::mousePress(pe.ColorLabel1[1], Qt::LeftButton);
    QScrollBar* red = pe.ColorScroll[0];
    KeyThroughWindow(*red, red->value() == red->maximum() ? Qt::Key_Home : Qt::Key_End);
}

// The SCE block with a quarter whose X flip still fits the table's place.
void ChooseTilesetBlock(UnsavedEditsTableTest& t, QWidget& w) {
    TilesetEditor& tse = As<TilesetEditor>(w);
    const int64_t pc = t.AppStateOf().LevelView.Tileset.SCETableOffset;
    std::vector<uint8_t> table = t.AppStateOf().LevelView.Tileset.SCETileTable;
    const int64_t room = CompressedSize(t.File(), pc);
    size_t high = 1;
    for (; high < table.size(); high += 2) {
        table[high] ^= 0x40;
        std::vector<uint8_t> packed;
        int32_t n = 0;
        CompressionSizes sizes;
        RecompressData(table, packed, n, sizes);
        table[high] ^= 0x40;
        if (n > 0 && n <= room) break;
    }
    ASSERT_LT(high, table.size());
    const int block = 256 + static_cast<int>(high / 8);
    tse.VScroll1->setValue(0);
    QTest::mouseClick(tse.GraphicsMenuPreview, Qt::LeftButton, {},
                      QPoint((block % 32) * 16 + 4, (block / 32) * 16 + 4));
    ASSERT_EQ(tse.TileTableScroll1->value(), block);
    t.tilesetQuarter_ = static_cast<int>((high % 8) / 2);
}

void EditTileset(UnsavedEditsTableTest& t, QWidget& w) {
    QTest::mouseClick(As<TilesetEditor>(w).TileTableHFlip[static_cast<size_t>(t.tilesetQuarter_)],
                      Qt::LeftButton);
}

// The block shown and its quarters' X flips, after the block is chosen again.
QString TilesetShown(QWidget& w) {
    TilesetEditor& tse = As<TilesetEditor>(w);
    QString flips = QString::number(tse.TileTableScroll1->value()) + ":";
    for (QCheckBox* flip : tse.TileTableHFlip)
        flips += flip->isChecked() ? "1" : "0";
    return flips;
}

void EditMode7(UnsavedEditsTableTest&, QWidget& w) {
    Mode7Form1& editor = As<Mode7Form1>(w);
    QTest::mouseClick(editor.Mode7GFX, Qt::LeftButton, {}, QPoint(8 * 4 + 1, 8 * 4 + 1));
    QTest::mouseClick(editor.Mode7Picture, Qt::LeftButton, {}, QPoint(8 * 30 + 1, 8 * 20 + 1));
}

void EditMessage(UnsavedEditsTableTest&, QWidget& w) {
    MessageEditor1& editor = As<MessageEditor1>(w);
    KitPicture* menu = editor.Kit().Menus[static_cast<size_t>(editor.Kit().FrontMenu())];
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(8 * ('Z' & 15) + 3, 8 * ('Z' / 16) + 3));
    QTest::mouseClick(editor.MsgPicture2, Qt::LeftButton, {}, QPoint(8 * 5 + 4, 8 * 3 + 4));
}

void EditBackground(UnsavedEditsTableTest&, QWidget& w) {
    BGEditor& editor = As<BGEditor>(w);
    const int cell = 5 + 32 * 2;
    const uint16_t was = editor.Words()[cell];
    for (int tile = 1; tile < 16 && editor.Words()[cell] == was; ++tile) {
        QTest::mouseClick(editor.GraphicSheetPicture, Qt::LeftButton, {}, QPoint(8 * tile + 3, 8 + 3));
        QTest::mouseClick(editor.BGPicture, Qt::LeftButton, {}, QPoint(5 * 16 + 3, 2 * 16 + 3));
    }
}

void Press(QPushButton* button) {
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    ClickThroughWindow(*button, button->rect().center());
}

const EditsWindow kPalette{
    "Palette Editor",
    5,
    nullptr,
    {},
    EditPalette,
    [](QWidget& w) { return QString::number(As<PaletteEditor>(w).SwatchColour(1), 16); },
    [](QWidget& w) { Press(As<PaletteEditor>(w).SavePalette); },
    [](UnsavedEditsTableTest&, QWidget& w) {
        const PaletteLayout layout = As<PaletteEditor>(w).Layout();
        return std::vector<Range>{{layout.Address, layout.Address + 4}}; // colours 0 and 1
    },
    [](QWidget& w) { return As<PaletteEditor>(w).PaletteCombo[2]; }};

const EditsWindow kTileset{
    "Tileset Editor",
    4,
    nullptr,
    {},
    EditTileset,
    TilesetShown,
    [](QWidget& w) { Press(As<TilesetEditor>(w).TileTableSave1); },
    [](UnsavedEditsTableTest& t, QWidget&) {
        const int64_t pc = t.AppStateOf().LevelView.Tileset.SCETableOffset;
        return std::vector<Range>{{pc, pc + 0x10000}}; // the table block and its free bytes
    },
    {},
    ChooseTilesetBlock};

const EditsWindow kFX{
    "FX Editor",
    3,
    nullptr,
    {},
    [](UnsavedEditsTableTest&, QWidget& w) {
        FX1Editor1& fx = As<FX1Editor1>(w);
        TypeInto(fx.FXLiquidOption[0], fx.FXLiquidOption[0]->text() == "0050" ? "0060" : "0050");
    },
    [](QWidget& w) { return As<FX1Editor1>(w).FXLiquidOption[0]->text(); },
    [](QWidget& w) { Press(As<FX1Editor1>(w).SaveLoadFXData[0]); },
    [](UnsavedEditsTableTest&, QWidget& w) {
        const FX1Editor1& fx = As<FX1Editor1>(w);
        return std::vector<Range>{{fx.Loaded.ListPc, fx.Loaded.ListPc + fx.Loaded.LoadedBytes}};
    },
    {}};

const EditsWindow kMode7{
    "Mode 7 Scene Editor",
    -1,
    "Mode7Form1",
    [](Vorna& m) { return m.mnuMode7Editor; },
    EditMode7,
    [](QWidget& w) { return QString::number(As<Mode7Form1>(w).Data().Tilemap[30 + 128 * 20]); },
    [](QWidget& w) { Press(As<Mode7Form1>(w).SaveMode7); },
    [](UnsavedEditsTableTest&, QWidget&) {
        return std::vector<Range>{{kScene0Tilemap, kScene0Tilemap + 0x4000}};
    },
    [](QWidget& w) { return As<Mode7Form1>(w).Mode7Type; }};

const EditsWindow kDemo{"Demo Scene Editor",
                        -1,
                        "DemoEditor",
                        [](Vorna& m) { return m.mnuDemoEditor; },
                        [](UnsavedEditsTableTest&, QWidget& w) {
                            QLineEdit* box = As<DemoEditor>(w).DemoDoorText[3];
                            TypeInto(box, box->text() == "0013" ? "0023" : "0013");
                        },
                        [](QWidget& w) { return As<DemoEditor>(w).DemoDoorText[3]->text(); },
                        [](QWidget& w) { Press(As<DemoEditor>(w).SaveDemo[0]); },
                        [](UnsavedEditsTableTest&, QWidget&) {
                            return std::vector<Range>{{kSampleDemoRoomTablePc, kSampleDemoRoomTablePc + 18}};
                        },
                        [](QWidget& w) { return As<DemoEditor>(w).DemoIndex; }};

const EditsWindow kStation{"Save Station Editor",
                           -1,
                           "SaveEditor",
                           [](Vorna& m) { return m.mnuSaveEditor; },
                           [](UnsavedEditsTableTest&, QWidget& w) {
                               QLineEdit* box = As<SaveEditor>(w).SaveRoomData[2];
                               TypeInto(box, box->text() == "0014" ? "0024" : "0014");
                           },
                           [](QWidget& w) { return As<SaveEditor>(w).SaveRoomData[2]->text(); },
                           [](QWidget& w) { Press(As<SaveEditor>(w).SaveCancel[0]); },
                           [](UnsavedEditsTableTest&, QWidget& w) {
                               SaveEditor& editor = As<SaveEditor>(w);
                               const int64_t entry = SampleStationListPc(editor.SaveArea->currentIndex()) +
                                                     14 * editor.SaveIndex->currentIndex();
                               return std::vector<Range>{{entry, entry + 14}};
                           },
                           [](QWidget& w) { return As<SaveEditor>(w).SaveIndex; }};

const EditsWindow kMessage{
    "Message Box Editor",
    -1,
    "MessageEditor1",
    [](Vorna& m) { return m.mnuMessageEditor; },
    EditMessage,
    [](QWidget& w) { return QString::number(As<MessageEditor1>(w).Shown().Tilemap[5]); },
    [](QWidget& w) { Press(As<MessageEditor1>(w).SaveMsg); },
    [](UnsavedEditsTableTest&, QWidget& w) {
        const int64_t message = SampleMessagePc(As<MessageEditor1>(w).MsgTypeCombo1->currentIndex());
        return std::vector<Range>{{message, message + 64}};
    },
    [](QWidget& w) { return As<MessageEditor1>(w).MsgTypeCombo1; }};

const EditsWindow kBackground{"BG / Tilemap Editor",
                              -1,
                              "BGEditor",
                              [](Vorna& m) { return m.mnuBackgroundEditor; },
                              EditBackground,
                              [](QWidget& w) { return QString::number(As<BGEditor>(w).Words()[5 + 32 * 2]); },
                              [](QWidget& w) { Press(As<BGEditor>(w).SaveBG); },
                              [](UnsavedEditsTableTest&, QWidget&) {
                                  const BGTypeInfo& type = FixedBGType(0);
                                  return std::vector<Range>{{type.Pc, type.Pc + 0x4000}};
                              },
                              [](QWidget& w) { return As<BGEditor>(w).BGTypeCombo; }};

std::string CaseName(const testing::TestParamInfo<TableCase>& info) {
    std::string name;
    for (const char* c = info.param.window->name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name + PathName(info.param.path);
}

// Cancel keeps the edit and the item shown; No writes nothing, the window shows the file again
// and a save then writes nothing; Yes writes the edit and only it, and nothing is left to ask.
TEST_P(UnsavedEditsTableTest, EachAnswerDoesWhatItSays) {
    const EditsWindow& w = *GetParam().window;
    const Path path = GetParam().path;
    const std::vector<uint8_t> before = File();
    QPointer<QWidget> window = Open(w);
    ASSERT_TRUE(window);
    if (w.choose) w.choose(*this, *window);
    const QString read = w.shown(*window);
    const int item = w.list ? w.list(*window)->currentIndex() : -1;
    w.edit(*this, *window);
    const QString edited = w.shown(*window);
    ASSERT_NE(edited, read) << "the edit changed nothing";

    // Cancel: the edit and the item stay.
    Replace(w, *window, path, AlertButton::Cancel);
    EXPECT_EQ(Questions(), 1) << "Cancel";
    ASSERT_TRUE(window && window->isVisible()) << "Cancel keeps the window";
    if (w.list) {
        EXPECT_EQ(w.list(*window)->currentIndex(), item) << "Cancel puts the list back";
    }
    EXPECT_EQ(w.shown(*window), edited) << "Cancel keeps the edit";
    EXPECT_EQ(File(), before);

    // No: nothing written, the window shows the file, a save writes nothing either.
    Replace(w, *window, path, AlertButton::No);
    EXPECT_EQ(Questions(), 1) << "No";
    EXPECT_EQ(File(), before) << "No wrote";
    window = Return(w, window, path);
    ASSERT_TRUE(window);
    EXPECT_EQ(Questions(), 1) << "going back asked again";
    EXPECT_EQ(w.shown(*window), read) << "No left the edit in the window";
    w.save(*window);
    EXPECT_EQ(File(), before) << "the save after No wrote the edit given up";

    // Yes: the edit written, only it.
    w.edit(*this, *window);
    EXPECT_EQ(w.shown(*window), edited);
    const std::vector<Range> places = w.places(*this, *window);
    Replace(w, *window, path, AlertButton::Yes);
    EXPECT_EQ(Questions(), 1) << "Yes";
    const std::vector<uint8_t> after = File();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before) << "Yes wrote nothing";
    const int64_t outside = ChangedOutside(before, after, places);
    EXPECT_EQ(outside, -1) << "Yes wrote at $" << HexPad(outside, 6);
    window = Return(w, window, path);
    ASSERT_TRUE(window);
    EXPECT_EQ(w.shown(*window), edited) << "the window shows what Yes wrote";
    alerts_->Asked.clear();
    if (w.managedIndex >= 0) {
        ChooseFromMenus(Main(), {Main().mnuMainWindow},
                        Main().mnuWindows[static_cast<size_t>(w.managedIndex)]);
    } else {
        CloseBox(*window);
    }
    EXPECT_EQ(Questions(), 0) << "saved, nothing is left to ask about";
}

std::vector<TableCase> Cases() {
    std::vector<TableCase> cases;
    for (const EditsWindow* w : {&kPalette, &kTileset, &kFX})
        for (Path path : {Path::CloseBox, Path::WindowsMenu, Path::OpenRom})
            cases.push_back({w, path});
    cases.push_back({&kPalette, Path::OwnList});
    for (const EditsWindow* w : {&kMode7, &kDemo, &kStation, &kMessage, &kBackground})
        for (Path path : {Path::CloseBox, Path::OwnList, Path::OpenRom})
            cases.push_back({w, path});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, UnsavedEditsTableTest, testing::ValuesIn(Cases()), CaseName);

// --- The open room: changed when what it holds differs from what was last read or saved

constexpr int kSaveRoomChanges = 9;

enum class RoomStep { Paint, Save, Undo, Redo };

struct UndoCase {
    const char* name;
    std::vector<RoomStep> steps;
    bool asks; // whether the program's close asks "Save Room Changes"
};

class RoomUndoTest : public SampleProgramTest, public testing::WithParamInterface<UndoCase> {
  protected:
    void SetUp() override {
        OpenSample();
        ASSERT_TRUE(State().Room.HasRoom);
        State().Housekeeping.IgnoreNextClick = false;
        if (!Main().mnuSaveWarning->isChecked())
            ChooseFromMenus(Main(), {Main().mnuMainPreferences}, Main().mnuSaveWarning);
        Editor().show();
    }
    // A tile picked with the right button and painted with the left onto a cell that differs.
    void Paint() {
        LevelEditor& editor = Editor();
        const LevelData& level = State().Room.Room.Level;
        const int t = State().Geometry.TileSize;
        const int width = State().Geometry.RoomWidthTiles;
        int to = 1;
        while (to < 8 * width && level.Layer1[static_cast<size_t>(to)] == level.Layer1[0])
            ++to;
        const auto point = [&](int cell) {
            return QPoint((cell % width) * t + t / 2, (cell / width) * t + t / 2);
        };
        ClickWith(editor.RoomLevel, point(0), Qt::RightButton);
        ClickWith(editor.RoomLevel, point(to), Qt::LeftButton);
        ASSERT_EQ(level.Layer1[static_cast<size_t>(to)], level.Layer1[0]);
    }
    void Run(RoomStep step) {
        switch (step) {
        case RoomStep::Paint:
            return Paint();
        case RoomStep::Save:
            return ChooseFromMenus(Main(), {Main().mnuMainROM}, Main().mnuSaveRoom);
        case RoomStep::Undo:
            return ChooseFromMenus(Main(), {Main().mnuMainTools}, Main().mnuUndoRedo[0]);
        case RoomStep::Redo:
            return ChooseFromMenus(Main(), {Main().mnuMainTools}, Main().mnuUndoRedo[1]);
        }
    }
};

// The program's close after the steps asks "Save Room Changes" exactly when the room differs
// from the file; Cancel keeps the program, and the file holds what was last saved.
TEST_P(RoomUndoTest, TheCloseAsksWhenTheRoomDiffersFromTheFile) {
    std::vector<uint8_t> saved = ReadFile(romPath_);
    for (RoomStep step : GetParam().steps) {
        Run(step);
        if (step == RoomStep::Save) saved = ReadFile(romPath_);
    }
    bool ended = false;
    QObject::connect(&Main(), &Vorna::ProgramEnding, [&ended] { ended = true; });
    alerts_->Buttons[kSaveRoomChanges] = AlertButton::Cancel;
    alerts_->Asked.clear();
    Main().close();
    ProcessEvents();
    EXPECT_EQ(alerts_->Count(kSaveRoomChanges), GetParam().asks ? 1 : 0);
    EXPECT_EQ(ended, !GetParam().asks);
    EXPECT_EQ(ReadFile(romPath_), saved);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RoomUndoTest,
    testing::Values(UndoCase{"PaintSaveUndo", {RoomStep::Paint, RoomStep::Save, RoomStep::Undo}, true},
                    UndoCase{"PaintSaveUndoRedo",
                             {RoomStep::Paint, RoomStep::Save, RoomStep::Undo, RoomStep::Redo},
                             false},
                    UndoCase{"PaintUndo", {RoomStep::Paint, RoomStep::Undo}, false},
                    UndoCase{"PaintUndoRedo", {RoomStep::Paint, RoomStep::Undo, RoomStep::Redo}, true}),
    [](const testing::TestParamInfo<UndoCase>& info) { return std::string(info.param.name); });

// --- The editors the level editor opens over it, one for each opening, with each part they save

enum class DialogPath { CloseBox, Escape, OwnList };
constexpr std::array<const char*, 3> kDialogPathNames = {"CloseBox", "Escape", "OwnList"};

enum class ObjectEditor { Enemy, PLM, Door };

class ObjectEditorEditsTest;

// One part of an editor: its edit, how it shows, its own save, where a save of it may write, and
// for a part that waits in the room for Save Room, what the room holds of it.
struct EditorPart {
    const char* name;
    ObjectEditor editor;
    std::function<void(QDialog&)> edit;
    std::function<QString(QDialog&)> shown;
    std::function<void(QDialog&)> save;
    std::function<std::vector<Range>(ObjectEditorEditsTest&, QDialog&)> places;
    std::function<QString(ObjectEditorEditsTest&)> inRoom = {}; // empty: written to the file
};

struct EditorPartCase {
    const EditorPart* part;
    DialogPath path;
};

void ClickOn(QWidget& widget, QPoint at = system_input::kMiddle) {
    ASSERT_TRUE(widget.isVisible()) << widget.objectName().toStdString();
    EXPECT_TRUE(system_input::Click(widget, at)) << widget.objectName().toStdString() << " is covered";
}

void ClickRow(QListWidget& list, int row) {
    ClickOn(*list.viewport(), list.visualItemRect(list.item(row)).center());
}

// Types the first text, or the second when the box holds the first already.
void TypeOther(QLineEdit* box, const QString& one, const QString& other) {
    TypeInto(box, box->text() == one ? other : one);
}

class ObjectEditorEditsTest : public SampleProgramTest, public testing::WithParamInterface<EditorPartCase> {
  protected:
    void SetUp() override {
        // A picture for the species of the enemy edited, so that the species list holds it.
        Prepare({}, "Sample.sfc", [](SampleRom& rom) { rom.Files().Set("Enemies/CEBF.gif", "GIF89a"); });
        Start();
        OpenThroughMenu(romPath_);
        // The 3x2 room: enemies, PLMs and a door tile.
        SetListIndex(*Main().MDBCombo, 1, [this] { Main().MDBCombo_Click(); });
        ASSERT_TRUE(State().Room.HasRoom);
        ASSERT_FALSE(State().Rom.IsPal);
        State().Housekeeping.IgnoreNextClick = false;
        ChooseFromMenus(Main(), {Main().mnuMainWindow}, Main().mnuWindows[0]);
        ASSERT_TRUE(Editor().isVisible());
        State().Room.Enemies.Entries.at(0).Species = 0xCEBF;
        PLMEntry& plm = State().Room.PLMs.Entries.at(0);
        plm.Id = kSamplePlmDoor;
        plm.RomId = PLMIdToRom(kSamplePlmDoor, false);
        alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::Cancel;
        alerts_->Asked.clear();
    }

  public:
    AppState& AppStateOf() { return State(); }
    const SampleRom& Rom() const { return *rom_; }
    int Questions() const { return alerts_->Count(kSaveWindowChangesQuestion); }
    std::vector<uint8_t> File() const { return ReadFile(romPath_); }

    // Opens the editor from the level editor as the user does (a right click on the marker of
    // entry 0, Ctrl+D over the door tile) and runs `drive` while it is shown; closes it unasked
    // after, if `drive` left it open.
    void InEditor(ObjectEditor editor, const std::function<void(QDialog&)>& drive) {
        bool opened = false;
        const auto run = [&](QDialog& dialog) {
            opened = true;
            drive(dialog);
            if (dialog.isVisible()) dialog.done(QDialog::Rejected);
        };
        QTimer guard; // a failure inside a modal editor must not hang the test
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->done(0);
        });
        guard.start(20000);
        LevelEditor& level = Editor();
        switch (editor) {
        case ObjectEditor::Enemy:
            SpeciesForm::ShownHook() = [&](SpeciesForm& form) { run(form); };
            EXPECT_TRUE(system_input::Click(*level.EnemyBox[0], system_input::kMiddle, Qt::RightButton));
            SpeciesForm::ShownHook() = nullptr;
            break;
        case ObjectEditor::PLM:
            PLMForm::ShownHook() = [&](PLMForm& form) { run(form); };
            EXPECT_TRUE(system_input::Click(*level.PLMBox[0], system_input::kMiddle, Qt::RightButton));
            PLMForm::ShownHook() = nullptr;
            break;
        case ObjectEditor::Door: {
            Main().DoorEditorHook = [&](DoorForm1& form) {
                form.show();
                run(form);
            };
            const LevelData& tiles = State().Room.Room.Level;
            size_t cell = 0;
            while (cell < tiles.Layer1.size() &&
                   !(tiles.Layer1[cell].Type() == BlockType::Door && tiles.BTS[cell] == 1))
                ++cell;
            ASSERT_LT(cell, tiles.Layer1.size()) << "no door tile";
            const int size = State().Geometry.TileSize;
            const int width = State().Geometry.RoomWidthTiles;
            const int at = static_cast<int>(cell);
            // The view scrolled to the room's bottom right, where the door tile lies.
            level.MapVScroll1->setValue(level.MapVScroll1->maximum());
            level.MapHScroll1->setValue(0);
            QApplication::processEvents();
            const QPoint over(at % width * size + size / 2, at / width * size + size / 2);
            // From the next tile: a pointer that does not move makes no move event.
            system_input::MovePointer(*level.RoomLevel, over + QPoint(size, 0));
            EXPECT_TRUE(system_input::MovePointer(*level.RoomLevel, over));
            ASSERT_EQ(State().LevelView.CursorTileIndex, at);
            level.RoomLevel->setFocus(Qt::OtherFocusReason);
            system_input::PressKey(level, Qt::Key_D, Qt::ControlModifier);
            Main().DoorEditorHook = {};
            break;
        }
        }
        EXPECT_TRUE(opened) << "the editor did not open";
    }

    // Runs the path that replaces what the editor shows, its question answered `answer`.
    void Replace(QDialog& dialog, DialogPath path, AlertButton answer) {
        alerts_->Asked.clear();
        alerts_->Buttons[kSaveWindowChangesQuestion] = answer;
        switch (path) {
        case DialogPath::CloseBox:
            CloseBox(dialog);
            break;
        case DialogPath::Escape:
            system_input::PressKey(dialog, Qt::Key_Escape);
            break;
        case DialogPath::OwnList:
            ClickRow(*OwnList(dialog), OtherRow(dialog));
            break;
        }
        alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::Cancel;
    }
    static QListWidget* OwnList(QDialog& dialog) {
        if (auto* form = dynamic_cast<SpeciesForm*>(&dialog)) return form->SpeciesList;
        return As<DoorForm1>(dialog).DoorList1;
    }
    // Another species of the sample, or the door before the one shown.
    static int OtherRow(QDialog& dialog) {
        QListWidget& list = *OwnList(dialog);
        if (dynamic_cast<DoorForm1*>(&dialog)) return list.currentRow() == 0 ? 1 : 0;
        const QList<QListWidgetItem*> rows = list.findItems("$F353", Qt::MatchExactly);
        return rows.isEmpty() ? -1 : list.row(rows.front());
    }
};

template <typename Form> Form& Of(QDialog& dialog) {
    return dynamic_cast<Form&>(dialog);
}

// The enemy editor's page `index` shown by its button.
void ShowEnemyPage(QDialog& dialog, int index) {
    ClickOn(*Of<SpeciesForm>(dialog).EnemyExtraPage[static_cast<size_t>(index)]);
}

int64_t ShownSpecies(QDialog& dialog) {
    return HexValue(Tag(*Of<SpeciesForm>(dialog).EnemySpecies).toStdString());
}

const EditorPart kEnemyEntry{
    "EnemyEntry",
    ObjectEditor::Enemy,
    [](QDialog& d) { TypeOther(Of<SpeciesForm>(d).EnemyOrientation, "0001", "0002"); },
    [](QDialog& d) { return Of<SpeciesForm>(d).EnemyOrientation->text(); },
    [](QDialog& d) { ClickOn(*Of<SpeciesForm>(d).cmdSaveEnemy); },
    [](ObjectEditorEditsTest&, QDialog&) { return std::vector<Range>{}; },
    [](ObjectEditorEditsTest& t) {
        return QString::fromStdString(HexPad(t.AppStateOf().Room.Enemies.Entries.at(0).Orientation, 4));
    }};

const EditorPart kEnemyRecord{
    "EnemyRecord",
    ObjectEditor::Enemy,
    [](QDialog& d) { TypeOther(Of<SpeciesForm>(d).Field(2), "0150", "0160"); }, // "Energy"
    [](QDialog& d) { return Of<SpeciesForm>(d).Field(2)->text(); },
    [](QDialog& d) { ClickOn(*Of<SpeciesForm>(d).cmdSaveDNA); },
    [](ObjectEditorEditsTest&, QDialog& d) {
        const int64_t pc = SampleSpeciesRecordPc(static_cast<uint16_t>(ShownSpecies(d)));
        return std::vector<Range>{{pc, pc + 64}};
    }};

const EditorPart kEnemyDrops{"EnemyDrops",
                             ObjectEditor::Enemy,
                             [](QDialog& d) {
                                 ShowEnemyPage(d, 3);
                                 TypeOther(Of<SpeciesForm>(d).EnemyDrop1[0], "11", "12");
                             },
                             [](QDialog& d) { return Of<SpeciesForm>(d).EnemyDrop1[0]->text(); },
                             [](QDialog& d) {
                                 ShowEnemyPage(d, 3);
                                 ClickOn(*Of<SpeciesForm>(d).cmdSaveDrops);
                             },
                             [](ObjectEditorEditsTest&, QDialog& d) {
                                 const int64_t pc = SampleB4Pc(static_cast<uint16_t>(
                                     HexValue(Of<SpeciesForm>(d).Field(kFieldDrops)->text().toStdString())));
                                 return std::vector<Range>{{pc, pc + 6}};
                             }};

// The first weapon row's damage.
const EditorPart kEnemyWeakness{"EnemyWeakness",
                                ObjectEditor::Enemy,
                                [](QDialog& d) {
                                    ShowEnemyPage(d, 2);
                                    ASSERT_EQ(Of<SpeciesForm>(d).EnemyWeaknessType->currentIndex(), 0);
                                    TypeOther(Of<SpeciesForm>(d).EnemyDamageValue, "5", "6");
                                },
                                [](QDialog& d) { return Of<SpeciesForm>(d).EnemyDamageValue->text(); },
                                [](QDialog& d) {
                                    ShowEnemyPage(d, 2);
                                    ClickOn(*Of<SpeciesForm>(d).cmdSaveWeak);
                                },
                                [](ObjectEditorEditsTest&, QDialog&) {
                                    const int64_t pc = SampleB4Pc(kSampleWeaknessPointer);
                                    return std::vector<Range>{{pc, pc + 1}};
                                }};

// Colour 2 chosen, its red one step up by the bar's arrow.
const EditorPart kEnemyPalette{
    "EnemyPalette",
    ObjectEditor::Enemy,
    [](QDialog& d) {
        SpeciesForm& form = Of<SpeciesForm>(d);
        ShowEnemyPage(d, 1);
        ClickOn(*form.ColorLabel1[2]);
        QScrollBar& red = *form.ColorScroll[0];
        ClickOn(red, QPoint(red.width() - 3, red.height() / 2));
    },
    [](QDialog& d) { return Of<SpeciesForm>(d).ColorLabel1[2]->Colour().name(); },
    [](QDialog& d) {
        ShowEnemyPage(d, 1);
        ClickOn(*Of<SpeciesForm>(d).PaletteCommand1[0]);
    },
    [](ObjectEditorEditsTest&, QDialog&) {
        return std::vector<Range>{{kSampleSpeciesPalettePc, kSampleSpeciesPalettePc + 32}};
    }};

// The room's clear count, written with the state's graphics set by "Save".
const EditorPart kEnemyGfxSet{"EnemyGfxSet",
                              ObjectEditor::Enemy,
                              [](QDialog& d) { TypeOther(Of<SpeciesForm>(d).EnemyClear1, "05", "06"); },
                              [](QDialog& d) { return Of<SpeciesForm>(d).EnemyClear1->text(); },
                              [](QDialog& d) { ClickOn(*Of<SpeciesForm>(d).cmdSaveEnemy); },
                              [](ObjectEditorEditsTest& t, QDialog&) {
                                  const OpenRoom& room = t.AppStateOf().Room;
                                  const int64_t set =
                                      SampleB4Pc(room.Room.StatePointerValues.EnemyGFXPointer);
                                  const int64_t count = room.Enemies.ClearRoomCountOffset;
                                  return std::vector<Range>{{set, set + 4 * 6 + 2}, {count, count + 1}};
                              }};

const EditorPart kPLMEntry{"PLMEntry",
                           ObjectEditor::PLM,
                           [](QDialog& d) { TypeOther(Of<PLMForm>(d).PLMVariable1, "0001", "0002"); },
                           [](QDialog& d) { return Of<PLMForm>(d).PLMVariable1->text(); },
                           [](QDialog& d) { ClickOn(*Of<PLMForm>(d).SavePLM); },
                           [](ObjectEditorEditsTest&, QDialog&) { return std::vector<Range>{}; },
                           [](ObjectEditorEditsTest& t) {
                               return QString::fromStdString(
                                   HexPad(t.AppStateOf().Room.PLMs.Entries.at(0).Parameter, 4));
                           }};

// The door PLM's hit count, saved by "Save PLM Instructions".
const EditorPart kPLMInstructions{"PLMInstructions",
                                  ObjectEditor::PLM,
                                  [](QDialog& d) { TypeOther(Of<PLMForm>(d).PLMDoorHits, "07", "08"); },
                                  [](QDialog& d) { return Of<PLMForm>(d).PLMDoorHits->text(); },
                                  [](QDialog& d) { ClickOn(*Of<PLMForm>(d).SavePLMData[0]); },
                                  [](ObjectEditorEditsTest& t, QDialog&) {
                                      const int64_t hits = SamplePlmListPc(t.Rom(), kSamplePlmDoor) +
                                                           2; // after the 2-byte word
                                      return std::vector<Range>{{hits, hits + 1}};
                                  }};

const EditorPart kDoor{"Door",
                       ObjectEditor::Door,
                       [](QDialog& d) { TypeOther(Of<DoorForm1>(d).DoorProp1[8], "E302", "E303"); },
                       [](QDialog& d) { return Of<DoorForm1>(d).DoorProp1[8]->text(); },
                       [](QDialog& d) { ClickOn(*Of<DoorForm1>(d).cmdSaveDoors); },
                       [](ObjectEditorEditsTest& t, QDialog& d) {
                           // Bank $83: the door entry of the row shown.
                           const int row = Of<DoorForm1>(d).DoorList1->currentRow();
                           const int64_t pc =
                               0x018000 +
                               (t.AppStateOf().Room.Doors.DoorOffsets.at(static_cast<size_t>(row)) & 0x7FFF);
                           return std::vector<Range>{{pc, pc + kDoorEntrySize}};
                       }};

// Cancel keeps the edit and the item shown; No writes nothing, and the editor opened again (or
// the item chosen again) shows the file, whose own save then writes nothing; Yes writes the edit
// and only it (a room part: the room holds it, the file waits for Save Room), and the editor shows
// it after with nothing left to ask.
TEST_P(ObjectEditorEditsTest, EachAnswerDoesWhatItSays) {
    const EditorPart& part = *GetParam().part;
    const DialogPath path = GetParam().path;
    const bool ownList = path == DialogPath::OwnList;
    const std::vector<uint8_t> before = File();
    const QString inRoom = part.inRoom ? part.inRoom(*this) : QString();
    QString read, edited;
    int item = -1;
    std::vector<Range> places;
    // The steps; those after a close run in the editor opened again, those after a list change
    // after the item edited is chosen again.
    const std::vector<std::function<void(QDialog&)>> steps = {
        [&](QDialog& d) {
            read = part.shown(d);
            item = ownList ? OwnList(d)->currentRow() : -1;
            part.edit(d);
            edited = part.shown(d);
            ASSERT_NE(edited, read) << "the edit changed nothing";
            Replace(d, path, AlertButton::Cancel);
            EXPECT_EQ(Questions(), 1) << "Cancel";
            ASSERT_TRUE(d.isVisible()) << "Cancel keeps the editor";
            if (ownList) {
                EXPECT_EQ(OwnList(d)->currentRow(), item) << "Cancel puts the list back";
            }
            EXPECT_EQ(part.shown(d), edited) << "Cancel keeps the edit";
            EXPECT_EQ(File(), before);

            Replace(d, path, AlertButton::No);
            EXPECT_EQ(Questions(), 1) << "No";
            EXPECT_EQ(File(), before) << "No wrote";
            if (part.inRoom) {
                EXPECT_EQ(part.inRoom(*this), inRoom) << "No stored the edit in the room";
            }
            if (ownList) {
                alerts_->Asked.clear();
                ClickRow(*OwnList(d), item);
                EXPECT_EQ(Questions(), 0) << "going back asked";
            }
        },
        [&](QDialog& d) {
            EXPECT_EQ(part.shown(d), read) << "No left the edit in the editor";
            part.save(d);
            EXPECT_EQ(File(), before) << "the save after No wrote the edit given up";
        },
        [&](QDialog& d) {
            part.edit(d);
            EXPECT_EQ(part.shown(d), edited);
            places = part.places(*this, d);
            Replace(d, path, AlertButton::Yes);
            EXPECT_EQ(Questions(), 1) << "Yes";
            EXPECT_EQ(d.isVisible(), ownList) << "Yes keeps the editor only for a list change";
            const std::vector<uint8_t> after = File();
            ASSERT_EQ(after.size(), before.size());
            if (part.inRoom) {
                EXPECT_EQ(part.inRoom(*this), edited) << "Yes did not store the edit in the room";
            } else {
                EXPECT_NE(after, before) << "Yes wrote nothing";
            }
            const int64_t outside = ChangedOutside(before, after, places);
            EXPECT_EQ(outside, -1) << "Yes wrote at $" << HexPad(outside, 6);
            if (ownList) ClickRow(*OwnList(d), item);
        },
        [&](QDialog& d) {
            EXPECT_EQ(part.shown(d), edited) << "the editor shows what Yes wrote";
            alerts_->Asked.clear();
            system_input::PressKey(d, Qt::Key_Escape);
            EXPECT_EQ(Questions(), 0) << "saved, nothing is left to ask about";
            EXPECT_FALSE(d.isVisible());
        }};
    size_t next = 0;
    for (int opening = 0; next < steps.size() && opening < 8; ++opening)
        InEditor(part.editor, [&](QDialog& d) {
            while (next < steps.size() && d.isVisible())
                steps[next++](d);
        });
    EXPECT_EQ(next, steps.size());
}

std::vector<EditorPartCase> EditorPartCases() {
    std::vector<EditorPartCase> cases;
    for (const EditorPart* part : {&kEnemyEntry, &kEnemyRecord, &kEnemyDrops, &kEnemyWeakness, &kEnemyPalette,
                                   &kEnemyGfxSet, &kPLMEntry, &kPLMInstructions, &kDoor})
        for (DialogPath path : {DialogPath::CloseBox, DialogPath::Escape})
            cases.push_back({part, path});
    // Another species replaces the species' parts; another door the door shown.
    for (const EditorPart* part : {&kEnemyRecord, &kEnemyDrops, &kEnemyWeakness, &kEnemyPalette, &kDoor})
        cases.push_back({part, DialogPath::OwnList});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editors, ObjectEditorEditsTest, testing::ValuesIn(EditorPartCases()),
                         [](const testing::TestParamInfo<EditorPartCase>& info) {
                             return std::string(info.param.part->name) +
                                    kDialogPathNames[static_cast<size_t>(info.param.path)];
                         });

} // namespace
