// Every window that holds edits, and every path that replaces what it shows, answered Yes, No and
// Cancel in one run of the program: Cancel keeps the edit and the item shown, No writes nothing
// and the window shows the file again (a save after it writes nothing either), Yes writes the
// edit and only it. Input goes through the top-level windows, as the window system sends it.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <qpa/qwindowsysteminterface.h>

#include "areamap/MapEditor1.h"
#include "core/compression.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "graphics/PaletteEditor.h"
#include "graphics/TilesetEditor.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "modal_guard.h"
#include "object_editor_open.h"
#include "objects/DoorForm1.h"
#include "objects/FX1Editor1.h"
#include "objects/PLMForm.h"
#include "objects/SpeciesForm.h"
#include "painted_tile.h"
#include "room/plm_list.h"
#include "room/state_code_table.h"
#include "room/state_locator.h"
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
#include "support/file_blocks.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom_backgrounds.h"
#include "support/sample_rom_credits.h"
#include "support/sample_rom_demos.h"
#include "support/sample_rom_fx.h"
#include "support/sample_rom_messages.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_plm_headers.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_species.h"
#include "support/sample_rom_stations.h"
#include "support/system_input.h"
#include "support/typing.h"
#include "support/window_cast.h"
#include "widgets/ColourKit.h"
#include "widgets/KitPicture.h"
#include "widgets/control_habits.h"
#include <QAction>

namespace {

constexpr int64_t kFXPointerInRecord = 6;        // after the level data pointer, tileset and music
constexpr int64_t kScrollPointerInRecordAt = 14; // a state record's scroll data pointer
constexpr int64_t kScene0Tilemap = 0x0B7C04;

// --- Input through the top-level window

QPoint InWindow(QWidget& widget, QPoint at) {
    return widget.mapTo(widget.window(), at);
}

void ClickThroughWindow(QWidget& widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(widget.window()->windowHandle(), button, {}, InWindow(widget, at));
    QApplication::processEvents();
}

// The close box of the window's frame.
void CloseBox(QWidget& window) {
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window.windowHandle());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

enum class Path { CloseBox, WindowsMenu, OwnList, OwnBox, OpenRom, OtherRoom, OtherTileset };

const char* PathName(Path path) {
    switch (path) {
    case Path::CloseBox:
        return "CloseBox";
    case Path::WindowsMenu:
        return "WindowsMenu";
    case Path::OwnList:
        return "OwnList";
    case Path::OwnBox:
        return "OwnBox";
    case Path::OpenRom:
        return "OpenRom";
    case Path::OtherRoom:
        return "OtherRoom";
    case Path::OtherTileset:
        return "OtherTileset";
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
    std::function<std::vector<ByteRange>(UnsavedEditsTableTest&, QWidget&)> places;
    std::function<QComboBox*(QWidget&)> list; // empty: none of its own
    // Shows the item the edit is made on, before it is read.
    std::function<void(UnsavedEditsTableTest&, QWidget&)> choose = {};
    // A box or bar of its own whose change reads other data into the window: what it shows, the
    // user's change of it, and the change back.
    std::function<QString(QWidget&)> boxShown = {};
    std::function<void(QWidget&)> changeBox = {};
    std::function<void(QWidget&)> changeBoxBack = {};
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
        ASSERT_TRUE(State().Document.Room().HasRoom);
        State().Housekeeping.IgnoreNextClick = false;
        alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::Cancel;
        alerts_->Buttons[10] = AlertButton::No; // a station past the limit: the entry only
        // "Check Unsaved Changes", as the user leaves it on.
        if (!Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked())
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainPreferences")},
                            Drive(Main()).Find<QAction>("mnuSaveWarning"));
        alerts_->Asked.clear();
    }

  public:
    // Opens the window from its menu item (a managed window already shown stays shown).
    QWidget* Open(const EditsWindow& w) {
        QWidget* window = nullptr;
        if (w.managedIndex >= 0) {
            window = Windows().LoadedManagedWindowAt(w.managedIndex);
            if (!window || !window->isVisible())
                ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                                Drive(Main()).Find<QAction>("mnuWindows", w.managedIndex));
            window = Windows().LoadedManagedWindowAt(w.managedIndex);
        } else {
            window = Windows().OpenSpecialEditor(w.objectName);
            if (!window)
                ChooseFromMenus(Main(),
                                {Drive(Main()).Find<QMenu>("mnuMainWindow"),
                                 Drive(Main()).Find<QMenu>("mnuSpecialEditors")},
                                w.item(Main()));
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
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                            Drive(Main()).Find<QAction>("mnuWindows", w.managedIndex));
            break;
        case Path::OwnList:
            system_input::PressKeyIn(*w.list(window), Qt::Key_Down);
            break;
        case Path::OwnBox:
            w.changeBox(window);
            break;
        case Path::OpenRom:
            OpenThroughMenu(romPath_);
            State().Housekeeping.IgnoreNextClick = false;
            break;
        case Path::OtherRoom:
            system_input::PressKeyIn(*Drive(Main()).Find<QComboBox>("MDBCombo"), Qt::Key_Down);
            break;
        case Path::OtherTileset:
            system_input::PressKeyIn(*Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1"), Qt::Key_Down);
            break;
        }
        alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::Cancel;
    }
    // Back to the item edited: its list's item before, or the window opened again.
    QWidget* Return(const EditsWindow& w, QWidget* window, Path path) {
        if (path == Path::OwnList) {
            system_input::PressKeyIn(*w.list(*window), Qt::Key_Up);
            return window;
        }
        if (path == Path::OwnBox) {
            w.changeBoxBack(*window);
            return window;
        }
        if (path == Path::OtherRoom)
            system_input::PressKeyIn(*Drive(Main()).Find<QComboBox>("MDBCombo"), Qt::Key_Up);
        if (path == Path::OtherTileset)
            system_input::PressKeyIn(*Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1"), Qt::Key_Up);
        return Open(w);
    }
};

// --- The windows and their edits

// Swatch 1's red bar moved to an end by its keys.
void EditPalette(UnsavedEditsTableTest&, QWidget& w) {
    PaletteEditor& pe = As<PaletteEditor>(w);
    ClickThroughWindow(*pe.ColorLabel1[1], pe.ColorLabel1[1]->rect().center());
    QScrollBar* red = pe.ColorScroll[0];
    system_input::PressKeyIn(*red, red->value() == red->maximum() ? Qt::Key_Home : Qt::Key_End);
}

// The SCE block with a quarter whose X flip still fits the table's place.
void ChooseTilesetBlock(UnsavedEditsTableTest& t, QWidget& w) {
    TilesetEditor& tse = As<TilesetEditor>(w);
    const int64_t pc = t.AppStateOf().LevelView.Tileset.SCETableOffset;
    std::vector<uint8_t> table = t.AppStateOf().LevelView.Tileset.SCETileTable;
    const int64_t room = CompressedSizeAt(t.File(), pc);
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
    ClickThroughWindow(*tse.GraphicsMenuPreview, QPoint((block % 32) * 16 + 4, (block / 32) * 16 + 4));
    ASSERT_EQ(tse.TileTableScroll1->value(), block);
    t.tilesetQuarter_ = static_cast<int>((high % 8) / 2);
}

