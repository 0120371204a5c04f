// Every editor of the Windows and Special Editors menus on the sample, opened by clicking its
// menu item: a save without an edit leaves the ROM file byte-identical; one edit, saved, changes
// only the bytes of the structure edited, and it shows again once the ROM is opened afresh.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>

#include "areamap/MapEditor1.h"
#include "core/compression.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "document/area_map.h"
#include "graphics/PaletteEditor.h"
#include "graphics/TilesetEditor.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "objects/DoorForm1.h"
#include "objects/FX1Editor1.h"
#include "objects/PLMForm.h"
#include "objects/SpeciesForm.h"
#include "objects/marker_clicks.h"
#include "platform/process_launcher.h"
#include "room/plm_list.h"
#include "special/BGEditor.h"
#include "special/CreditsEditor.h"
#include "special/DemoEditor.h"
#include "special/MessageEditor1.h"
#include "special/Mode7Form1.h"
#include "special/SaveEditor.h"
#include "special/TextEditor1.h"
#include "special/background_data.h"
#include "special/intro_text.h"
#include "support/file_blocks.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_backgrounds.h"
#include "support/sample_rom_credits.h"
#include "support/sample_rom_demos.h"
#include "support/sample_rom_fx.h"
#include "support/sample_rom_intro.h"
#include "support/sample_rom_intro_graphics.h"
#include "support/sample_rom_messages.h"
#include "support/sample_rom_mode7_scenes.h"
#include "support/sample_rom_plm_headers.h"
#include "support/sample_rom_stations.h"
#include "support/test_faults.h"
#include "support/typing.h"
#include "support/window_cast.h"
#include "widgets/ColourKit.h"
#include "widgets/KitPicture.h"
#include "widgets/control_habits.h"

