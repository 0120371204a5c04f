// What a window holds changes only where the user changed it or was asked. Every change that
// draws or reads the tileset again (brightness, another tileset or CRE set, the view's size, a
// Tileset Editor save, Open ROM) against every edit that lives in it (the Tileset Editor's table
// and palette, the room's Mode 7 map, a painted room tile): the edit stays and its own save
// writes it, or the change asks first and Cancel keeps the edit and the control. The block-type
// picker writes only into a tile pressed in the room that is open. Input goes through the
// top-level windows as the window system sends it; the ROM file is compared whole.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTest>
#include <QWindow>
#include <functional>
#include <optional>

#include "document/AppState.h"
#include "graphics/PaletteEditor.h"
#include "graphics/TilesetEditor.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "modal_guard.h"
#include "objects/PLMForm.h"
#include "painted_tile.h"
#include "room/plm_list.h"
#include "special/SaveEditor.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom_cre.h"
#include "support/sample_rom_mode7.h"
#include "support/sample_rom_plm_headers.h"
#include "support/sample_rom_rooms.h"
#include "support/system_input.h"
#include "support/typing.h"
#include "support/window_cast.h"
#include "widgets/ColourKit.h"
#include "widgets/control_habits.h"

namespace {

constexpr int kSaveRoomChanges = 9;
constexpr int kTilesetEditorItem = 4; // of the Windows menu
constexpr int kPaletteEditorItem = 5;
constexpr int kBrightItem = 1; // of "Brightness"; 0 is "Normal"
constexpr int kCreSetsChosenByUser = 0x01;
constexpr int kEditedBlock = 3; // a CRE block of the Tileset Editor's "Tile Table"

enum class Change { Brightness, Tileset, CreSet, ViewSize, TilesetEditorSave, OpenRom };
enum class Edit { TilesetTable, TilesetPalette, RoomMode7Map, RoomTile };

const char* ChangeName(Change change) {
    const char* names[] = {"Brightness", "Tileset", "CreSet", "ViewSize", "TilesetEditorSave", "OpenRom"};
    return names[static_cast<int>(change)];
}
const char* EditName(Edit edit) {
    const char* names[] = {"TilesetTable", "TilesetPalette", "RoomMode7Map", "RoomTile"};
    return names[static_cast<int>(edit)];
}

void ClickThroughWindow(QWidget& widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    ASSERT_TRUE(system_input::Click(widget, at, button)) << widget.objectName().toStdString();
}

void Press(QPushButton& button) {
    ASSERT_TRUE(button.isEnabled()) << button.objectName().toStdString();
    ClickThroughWindow(button, button.rect().center());
}

// One step of a horizontal bar by one of its arrows, away from the end it stands at.
void StepBar(QScrollBar& bar) {
    const bool down = bar.value() == bar.maximum();
    ClickThroughWindow(bar, QPoint(down ? 3 : bar.width() - 4, bar.height() / 2));
}

// The Tileset Editor's page `page` (0: the tile table, 1: the palette) by its tab.
void ShowTilesetPage(TilesetEditor& tse, int page) {
    QTabBar& tabs = *tse.PageTabs;
    if (tabs.currentIndex() != page) ClickThroughWindow(tabs, tabs.tabRect(page).center());
}

class RedrawSample : public SampleProgramTest {
  protected:
    void Begin() {
        Prepare({.flagByte = kCreSetsChosenByUser}, "Sample.sfc",
                [](SampleRom& rom) { (void)AddCreSets(rom); });
        Start();
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Document.Room().HasRoom);
        if (!Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked())
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainPreferences")},
                            Drive(Main()).Find<QAction>("mnuSaveWarning"));
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", 0)); // the Level Editor
        State().Housekeeping.IgnoreNextClick = false;
        alerts_->Asked.clear();
    }
    QMenu* ViewMenu(const char* name) { return Main().findChild<QMenu*>(name); }
    void ChooseViewItem(const char* submenu, QAction* item) {
        ChooseFromMenus(
            Main(),
            {Drive(Main()).Find<QMenu>("mnuMainPreferences"), ViewMenu("mnuViewSettings"), ViewMenu(submenu)},
            item);
    }
    TilesetEditor& OpenTilesetEditor() {
        auto* editor = dynamic_cast<TilesetEditor*>(Windows().LoadedManagedWindowAt(kTilesetEditorItem));
        if (!editor || !editor->isVisible())
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                            Drive(Main()).Find<QAction>("mnuWindows", kTilesetEditorItem));
        return As<TilesetEditor>(*Windows().LoadedManagedWindowAt(kTilesetEditorItem));
    }
    std::vector<uint8_t> File() const { return ReadFile(romPath_); }

    // A tile of the room painted onto a cell that holds another: the cell painted.
    size_t PaintTile() {
        const std::optional<size_t> cell = PaintReachableTile(
            *Editor().RoomLevel, State().Document.Room().Room.Level, State().Geometry.TileSize,
            State().Geometry.RoomWidthTiles, State().Document.Room().Room.Level.Layer1.size());
        return cell.value_or(0);
    }
};