void EditTileset(UnsavedEditsTableTest& t, QWidget& w) {
    QCheckBox& flip = *As<TilesetEditor>(w).TileTableHFlip[static_cast<size_t>(t.tilesetQuarter_)];
    ClickThroughWindow(flip, QPoint(4, flip.height() / 2));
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
    ClickThroughWindow(*editor.Mode7GFX, QPoint(8 * 4 + 1, 8 * 4 + 1));
    ClickThroughWindow(*editor.Mode7Picture, QPoint(8 * 30 + 1, 8 * 20 + 1));
}

void EditMessage(UnsavedEditsTableTest&, QWidget& w) {
    MessageEditor1& editor = As<MessageEditor1>(w);
    KitPicture* menu = editor.Kit().Menus[static_cast<size_t>(editor.Kit().FrontMenu())];
    ClickThroughWindow(*menu, QPoint(8 * ('Z' & 15) + 3, 8 * ('Z' / 16) + 3));
    ClickThroughWindow(*editor.MsgPicture2, QPoint(8 * 5 + 4, 8 * 3 + 4));
}

void EditBackground(UnsavedEditsTableTest&, QWidget& w) {
    BGEditor& editor = As<BGEditor>(w);
    const int cell = 5 + 32 * 2;
    const uint16_t was = editor.Words()[cell];
    for (int tile = 1; tile < 16 && editor.Words()[cell] == was; ++tile) {
        ClickThroughWindow(*editor.GraphicSheetPicture, QPoint(8 * tile + 3, 8 + 3));
        ClickThroughWindow(*editor.BGPicture, QPoint(5 * 16 + 3, 2 * 16 + 3));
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
        return std::vector<ByteRange>{{layout.Address, layout.Address + 4}}; // colours 0 and 1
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
        return std::vector<ByteRange>{{pc, pc + 0x10000}}; // the table block and its free bytes
    },
    [](QWidget& w) { return As<TilesetEditor>(w).GraphicSetCombo1; },
    ChooseTilesetBlock};

const EditsWindow kFX{"FX Editor",
                      3,
                      nullptr,
                      {},
                      [](UnsavedEditsTableTest&, QWidget& w) {
                          FX1Editor1& fx = As<FX1Editor1>(w);
                          TypeInto(fx.FXLiquidOption[0],
                                   fx.FXLiquidOption[0]->text() == "0050" ? "0060" : "0050");
                      },
                      [](QWidget& w) { return As<FX1Editor1>(w).FXLiquidOption[0]->text(); },
                      [](QWidget& w) { Press(As<FX1Editor1>(w).SaveLoadFXData[0]); },
                      [](UnsavedEditsTableTest&, QWidget& w) {
                          const FX1Editor1& fx = As<FX1Editor1>(w);
                          return std::vector<ByteRange>{
                              {fx.Document().ListRead().ListPc,
                               fx.Document().ListRead().ListPc + fx.Document().ListRead().LoadedBytes}};
                      },
                      {}};

const EditsWindow kMode7{
    "Mode 7 Scene Editor",
    -1,
    "Mode7Form1",
    [](Vorna& m) { return Drive(m).Find<QAction>("mnuMode7Editor"); },
    EditMode7,
    [](QWidget& w) { return QString::number(As<Mode7Form1>(w).Data().Tilemap[30 + 128 * 20]); },
    [](QWidget& w) { Press(As<Mode7Form1>(w).SaveMode7); },
    [](UnsavedEditsTableTest&, QWidget&) {
        return std::vector<ByteRange>{{kScene0Tilemap, kScene0Tilemap + 0x4000}};
    },
    [](QWidget& w) { return As<Mode7Form1>(w).Mode7Type; }};

const EditsWindow kDemo{
    "Demo Scene Editor",
    -1,
    "DemoEditor",
    [](Vorna& m) { return Drive(m).Find<QAction>("mnuDemoEditor"); },
    [](UnsavedEditsTableTest&, QWidget& w) {
        QLineEdit* box = As<DemoEditor>(w).DemoDoorText[3];
        TypeInto(box, box->text() == "0013" ? "0023" : "0013");
    },
    [](QWidget& w) { return As<DemoEditor>(w).DemoDoorText[3]->text(); },
    [](QWidget& w) { Press(As<DemoEditor>(w).SaveDemo[0]); },
    [](UnsavedEditsTableTest&, QWidget&) {
        return std::vector<ByteRange>{{kSampleDemoRoomTablePc, kSampleDemoRoomTablePc + 18}};
    },
    [](QWidget& w) { return As<DemoEditor>(w).DemoIndex; }};

const EditsWindow kStation{"Save Station Editor",
                           -1,
                           "SaveEditor",
                           [](Vorna& m) { return Drive(m).Find<QAction>("mnuSaveEditor"); },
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
                               return std::vector<ByteRange>{{entry, entry + 14}};
                           },
                           [](QWidget& w) { return As<SaveEditor>(w).SaveIndex; }};

const EditsWindow kMessage{
    "Message Box Editor",
    -1,
    "MessageEditor1",
    [](Vorna& m) { return Drive(m).Find<QAction>("mnuMessageEditor"); },
    EditMessage,
    [](QWidget& w) { return QString::number(As<MessageEditor1>(w).Shown().Tilemap[5]); },
    [](QWidget& w) { Press(As<MessageEditor1>(w).SaveMsg); },
    [](UnsavedEditsTableTest&, QWidget& w) {
        const int64_t message = SampleMessagePc(As<MessageEditor1>(w).MsgTypeCombo1->currentIndex());
        return std::vector<ByteRange>{{message, message + 64}};
    },
    [](QWidget& w) { return As<MessageEditor1>(w).MsgTypeCombo1; }};

const EditsWindow kBackground{"BG / Tilemap Editor",
                              -1,
                              "BGEditor",
                              [](Vorna& m) { return Drive(m).Find<QAction>("mnuBackgroundEditor"); },
                              EditBackground,
                              [](QWidget& w) { return QString::number(As<BGEditor>(w).Words()[5 + 32 * 2]); },
                              [](QWidget& w) { Press(As<BGEditor>(w).SaveBG); },
                              [](UnsavedEditsTableTest&, QWidget&) {
                                  const BGTypeInfo& type = FixedBGType(0);
                                  return std::vector<ByteRange>{{type.Pc, type.Pc + 0x4000}};
                              },
                              [](QWidget& w) { return As<BGEditor>(w).BGTypeCombo; }};

// --- The Palette Editor's user palette, the Tileset Editor's parts, the intro and the credits

// One step of a horizontal bar, by a click on its right (+1) or left (-1) arrow.
void StepBar(QScrollBar& bar, int step) {
    ClickThroughWindow(bar, QPoint(step > 0 ? bar.width() - 4 : 3, bar.height() / 2));
}

// The user palette at the address of "Comma Default": 16 colours in one line.
void ChooseUserPalette(UnsavedEditsTableTest&, QWidget& w) {
    PaletteEditor& pe = As<PaletteEditor>(w);
    system_input::PressKeyIn(*pe.PaletteCombo[2], Qt::Key_Home);
    ASSERT_EQ(pe.PaletteCombo[2]->currentIndex(), 0);
    TypeInto(pe.PalSetAddText1, "0D9400");
    TypeInto(pe.MaxColText1, "0F");
    ASSERT_EQ(pe.LineSize(), 16);
}