namespace {

constexpr int64_t kFXPointerInRecord = 6; // after the level data pointer, tileset and music

void ClickButton(QWidget* button) {
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// One editor: its menu item, the window it opens and the clicks of its save.
struct EditorRow {
    const char* name;
    bool special;           // in the Special Editors submenu (else the Windows menu)
    int managedIndex = -1;  // the Windows menu's window
    const char* objectName; // the special editor's window
    std::function<QAction*(Vorna&)> item;
    // Clicks what saves, with `window` the editor; empty: the editor writes nothing to the ROM
    // for the sample's first room.
    std::function<void(Vorna& main, QWidget& window)> save;
};

// A test's name from a case's editor row: its letters and digits.
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

// What one edit changed: the structure that may hold changed bytes, and the check that the edit
// shows in the editor opened again on the ROM read afresh.
struct EditMade {
    std::function<std::vector<ByteRange>(const std::vector<uint8_t>& before,
                                         const std::vector<uint8_t>& after)>
        Structure;
    std::function<void(QWidget& window)> Shows;
};

const std::vector<EditorRow>& Rows() {
    static const std::vector<EditorRow> rows = {
        {"Level Editor", false, 0, nullptr, [](Vorna& m) { return Drive(m).Find<QAction>("mnuWindows", 0); },
         [](Vorna& m, QWidget&) {
             ChooseFromMenus(m, {Drive(m).Find<QMenu>("mnuMainROM")}, Drive(m).Find<QAction>("mnuSaveRoom"));
         }},
        // The tile table writes the ROM only for a Mode 7 room.
        {"Tile Table",
         false,
         1,
         nullptr,
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuWindows", 1); },
         {}},
        {"Map Editor", false, 2, nullptr, [](Vorna& m) { return Drive(m).Find<QAction>("mnuWindows", 2); },
         [](Vorna&, QWidget& w) { ClickButton(As<MapEditor1>(w).SaveMap); }},
        {"FX Editor", false, 3, nullptr, [](Vorna& m) { return Drive(m).Find<QAction>("mnuWindows", 3); },
         [](Vorna&, QWidget& w) { ClickButton(As<FX1Editor1>(w).SaveLoadFXData[0]); }},
        {"Tileset Editor", false, 4, nullptr,
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuWindows", 4); },
         [](Vorna&, QWidget& w) {
             TilesetEditor& tse = As<TilesetEditor>(w);
             ClickButton(tse.TileTableSave1);
             ClickButton(tse.SavePalette);
             ClickButton(tse.SavePointers);
         }},
        {"Palette Editor", false, 5, nullptr,
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuWindows", 5); },
         [](Vorna&, QWidget& w) { ClickButton(As<PaletteEditor>(w).SavePalette); }},
        {"Task Log", false, 6, nullptr, [](Vorna& m) { return Drive(m).Find<QAction>("mnuWindows", 6); }, {}},
        {"Intro Text Editor", true, -1, "TextEditor1",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuTextEditor"); },
         [](Vorna&, QWidget& w) { ClickButton(As<TextEditor1>(w).SaveText); }},
        {"Ending Credits Editor", true, -1, "CreditsEditor",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuCreditsEditor"); },
         [](Vorna&, QWidget& w) { ClickButton(As<CreditsEditor>(w).SaveCredits[1]); }},
        {"BG / Tilemap Editor", true, -1, "BGEditor",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuBackgroundEditor"); },
         [](Vorna&, QWidget& w) { ClickButton(As<BGEditor>(w).SaveBG); }},
        {"Mode 7 Scene Editor", true, -1, "Mode7Form1",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuMode7Editor"); },
         [](Vorna&, QWidget& w) { ClickButton(As<Mode7Form1>(w).SaveMode7); }},
        {"Demo Scene Editor", true, -1, "DemoEditor",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuDemoEditor"); },
         [](Vorna&, QWidget& w) { ClickButton(As<DemoEditor>(w).SaveDemo[0]); }},
        {"Save Station Editor", true, -1, "SaveEditor",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuSaveEditor"); },
         [](Vorna&, QWidget& w) { ClickButton(As<SaveEditor>(w).SaveCancel[0]); }},
        {"Message Box Editor", true, -1, "MessageEditor1",
         [](Vorna& m) { return Drive(m).Find<QAction>("mnuMessageEditor"); },
         [](Vorna&, QWidget& w) { ClickButton(As<MessageEditor1>(w).SaveMsg); }},
    };
    return rows;
}

const EditorRow& RowNamed(const std::string& name) {
    for (const EditorRow& row : Rows())
        if (name == row.name) return row;
    throw std::invalid_argument(name);
}

class EveryEditorSaveTest : public SampleProgramTest {
  public:
    // One edit through each editor, made with the mouse and keys.
    EditMade EditLevel(QWidget& window);
    EditMade EditMap(QWidget& window);
    EditMade EditFX(QWidget& window);
    EditMade EditTileset(QWidget& window);
    EditMade EditPalette(QWidget& window);
    EditMade EditIntroText(QWidget& window);
    EditMade EditCredits(QWidget& window);
    EditMade EditBackground(QWidget& window);
    EditMade EditMode7(QWidget& window);
    EditMade EditDemo(QWidget& window);
    EditMade EditStation(QWidget& window);
    EditMade EditMessage(QWidget& window);
    // Edits that make a block longer.
    struct GrowthMade;
    GrowthMade GrowLevel(QWidget& window);
    GrowthMade GrowTileset(QWidget& window);
    GrowthMade GrowIntroText(QWidget& window);
    GrowthMade GrowCredits(QWidget& window);
    GrowthMade GrowBackground(QWidget& window);
    GrowthMade GrowMode7(QWidget& window);

    // The 3x2 room, whose state has enemies and PLMs, with the level editor shown.
    LevelEditor& ShowObjectRoom() {
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
        LevelEditor& editor = Windows().LevelEditorWindow();
        editor.show();
        return editor;
    }

  protected:
    void SetUp() override {
        // The first room's default state gets the sample's FX list of two doors, so the FX
        // editor has an entry to save.
        OpenSample({.romFileName = "Sample.sfc", .change = [](SampleRom& rom) {
                        rom.PutWord(kSample1x1DefaultRecordPc + kFXPointerInRecord, kSampleFXTwoDoors);
                    }});
        ASSERT_TRUE(State().Document.Room().HasRoom);
        // The click that closed the file dialog is long gone (the tick is stopped in tests).
        State().Housekeeping.IgnoreNextClick = false;
        alerts_->Asked.clear();
    }
    // Clicks the row's menu item and returns the window it shows.
    QWidget* OpenEditor(const EditorRow& row) {
        if (row.special)
            ChooseFromMenus(
                Main(),
                {Drive(Main()).Find<QMenu>("mnuMainWindow"), Drive(Main()).Find<QMenu>("mnuSpecialEditors")},
                row.item(Main()));
        else
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")}, row.item(Main()));
        QWidget* window = row.special ? Windows().OpenSpecialEditor(row.objectName)
                                      : Windows().LoadedManagedWindowAt(row.managedIndex);
        if (window) {
            EXPECT_TRUE(window->isVisible());
            // A special editor's question about longer data: none may come without an edit; an
            // edit that makes a block longer is written.
            if (auto* special = dynamic_cast<SpecialEditorWindow*>(window))
                special->AskLongerData = [this, name = row.name](const std::string& question) {
                    ++longerDataAsked_;
                    if (!allowLongerData_) ADD_FAILURE() << name << " asked: " << question;
                    return allowLongerData_;
                };
        }
        return window;
    }
    void CloseEditor(QWidget* window) {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProcessEvents();
    }
    // The space the sample gives the block at pc: the block's place and the free bytes after it.
    ByteRange SampleSpaceOf(int64_t pc) const {
        for (const PlacedBlock& block : rom_->Blocks())
            if (block.pc == pc) return {pc, block.End()};
        ADD_FAILURE() << "the sample places no block at $" << HexPad(pc, 6);
        return {pc, pc};
    }
    bool allowLongerData_ = false;
    int longerDataAsked_ = 0;
};

// Each editor opened from its menu item and saved without an edit: the file stays as it was
// and nothing is asked.
TEST_F(EveryEditorSaveTest, ASaveWithoutAnEditLeavesTheFileAsItWas) {
    const std::vector<uint8_t> before = ReadFile(romPath_);
    for (const EditorRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        QWidget* window = OpenEditor(row);
        ASSERT_NE(window, nullptr);
        alerts_->Asked.clear(); // the credits editor's reminder
        if (row.save) row.save(Main(), *window);
        EXPECT_TRUE(alerts_->Asked.empty());
        const std::vector<uint8_t> after = ReadFile(romPath_);
        ASSERT_EQ(after.size(), before.size());
        const auto [differs, _] = std::mismatch(after.begin(), after.end(), before.begin());
        EXPECT_TRUE(differs == after.end())
            << "the byte at $" << HexPad(static_cast<int64_t>(differs - after.begin()), 6) << " changed; "
            << window->windowTitle().toStdString();
        CloseEditor(window);
    }
}

// Each save with nothing edited, in an editor without a result caption of its own, writes nothing
// and says so: one task-log line that names no range it compared, and the caption until the next
// key.
TEST_F(EveryEditorSaveTest, EachSaveWithNothingEditedSaysSoInTheLogAndTheCaption) {
    const std::vector<std::string> names = {
        "Map Editor",        "Palette Editor",      "Ending Credits Editor", "Mode 7 Scene Editor",
        "Demo Scene Editor", "Save Station Editor", "Message Box Editor",    "BG / Tilemap Editor"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const EditorRow& row = RowNamed(name);
        QWidget* window = OpenEditor(row);
        ASSERT_NE(window, nullptr);
        const QString caption = window->windowTitle();
        const size_t linesBefore = State().Log.Lines().size();
        row.save(Main(), *window);
        // A save with nothing edited writes nothing and says so, naming no range it compared.
        ASSERT_EQ(State().Log.Lines().size(), linesBefore + 1) << "one line for the save";
        const std::string& line = State().Log.Lines().back();
        EXPECT_TRUE(line.ends_with(": nothing changed, nothing written")) << line;
        EXPECT_EQ(line.find(" $"), std::string::npos) << "names no range it compared: " << line;
        EXPECT_TRUE(window->windowTitle().endsWith(" - Nothing edited: nothing written"))
            << window->windowTitle().toStdString();
        // The background editor keeps the caption of its walk; the others show the result until
        // the next key.
        if (name != "BG / Tilemap Editor") {
            QTest::keyClick(window, Qt::Key_Shift);
            EXPECT_EQ(window->windowTitle(), caption) << "the next key gives the caption back";
        }
        CloseEditor(window);
    }
}

} // namespace

// --- One edit through each editor

namespace {} // namespace

// A tile picked with the right button and painted with the left onto a tile that differs.
EditMade EveryEditorSaveTest::EditLevel(QWidget& window) {
    LevelEditor& editor = As<LevelEditor>(window);
    const LevelData& level = State().Document.Room().Room.Level;
    const int t = State().Geometry.TileSize;
    const int width = State().Geometry.RoomWidthTiles;
    int from = 0;
    int to = 1;
    while (to < 8 * width && level.Layer1[static_cast<size_t>(to)] == level.Layer1[static_cast<size_t>(from)])
        ++to;
    const auto point = [&](int cell) {
        return QPoint((cell % width) * t + t / 2, (cell / width) * t + t / 2);
    };
    ClickWith(editor.RoomLevel, point(from), Qt::RightButton);
    ClickWith(editor.RoomLevel, point(to), Qt::LeftButton);
    const LevelTile painted = level.Layer1[static_cast<size_t>(to)];
    EXPECT_EQ(painted, level.Layer1[static_cast<size_t>(from)]);
    const int64_t block = SnesLongToPc(State().Document.Room().Room.StateData.LevelDataPointer, false);
    return {[block](const auto& before, const auto& after) {
                return std::vector<ByteRange>{CompressedExtent(before, after, block)};
            },
            [this, to, painted](QWidget&) {
                EXPECT_EQ(State().Document.Room().Room.Level.Layer1[static_cast<size_t>(to)], painted);
            }};
}

// Tile $21 of menu row 0 painted on a cell.
EditMade EveryEditorSaveTest::EditMap(QWidget& window) {
    MapEditor1& map = As<MapEditor1>(window);
    const AreaMapState& state = State().AreaMap;
    QTest::mouseClick(map.MapMenu1[0], Qt::LeftButton, {}, QPoint(8 * 1 + 2, 8 * 2 + 2));
    QTest::mouseClick(map.MapPicture2, Qt::LeftButton, {}, QPoint(20, 20));
    const int cell = MapCellAt(20, 20);
    const uint16_t painted = state.Tiles[static_cast<size_t>(cell)];
    EXPECT_EQ(painted & 0xFF, 0x21);
    const int64_t tiles = state.TilemapOffset;
    const int64_t reveal = state.RevealOffset;
    return {[tiles, reveal](const auto&, const auto&) {
                return std::vector<ByteRange>{{tiles, tiles + 0x1000}, {reveal, reveal + 0x100}};
            },
            [this, cell, painted](QWidget&) {
                EXPECT_EQ(State().AreaMap.Tiles[static_cast<size_t>(cell)], painted);
            }};
}

// The liquid surface of the shown entry typed into its box.
EditMade EveryEditorSaveTest::EditFX(QWidget& window) {
    FX1Editor1& fx = As<FX1Editor1>(window);
    EXPECT_TRUE(fx.FXLiquidOption[0]->isEnabled());
    const QString surface = fx.FXLiquidOption[0]->text() == "0050" ? "0060" : "0050";
    TypeInto(fx.FXLiquidOption[0], surface);
    const int64_t list = fx.Document().ListRead().ListPc;
    const int64_t bytes = fx.Document().ListRead().LoadedBytes;
    return {[list, bytes](const auto&, const auto&) {
                return std::vector<ByteRange>{{list, list + bytes}};
            },
            [surface](QWidget& w) { EXPECT_EQ(As<FX1Editor1>(w).FXLiquidOption[0]->text(), surface); }};
}

// The X flip of one quarter of an SCE block, toggled where the table still fits its room.
EditMade EveryEditorSaveTest::EditTileset(QWidget& window) {
    TilesetEditor& tse = As<TilesetEditor>(window);
    const int64_t pc = State().LevelView.Tileset.SCETableOffset;
    std::vector<uint8_t> table = State().LevelView.Tileset.SCETileTable;
    const std::vector<uint8_t> file = ReadFile(romPath_);
    const int64_t room = CompressedSizeAt(file, pc);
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
    EXPECT_LT(high, table.size()) << "no flip fits the table's room";
    const int block = 256 + static_cast<int>(high / 8);
    const size_t quarter = (high % 8) / 2;
    const auto clickBlock = [](TilesetEditor& editor, int b) {
        QTest::mouseClick(editor.GraphicsMenuPreview, Qt::LeftButton, {},
                          QPoint((b % 32) * 16 + 4, (b / 32) * 16 + 4 - 16 * editor.VScroll1->value()));
    };
    tse.VScroll1->setValue(0);
    clickBlock(tse, block);
    EXPECT_EQ(tse.TileTableScroll1->value(), block);
    const bool flipped = !tse.TileTableHFlip[quarter]->isChecked();
    QTest::mouseClick(tse.TileTableHFlip[quarter], Qt::LeftButton);
    EXPECT_EQ(tse.TileTableHFlip[quarter]->isChecked(), flipped);
    return {[pc](const auto& before, const auto& after) {
                return std::vector<ByteRange>{CompressedExtent(before, after, pc)};
            },
            [block, quarter, flipped, clickBlock](QWidget& w) {
                TilesetEditor& editor = As<TilesetEditor>(w);
                editor.VScroll1->setValue(0);
                clickBlock(editor, block);
                EXPECT_EQ(editor.TileTableHFlip[quarter]->isChecked(), flipped);
            }};
}

// Colour 3 of the "Gravity" suit's "Default" palette, its red bar moved to an end by keys.
EditMade EveryEditorSaveTest::EditPalette(QWidget& window) {
    PaletteEditor& pe = As<PaletteEditor>(window);
    const auto chooseGravityDefault = [](PaletteEditor& editor) {
        QTest::keyClick(editor.PaletteCombo[1], Qt::Key_Home);
        QTest::keyClick(editor.PaletteCombo[0], Qt::Key_Home);
        QTest::keyClick(editor.PaletteCombo[0], Qt::Key_End);
        QTest::mousePress(editor.ColorLabel1[3], Qt::LeftButton);
    };
    chooseGravityDefault(pe);
    EXPECT_EQ(pe.SelectedColour(), 3);
    QScrollBar* red = pe.ColorScroll[0];
    const int value = red->value() == red->maximum() ? red->minimum() : red->maximum();
    QTest::keyClick(red, value == red->maximum() ? Qt::Key_End : Qt::Key_Home);
    EXPECT_EQ(red->value(), value);
    constexpr int64_t kGravityDefault = 0x0D9800;
    return {[](const auto&, const auto&) {
                return std::vector<ByteRange>{{kGravityDefault, kGravityDefault + 32}};
            },
            [value, chooseGravityDefault](QWidget& w) {
                PaletteEditor& editor = As<PaletteEditor>(w);
                chooseGravityDefault(editor);
                EXPECT_EQ(static_cast<int>(editor.SwatchColour(3) & 0xFF), 8 * value);
            }};
}

// The first letter of the text typed over.
EditMade EveryEditorSaveTest::EditIntroText(QWidget& window) {
    TextEditor1& editor = As<TextEditor1>(window);
    QTest::keyClick(editor.TextDisplay, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(editor.TextDisplay, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(editor.TextDisplay, "J");
    EXPECT_TRUE(editor.TextDisplay->toPlainText().startsWith("JELLO"))
        << editor.TextDisplay->toPlainText().toStdString();
    const int64_t size = static_cast<int64_t>(SampleIntroList().size());
    return {
        [size](const auto&, const auto&) {
            return std::vector<ByteRange>{{kSampleIntroListPc, kSampleIntroListPc + size}};
        },
        [](QWidget& w) { EXPECT_TRUE(As<TextEditor1>(w).TextDisplay->toPlainText().startsWith("JELLO")); }};
}

// The last line deleted.
EditMade EveryEditorSaveTest::EditCredits(QWidget& window) {
    CreditsEditor& editor = As<CreditsEditor>(window);
    QTest::mouseClick(editor.CreditsPictureMap, Qt::LeftButton, {}, QPoint(10, 8 * 3 + 3));
    QTest::mouseClick(editor.CreditsOptions[2], Qt::LeftButton);
    const std::vector<int16_t> lines = editor.Data().Lines;
    EXPECT_EQ(lines, (std::vector<int16_t>{8, 8, 8}));
    const auto size = static_cast<int64_t>(SampleCreditsScript().size());
    return {[size](const auto&, const auto&) {
                return std::vector<ByteRange>{{kSampleCreditsScriptPc, kSampleCreditsScriptPc + size}};
            },
            [lines](QWidget& w) { EXPECT_EQ(As<CreditsEditor>(w).Data().Lines, lines); }};
}

// A sheet tile painted on a cell of the first fixed type.
EditMade EveryEditorSaveTest::EditBackground(QWidget& window) {
    BGEditor& editor = As<BGEditor>(window);
    EXPECT_EQ(editor.CurrentBGType(), 0);
    const int cell = 5 + 32 * 2;
    const uint16_t was = editor.Words()[cell];
    for (int tile = 1; tile < 16 && editor.Words()[cell] == was; ++tile) {
        QTest::mouseClick(editor.GraphicSheetPicture, Qt::LeftButton, {}, QPoint(8 * tile + 3, 8 + 3));
        QTest::mouseClick(editor.BGPicture, Qt::LeftButton, {}, QPoint(5 * 16 + 3, 2 * 16 + 3));
    }
    const uint16_t painted = editor.Words()[cell];
    EXPECT_NE(painted, was);
    const BGTypeInfo& type = FixedBGType(0);
    return {[&type](const auto& before, const auto& after) {
                return std::vector<ByteRange>{
                    type.Compressed
                        ? CompressedExtent(before, after, type.Pc)
                        : ByteRange{type.Pc + type.SceneOffset, type.Pc + type.SceneOffset + kBGShownBytes}};
            },
            [painted](QWidget& w) { EXPECT_EQ(As<BGEditor>(w).Words()[cell], painted); }};
}

// Sheet tile $44 painted on cell (30, 20) of scene 0.
EditMade EveryEditorSaveTest::EditMode7(QWidget& window) {
    Mode7Form1& editor = As<Mode7Form1>(window);
    QTest::mouseClick(editor.Mode7GFX, Qt::LeftButton, {}, QPoint(8 * 4 + 1, 8 * 4 + 1));
    QTest::mouseClick(editor.Mode7Picture, Qt::LeftButton, {}, QPoint(8 * 30 + 1, 8 * 20 + 1));
    constexpr size_t kCell = 30 + 128 * 20;
    EXPECT_EQ(editor.Data().Tilemap[kCell], 0x44);
    constexpr int64_t kScene0Tilemap = 0x0B7C04;
    return {[](const auto& before, const auto& after) {
                return std::vector<ByteRange>{CompressedExtent(before, after, kScene0Tilemap)};
            },
            [](QWidget& w) { EXPECT_EQ(As<Mode7Form1>(w).Data().Tilemap[kCell], 0x44); }};
}

// Word 3 of the first demo's room entry typed into its box.
EditMade EveryEditorSaveTest::EditDemo(QWidget& window) {
    DemoEditor& editor = As<DemoEditor>(window);
    TypeInto(editor.DemoDoorText[3], "ABCD");
    return {[](const auto&, const auto&) {
                return std::vector<ByteRange>{{kSampleDemoRoomTablePc, kSampleDemoRoomTablePc + 18}};
            },
            [](QWidget& w) { EXPECT_EQ(As<DemoEditor>(w).DemoDoorText[3]->text(), "ABCD"); }};
}

// Word 2 of the shown station typed into its box.
EditMade EveryEditorSaveTest::EditStation(QWidget& window) {
    SaveEditor& editor = As<SaveEditor>(window);
    const int area = editor.SaveArea->currentIndex();
    const int index = editor.SaveIndex->currentIndex();
    TypeInto(editor.SaveRoomData[2], "ABCD");
    alerts_->Buttons[10] = AlertButton::No; // a station past the limit: the entry only
    const int64_t entry = SampleStationListPc(area) + 14 * index;
    return {[entry](const auto&, const auto&) {
                return std::vector<ByteRange>{{entry, entry + 14}};
            },
            [](QWidget& w) { EXPECT_EQ(As<SaveEditor>(w).SaveRoomData[2]->text(), "ABCD"); }};
}

// Tile 'Z' of the front menu painted on the first message's cell 5.
EditMade EveryEditorSaveTest::EditMessage(QWidget& window) {
    MessageEditor1& editor = As<MessageEditor1>(window);
    KitPicture* menu = editor.Kit().Menus[static_cast<size_t>(editor.Kit().FrontMenu())];
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(8 * ('Z' & 15) + 3, 8 * ('Z' / 16) + 3));
    QTest::mouseClick(editor.MsgPicture2, Qt::LeftButton, {}, QPoint(8 * 5 + 4, 8 * 3 + 4));
    const uint16_t painted = editor.Shown().Tilemap[5];
    EXPECT_EQ(painted & 0xFF, 'Z');
    const int64_t message = SampleMessagePc(0);
    return {[message](const auto&, const auto&) {
                return std::vector<ByteRange>{{message, message + 64}};
            },
            [painted](QWidget& w) { EXPECT_EQ(As<MessageEditor1>(w).Shown().Tilemap[5], painted); }};
}

namespace {

struct EditCase {
    const char* name; // the row of Rows()
    EditMade (EveryEditorSaveTest::*edit)(QWidget& window);
};

class EveryEditorEditTest : public EveryEditorSaveTest, public testing::WithParamInterface<EditCase> {};

// One edit, saved: the file differs only in the edited structure's bytes; closed, the ROM opened
// again and the editor reopened from its menu item, the edit shows again.
TEST_P(EveryEditorEditTest, OneEditChangesOnlyItsStructureAndShowsAgain) {
    const EditorRow& row = RowNamed(GetParam().name);
    allowLongerData_ = true;
    QWidget* window = OpenEditor(row);
    ASSERT_NE(window, nullptr);
    alerts_->Asked.clear();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const EditMade made = (this->*GetParam().edit)(*window);
    row.save(Main(), *window);
    const std::vector<uint8_t> after = ReadFile(romPath_);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before) << "the edit was not written; " << window->windowTitle().toStdString();
    EXPECT_TRUE(SameBytesOutside(before, after, made.Structure(before, after))) << "the structure";
    CloseEditor(window);

    OpenThroughMenu(romPath_);
    ASSERT_TRUE(State().Document.Room().HasRoom);
    State().Housekeeping.IgnoreNextClick = false;
    window = OpenEditor(row);
    ASSERT_NE(window, nullptr);
    made.Shows(*window);
}

INSTANTIATE_TEST_SUITE_P(Editors, EveryEditorEditTest,
                         testing::Values(EditCase{"Level Editor", &EveryEditorSaveTest::EditLevel},
                                         EditCase{"Map Editor", &EveryEditorSaveTest::EditMap},
                                         EditCase{"FX Editor", &EveryEditorSaveTest::EditFX},
                                         EditCase{"Tileset Editor", &EveryEditorSaveTest::EditTileset},
                                         EditCase{"Palette Editor", &EveryEditorSaveTest::EditPalette},
                                         EditCase{"Intro Text Editor", &EveryEditorSaveTest::EditIntroText},
                                         EditCase{"Ending Credits Editor", &EveryEditorSaveTest::EditCredits},
                                         EditCase{"BG / Tilemap Editor",
                                                  &EveryEditorSaveTest::EditBackground},
                                         EditCase{"Mode 7 Scene Editor", &EveryEditorSaveTest::EditMode7},
                                         EditCase{"Demo Scene Editor", &EveryEditorSaveTest::EditDemo},
                                         EditCase{"Save Station Editor", &EveryEditorSaveTest::EditStation},
                                         EditCase{"Message Box Editor", &EveryEditorSaveTest::EditMessage}),
                         CaseName<EditCase>);

} // namespace

// --- Edits that make a block longer

// What a growing edit wrote: the block's place with the free bytes the sample leaves after it,
// the other places the save rewrites, whether the editor asks before writing a longer block,
// and the block's stored length in a file.
struct EveryEditorSaveTest::GrowthMade {
    ByteRange Space;
    std::vector<ByteRange> AlsoWritten;
    bool Asks = false;
    std::function<int64_t(const std::vector<uint8_t>& file)> StoredLength;
};

// The one-of-a-kind tile at (2, 2) of the 1x1 room painted into the air in its middle.
EveryEditorSaveTest::GrowthMade EveryEditorSaveTest::GrowLevel(QWidget& window) {
    LevelEditor& editor = As<LevelEditor>(window);
    const int t = State().Geometry.TileSize;
    const int width = State().Geometry.RoomWidthTiles;
    EXPECT_EQ(State().Document.Room().Room.Level.Layer1[static_cast<size_t>(8 * width + 8)], kNewLevelTile);
    ClickWith(editor.RoomLevel, QPoint(2 * t + t / 2, 2 * t + t / 2), Qt::RightButton);
    ClickWith(editor.RoomLevel, QPoint(8 * t + t / 2, 8 * t + t / 2), Qt::LeftButton);
    EXPECT_NE(State().Document.Room().Room.Level.Layer1[static_cast<size_t>(8 * width + 8)], kNewLevelTile);
    const int64_t block = SnesLongToPc(State().Document.Room().Room.StateData.LevelDataPointer, false);
    return {SampleSpaceOf(block), {}, false, [block](const std::vector<uint8_t>& file) {
                return CompressedSizeAt(file, block);
            }};
}

// The X flip of one quarter of an SCE block toggled where the recompressed table is longer.
EveryEditorSaveTest::GrowthMade EveryEditorSaveTest::GrowTileset(QWidget& window) {
    TilesetEditor& tse = As<TilesetEditor>(window);
    const int64_t pc = State().LevelView.Tileset.SCETableOffset;
    std::vector<uint8_t> table = State().LevelView.Tileset.SCETileTable;
    const int64_t old = CompressedSizeAt(ReadFile(romPath_), pc);
    size_t high = 1;
    for (; high < table.size(); high += 2) {
        table[high] ^= 0x40;
        std::vector<uint8_t> packed;
        int32_t n = 0;
        CompressionSizes sizes;
        RecompressData(table, packed, n, sizes);
        table[high] ^= 0x40;
        if (n > old) break;
    }
    EXPECT_LT(high, table.size()) << "no flip makes the table longer";
    const int block = 256 + static_cast<int>(high / 8);
    tse.VScroll1->setValue(0);
    QTest::mouseClick(tse.GraphicsMenuPreview, Qt::LeftButton, {},
                      QPoint((block % 32) * 16 + 4, (block / 32) * 16 + 4));
    EXPECT_EQ(tse.TileTableScroll1->value(), block);
    QTest::mouseClick(tse.TileTableHFlip[(high % 8) / 2], Qt::LeftButton);
    return {SampleSpaceOf(pc), {}, false, [pc](const std::vector<uint8_t>& file) {
                return CompressedSizeAt(file, pc);
            }};
}

// A letter added at the end of the first line. The save also rewrites the section table's
// resume words and the scene pointers.
EveryEditorSaveTest::GrowthMade EveryEditorSaveTest::GrowIntroText(QWidget& window) {
    TextEditor1& editor = As<TextEditor1>(window);
    QTest::keyClick(editor.TextDisplay, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(editor.TextDisplay, Qt::Key_End);
    QTest::keyClicks(editor.TextDisplay, "S");
    EXPECT_TRUE(editor.TextDisplay->toPlainText().startsWith("HELLOS\n"))
        << editor.TextDisplay->toPlainText().toStdString();
    std::vector<ByteRange> also;
    for (int64_t pc : kIntroSectionPointerPcs)
        also.push_back({pc, pc + 2});
    for (int k = 1; k <= kIntroSections; ++k) {
        const int64_t word = kIntroSectionTablePc + kIntroSectionTableStride * k;
        also.push_back({word, word + 2});
    }
    return {{kSampleIntroListPc, kSampleIntroListPc + kSampleIntroListSpace},
            also,
            true,
            [this](const std::vector<uint8_t>&) {
                const std::optional<RomReader> rom = RomReader::Open(State().Rom);
                return rom ? LoadIntroText(*rom).State.OldListBytes : 0;
            }};
}

// Sheet tile $41 painted on an empty cell of the credits tilemap.
EveryEditorSaveTest::GrowthMade EveryEditorSaveTest::GrowCredits(QWidget& window) {
    CreditsEditor& editor = As<CreditsEditor>(window);
    QTest::mouseClick(editor.Kit().Menus[0], Qt::LeftButton, {}, QPoint(8 * 1 + 3, 8 * 4 + 3));
    QTest::mouseClick(editor.CreditsPicture, Qt::LeftButton, {}, QPoint(8 * 20 + 3, 8 * 10 + 3));
    EXPECT_EQ(editor.Data().Tilemap[2 * (10 * 32 + 20)], 0x41);
    return {SampleSpaceOf(kCreditsTilemapPc), {}, true, [](const std::vector<uint8_t>& file) {
                return CompressedSizeAt(file, kCreditsTilemapPc);
            }};
}

// The Tavra intro screen chosen with the keys, and a sheet tile painted on one of its cells.
EveryEditorSaveTest::GrowthMade EveryEditorSaveTest::GrowBackground(QWidget& window) {
    BGEditor& editor = As<BGEditor>(window);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(editor.BGTypeCombo, Qt::Key_Down);
    EXPECT_EQ(editor.CurrentBGType(), 5);
    const int cell = 7 + 32 * 9;
    const uint16_t was = editor.Words()[cell];
    for (int tile = 1; tile < 16 && editor.Words()[cell] == was; ++tile) {
        QTest::mouseClick(editor.GraphicSheetPicture, Qt::LeftButton, {}, QPoint(8 * tile + 3, 8 + 3));
        QTest::mouseClick(editor.BGPicture, Qt::LeftButton, {}, QPoint(7 * 16 + 3, 9 * 16 + 3));
    }
    EXPECT_NE(editor.Words()[cell], was);
    return {SampleSpaceOf(kSampleTavraBlockPc), {}, true, [](const std::vector<uint8_t>& file) {
                return CompressedSizeAt(file, kSampleTavraBlockPc);
            }};
}

EveryEditorSaveTest::GrowthMade EveryEditorSaveTest::GrowMode7(QWidget& window) {
    EditMode7(window);
    constexpr int64_t kScene0Tilemap = 0x0B7C04;
    return {SampleSpaceOf(kScene0Tilemap), {}, true, [](const std::vector<uint8_t>& file) {
                return CompressedSizeAt(file, kScene0Tilemap);
            }};
}

namespace {

struct GrowthCase {
    const char* name; // the row of Rows()
    EveryEditorSaveTest::GrowthMade (EveryEditorSaveTest::*grow)(QWidget& window);
};

class EveryEditorGrowthTest : public EveryEditorSaveTest, public testing::WithParamInterface<GrowthCase> {};

// An edit that makes a block longer, saved: the level data and tileset blocks fit the space their
// entries list and save without a question; the special editors ask, and a Yes writes the
// longer block into the free bytes the sample leaves after it, and nowhere else.
TEST_P(EveryEditorGrowthTest, ALongerBlockFillsOnlyItsFreeSpace) {
    const EditorRow& row = RowNamed(GetParam().name);
    allowLongerData_ = true;
    QWidget* window = OpenEditor(row);
    ASSERT_NE(window, nullptr);
    alerts_->Asked.clear();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const GrowthMade made = (this->*GetParam().grow)(*window);
    const int64_t oldLength = made.StoredLength(before);
    row.save(Main(), *window);
    const std::vector<uint8_t> after = ReadFile(romPath_);
    ASSERT_EQ(after.size(), before.size());
    const int64_t newLength = made.StoredLength(after);
    EXPECT_GT(newLength, oldLength) << "the edit did not make the block longer";
    EXPECT_LE(made.Space.Start + newLength, made.Space.End) << "the sample's free space is too small";
    EXPECT_TRUE(alerts_->Asked.empty()) << "alert " << alerts_->Asked.front();
    EXPECT_EQ(longerDataAsked_, made.Asks ? 1 : 0);
    std::vector<ByteRange> written = made.AlsoWritten;
    written.push_back(made.Space);
    EXPECT_TRUE(SameBytesOutside(before, after, written)) << "the block's space";
    // Saved again without an edit: the block owns its new length, so nothing is asked and no
    // byte changes.
    row.save(Main(), *window);
    EXPECT_EQ(longerDataAsked_, made.Asks ? 1 : 0) << "asked again at a save without an edit";
    EXPECT_TRUE(ReadFile(romPath_) == after) << "the second save changed the file";
}

INSTANTIATE_TEST_SUITE_P(
    Editors, EveryEditorGrowthTest,
    testing::Values(GrowthCase{"Level Editor", &EveryEditorSaveTest::GrowLevel},
                    GrowthCase{"Tileset Editor", &EveryEditorSaveTest::GrowTileset},
                    GrowthCase{"Intro Text Editor", &EveryEditorSaveTest::GrowIntroText},
                    GrowthCase{"Ending Credits Editor", &EveryEditorSaveTest::GrowCredits},
                    GrowthCase{"BG / Tilemap Editor", &EveryEditorSaveTest::GrowBackground},
                    GrowthCase{"Mode 7 Scene Editor", &EveryEditorSaveTest::GrowMode7}),
    CaseName<GrowthCase>);

} // namespace

// --- A save refused: the alert window with the reason, once

namespace {

namespace fs = std::filesystem;

class EveryEditorRefusedSaveTest;

// One editor's save over a ROM file marked read-only: `edit` (an editor of the Windows and
// Special Editors menus, opened from its item and saved with its row's clicks) or `drive` (an
// editor reached otherwise, which makes its edit and clicks its save).
struct RefusedSaveCase {
    const char* name;
    EditMade (EveryEditorSaveTest::*edit)(QWidget&) = nullptr;
    void (EveryEditorRefusedSaveTest::*drive)() = nullptr;
};

class EveryEditorRefusedSaveTest : public EveryEditorSaveTest,
                                   public testing::WithParamInterface<RefusedSaveCase> {
  public:
    void MakeRomReadOnly() {
        fs::permissions(romPath_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // The close after a refused save asks about the edit not saved; No gives it up. The question
    // belongs to the close, not to the save.
    void CloseGivingUpTheEdit(QDialog& form) {
        alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::No;
        const size_t asked = alerts_->Asked.size();
        form.reject();
        EXPECT_EQ(alerts_->Count(kSaveWindowChangesQuestion), 1);
        alerts_->Asked.resize(asked);
        alerts_->Texts.resize(asked);
    }
    // The enemy editor from its marker: a palette colour stepped, then "Save Palette".
    void EnemyPalette() {
        LevelEditor& editor = ShowObjectRoom();
        State().Document.RoomInPlace().Enemies.Entries.at(0).Species =
            0xCEBF; // the sample's species with a palette
        int shown = 0;
        SpeciesForm::ShownHook() = [&](SpeciesForm& form) {
            ++shown;
            QTest::mouseClick(form.EnemyExtraPage[1], Qt::LeftButton);
            // Colour 0, selected at the open, loses its red.
            QScrollBar* red = form.ColorScroll[0];
            QTest::keyClick(red, red->value() == red->minimum() ? Qt::Key_End : Qt::Key_Home);
            MakeRomReadOnly();
            QTest::mouseClick(form.PaletteCommand1[0], Qt::LeftButton);
            CloseGivingUpTheEdit(form);
        };
        RightClickMarker(editor.EnemyBox[0]);
        SpeciesForm::ShownHook() = nullptr;
        EXPECT_EQ(shown, 1);
    }
    // The PLM editor from its marker on a door PLM: the hit count typed and saved.
    void PLMDoorHits() {
        LevelEditor& editor = ShowObjectRoom();
        PLMEntry& entry = State().Document.RoomInPlace().PLMs.Entries.at(0);
        entry.Id = kSamplePlmDoor;
        entry.RomId = PLMIdToRom(kSamplePlmDoor, State().Rom.IsPal);
        int shown = 0;
        PLMForm::ShownHook() = [&](PLMForm& form) {
            ++shown;
            QTest::keyClick(form.PLMDoorHits, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(form.PLMDoorHits, "07");
            MakeRomReadOnly();
            QTest::mouseClick(form.SavePLMData[0], Qt::LeftButton);
            CloseGivingUpTheEdit(form);
        };
        RightClickMarker(editor.PLMBox[0]);
        PLMForm::ShownHook() = nullptr;
        EXPECT_EQ(shown, 1);
    }
    // The tileset editor from its menu item: colour 5 typed into the hex box, then "Save".
    void TilesetPalette() {
        TilesetEditor& tse = As<TilesetEditor>(*OpenEditor(RowNamed("Tileset Editor")));
        QTest::mousePress(tse.Palette1, Qt::LeftButton, {}, QPoint(5 * 12 + 1, 1));
        QTest::keyClick(tse.PaletteHex, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(tse.PaletteHex, "F80810");
        MakeRomReadOnly();
        QTest::mouseClick(tse.SavePalette, Qt::LeftButton);
    }
};

TEST_P(EveryEditorRefusedSaveTest, TheAlertSaysWhyOnceAndTheFileStaysWhole) {
    const RefusedSaveCase& c = GetParam();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    allowLongerData_ = true; // a Yes to a longer block: the write is what is refused
    if (c.edit) {
        const EditorRow& row = RowNamed(c.name);
        QWidget* window = OpenEditor(row);
        ASSERT_NE(window, nullptr);
        (this->*c.edit)(*window);
        MakeRomReadOnly();
        alerts_->Asked.clear();
        row.save(Main(), *window);
    } else {
        alerts_->Asked.clear();
        (this->*c.drive)();
    }
    ProcessEvents();
    EXPECT_EQ(alerts_->Asked, std::vector<int>{kRefusedSaveNotice});
    ASSERT_FALSE(alerts_->Texts.empty());
    EXPECT_NE(alerts_->Texts.back().find("read-only"), std::string::npos) << alerts_->Texts.back();
    EXPECT_EQ(ReadFile(romPath_), before);
    fs::permissions(romPath_, fs::perms::owner_read | fs::perms::owner_write);
}

INSTANTIATE_TEST_SUITE_P(
    Editors, EveryEditorRefusedSaveTest,
    testing::Values(
        RefusedSaveCase{"Level Editor", &EveryEditorSaveTest::EditLevel},
        RefusedSaveCase{"Map Editor", &EveryEditorSaveTest::EditMap},
        RefusedSaveCase{"FX Editor", &EveryEditorSaveTest::EditFX},
        RefusedSaveCase{"Tileset Editor", &EveryEditorSaveTest::EditTileset},
        RefusedSaveCase{"Palette Editor", &EveryEditorSaveTest::EditPalette},
        RefusedSaveCase{"Intro Text Editor", &EveryEditorSaveTest::EditIntroText},
        RefusedSaveCase{"Ending Credits Editor", &EveryEditorSaveTest::EditCredits},
        RefusedSaveCase{"BG / Tilemap Editor", &EveryEditorSaveTest::EditBackground},
        RefusedSaveCase{"Mode 7 Scene Editor", &EveryEditorSaveTest::EditMode7},
        RefusedSaveCase{"Demo Scene Editor", &EveryEditorSaveTest::EditDemo},
        RefusedSaveCase{"Save Station Editor", &EveryEditorSaveTest::EditStation},
        RefusedSaveCase{"Message Box Editor", &EveryEditorSaveTest::EditMessage},
        RefusedSaveCase{"Enemy Editor Palette", nullptr, &EveryEditorRefusedSaveTest::EnemyPalette},
        RefusedSaveCase{"PLM Editor Door Hits", nullptr, &EveryEditorRefusedSaveTest::PLMDoorHits},
        RefusedSaveCase{"Tileset Editor Palette", nullptr, &EveryEditorRefusedSaveTest::TilesetPalette}),
    CaseName<RefusedSaveCase>);

} // namespace

// --- Edits not yet saved: the question at the window's close and at the program's

namespace {

class EditorCloseFixture : public EveryEditorSaveTest {
  protected:
    // The user's close: the Windows menu item of a managed window, the close box of a special
    // editor. The question, if any, gets `answer`.
    void CloseAnswering(const EditorRow& row, QWidget* window, AlertButton answer) {
        alerts_->Buttons[kSaveWindowChangesQuestion] = answer;
        if (row.special)
            window->close();
        else
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")}, row.item(Main()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProcessEvents();
    }
    int Questions() const { return alerts_->Count(kSaveWindowChangesQuestion); }
    // The question about the editor of the row: its window's caption names it.
    static std::string QuestionAbout(const std::string& row) {
        const std::string name = row == "Ending Credits Editor" ? "Credits Editor"
                                 : row == "BG / Tilemap Editor" ? "Background / Tilemap Editor"
                                                                : row;
        return "Save " + name + " changes?";
    }
    // The ROM opened again, every window read afresh.
    void Reopen() {
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Document.Room().HasRoom);
        State().Housekeeping.IgnoreNextClick = false;
    }
};

// The windows that hold edits of their own until they are saved, each with one edit through its
// controls: every one asks at its close and at the program's.
const std::vector<EditCase> kWindowsThatAsk = {{"FX Editor", &EveryEditorSaveTest::EditFX},
                                               {"Tileset Editor", &EveryEditorSaveTest::EditTileset},
                                               {"Palette Editor", &EveryEditorSaveTest::EditPalette},
                                               {"Intro Text Editor", &EveryEditorSaveTest::EditIntroText},
                                               {"Ending Credits Editor", &EveryEditorSaveTest::EditCredits},
                                               {"BG / Tilemap Editor", &EveryEditorSaveTest::EditBackground},
                                               {"Mode 7 Scene Editor", &EveryEditorSaveTest::EditMode7},
                                               {"Demo Scene Editor", &EveryEditorSaveTest::EditDemo},
                                               {"Save Station Editor", &EveryEditorSaveTest::EditStation},
                                               {"Message Box Editor", &EveryEditorSaveTest::EditMessage}};

class EveryEditorCloseTest : public EditorCloseFixture, public testing::WithParamInterface<EditCase> {};
class ProgramCloseTest : public EditorCloseFixture {};

// One edit, then the window closed: No closes it and writes nothing; Cancel keeps the window
// and its edit; Yes writes the edit, only it, and closes the window.
TEST_P(EveryEditorCloseTest, ClosingAWindowWithAnEditAsksAndDoesAsAnswered) {
    const EditorRow& row = RowNamed(GetParam().name);
    allowLongerData_ = true;
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const std::string question = QuestionAbout(row.name);

    QPointer<QWidget> window = OpenEditor(row);
    ASSERT_NE(window, nullptr);
    (this->*GetParam().edit)(*window);
    alerts_->Asked.clear();
    CloseAnswering(row, window, AlertButton::No);
    ASSERT_EQ(Questions(), 1);
    EXPECT_EQ(alerts_->Texts.back(), question);
    EXPECT_TRUE(window.isNull() || !window->isVisible()) << "No closes the window";
    EXPECT_EQ(ReadFile(romPath_), before) << "No writes nothing";

    Reopen();
    window = OpenEditor(row);
    ASSERT_NE(window, nullptr);
    const EditMade made = (this->*GetParam().edit)(*window);
    alerts_->Asked.clear();
    CloseAnswering(row, window, AlertButton::Cancel);
    EXPECT_EQ(Questions(), 1);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible()) << "Cancel keeps the window";
    EXPECT_EQ(ReadFile(romPath_), before);

    alerts_->Asked.clear();
    CloseAnswering(row, window, AlertButton::Yes);
    EXPECT_EQ(Questions(), 1) << "the edit kept by Cancel is asked about again";
    EXPECT_TRUE(window.isNull() || !window->isVisible()) << "Yes saves and closes the window";
    const std::vector<uint8_t> after = ReadFile(romPath_);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before) << "Yes wrote nothing";
    EXPECT_TRUE(SameBytesOutside(before, after, made.Structure(before, after))) << "the structure";

    // Saved, nothing is left to ask about.
    alerts_->Asked.clear();
    if (!window.isNull() && !row.special) {
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")}, row.item(Main()));
        CloseAnswering(row, window, AlertButton::Cancel);
        EXPECT_EQ(Questions(), 0);
    }
    Reopen();
    window = OpenEditor(row);
    ASSERT_NE(window, nullptr);
    made.Shows(*window);
}

INSTANTIATE_TEST_SUITE_P(Editors, EveryEditorCloseTest, testing::ValuesIn(kWindowsThatAsk),
                         CaseName<EditCase>);

// An edit in every editor, then the main window closed: a Cancel to the first question keeps the
// program and every edit; then each window is asked about in turn, and No to all writes nothing.
TEST_F(ProgramCloseTest, TheProgramsCloseAsksAboutEachWindow) {
    const std::vector<uint8_t> before = ReadFile(romPath_);
    allowLongerData_ = true;
    const std::vector<EditCase>& cases = kWindowsThatAsk;
    std::set<std::string> expected;
    for (const EditCase& c : cases) {
        QWidget* window = OpenEditor(RowNamed(c.name));
        ASSERT_NE(window, nullptr) << c.name;
        (this->*c.edit)(*window);
        expected.insert(QuestionAbout(c.name));
    }
    bool ended = false;
    QObject::connect(&Main(), &Vorna::ProgramEnding, [&ended] { ended = true; });
    // "Check Unsaved Changes", as the user leaves it on.
    if (!Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked())
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainPreferences")},
                        Drive(Main()).Find<QAction>("mnuSaveWarning"));
    ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked());

    alerts_->Asked.clear();
    alerts_->Texts.clear();
    alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::Cancel;
    Main().close();
    ProcessEvents();
    EXPECT_EQ(Questions(), 1);
    EXPECT_FALSE(ended) << "Cancel keeps the program";
    EXPECT_TRUE(Main().isVisible());

    alerts_->Asked.clear();
    alerts_->Texts.clear();
    alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::No;
    Main().close();
    ProcessEvents();
    EXPECT_TRUE(ended);
    const std::set<std::string> asked(alerts_->Texts.begin(), alerts_->Texts.end());
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(Questions(), static_cast<int>(cases.size())) << "each window once";
    EXPECT_EQ(ReadFile(romPath_), before);
}

} // namespace

// --- A save that was written shows it: one task-log line naming the file and what was written
// where, and "Saved." (or the window's own result caption) in the window's caption

namespace {

// What one save showed: the lines it added to the task log and the caption before and after.
struct SignShown {
    std::vector<std::string> Lines;
    QString Before;
    QString After;
};

class EveryEditorSavedSignTest;

struct SavedSignCase {
    const char* name;
    SignShown (EveryEditorSavedSignTest::*drive)();
    // The caption the save leaves; nullptr: the caption before it followed by "   Saved.".
    const char* caption = nullptr;
    bool ownCaption = false; // the window shows a result caption of its own
    bool romRanges = true;   // the line names PC ranges of the ROM (else a file of its own)
};

class EveryEditorSavedSignTest : public EveryEditorSaveTest,
                                 public testing::WithParamInterface<SavedSignCase> {
  public:
    // Runs `save` with `window` the window that shows the sign.
    SignShown Watch(QWidget& window, const std::function<void()>& save) {
        SignShown shown;
        shown.Before = window.windowTitle();
        const size_t before = State().Log.Lines().size();
        save();
        ProcessEvents();
        for (size_t i = before; i < State().Log.Lines().size(); ++i)
            shown.Lines.push_back(State().Log.Lines()[i]);
        shown.After = window.windowTitle();
        return shown;
    }
    // The enemy editor from its marker in the 3x2 room; `prepare` runs in it before `button`.
    SignShown EnemySave(const std::function<QPushButton*(SpeciesForm&)>& button,
                        const std::function<void(SpeciesForm&)>& prepare = {}) {
        LevelEditor& editor = ShowObjectRoom();
        State().Document.RoomInPlace().Enemies.Entries.at(0).Species =
            0xCEBF; // the sample's species with a palette
        SignShown shown;
        SpeciesForm::ShownHook() = [&](SpeciesForm& form) {
            if (prepare) prepare(form);
            shown = Watch(form, [&] { QTest::mouseClick(button(form), Qt::LeftButton); });
            form.reject();
        };
        RightClickMarker(editor.EnemyBox[0]);
        SpeciesForm::ShownHook() = nullptr;
        return shown;
    }
    // Each save with an edit of its own: a save with nothing edited writes nothing and says nothing.
    SignShown EnemyDNA() {
        return EnemySave(
            [](SpeciesForm& f) { return f.cmdSaveDNA; },
            [](SpeciesForm& f) { TypeInto(f.Field(2), f.Field(2)->text() == "0150" ? "0160" : "0150"); });
    }
    SignShown EnemyDrops() {
        return EnemySave([](SpeciesForm& f) { return f.cmdSaveDrops; },
                         [](SpeciesForm& f) {
                             QTest::mouseClick(f.EnemyExtraPage[3], Qt::LeftButton);
                             TypeInto(f.EnemyDrop1[0], f.EnemyDrop1[0]->text() == "11" ? "12" : "11");
                         });
    }
    SignShown EnemyWeakness() {
        return EnemySave([](SpeciesForm& f) { return f.cmdSaveWeak; },
                         [](SpeciesForm& f) {
                             QTest::mouseClick(f.EnemyExtraPage[2], Qt::LeftButton);
                             TypeInto(f.EnemyDamageValue, f.EnemyDamageValue->text() == "5" ? "6" : "5");
                         });
    }
    SignShown EnemyPalette() {
        return EnemySave([](SpeciesForm& f) { return f.PaletteCommand1[0]; },
                         [](SpeciesForm& form) {
                             QTest::mouseClick(form.EnemyExtraPage[1], Qt::LeftButton);
                             QScrollBar* red = form.ColorScroll[0];
                             QTest::keyClick(red,
                                             red->value() == red->minimum() ? Qt::Key_End : Qt::Key_Home);
                         });
    }
    // The PLM editor from its marker on a door PLM; `prepare` runs in it before `button`.
    SignShown PLMSave(const std::function<QPushButton*(PLMForm&)>& button) {
        LevelEditor& editor = ShowObjectRoom();
        PLMEntry& entry = State().Document.RoomInPlace().PLMs.Entries.at(0);
        entry.Id = kSamplePlmDoor;
        entry.RomId = PLMIdToRom(kSamplePlmDoor, State().Rom.IsPal);
        SignShown shown;
        PLMForm::ShownHook() = [&](PLMForm& form) {
            QTest::keyClick(form.PLMDoorHits, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(form.PLMDoorHits, "07");
            shown = Watch(form, [&] { QTest::mouseClick(button(form), Qt::LeftButton); });
            alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::No; // a count not saved goes
            form.reject();
        };
        RightClickMarker(editor.PLMBox[0]);
        PLMForm::ShownHook() = nullptr;
        return shown;
    }
    SignShown PLMInstructions() {
        return PLMSave([](PLMForm& f) { return f.SavePLMData[0]; });
    }
    SignShown PLMOffsets() {
        return PLMSave([](PLMForm& f) { return f.SavePLMOffset; });
    }
    // A failed save first (the file read-only), then the same save again once the file may be
    // written: the failure's caption goes.
    SignShown FXAfterAFailure() {
        const EditorRow& row = RowNamed("FX Editor");
        QWidget* window = OpenEditor(row);
        EditFX(*window);
        fs::permissions(romPath_, fs::perms::owner_read);
        row.save(Main(), *window);
        ProcessEvents();
        EXPECT_TRUE(window->windowTitle().contains("Save Cancelled")) << window->windowTitle().toStdString();
        fs::permissions(romPath_, fs::perms::owner_read | fs::perms::owner_write);
        return Watch(*window, [&] { row.save(Main(), *window); });
    }
    // The door editor from Ctrl+D on a door tile of the 1x1 room, one field typed, saved: the
    // window closes and the level editor shows the sign.
    SignShown DoorLink() {
        LevelEditor& editor = Editor();
        editor.show();
        LevelData& level = State().Document.RoomInPlace().Room.Level;
        level.Layer1[1].SetType(BlockType::Door);
        level.BTS[1] = 1;
        SignShown shown;
        Main().SetDoorEditorHook([&](DoorForm1& form) {
            form.show();
            QLineEdit* box = form.DoorProp1[5];
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, "03");
            shown = Watch(editor, [&] { QTest::mouseClick(form.cmdSaveDoors, Qt::LeftButton); });
            EXPECT_FALSE(form.isVisible());
        });
        State().Document.SetCursorTile(1);
        State().Document.SetSelection(TileBox{1, 0, 1, 1});
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, Qt::Key_D, Qt::ControlModifier);
            QApplication::sendEvent(editor.RoomLevel, &event);
        }
        Main().SetDoorEditorHook({});
        return shown;
    }
    TilesetEditor& Tileset() { return As<TilesetEditor>(*OpenEditor(RowNamed("Tileset Editor"))); }
    SignShown TilesetTable() {
        TilesetEditor& tse = Tileset();
        EditTileset(tse);
        return Watch(tse, [&] { QTest::mouseClick(tse.TileTableSave1, Qt::LeftButton); });
    }
    SignShown TilesetPalette() {
        TilesetEditor& tse = Tileset();
        QTest::mousePress(tse.Palette1, Qt::LeftButton, {}, QPoint(5 * 12 + 1, 1));
        QTest::keyClick(tse.PaletteHex, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(tse.PaletteHex, "F80810");
        return Watch(tse, [&] { QTest::mouseClick(tse.SavePalette, Qt::LeftButton); });
    }
    SignShown TilesetPointers() {
        TilesetEditor& tse = Tileset();
        return Watch(tse, [&] { QTest::mouseClick(tse.SavePointers, Qt::LeftButton); });
    }
    SignShown RoomDetails() {
        TestFaults().openWithDesktop = [](const std::string&) { return true; };
        SignShown shown = Watch(Main(), [&] {
            QTest::mouseClick(Drive(Main()).Find<QPushButton>("cmdScanRooms"), Qt::LeftButton);
        });
        TestFaults().openWithDesktop = nullptr;
        return shown;
    }
};

TEST_P(EveryEditorSavedSignTest, OneLogLineAndTheCaptionSayWhatWasWritten) {
    const SavedSignCase& c = GetParam();
    const SignShown shown = (this->*c.drive)();
    ASSERT_EQ(shown.Lines.size(), 1u) << (shown.Lines.empty() ? "no line" : shown.Lines.back());
    const std::string& line = shown.Lines.front();
    if (c.romRanges) {
        EXPECT_NE(line.find(romPath_.string()), std::string::npos) << "names the file: " << line;
        EXPECT_NE(line.find(" $"), std::string::npos) << "a PC range: " << line;
        EXPECT_NE(line.find("-$"), std::string::npos) << "a PC range: " << line;
    } else {
        EXPECT_NE(line.find(folder_->Path().string()), std::string::npos) << "names the file: " << line;
    }
    EXPECT_EQ(line.find("not "), std::string::npos) << line;
    if (c.caption)
        EXPECT_EQ(shown.After.toStdString(), c.caption);
    else if (c.ownCaption)
        EXPECT_FALSE(shown.After.contains("Not Saved", Qt::CaseInsensitive)) << shown.After.toStdString();
    else
        EXPECT_EQ(shown.After, shown.Before + "   Saved.");
}

INSTANTIATE_TEST_SUITE_P(
    Saves, EveryEditorSavedSignTest,
    testing::Values(
        SavedSignCase{"Enemy Save DNA", &EveryEditorSavedSignTest::EnemyDNA},
        SavedSignCase{"Enemy Save Drops", &EveryEditorSavedSignTest::EnemyDrops},
        SavedSignCase{"Enemy Save Weakness", &EveryEditorSavedSignTest::EnemyWeakness},
        SavedSignCase{"Enemy Save Palette", &EveryEditorSavedSignTest::EnemyPalette},
        SavedSignCase{"FX Save After A Failure", &EveryEditorSavedSignTest::FXAfterAFailure,
                      " FX Editor   Saved."},
        SavedSignCase{"Door Link", &EveryEditorSavedSignTest::DoorLink},
        SavedSignCase{"PLM Instructions", &EveryEditorSavedSignTest::PLMInstructions},
        SavedSignCase{"PLM Offsets", &EveryEditorSavedSignTest::PLMOffsets, nullptr, false, false},
        SavedSignCase{"Tileset Save Table", &EveryEditorSavedSignTest::TilesetTable, nullptr, true},
        SavedSignCase{"Tileset Save Palette", &EveryEditorSavedSignTest::TilesetPalette, nullptr, true},
        SavedSignCase{"Tileset Save Pointers", &EveryEditorSavedSignTest::TilesetPointers, nullptr, true},
        SavedSignCase{"Export Room Details", &EveryEditorSavedSignTest::RoomDetails, nullptr, false, false}),
    CaseName<SavedSignCase>);

} // namespace