// --- The table

struct ReloadCase {
    Change change;
    Edit edit;
    // Preferences "Check Unsaved Changes" off: nothing asks, so the edit has to stay.
    bool unchecked = false;
};

class ReloadKeepsEditsTest : public RedrawSample, public testing::WithParamInterface<ReloadCase> {
  protected:
    void SetUp() override {
        Begin();
        if (GetParam().unchecked)
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainPreferences")},
                            Drive(Main()).Find<QAction>("mnuSaveWarning"));
        ASSERT_NE(Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked(), GetParam().unchecked);
        if (GetParam().edit == Edit::RoomMode7Map) {
            ChooseListedRoom(kSampleMode7RoomPc);
            ASSERT_TRUE(State().LevelView.Tileset.IsMode7Room);
            ChooseFromMenus(Main(),
                            {Drive(Main()).Find<QMenu>("mnuMainPreferences"), ViewMenu("mnuViewSettings")},
                            Drive(Main()).Find<QAction>("mnuEnableMode7"));
            ASSERT_TRUE(State().LevelView.Mode7.Mode7Shown);
            State().Housekeeping.IgnoreNextClick = false;
        }
        alerts_->Asked.clear();
    }

    // --- The edits: made, what they hold, their own save, where that writes

    void MakeEdit() {
        switch (GetParam().edit) {
        case Edit::TilesetTable: {
            TilesetEditor& tse = OpenTilesetEditor();
            ShowTilesetPage(tse, 0);
            ClickThroughWindow(*tse.GraphicsMenuPreview, QPoint(kEditedBlock * 16 + 4, 4));
            ASSERT_EQ(tse.TileTableScroll1->value(), kEditedBlock);
            QCheckBox& flip = *tse.TileTableHFlip[0];
            ClickThroughWindow(flip, QPoint(4, flip.height() / 2));
            Press(*tse.TileTableCopy[0]);
            Press(*tse.TileTableCopy[1]);
            held_ = [this] { return State().LevelView.Tileset.CRETileTable; };
            break;
        }
        case Edit::TilesetPalette: {
            TilesetEditor& tse = OpenTilesetEditor();
            ShowTilesetPage(tse, 1);
            StepBar(*tse.RGBScroll1[0]);
            held_ = [this] {
                const std::vector<uint32_t>& p = State().LevelView.Tileset.TruePalette;
                std::vector<uint8_t> bytes;
                for (uint32_t c : p)
                    for (int k = 0; k < 4; ++k)
                        bytes.push_back(static_cast<uint8_t>(c >> (8 * k)));
                return bytes;
            };
            break;
        }
        case Edit::RoomMode7Map: {
            QWidget& canvas = *Editor().Mode7Level;
            const std::span<const uint8_t> map = State().Document.Mode7Map();
            const int t = State().Geometry.TileSize;
            // A block of the canvas is 2 x 2 cells of the 128 x 128 map.
            const auto cellOf = [&map](int block) {
                return map[static_cast<size_t>(2 * (block / 64) * 128 + 2 * (block % 64))];
            };
            std::optional<QPoint> from, to;
            int fromBlock = 0;
            for (int block = 0; block < 64 * 64 && !(from && to); ++block) {
                const std::optional<QPoint> at =
                    ReachablePoint(canvas, QPoint(block % 64 * t + t / 2, block / 64 * t + t / 2));
                if (!at) continue;
                if (!from) {
                    from = at;
                    fromBlock = block;
                } else if (cellOf(block) != cellOf(fromBlock)) {
                    to = at;
                }
            }
            ASSERT_TRUE(from && to);
            const std::vector<uint8_t> before(map.begin(), map.end());
            ClickThroughWindow(canvas, *from, Qt::RightButton);
            ClickThroughWindow(canvas, *to);
            ASSERT_NE(std::vector<uint8_t>(map.begin(), map.end()), before) << "the paint changed no cell";
            held_ = [this] {
                const std::span<const uint8_t> now = State().Document.Mode7Map();
                return std::vector<uint8_t>(now.begin(), now.end());
            };
            break;
        }
        case Edit::RoomTile:
            PaintTile();
            held_ = [this] {
                std::vector<uint8_t> words;
                for (const LevelTile& tile : State().Document.Room().Room.Level.Layer1) {
                    words.push_back(static_cast<uint8_t>(tile.Word));
                    words.push_back(static_cast<uint8_t>(tile.Word >> 8));
                }
                return words;
            };
            break;
        }
        edited_ = held_();
    }
    void SaveEdit() {
        switch (GetParam().edit) {
        case Edit::TilesetTable:
            ShowTilesetPage(OpenTilesetEditor(), 0);
            return Press(*OpenTilesetEditor().TileTableSave1);
        case Edit::TilesetPalette:
            ShowTilesetPage(OpenTilesetEditor(), 1);
            return Press(*OpenTilesetEditor().SavePalette);
        case Edit::RoomMode7Map:
        case Edit::RoomTile:
            return ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                                   Drive(Main()).Find<QAction>("mnuSaveRoom"));
        }
    }
    // Where the edit's own save may write: its block and the free bytes the builder leaves after
    // it (tilesets), or the level data region (rooms).
    std::vector<ByteRange> Places() {
        const TilesetData& tileset = State().LevelView.Tileset;
        switch (GetParam().edit) {
        case Edit::TilesetTable:
            return {{State().Choice.CRETableOffset, State().Choice.CRETableOffset + 0x1000}};
        case Edit::TilesetPalette:
            return {{tileset.PaletteOffset, tileset.PaletteOffset + 0x1000}};
        case Edit::RoomMode7Map:
            return {{tileset.SCEGraphicsOffset, tileset.SCEGraphicsOffset + 0x10000}};
        case Edit::RoomTile:
            return {{0x200000, 0x2CF000}};
        }
        return {};
    }

    // --- The changes, and the change back where one was made unasked

    QComboBox& ChangedList() {
        return GetParam().change == Change::CreSet ? *Drive(Main()).Find<QComboBox>("StateCRESetCombo1")
                                                   : *Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1");
    }
    Qt::Key StepKey(bool back) {
        QComboBox& list = ChangedList();
        const bool down = (list.currentIndex() + 1 < list.count()) != back;
        return down ? Qt::Key_Down : Qt::Key_Up;
    }
    void RunChange(bool back) {
        switch (GetParam().change) {
        case Change::Brightness:
            return ChooseViewItem("mnuBrightnessMenu",
                                  Drive(Main()).Find<QAction>("mnuLightBulb", back ? 0 : kBrightItem));
        case Change::Tileset:
        case Change::CreSet:
            if (!back) stepKey_ = StepKey(false);
            return system_input::PressKeyIn(
                ChangedList(), back ? (stepKey_ == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Down) : stepKey_);
        case Change::ViewSize:
            return ChooseViewItem("mnuLevelSizeMenu",
                                  Drive(Main()).Find<QAction>("mnuLevelSize", back ? 0 : 1));
        case Change::TilesetEditorSave: {
            if (back) return;
            // The Tileset Editor's other part: written, and the tileset read again after it.
            TilesetEditor& tse = OpenTilesetEditor();
            if (GetParam().edit == Edit::TilesetPalette) {
                ShowTilesetPage(tse, 0);
                return Press(*tse.TileTableSave1);
            }
            ShowTilesetPage(tse, 1);
            QScrollBar& green = *tse.RGBScroll1[1];
            StepBar(green);
            return Press(*tse.SavePalette);
        }
        case Change::OpenRom:
            if (!back) OpenThroughMenu(romPath_);
            return;
        }
    }

    std::function<std::vector<uint8_t>()> held_;
    std::vector<uint8_t> edited_;
    Qt::Key stepKey_ = Qt::Key_Down;
};