// The user palette, with a box or bar of it that reads other colours.
EditsWindow UserPalette(const char* name, std::function<QWidget*(PaletteEditor&)> box,
                        std::function<void(QWidget&)> change, std::function<void(QWidget&)> back) {
    EditsWindow w = kPalette;
    w.name = name;
    w.list = {};
    w.choose = ChooseUserPalette;
    w.boxShown = [box](QWidget& window) {
        QWidget* control = box(As<PaletteEditor>(window));
        if (auto* text = qobject_cast<QLineEdit*>(control)) return text->text();
        return QString::number(qobject_cast<QScrollBar*>(control)->value());
    };
    w.changeBox = std::move(change);
    w.changeBoxBack = std::move(back);
    return w;
}

// The address box loses its last digit and gets it back.
const EditsWindow kPaletteAddress = UserPalette(
    "Palette Editor address box", [](PaletteEditor& pe) -> QWidget* { return pe.PalSetAddText1; },
    [](QWidget& w) { system_input::PressKeyIn(*As<PaletteEditor>(w).PalSetAddText1, Qt::Key_Backspace); },
    [](QWidget& w) { system_input::PressKeyIn(*As<PaletteEditor>(w).PalSetAddText1, Qt::Key_0, {}, "0"); });

// The count box: one colour fewer, then the 16 again.
const EditsWindow kPaletteCount = UserPalette(
    "Palette Editor count box", [](PaletteEditor& pe) -> QWidget* { return pe.MaxColText1; },
    [](QWidget& w) { system_input::PressKeyIn(*As<PaletteEditor>(w).MaxColText1, Qt::Key_Backspace); },
    [](QWidget& w) { system_input::PressKeyIn(*As<PaletteEditor>(w).MaxColText1, Qt::Key_F, {}, "f"); });

const EditsWindow kPaletteLineSize = UserPalette(
    "Palette Editor line size bar", [](PaletteEditor& pe) -> QWidget* { return pe.PaletteLine; },
    [](QWidget& w) { StepBar(*As<PaletteEditor>(w).PaletteLine, -1); },
    [](QWidget& w) { StepBar(*As<PaletteEditor>(w).PaletteLine, 1); });

const EditsWindow kPaletteGap = UserPalette(
    "Palette Editor gap bar", [](PaletteEditor& pe) -> QWidget* { return pe.PaletteSkip; },
    [](QWidget& w) { StepBar(*As<PaletteEditor>(w).PaletteSkip, 1); },
    [](QWidget& w) { StepBar(*As<PaletteEditor>(w).PaletteSkip, -1); });

// The flipped quarter copied and pasted onto its block: the edit is packed into the table.
const EditsWindow kTilesetTable = [] {
    EditsWindow w = kTileset;
    w.name = "Tileset Editor table";
    w.edit = [](UnsavedEditsTableTest& t, QWidget& window) {
        EditTileset(t, window);
        Press(As<TilesetEditor>(window).TileTableCopy[0]);
        Press(As<TilesetEditor>(window).TileTableCopy[1]);
    };
    return w;
}();

// Colour 0 of the tileset palette, one step of its blue bar.
const EditsWindow kTilesetPalette{
    "Tileset Editor palette",
    4,
    nullptr,
    {},
    [](UnsavedEditsTableTest&, QWidget& w) {
        QScrollBar& blue = *As<TilesetEditor>(w).RGBScroll1[0];
        StepBar(blue, blue.value() == blue.maximum() ? -1 : 1);
    },
    [](QWidget& w) { return As<TilesetEditor>(w).PaletteHex->text(); },
    [](QWidget& w) { Press(As<TilesetEditor>(w).SavePalette); },
    [](UnsavedEditsTableTest& t, QWidget&) {
        const int64_t pc = t.AppStateOf().LevelView.Tileset.PaletteOffset;
        return std::vector<ByteRange>{{pc, pc + 0x1000}}; // the palette block and its free bytes
    },
    [](QWidget& w) { return As<TilesetEditor>(w).GraphicSetCombo1; },
    [](UnsavedEditsTableTest&, QWidget& w) {
        QTabBar& tabs = *As<TilesetEditor>(w).PageTabs;
        ClickThroughWindow(tabs, tabs.tabRect(1).center());
        ASSERT_EQ(tabs.currentIndex(), 1);
    }};

// The intro's start options, as their boxes show them.
IntroOptions IntroOptionsShown(TextEditor1& editor) {
    IntroOptions options;
    for (size_t i = 0; i < options.Checked.size(); ++i)
        options.Checked[i] = editor.IntroOptions[i]->isChecked();
    return options;
}

const EditsWindow kIntro{
    "Intro Text Editor",
    -1,
    "TextEditor1",
    [](Vorna& m) { return Drive(m).Find<QAction>("mnuTextEditor"); },
    [](UnsavedEditsTableTest&, QWidget& w) {
        QCheckBox* box = As<TextEditor1>(w).IntroOptions[kIntroTextGreen];
        ClickThroughWindow(*box, QPoint(4, box->height() / 2));
    },
    [](QWidget& w) {
        QString checked;
        for (bool on : IntroOptionsShown(As<TextEditor1>(w)).Checked)
            checked += on ? "1" : "0";
        return checked;
    },
    [](QWidget& w) { Press(As<TextEditor1>(w).SaveText); },
    [](UnsavedEditsTableTest&, QWidget& w) {
        std::vector<ByteRange> places;
        for (const PlannedWrite& write : IntroOptionsWrites(IntroOptionsShown(As<TextEditor1>(w))))
            places.push_back({write.Pc, write.Pc + static_cast<int64_t>(write.Bytes.size())});
        return places;
    },
    {}};

constexpr int kCreditsCell = 5 + 32 * 3;

int CreditsWord(QWidget& w) {
    const std::vector<uint8_t>& map = As<CreditsEditor>(w).Data().Tilemap;
    return map[2 * kCreditsCell] | map[2 * kCreditsCell + 1] << 8;
}

// A tile of the front menu painted onto a cell of the credits tilemap, one that differs.
void EditCredits(UnsavedEditsTableTest&, QWidget& w) {
    CreditsEditor& editor = As<CreditsEditor>(w);
    const int was = CreditsWord(w);
    for (int tile = 1; tile < 16 && CreditsWord(w) == was; ++tile) {
        KitPicture* menu = editor.Kit().Menus[static_cast<size_t>(editor.Kit().FrontMenu())];
        ClickThroughWindow(*menu, QPoint(8 * tile + 3, 8 + 3));
        ClickThroughWindow(*editor.CreditsPicture,
                           QPoint(8 * (kCreditsCell % 32) + 3, 8 * (kCreditsCell / 32) + 3));
    }
}

const EditsWindow kCredits{
    "Credits Editor",
    -1,
    "CreditsEditor",
    [](Vorna& m) { return Drive(m).Find<QAction>("mnuCreditsEditor"); },
    EditCredits,
    [](QWidget& w) { return QString::number(CreditsWord(w)); },
    [](QWidget& w) { Press(As<CreditsEditor>(w).SaveCredits[1]); },
    [](UnsavedEditsTableTest&, QWidget&) {
        return std::vector<ByteRange>{
            {kCreditsTilemapPc, kCreditsTilemapPc + kSampleCreditsTilemapSpace},
            {kSampleCreditsScriptPc, kSampleCreditsScriptPc + kSampleCreditsScriptSpace}};
    },
    {}};

std::string WindowName(const testing::TestParamInfo<TableCase>& info) {
    std::string name;
    for (const char* c = info.param.window->name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

std::string CaseName(const testing::TestParamInfo<TableCase>& info) {
    return WindowName(info) + PathName(info.param.path);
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
    const QString box = w.boxShown ? w.boxShown(*window) : QString();
    const QString choice = Drive(Main()).Find<QComboBox>("MDBCombo")->currentText() + ":" +
                           Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentText();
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
    if (path == Path::OwnBox) {
        EXPECT_EQ(w.boxShown(*window), box) << "Cancel puts the box back";
    }
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText() + ":" +
                  Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentText(),
              choice)
        << "Cancel puts the main window's choice back";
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
    const std::vector<ByteRange> places = w.places(*this, *window);
    Replace(w, *window, path, AlertButton::Yes);
    EXPECT_EQ(Questions(), 1) << "Yes";
    const std::vector<uint8_t> after = File();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before) << "Yes wrote nothing";
    EXPECT_TRUE(SameBytesOutside(before, after, places)) << "Yes";
    window = Return(w, window, path);
    ASSERT_TRUE(window);
    EXPECT_EQ(w.shown(*window), edited) << "the window shows what Yes wrote";
    alerts_->Asked.clear();
    if (w.managedIndex >= 0) {
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", w.managedIndex));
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
    cases.push_back({&kTileset, Path::OwnList});
    for (const EditsWindow* w : {&kTilesetTable, &kTilesetPalette})
        for (Path path : {Path::CloseBox, Path::WindowsMenu, Path::OwnList, Path::OpenRom})
            cases.push_back({w, path});
    for (const EditsWindow* w : {&kPaletteAddress, &kPaletteCount, &kPaletteLineSize, &kPaletteGap})
        cases.push_back({w, Path::OwnBox});
    for (const EditsWindow* w : {&kIntro, &kCredits})
        for (Path path : {Path::CloseBox, Path::OpenRom})
            cases.push_back({w, path});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, UnsavedEditsTableTest, testing::ValuesIn(Cases()), CaseName);

// The editor windows that are no dialogs take no Escape: the key leaves the window, its edit and
// the file as they were, and asks nothing.
class EscapeKeyTest : public UnsavedEditsTableTest {};

TEST_P(EscapeKeyTest, EscapeNeitherClosesNorDropsTheEdit) {
    const EditsWindow& w = *GetParam().window;
    const std::vector<uint8_t> before = File();
    QPointer<QWidget> window = Open(w);
    ASSERT_TRUE(window);
    if (w.choose) w.choose(*this, *window);
    w.edit(*this, *window);
    const QString edited = w.shown(*window);
    alerts_->Asked.clear();
    system_input::PressKeyIn(*window, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(Questions(), 0);
    EXPECT_EQ(w.shown(*window), edited);
    EXPECT_EQ(File(), before);
}

std::vector<TableCase> EscapeCases() {
    std::vector<TableCase> cases;
    // The key is the path: the case's own is not used.
    for (const EditsWindow* w :
         {&kPalette, &kTileset, &kMode7, &kDemo, &kStation, &kMessage, &kBackground, &kIntro, &kCredits})
        cases.push_back({w, Path::CloseBox});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, EscapeKeyTest, testing::ValuesIn(EscapeCases()), WindowName);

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
        ASSERT_TRUE(State().Document.Room().HasRoom);
        State().Housekeeping.IgnoreNextClick = false;
        if (!Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked())
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainPreferences")},
                            Drive(Main()).Find<QAction>("mnuSaveWarning"));
        Editor().show();
    }
    // A tile picked with the right button and painted with the left onto a cell that differs.
    void Paint() {
        LevelEditor& editor = Editor();
        const LevelData& level = State().Document.Room().Room.Level;
        const int t = State().Geometry.TileSize;
        const int width = State().Geometry.RoomWidthTiles;
        int to = 1;
        while (to < 8 * width && level.Layer1[static_cast<size_t>(to)] == level.Layer1[0])
            ++to;
        const auto point = [&](int cell) {
            return QPoint((cell % width) * t + t / 2, (cell / width) * t + t / 2);
        };
        ClickThroughWindow(*editor.RoomLevel, point(0), Qt::RightButton);
        ClickThroughWindow(*editor.RoomLevel, point(to));
        ASSERT_EQ(level.Layer1[static_cast<size_t>(to)], level.Layer1[0]);
    }
    void Run(RoomStep step) {
        switch (step) {
        case RoomStep::Paint:
            return Paint();
        case RoomStep::Save:
            return ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                                   Drive(Main()).Find<QAction>("mnuSaveRoom"));
        case RoomStep::Undo:
            return ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainTools")},
                                   Drive(Main()).Find<QAction>("mnuUndoRedo", 0));
        case RoomStep::Redo:
            return ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainTools")},
                                   Drive(Main()).Find<QAction>("mnuUndoRedo", 1));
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

// --- The windows that the main window's room or tileset choice reloads

std::vector<TableCase> MainChoiceCases() {
    return {{&kTileset, Path::OtherRoom}, {&kTileset, Path::OtherTileset}, {&kFX, Path::OtherRoom}};
}

INSTANTIATE_TEST_SUITE_P(MainChoice, UnsavedEditsTableTest, testing::ValuesIn(MainChoiceCases()), CaseName);

// --- The open room's edits against each path that replaces the room, in one run: Cancel keeps
// the edit and the room and state shown, No writes nothing (and a Save Room of the room read
// again writes nothing either), Yes writes what Save Room writes of the edit, whole file.

enum class RoomEdit { Tile, Enemy, PLM, Scroll };
enum class RoomPath { OtherRoom, OtherState, OpenRom, Close };

struct RoomEditCase {
    RoomEdit edit;
    RoomPath path;
    AlertButton last; // the close's answer after its Cancel (Yes or No); the other paths answer all three
};

std::string RoomEditCaseName(const testing::TestParamInfo<RoomEditCase>& info) {
    const char* edits[] = {"Tile", "Enemy", "PLM", "Scroll"};
    const char* paths[] = {"OtherRoom", "OtherState", "OpenRom", "Close"};
    std::string name =
        std::string(edits[static_cast<int>(info.param.edit)]) + paths[static_cast<int>(info.param.path)];
    if (info.param.path == RoomPath::Close) name += info.param.last == AlertButton::Yes ? "Yes" : "No";
    return name;
}

// A point of `widget` where a click reaches it and no widget above it.
std::optional<QPoint> Reachable(QWidget& widget, QPoint at) {
    QWidget* top = widget.window();
    if (top->childAt(InWindow(widget, at)) != &widget) return std::nullopt;
    return at;
}