TEST_P(ReloadKeepsEditsTest, TheEditStaysOrTheChangeAsksAndCancelKeepsBoth) {
    MakeEdit();
    ASSERT_FALSE(HasFailure());
    const int tilesetShown = Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentIndex();
    const int creShown = Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->currentIndex();
    const int brightness = CheckedIndex(Drive(Main()).FindAll<QAction>("mnuLightBulb"));
    std::vector<uint8_t> before = File();

    alerts_->Buttons[kSaveRoomChanges] = AlertButton::Cancel;
    alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::Cancel;
    alerts_->Asked.clear();
    RunChange(false);
    const bool asked = !alerts_->Asked.empty();
    EXPECT_EQ(held_(), edited_) << (asked ? "Cancel dropped the edit"
                                          : "the change dropped the edit unasked");
    if (GetParam().change == Change::TilesetEditorSave) {
        before = File(); // the other part's save wrote what it wrote
    } else {
        EXPECT_EQ(File(), before);
    }
    if (asked) {
        EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentIndex(), tilesetShown);
        EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->currentIndex(), creShown);
        EXPECT_EQ(CheckedIndex(Drive(Main()).FindAll<QAction>("mnuLightBulb")), brightness);
    } else {
        RunChange(true);
        ASSERT_EQ(held_(), edited_) << "the change back dropped the edit";
    }

    // Its own save writes it, and nothing else; the file opened again holds it.
    alerts_->Asked.clear();
    SaveEdit();
    EXPECT_TRUE(alerts_->Asked.empty()) << "the save asked alert " << alerts_->Asked.front();
    const std::vector<uint8_t> saved = File();
    EXPECT_NE(saved, before) << "the save wrote nothing";
    EXPECT_TRUE(SameBytesOutside(before, saved, Places(), State().Rom.RomBase - 1));
    const StateChoice shown = State().Document.Room().Room.Choice;
    OpenThroughMenu(romPath_);
    EXPECT_TRUE(alerts_->Asked.empty()) << "edits were left after the save";
    if (State().Document.Room().Room.Choice.Room != shown.Room) ChooseListedRoom(shown.Room);
    if (GetParam().edit == Edit::TilesetTable || GetParam().edit == Edit::TilesetPalette) OpenTilesetEditor();
    EXPECT_EQ(held_(), edited_) << "the file does not hold the edit";
}