class RoomEditsTest : public SampleProgramTest, public testing::WithParamInterface<RoomEditCase> {
  protected:
    // The file as Save Room of the edit writes it, from a program of its own before this one.
    void SetUp() override {
        static std::map<RoomEdit, std::vector<uint8_t>> saved;
        const RoomEdit edit = GetParam().edit;
        if (!saved.contains(edit)) {
            Begin();
            Edit(edit);
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                            Drive(Main()).Find<QAction>("mnuSaveRoom"));
            EXPECT_FALSE(RoomHoldsEdits(State()));
            saved[edit] = File();
            SampleProgramTest::TearDown();
        }
        savedEdit_ = saved[edit];
        Begin();
    }
    void Begin() {
        OpenSample([](SampleRom& rom) {
            // The 3x2 room's default state is given scroll data, which the sample's states lack.
            const RomReader reader = RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase());
            const LocatedState state = LocateState(
                reader, ProfileOfWrittenRom(rom, "x.sfc"),
                ParseStateCodeTable(*rom.Files().Find("Data/mdb_state.txt")), {kSampleRoom3x2Pc, "", 1});
            ASSERT_TRUE(state.Found()) << state.Message;
            const std::vector<uint8_t> scrolls = {1, 1, 2, 0, 1, 1};
            const int64_t pc = PlaceInRange(rom, kSamplePLMLists, scrolls, "3x2 room scrolls");
            rom.PutWord(state.StateDataOffset + kScrollPointerInRecordAt, rom.PcToSnes(pc).Address());
        });
        ASSERT_TRUE(State().Document.Room().HasRoom);
        if (!Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked())
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainPreferences")},
                            Drive(Main()).Find<QAction>("mnuSaveWarning"));
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", 0)); // the Level Editor
        ASSERT_TRUE(Editor().isVisible());
        ShowEditedRoom();
        alerts_->Asked.clear();
    }

  public:
    // The sample's room 78040 in its default state: two states, enemies, PLMs and scrolls.
    void ShowEditedRoom() {
        ASSERT_TRUE(Drive(Main()).StepToRow("MDBCombo", 1));
        ASSERT_TRUE(Drive(Main()).StepToRow("TestCodeList1",
                                            Drive(Main()).Find<QListWidget>("TestCodeList1")->count() - 1));
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
        State().Housekeeping.IgnoreNextClick = false;
    }

    void Edit(RoomEdit edit) {
        State().Housekeeping.IgnoreNextClick = false;
        LevelEditor& editor = Editor();
        const OpenRoom& open = State().Document.Room();
        switch (edit) {
        case RoomEdit::Tile:
            return PaintTile();
        case RoomEdit::Enemy:
            ASSERT_FALSE(open.Enemies.Entries.empty());
            return DragMarker(*editor.EnemyBox[0]);
        case RoomEdit::PLM:
            ASSERT_FALSE(open.PLMs.Entries.empty());
            return DragMarker(*editor.PLMBox[0]);
        case RoomEdit::Scroll:
            return CycleScroll();
        }
    }
    // A tile picked with the right button from one cell and painted with the left onto another
    // that holds another tile.
    void PaintTile() {
        const int width = State().Geometry.RoomWidthTiles;
        ASSERT_TRUE(PaintReachableTile(*Editor().RoomLevel, State().Document.Room().Room.Level,
                                       State().Geometry.TileSize, width, 8u * static_cast<size_t>(width)));
    }
    // The marker dragged two tiles right and one down.
    void DragMarker(QLabel& marker) {
        ASSERT_TRUE(marker.isVisible());
        const std::optional<QPoint> at = Reachable(marker, marker.rect().center());
        ASSERT_TRUE(at) << "the marker lies under another widget";
        const RoomContent before = RoomContentOf(State().Document.Room(), {});
        const int t = State().Geometry.TileSize;
        DragThroughWindow(marker, *at, QPoint(2 * t, t));
        ASSERT_FALSE(RoomContentOf(State().Document.Room(), {}) == before) << "the drag moved nothing";
    }
    // The scroll view (8 x 8), its first screen's value stepped with a left click.
    void CycleScroll() {
        ASSERT_FALSE(State().Document.Room().Scrolls.NoScrollData);
        if (State().Geometry.TileSize != 8) {
            auto* view = Main().findChild<QMenu*>("mnuViewSettings");
            auto* sizes = Main().findChild<QMenu*>("mnuLevelTileSizeMenu");
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainPreferences"), view, sizes},
                            Drive(Main()).Find<QAction>("mnuLevelTileSize", 5));
            ASSERT_EQ(State().Geometry.TileSize, 8);
        }
        State().Housekeeping.IgnoreNextClick = false;
        const uint8_t was = State().Document.Room().Scrolls.ScrollValues.at(0);
        std::optional<QPoint> at;
        for (int y = 4; y < 128 && !at; y += 8)
            for (int x = 4; x < 128 && !at; x += 8)
                at = Reachable(*Editor().RoomLevel, QPoint(x, y));
        ASSERT_TRUE(at) << "no point of the first screen to click";
        ClickThroughWindow(*Editor().RoomLevel, *at);
        ASSERT_NE(State().Document.Room().Scrolls.ScrollValues.at(0), was) << "the click changed no scroll";
    }

    // Runs the path, its question answered `answer`.
    void Replace(RoomPath path, AlertButton answer) {
        alerts_->Asked.clear();
        alerts_->Buttons[kSaveRoomChanges] = answer;
        switch (path) {
        case RoomPath::OtherRoom:
            system_input::PressKeyIn(*Drive(Main()).Find<QComboBox>("MDBCombo"), Qt::Key_Up);
            break;
        case RoomPath::OtherState:
            system_input::PressKeyIn(*Drive(Main()).Find<QListWidget>("TestCodeList1"), Qt::Key_Up);
            break;
        case RoomPath::OpenRom:
            dialogs_->Answer = FileDialogChoice{QString::fromStdString(romPath_.string()), 0};
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                            Drive(Main()).Find<QAction>("mnuOpen"));
            break;
        case RoomPath::Close:
            CloseBox(Main());
            break;
        }
        ProcessEvents();
        alerts_->Buttons[kSaveRoomChanges] = AlertButton::Cancel;
    }

    std::vector<uint8_t> File() const { return ReadFile(romPath_); }
    int Questions() const { return alerts_->Count(kSaveRoomChanges); }
    std::string Shown() {
        const QListWidgetItem* state = Drive(Main()).Find<QListWidget>("TestCodeList1")->currentItem();
        return Drive(Main()).Find<QComboBox>("MDBCombo")->currentText().toStdString() + " " +
               State().Document.Choice().LoadedKey + " " + (state ? state->text().toStdString() : "") + " " +
               Drive(Main()).Find<QLineEdit>("NewStateText1")->text().toStdString();
    }

    std::vector<uint8_t> savedEdit_;
};

TEST_P(RoomEditsTest, EachAnswerDoesWhatItSays) {
    const RoomEditCase c = GetParam();
    const std::vector<uint8_t>& expected = savedEdit_;
    const std::vector<uint8_t> before = File();
    ASSERT_NE(expected, before);
    bool ended = false;
    QObject::connect(&Main(), &Vorna::ProgramEnding, [&ended] { ended = true; });
    const std::string shown = Shown();
    Edit(c.edit);
    const RoomContent edited = RoomContentOf(State().Document.Room(), State().Document.Mode7Map());
    ASSERT_TRUE(RoomHoldsEdits(State()));

    // Cancel: the edit, the room and its state stay.
    Replace(c.path, AlertButton::Cancel);
    EXPECT_EQ(Questions(), 1) << "Cancel";
    EXPECT_FALSE(ended);
    EXPECT_EQ(Shown(), shown) << "Cancel puts the choice back";
    EXPECT_TRUE(RoomContentOf(State().Document.Room(), State().Document.Mode7Map()) == edited)
        << "Cancel keeps the edit";
    EXPECT_EQ(File(), before);

    if (c.path != RoomPath::Close) {
        // No: nothing written; the room read again shows the file, and a save of it writes nothing.
        Replace(c.path, AlertButton::No);
        EXPECT_EQ(Questions(), 1) << "No";
        EXPECT_EQ(File(), before) << "No wrote";
        EXPECT_FALSE(RoomHoldsEdits(State())) << "the room shown is the file's";
        alerts_->Asked.clear();
        ShowEditedRoom();
        EXPECT_EQ(Questions(), 0) << "going back asked again";
        EXPECT_EQ(Shown(), shown);
        EXPECT_FALSE(RoomHoldsEdits(State()));
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                        Drive(Main()).Find<QAction>("mnuSaveRoom"));
        EXPECT_EQ(File(), before) << "the save after No wrote the edit given up";

        Edit(c.edit);
        ASSERT_TRUE(RoomContentOf(State().Document.Room(), State().Document.Mode7Map()) == edited);
    }

    // Yes (or the close's No): the edit written as Save Room writes it, or nothing.
    const AlertButton last = c.path == RoomPath::Close ? c.last : AlertButton::Yes;
    Replace(c.path, last);
    EXPECT_EQ(Questions(), 1);
    EXPECT_TRUE(File() == (last == AlertButton::Yes ? expected : before))
        << (last == AlertButton::Yes ? "Yes wrote other bytes than Save Room" : "No wrote");
    if (c.path == RoomPath::Close) {
        EXPECT_TRUE(ended);
        return;
    }
    EXPECT_FALSE(RoomHoldsEdits(State()));
    alerts_->Asked.clear();
    ShowEditedRoom();
    EXPECT_TRUE(RoomContentOf(State().Document.Room(), State().Document.Mode7Map()) == edited)
        << "the room read again shows what Yes wrote";
    EXPECT_FALSE(RoomHoldsEdits(State()));
    CloseBox(Main());
    EXPECT_EQ(Questions(), 0) << "saved, nothing is left to ask about";
    EXPECT_TRUE(ended);
}