std::vector<ReloadCase> ReloadCases() {
    std::vector<ReloadCase> cases;
    for (Change change : {Change::Brightness, Change::Tileset, Change::CreSet, Change::ViewSize,
                          Change::TilesetEditorSave, Change::OpenRom})
        for (Edit edit : {Edit::TilesetTable, Edit::TilesetPalette, Edit::RoomMode7Map, Edit::RoomTile})
            cases.push_back({change, edit});
    for (Change change :
         {Change::Brightness, Change::Tileset, Change::CreSet, Change::ViewSize, Change::TilesetEditorSave})
        for (Edit edit : {Edit::RoomMode7Map, Edit::RoomTile})
            cases.push_back({change, edit, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Changes, ReloadKeepsEditsTest, testing::ValuesIn(ReloadCases()),
                         [](const testing::TestParamInfo<ReloadCase>& info) {
                             return std::string(ChangeName(info.param.change)) + EditName(info.param.edit) +
                                    (info.param.unchecked ? "Unchecked" : "");
                         });

// --- Open ROM answered No, its dialog then cancelled

class OpenRomAnsweredNoTest : public RedrawSample {
  protected:
    void SetUp() override { Begin(); }
};

TEST_F(OpenRomAnsweredNoTest, TheRoomAndTheWindowsShowTheFileAndASaveWritesNothing) {
    const std::vector<uint8_t> file = File();
    const LevelData asRead = State().Document.Room().Room.Level;
    PaintTile();
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                    Drive(Main()).Find<QAction>("mnuWindows", kPaletteEditorItem));
    PaletteEditor& pe = As<PaletteEditor>(*Windows().LoadedManagedWindowAt(kPaletteEditorItem));
    const uint32_t colour = pe.SwatchColour(1);
    ClickThroughWindow(*pe.ColorLabel1[1], pe.ColorLabel1[1]->rect().center());
    QScrollBar& red = *pe.ColorScroll[0];
    system_input::PressKeyIn(red, red.value() == red.maximum() ? Qt::Key_Home : Qt::Key_End);
    ASSERT_NE(pe.SwatchColour(1), colour);

    alerts_->Buttons[kSaveRoomChanges] = AlertButton::No;
    alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::No;
    alerts_->Asked.clear();
    dialogs_->Answer.reset(); // Escape in the file dialog
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                    Drive(Main()).Find<QAction>("mnuOpen"));
    EXPECT_EQ(alerts_->Count(kSaveRoomChanges), 1);
    EXPECT_EQ(alerts_->Count(kSaveWindowChangesQuestion), 1);
    EXPECT_EQ(pe.SwatchColour(1), colour);
    EXPECT_TRUE(State().Document.Room().Room.Level == asRead) << "the room still shows the edit answered No";
    EXPECT_FALSE(RoomHoldsEdits(State()));

    alerts_->Asked.clear();
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                    Drive(Main()).Find<QAction>("mnuSaveRoom"));
    EXPECT_EQ(File(), file);
}

// --- The block-type picker

class TypePickerTest : public RedrawSample {
  protected:
    void SetUp() override {
        Begin();
        bar_ = Drive(Main()).Find<BlockBrushPanel>("BlockBrushPanel")->VScroll1;
        ASSERT_TRUE(bar_ && bar_->isVisible());
    }
    // The bar scrolled into the pages' view, as the user scrolls them.
    void ShowBar() {
        Drive(Main()).Find<QScrollArea>("PagesScroll")->ensureWidgetVisible(bar_, 0, 0);
        QApplication::processEvents();
    }
    // The middle of a part of the bar (an arrow, the track below its handle).
    QPoint PartOfBar(QStyle::SubControl part) {
        QStyleOptionSlider option;
        option.initFrom(bar_);
        option.orientation = bar_->orientation();
        option.minimum = bar_->minimum();
        option.maximum = bar_->maximum();
        option.sliderPosition = option.sliderValue = bar_->value();
        option.singleStep = bar_->singleStep();
        option.pageStep = bar_->pageStep();
        option.subControls = QStyle::SC_All;
        return bar_->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar_).center();
    }
    // Steps by each of the bar's ways: its arrows, a click on its track and the wheel.
    void StepPicker() {
        const auto click = [this](QStyle::SubControl part) {
            ShowBar();
            ClickThroughWindow(*bar_, PartOfBar(part));
        };
        const auto wheel = [this](int notches) {
            ShowBar();
            ASSERT_TRUE(system_input::TurnWheel(*bar_, notches, PartOfBar(QStyle::SC_ScrollBarSlider)));
        };
        click(QStyle::SC_ScrollBarAddLine);
        click(QStyle::SC_ScrollBarSubLine);
        click(QStyle::SC_ScrollBarAddPage);
        wheel(-1);
        wheel(1);
        click(QStyle::SC_ScrollBarAddLine);
    }
    void SaveRoom() {
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                        Drive(Main()).Find<QAction>("mnuSaveRoom"));
    }
    QScrollBar* bar_ = nullptr;
};

TEST_F(TypePickerTest, ThePickerWritesOnlyIntoATilePressedInTheRoomOpen) {
    // No tile pressed: the picker only shows its type.
    const std::vector<uint8_t> file = File();
    const LevelData asRead = State().Document.Room().Room.Level;
    StepPicker();
    EXPECT_TRUE(State().Document.Room().Room.Level == asRead);
    SaveRoom();
    EXPECT_EQ(File(), file);

    // A tile pressed: only its type follows the picker.
    const size_t painted = PaintTile();
    const LevelData afterPaint = State().Document.Room().Room.Level;
    const int type = bar_->value();
    StepPicker();
    ASSERT_NE(bar_->value(), type) << "the steps left the picker where it was";
    const LevelData& now = State().Document.Room().Room.Level;
    for (size_t cell = 0; cell < now.Layer1.size(); ++cell) {
        if (cell == painted) {
            EXPECT_EQ(now.Layer1[cell].Word & 0x0FFF, afterPaint.Layer1[cell].Word & 0x0FFF);
            EXPECT_EQ(static_cast<int>(now.Layer1[cell].Type()), bar_->value());
        } else {
            ASSERT_EQ(now.Layer1[cell].Word, afterPaint.Layer1[cell].Word) << "cell " << cell;
        }
    }
    SaveRoom();

    // Another room: the tile pressed before names none of it.
    const std::vector<uint8_t> saved = File();
    system_input::PressKeyIn(*Drive(Main()).Find<QComboBox>("MDBCombo"), Qt::Key_Down);
    ASSERT_NE(State().Document.Room().Room.Choice.Room, kSampleRoom1x1Pc);
    State().Housekeeping.IgnoreNextClick = false;
    const LevelData other = State().Document.Room().Room.Level;
    StepPicker();
    EXPECT_TRUE(State().Document.Room().Room.Level == other);
    SaveRoom();
    EXPECT_EQ(File(), saved);
}