std::vector<RoomEditCase> RoomEditCases() {
    std::vector<RoomEditCase> cases;
    for (RoomEdit edit : {RoomEdit::Tile, RoomEdit::Enemy, RoomEdit::PLM, RoomEdit::Scroll}) {
        for (RoomPath path : {RoomPath::OtherRoom, RoomPath::OtherState, RoomPath::OpenRom})
            cases.push_back({edit, path, AlertButton::Yes});
        for (AlertButton last : {AlertButton::Yes, AlertButton::No})
            cases.push_back({edit, RoomPath::Close, last});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Paths, RoomEditsTest, testing::ValuesIn(RoomEditCases()), RoomEditCaseName);

// --- The editors the level editor opens over it, one for each opening, with each part they save

enum class DialogPath { CloseBox, Escape, OwnList };
constexpr std::array<const char*, 3> kDialogPathNames = {"CloseBox", "Escape", "OwnList"};

class ObjectEditorEditsTest;

// One part of an editor: its edit, how it shows, its own save, where a save of it may write, and
// for a part that waits in the room for Save Room, what the room holds of it.
struct EditorPart {
    const char* name;
    ObjectEditor editor;
    std::function<void(QDialog&)> edit;
    std::function<QString(QDialog&)> shown;
    std::function<void(QDialog&)> save;
    std::function<std::vector<ByteRange>(ObjectEditorEditsTest&, QDialog&)> places;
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

// The list scrolls to the row first, as the user scrolls to a row below the list's visible part.
void ClickRow(QListWidget& list, int row) {
    ASSERT_TRUE(list.isVisible()) << list.objectName().toStdString();
    EXPECT_TRUE(system_input::ClickRow(list, row))
        << list.objectName().toStdString() << " row " << row << " cannot be reached";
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
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
        ASSERT_TRUE(State().Document.Room().HasRoom);
        ASSERT_FALSE(State().Rom.IsPal);
        State().Housekeeping.IgnoreNextClick = false;
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", 0));
        ASSERT_TRUE(Editor().isVisible());
        State().Document.RoomInPlace().Enemies.Entries.at(0).Species = 0xCEBF;
        PLMEntry& plm = State().Document.RoomInPlace().PLMs.Entries.at(0);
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

    // `drive` run in the editor opened from the level editor (see InObjectEditor).
    void InEditor(ObjectEditor editor, const std::function<void(QDialog&)>& drive) {
        InObjectEditor(Main(), Editor(), State(), editor, drive);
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

// The enemy editor's page `index` shown by its button.
void ShowEnemyPage(QDialog& dialog, int index) {
    ClickOn(*As<SpeciesForm>(dialog).EnemyExtraPage[static_cast<size_t>(index)]);
}

int64_t ShownSpecies(QDialog& dialog) {
    return HexValue(Tag(*As<SpeciesForm>(dialog).EnemySpecies).toStdString());
}

const EditorPart kEnemyEntry{
    "EnemyEntry",
    ObjectEditor::Enemy,
    [](QDialog& d) { TypeOther(As<SpeciesForm>(d).EnemyOrientation, "0001", "0002"); },
    [](QDialog& d) { return As<SpeciesForm>(d).EnemyOrientation->text(); },
    [](QDialog& d) { ClickOn(*As<SpeciesForm>(d).cmdSaveEnemy); },
    [](ObjectEditorEditsTest&, QDialog&) { return std::vector<ByteRange>{}; },
    [](ObjectEditorEditsTest& t) {
        return QString::fromStdString(
            HexPad(t.AppStateOf().Document.Room().Enemies.Entries.at(0).Orientation, 4));
    }};

const EditorPart kEnemyRecord{
    "EnemyRecord",
    ObjectEditor::Enemy,
    [](QDialog& d) { TypeOther(As<SpeciesForm>(d).Field(2), "0150", "0160"); }, // "Energy"
    [](QDialog& d) { return As<SpeciesForm>(d).Field(2)->text(); },
    [](QDialog& d) { ClickOn(*As<SpeciesForm>(d).cmdSaveDNA); },
    [](ObjectEditorEditsTest&, QDialog& d) {
        const int64_t pc = SampleSpeciesRecordPc(static_cast<uint16_t>(ShownSpecies(d)));
        return std::vector<ByteRange>{{pc, pc + 64}};
    }};

const EditorPart kEnemyDrops{"EnemyDrops",
                             ObjectEditor::Enemy,
                             [](QDialog& d) {
                                 ShowEnemyPage(d, 3);
                                 TypeOther(As<SpeciesForm>(d).EnemyDrop1[0], "11", "12");
                             },
                             [](QDialog& d) { return As<SpeciesForm>(d).EnemyDrop1[0]->text(); },
                             [](QDialog& d) {
                                 ShowEnemyPage(d, 3);
                                 ClickOn(*As<SpeciesForm>(d).cmdSaveDrops);
                             },
                             [](ObjectEditorEditsTest&, QDialog& d) {
                                 const int64_t pc = SampleB4Pc(static_cast<uint16_t>(
                                     HexValue(As<SpeciesForm>(d).Field(kFieldDrops)->text().toStdString())));
                                 return std::vector<ByteRange>{{pc, pc + 6}};
                             }};

// The first weapon row's damage.
const EditorPart kEnemyWeakness{"EnemyWeakness",
                                ObjectEditor::Enemy,
                                [](QDialog& d) {
                                    ShowEnemyPage(d, 2);
                                    ASSERT_EQ(As<SpeciesForm>(d).EnemyWeaknessType->currentIndex(), 0);
                                    TypeOther(As<SpeciesForm>(d).EnemyDamageValue, "5", "6");
                                },
                                [](QDialog& d) { return As<SpeciesForm>(d).EnemyDamageValue->text(); },
                                [](QDialog& d) {
                                    ShowEnemyPage(d, 2);
                                    ClickOn(*As<SpeciesForm>(d).cmdSaveWeak);
                                },
                                [](ObjectEditorEditsTest&, QDialog&) {
                                    const int64_t pc = SampleB4Pc(kSampleWeaknessPointer);
                                    return std::vector<ByteRange>{{pc, pc + 1}};
                                }};

// Colour 2 chosen, its red one step up by the bar's arrow.
const EditorPart kEnemyPalette{
    "EnemyPalette",
    ObjectEditor::Enemy,
    [](QDialog& d) {
        SpeciesForm& form = As<SpeciesForm>(d);
        ShowEnemyPage(d, 1);
        ClickOn(*form.ColorLabel1[2]);
        QScrollBar& red = *form.ColorScroll[0];
        ClickOn(red, QPoint(red.width() - 3, red.height() / 2));
    },
    [](QDialog& d) { return As<SpeciesForm>(d).ColorLabel1[2]->Colour().name(); },
    [](QDialog& d) {
        ShowEnemyPage(d, 1);
        ClickOn(*As<SpeciesForm>(d).PaletteCommand1[0]);
    },
    [](ObjectEditorEditsTest&, QDialog&) {
        return std::vector<ByteRange>{{kSampleSpeciesPalettePc, kSampleSpeciesPalettePc + 32}};
    }};

// The room's clear count, written with the state's graphics set by "Save".
const EditorPart kEnemyGfxSet{"EnemyGfxSet",
                              ObjectEditor::Enemy,
                              [](QDialog& d) { TypeOther(As<SpeciesForm>(d).EnemyClear1, "05", "06"); },
                              [](QDialog& d) { return As<SpeciesForm>(d).EnemyClear1->text(); },
                              [](QDialog& d) { ClickOn(*As<SpeciesForm>(d).cmdSaveEnemy); },
                              [](ObjectEditorEditsTest& t, QDialog&) {
                                  const OpenRoom& room = t.AppStateOf().Document.Room();
                                  const int64_t set =
                                      SampleB4Pc(room.Room.StatePointerValues.EnemyGFXPointer);
                                  const int64_t count = room.Enemies.ClearRoomCountOffset;
                                  return std::vector<ByteRange>{{set, set + 4 * 6 + 2}, {count, count + 1}};
                              }};

const EditorPart kPLMEntry{"PLMEntry",
                           ObjectEditor::PLM,
                           [](QDialog& d) { TypeOther(As<PLMForm>(d).PLMVariable1, "0001", "0002"); },
                           [](QDialog& d) { return As<PLMForm>(d).PLMVariable1->text(); },
                           [](QDialog& d) { ClickOn(*As<PLMForm>(d).SavePLM); },
                           [](ObjectEditorEditsTest&, QDialog&) { return std::vector<ByteRange>{}; },
                           [](ObjectEditorEditsTest& t) {
                               return QString::fromStdString(
                                   HexPad(t.AppStateOf().Document.Room().PLMs.Entries.at(0).Parameter, 4));
                           }};

// The door PLM's hit count, saved by "Save PLM Instructions".
const EditorPart kPLMInstructions{"PLMInstructions",
                                  ObjectEditor::PLM,
                                  [](QDialog& d) { TypeOther(As<PLMForm>(d).PLMDoorHits, "07", "08"); },
                                  [](QDialog& d) { return As<PLMForm>(d).PLMDoorHits->text(); },
                                  [](QDialog& d) { ClickOn(*As<PLMForm>(d).SavePLMData[0]); },
                                  [](ObjectEditorEditsTest& t, QDialog&) {
                                      const int64_t hits = SamplePlmListPc(t.Rom(), kSamplePlmDoor) +
                                                           2; // after the 2-byte word
                                      return std::vector<ByteRange>{{hits, hits + 1}};
                                  }};

const EditorPart kDoor{"Door",
                       ObjectEditor::Door,
                       [](QDialog& d) { TypeOther(As<DoorForm1>(d).DoorProp1[8], "E302", "E303"); },
                       [](QDialog& d) { return As<DoorForm1>(d).DoorProp1[8]->text(); },
                       [](QDialog& d) { ClickOn(*As<DoorForm1>(d).cmdSaveDoors); },
                       [](ObjectEditorEditsTest& t, QDialog& d) {
                           // Bank $83: the door entry of the row shown.
                           const int row = As<DoorForm1>(d).DoorList1->currentRow();
                           const int64_t pc = 0x018000 + (t.AppStateOf().Document.Room().Doors.DoorOffsets.at(
                                                              static_cast<size_t>(row)) &
                                                          0x7FFF);
                           return std::vector<ByteRange>{{pc, pc + kDoorEntrySize}};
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
    std::vector<ByteRange> places;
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
            EXPECT_TRUE(SameBytesOutside(before, after, places)) << "Yes";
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

// --- The area map: its tiles and the open room's map place, asked about with alert 8

namespace {

constexpr int kSaveMapChanges = 8;

enum class MapPath { CloseBox, WindowsMenu, LoadMap, OpenRom, RoomChange, SameAreaRoom, ProgramClose };

constexpr const char* kMapPathNames[] = {"CloseBox",   "WindowsMenu",  "LoadMap",     "OpenRom",
                                         "RoomChange", "SameAreaRoom", "ProgramClose"};

class MapEditsTableTest;

// One edit of the map window: how it is made, what it shows as, where a save of it may write.
struct MapEdit {
    const char* name;
    std::function<void(MapEditsTableTest&, MapEditor1&)> edit;
    std::function<QString(MapEditsTableTest&, MapEditor1&)> shown;
    std::function<std::vector<ByteRange>(MapEditsTableTest&, MapEditor1&)> places;
};

struct MapCase {
    const MapEdit* edit;
    MapPath path;
};

class MapEditsTableTest : public SampleProgramTest, public testing::WithParamInterface<MapCase> {
  protected:
    void SetUp() override {
        Prepare({}, "Sample.sfc");
        Begin();
    }
    // The program started on the sample, "Check Unsaved Changes" on as the user leaves it.
    void Begin() {
        Start();
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Document.Room().HasRoom);
        ASSERT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText(), "78000");
        State().Housekeeping.IgnoreNextClick = false;
        if (!Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked())
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainPreferences")},
                            Drive(Main()).Find<QAction>("mnuSaveWarning"));
        alerts_->Asked.clear();
    }

  public:
    AppState& AppStateOf() { return State(); }
    Vorna& MainOf() { return Main(); }
    MapEditor1& Open() {
        if (!Windows().MapEditorWindow().isVisible())
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                            Drive(Main()).Find<QAction>("mnuWindows", 2));
        MapEditor1& map = Windows().MapEditorWindow();
        EXPECT_TRUE(map.isVisible());
        return map;
    }
    int Questions() const { return alerts_->Count(kSaveMapChanges); }
    std::vector<uint8_t> File() const { return ReadFile(romPath_); }

    // Runs the path that replaces what the window shows, its question answered `answer`.
    void Replace(MapEditor1& map, MapPath path, AlertButton answer) {
        alerts_->Asked.clear();
        alerts_->Buttons[kSaveMapChanges] = answer;
        switch (path) {
        case MapPath::CloseBox:
            CloseBox(map);
            break;
        case MapPath::WindowsMenu:
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                            Drive(Main()).Find<QAction>("mnuWindows", 2));
            break;
        case MapPath::LoadMap:
            ClickThroughWindow(*map.LoadMapData, map.LoadMapData->rect().center());
            break;
        case MapPath::OpenRom:
            OpenThroughMenu(romPath_);
            State().Housekeeping.IgnoreNextClick = false;
            break;
        case MapPath::RoomChange:
            // The next room of the list lies in another area.
            system_input::PressKeyIn(*Drive(Main()).Find<QComboBox>("MDBCombo"), Qt::Key_Down);
            break;
        case MapPath::SameAreaRoom:
            // The last room of the list lies in the same area: the map stays loaded.
            system_input::PressKeyIn(*Drive(Main()).Find<QComboBox>("MDBCombo"), Qt::Key_End);
            break;
        case MapPath::ProgramClose:
            CloseBox(Main());
            break;
        }
        alerts_->Buttons[kSaveMapChanges] = AlertButton::Cancel;
    }
    // Back to what was edited: the first room again, or the window opened again (after the
    // program's close, in the program started again).
    MapEditor1& Return(MapPath path) {
        if (path == MapPath::RoomChange)
            system_input::PressKeyIn(*Drive(Main()).Find<QComboBox>("MDBCombo"), Qt::Key_Up);
        if (path == MapPath::SameAreaRoom)
            system_input::PressKeyIn(*Drive(Main()).Find<QComboBox>("MDBCombo"), Qt::Key_Home);
        if (path == MapPath::ProgramClose) {
            MakeProgram();
            Begin();
        }
        EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText(), "78000");
        return Open();
    }
};

// Tile $21 of the front menu painted, shown, on a cell that holds another.
const MapEdit kMapTiles{"Tiles",
                        [](MapEditsTableTest&, MapEditor1& map) {
                            KitPicture* menu = map.Kit().Menus[static_cast<size_t>(map.Kit().FrontMenu())];
                            ClickThroughWindow(*menu, QPoint(8 * 1 + 2, 8 * 2 + 2));
                            ClickThroughWindow(*map.MapPicture2, QPoint(20, 20));
                        },
                        [](MapEditsTableTest& t, MapEditor1&) {
                            return QString::number(
                                t.AppStateOf().AreaMap.Tiles[static_cast<size_t>(MapCellAt(20, 20))], 16);
                        },
                        [](MapEditsTableTest& t, MapEditor1&) {
                            const AreaMapState& state = t.AppStateOf().AreaMap;
                            return std::vector<ByteRange>{{state.TilemapOffset, state.TilemapOffset + 0x1000},
                                                          {state.RevealOffset, state.RevealOffset + 0x100}};
                        }};

// The open room moved on the map with the M key, the pointer at map (10, 7).
const MapEdit kMapPlace{
    "Place",
    [](MapEditsTableTest&, MapEditor1& map) {
        // The pointer comes over the canvas, as a hand moves it, in two steps.
        for (const QPoint at : {QPoint(8 * 10 + 2, 8 * 8 + 2), QPoint(8 * 10 + 3, 8 * 8 + 3)})
            EXPECT_TRUE(system_input::MovePointer(*map.MapPicture2, at));
        system_input::PressKeyIn(*map.MapPicture2, Qt::Key_M);
    },
    [](MapEditsTableTest& t, MapEditor1&) {
        return Drive(t.MainOf()).Find<QLineEdit>("XText1")->text() + "," +
               Drive(t.MainOf()).Find<QLineEdit>("YText1")->text();
    },
    [](MapEditsTableTest& t, MapEditor1&) {
        const int64_t room = t.AppStateOf().Document.Room().Room.Choice.Room;
        return std::vector<ByteRange>{{room + 2, room + 4}}; // the header's map X and Y
    }};

// Cancel keeps the edit and the room shown; No writes nothing, the window shows the file again
// and a save then writes nothing; Yes writes the edit and only it, and nothing is left to ask.
TEST_P(MapEditsTableTest, EachAnswerDoesWhatItSays) {
    const MapEdit& e = *GetParam().edit;
    const MapPath path = GetParam().path;
    const std::vector<uint8_t> before = File();
    MapEditor1* map = &Open();
    const QString read = e.shown(*this, *map);
    e.edit(*this, *map);
    const QString edited = e.shown(*this, *map);
    ASSERT_NE(edited, read) << "the edit changed nothing";

    // Cancel: the edit, the window and the room stay.
    Replace(*map, path, AlertButton::Cancel);
    EXPECT_EQ(Questions(), 1) << "Cancel";
    EXPECT_TRUE(map->isVisible()) << "Cancel keeps the window";
    EXPECT_TRUE(Main().isVisible()) << "Cancel keeps the program";
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText(), "78000") << "Cancel keeps the room";
    EXPECT_EQ(e.shown(*this, *map), edited) << "Cancel keeps the edit";
    EXPECT_EQ(File(), before);

    // No: nothing written, the window shows the file, a save writes nothing either.
    Replace(*map, path, AlertButton::No);
    EXPECT_EQ(Questions(), 1) << "No";
    EXPECT_EQ(File(), before) << "No wrote";
    alerts_->Asked.clear();
    map = &Return(path);
    EXPECT_EQ(Questions(), 0) << "going back asked again";
    EXPECT_EQ(e.shown(*this, *map), read) << "No left the edit in the window";
    ClickThroughWindow(*map->SaveMap, map->SaveMap->rect().center());
    EXPECT_EQ(File(), before) << "the save after No wrote the edit given up";

    // Yes: the edit written, only it.
    e.edit(*this, *map);
    EXPECT_EQ(e.shown(*this, *map), edited);
    const std::vector<ByteRange> places = e.places(*this, *map);
    Replace(*map, path, AlertButton::Yes);
    EXPECT_EQ(Questions(), 1) << "Yes";
    const std::vector<uint8_t> after = File();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before) << "Yes wrote nothing";
    EXPECT_TRUE(SameBytesOutside(before, after, places)) << "Yes";
    map = &Return(path);
    EXPECT_EQ(e.shown(*this, *map), edited) << "the window shows what Yes wrote";
    alerts_->Asked.clear();
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                    Drive(Main()).Find<QAction>("mnuWindows", 2));
    EXPECT_EQ(Questions(), 0) << "saved, nothing is left to ask about";
}

std::vector<MapCase> MapCases() {
    std::vector<MapCase> cases;
    for (const MapEdit* edit : {&kMapTiles, &kMapPlace})
        for (MapPath path : {MapPath::CloseBox, MapPath::WindowsMenu, MapPath::LoadMap, MapPath::OpenRom,
                             MapPath::RoomChange, MapPath::SameAreaRoom, MapPath::ProgramClose})
            cases.push_back({edit, path});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(MapEditor, MapEditsTableTest, testing::ValuesIn(MapCases()),
                         [](const testing::TestParamInfo<MapCase>& info) {
                             return std::string(info.param.edit->name) +
                                    kMapPathNames[static_cast<int>(info.param.path)];
                         });

} // namespace