// --- The PLM Editor's "Edit Save Station Data": the editors it ends or replaces ask first

class StationEditorsTest : public RedrawSample {
  protected:
    void SetUp() override {
        Begin();
        ChooseListedRoom(kSampleRoom3x2Pc);
        State().Housekeeping.IgnoreNextClick = false;
        // The room's first PLM made a save station (of station 1), as the PLM list of a room
        // with one holds it.
        PLMEntry& plm = State().Document.RoomInPlace().PLMs.Entries.at(0);
        plm.Id = kSamplePlmSave;
        plm.RomId = PLMIdToRom(kSamplePlmSave, false);
        plm.Parameter = 0x0001;
        alerts_->Asked.clear();
    }
    void TearDown() override {
        PLMForm::ShownHook() = nullptr;
        SaveEditorShownHook() = nullptr;
        SampleProgramTest::TearDown();
    }
    // The PLM Editor of the first PLM, opened by a right click on its marker, while `drive` runs;
    // closed unasked after if `drive` left it open.
    void InPLMEditor(const std::function<void(PLMForm&)>& drive) {
        bool opened = false;
        PLMForm::ShownHook() = [&](PLMForm& form) {
            opened = true;
            drive(form);
            if (form.isVisible()) form.done(QDialog::Rejected);
        };
        const ModalGuard guard;
        EXPECT_TRUE(system_input::Click(*Editor().PLMBox[0], system_input::kMiddle, Qt::RightButton));
        PLMForm::ShownHook() = nullptr;
        EXPECT_TRUE(opened) << "the PLM Editor did not open";
    }
    int Questions() const { return alerts_->Count(kSaveWindowChangesQuestion); }
};

// Cancel keeps the PLM Editor open with its edit and opens nothing; No gives the edit up, and
// the Save Station Editor opens in its place.
TEST_F(StationEditorsTest, ThePLMEditorAsksAboutItsEditsBeforeItEnds) {
    int stationShown = 0;
    SaveEditorShownHook() = [&stationShown](SaveEditor& editor) {
        ++stationShown;
        editor.close();
    };
    InPLMEditor([&](PLMForm& form) {
        ASSERT_TRUE(form.EditPLMSave->isVisible());
        QLineEdit& variable = *form.PLMVariable1;
        TypeInto(&variable, variable.text() == "0001" ? "0002" : "0001");
        const QString edited = variable.text();
        alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::Cancel;
        alerts_->Asked.clear();
        Press(*form.EditPLMSave);
        EXPECT_EQ(Questions(), 1);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(variable.text(), edited);
        EXPECT_EQ(stationShown, 0);

        alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::No;
        alerts_->Asked.clear();
        Press(*form.EditPLMSave);
        EXPECT_EQ(Questions(), 1);
        EXPECT_EQ(stationShown, 1);
        EXPECT_FALSE(form.isVisible());
    });
}

// The Save Station Editor opened from the menu holds an edit: the one the PLM Editor opens asks
// about it first, and Cancel keeps it, its edit shown, and opens no other.
TEST_F(StationEditorsTest, TheStationEditorOpenFromTheMenuAsksBeforeItGoes) {
    const std::vector<uint8_t> file = File();
    ChooseFromMenus(
        Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow"), Drive(Main()).Find<QMenu>("mnuSpecialEditors")},
        Drive(Main()).Find<QAction>("mnuSaveEditor"));
    QPointer<SaveEditor> open = dynamic_cast<SaveEditor*>(Windows().OpenSpecialEditor("SaveEditor"));
    ASSERT_TRUE(open && open->isVisible());
    QLineEdit& box = *open->SaveRoomData[2];
    TypeInto(&box, box.text() == "0014" ? "0024" : "0014");
    const QString edited = box.text();
    int modalShown = 0;
    SaveEditorShownHook() = [&modalShown](SaveEditor& editor) {
        ++modalShown;
        editor.close();
    };
    InPLMEditor([&](PLMForm& form) {
        alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::Cancel;
        alerts_->Asked.clear();
        Press(*form.EditPLMSave);
    });
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(modalShown, 0);
    ASSERT_TRUE(open) << "Cancel destroyed the editor and its edit";
    EXPECT_TRUE(open->isVisible());
    EXPECT_EQ(open->SaveRoomData[2]->text(), edited);
    EXPECT_EQ(File(), file);
}

} // namespace
