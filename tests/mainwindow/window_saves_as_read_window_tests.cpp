// Every window's save against a file that changed after the window read it, through the real
// program on the sample: another program's byte inside the window's range, an IPS patch applied
// through the menu, a second program's write of the cache files under Files/Temp. A save never
// undoes a change it did not make: it asks (Yes reads the window again, No writes over, Cancel
// writes nothing), and the whole file is compared after each answer.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "areamap/MapEditor1.h"
#include "core/alerts.h"
#include "document/AppState.h"
#include "document/area_map.h"
#include "graphics/PaletteEditor.h"
#include "graphics/TilesetEditor.h"
#include "graphics/suit_palettes.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "object_editor_open.h"
#include "objects/species_palette.h"
#include "platform/ips.h"
#include "room/plm_list.h"
#include "support/main_window_driver.h"
#include "support/outside_writer.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom_plm_headers.h"
#include "support/sample_rom_species.h"
#include "support/system_input.h"
#include "support/typing.h"
#include "support/window_cast.h"
#include "widgets/ColourKit.h"
#include "widgets/KitPicture.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

class WindowSavesAsReadTest;

// One window's save: how it is shown, edited and saved through input, and the bytes it writes.
struct SavedWindow {
    const char* name;
    // Shows the window on the data of the row (its menu item, its lists).
    std::function<void(WindowSavesAsReadTest&)> show;
    // One edit through input.
    std::function<void(WindowSavesAsReadTest&)> edit;
    // The edit as the window's save writes it into `image` (PC offsets).
    std::function<void(WindowSavesAsReadTest&, std::vector<uint8_t>& image)> edited;
    std::function<void(WindowSavesAsReadTest&)> save;
    std::function<UnsavedEdits&(WindowSavesAsReadTest&)> window;
    // A byte the window shows and writes, not the edit's.
    std::function<int64_t(WindowSavesAsReadTest&)> outsideAt;
    // [start, end): what the save writes.
    std::function<std::vector<std::pair<int64_t, int64_t>>(WindowSavesAsReadTest&)> writes;
    // The question about the window's edits before a ROM command.
    int saveQuestion = kSaveWindowChangesQuestion;
    // Which of the window's saves, where it has several.
    const char* part = "";
    // A modal window: runs the body while the window is shown (none: the window stays shown).
    std::function<void(WindowSavesAsReadTest&, const std::function<void()>& body)> within = {};
};

// What changes the file between the window's read and its save.
enum class Change {
    OutsideProgram,  // another program's byte inside the window's range, after the edit
    PatchWithEdits,  // Apply IPS Patch through the menu while the window holds its edit
    PatchThenEdit,   // Apply IPS Patch through the menu, then the edit
    CacheFilesWrite, // a second program writes the cache files under Files/Temp
};

const char* ChangeName(Change change) {
    switch (change) {
    case Change::OutsideProgram:
        return "OutsideProgram";
    case Change::PatchWithEdits:
        return "PatchWithEdits";
    case Change::PatchThenEdit:
        return "PatchThenEdit";
    case Change::CacheFilesWrite:
        return "CacheFilesWrite";
    }
    return "";
}

AlertButton ButtonOf(int answer) {
    return answer == kAlertYes  ? AlertButton::Yes
           : answer == kAlertNo ? AlertButton::No
                                : AlertButton::Cancel;
}

const char* AnswerName(int answer) {
    return answer == kAlertYes ? "Yes" : answer == kAlertNo ? "No" : "Cancel";
}

std::vector<SavedWindow> SavedWindows();

using Row = std::tuple<size_t, Change, int>;

class WindowSavesAsReadTest : public SampleProgramTest, public ::testing::WithParamInterface<Row> {
  public:
    // What the rows reach.
    using SampleProgramTest::Main;
    using SampleProgramTest::State;
    using SampleProgramTest::Windows;
    MapEditor1& Map() { return Windows().MapEditorWindow(); }
    LevelEditor& Level() { return Editor(); }
    const SampleRom& Rom() const { return *rom_; }
    // The modal window a row's body runs in.
    QDialog* Shown = nullptr;

  protected:
    void SetUp() override {
        OpenSample({.scriptMessages = true});
        Drive(Main()).Find<QAction>("mnuSaveWarning")->setChecked(true);
        original_ = ReadFile(romPath_);
    }

    const SavedWindow& Window() const { return rows_[std::get<0>(GetParam())]; }

    // The file with the byte the window shows changed, as another program or a patch leaves it.
    std::vector<uint8_t> Changed(const std::vector<uint8_t>& file) {
        std::vector<uint8_t> changed = file;
        changed[Header() + static_cast<size_t>(Window().outsideAt(*this))] ^= 0x5A;
        return changed;
    }
    // `file` with the window's edit as its save writes it.
    std::vector<uint8_t> WithEdit(const std::vector<uint8_t>& file) {
        std::vector<uint8_t> image(file.begin() + static_cast<std::ptrdiff_t>(Header()), file.end());
        Window().edited(*this, image);
        std::vector<uint8_t> out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(Header()));
        out.insert(out.end(), image.begin(), image.end());
        return out;
    }
    size_t Header() const { return static_cast<size_t>(program_->State.Rom.RomBase - 1); }

    void ApplyPatch(const std::vector<uint8_t>& to) {
        const fs::path patch = folder_->Path() / "change.ips";
        WriteFileBytes(patch, CreateIps(ReadFile(romPath_), to).bytes);
        dialogs_->Answer = FileDialogChoice{QString::fromStdString(patch.string()), 0};
        ChooseFromMenus(Main(),
                        {Drive(Main()).Find<QMenu>("mnuMainROM"), Drive(Main()).Find<QMenu>("mnuIPSPatch")},
                        Drive(Main()).Find<QAction>("mnuIPSPatcher", 1));
    }
    // Another program on the same program folder writes the cache files.
    void WriteCacheFiles() {
        for (const char* name : {"var.bin", "CRE.bin", "ttable.bin"})
            WriteFileBytes(folder_->FilePath(std::string("Temp/") + name),
                           std::vector<uint8_t>(0x2000, 0xA5));
    }
    // A save with nothing edited writes nothing and asks nothing.
    void ExpectASaveWithoutEditsChangesNothing() {
        const std::vector<uint8_t> before = ReadFile(romPath_);
        alerts_->Asked.clear();
        Window().save(*this);
        EXPECT_TRUE(alerts_->Asked.empty());
        EXPECT_TRUE(SameBytesOutside(ReadFile(romPath_), before, {}));
    }

    // Another program changes a byte of the window's range while the window holds its edit; the
    // save asks, and the file holds what the answer says.
    void AnotherProgramChangesTheRange(int answer) {
        const SavedWindow& row = Window();
        row.edit(*this);
        const std::vector<uint8_t> changed = Changed(original_);
        const size_t at = Header() + static_cast<size_t>(row.outsideAt(*this));
        ASSERT_TRUE(WriteByteInPlace(romPath_, at, changed[at]));
        alerts_->Asked.clear();
        row.save(*this);
        ASSERT_EQ(alerts_->Asked, std::vector<int>{kRomChangedSinceReadQuestion});
        EXPECT_NE(alerts_->Texts.back().find(row.name), std::string::npos) << alerts_->Texts.back();
        const std::vector<uint8_t> file = ReadFile(romPath_);
        if (answer == kAlertNo) {
            // Written over: the window's bytes where it writes, the other program's elsewhere.
            std::vector<uint8_t> expected = changed;
            const std::vector<uint8_t> edited = row.edited ? WithEdit(original_) : original_;
            for (const auto& [start, end] : row.writes(*this))
                std::copy(edited.begin() + static_cast<std::ptrdiff_t>(Header() + start),
                          edited.begin() + static_cast<std::ptrdiff_t>(Header() + end),
                          expected.begin() + static_cast<std::ptrdiff_t>(Header() + start));
            if (row.edited) {
                EXPECT_TRUE(SameBytesOutside(file, expected, {}));
            } else {
                // The edit's bytes are the window's to know: outside its ranges the file is as the
                // other program left it, and the window wrote.
                std::vector<ByteRange> writes;
                for (const auto& [start, end] : row.writes(*this))
                    writes.push_back(
                        {start + static_cast<int64_t>(Header()), end + static_cast<int64_t>(Header())});
                EXPECT_TRUE(SameBytesOutside(file, changed, writes));
                EXPECT_NE(file, changed);
            }
            EXPECT_FALSE(row.window(*this).HasUnsavedEdits());
        } else {
            EXPECT_TRUE(SameBytesOutside(file, changed, {}));
            EXPECT_EQ(row.window(*this).HasUnsavedEdits(), answer == kAlertCancel);
            // Read again, the window shows the other program's byte and saves nothing over it.
            if (answer == kAlertYes) ExpectASaveWithoutEditsChangesNothing();
        }
    }

    std::vector<SavedWindow> rows_ = SavedWindows();
    std::vector<uint8_t> original_;
};

TEST_P(WindowSavesAsReadTest, ASaveNeverUndoesAChangeItDidNotMake) {
    const SavedWindow& row = Window();
    const Change change = std::get<1>(GetParam());
    const int answer = std::get<2>(GetParam());
    row.show(*this);
    alerts_->Buttons = {{kRomChangedSinceReadQuestion, ButtonOf(answer)},
                        {row.saveQuestion, ButtonOf(answer)}};
    switch (change) {
    case Change::OutsideProgram:
        if (row.within) {
            row.within(*this, [&] {
                AnotherProgramChangesTheRange(answer);
                // The editor closes after the body, dropping what it still holds.
                alerts_->Buttons[row.saveQuestion] = AlertButton::No;
            });
        } else {
            AnotherProgramChangesTheRange(answer);
        }
        break;
    case Change::PatchWithEdits: {
        row.edit(*this);
        const std::vector<uint8_t> before = ReadFile(romPath_);
        alerts_->Asked.clear();
        ApplyPatch(Changed(original_));
        // The question about the window's edit comes before the patch.
        ASSERT_FALSE(alerts_->Asked.empty());
        EXPECT_EQ(alerts_->Asked.front(), row.saveQuestion);
        const std::vector<uint8_t> file = ReadFile(romPath_);
        if (answer == kAlertCancel) {
            EXPECT_TRUE(SameBytesOutside(file, before, {}));
            EXPECT_TRUE(row.window(*this).HasUnsavedEdits());
            break;
        }
        // Yes saved the edit first; the patch changed only its own byte.
        EXPECT_TRUE(
            SameBytesOutside(file, Changed(answer == kAlertYes ? WithEdit(original_) : original_), {}));
        EXPECT_FALSE(row.window(*this).HasUnsavedEdits());
        ExpectASaveWithoutEditsChangesNothing();
        break;
    }
    case Change::PatchThenEdit: {
        const std::vector<uint8_t> patched = Changed(original_);
        ApplyPatch(patched);
        ASSERT_TRUE(SameBytesOutside(ReadFile(romPath_), patched, {}));
        row.edit(*this);
        alerts_->Asked.clear();
        row.save(*this);
        // The window read the patched file again: its save keeps the patch.
        EXPECT_TRUE(alerts_->Asked.empty());
        EXPECT_TRUE(SameBytesOutside(ReadFile(romPath_), WithEdit(patched), {}));
        break;
    }
    case Change::CacheFilesWrite: {
        row.edit(*this);
        WriteCacheFiles();
        alerts_->Asked.clear();
        row.save(*this);
        // Nothing a save writes comes from the cache files.
        EXPECT_TRUE(alerts_->Asked.empty());
        EXPECT_TRUE(SameBytesOutside(ReadFile(romPath_), WithEdit(original_), {}));
        break;
    }
    }
}

// --- The windows ---------------------------------------------------------------------------

constexpr int kMapEditorItem = 2;
constexpr int kSaveMapChangesAlert = 8;
constexpr uint16_t kShownSpecies = 0xCEBF; // the sample's species with a palette

PaletteEditor& Pe(WindowSavesAsReadTest& t) {
    return t.Windows().PaletteEditorWindow();
}

// The Palette Editor on the Tavra "Default" palette ($0D9400, 16 colours): the 2nd colour's red
// moved one step by a click on its bar's arrow.
SavedWindow PaletteRow() {
    static constexpr int64_t kDefault = 0x0D9400;
    static constexpr int kEdited = 1;
    return {
        "Palette Editor",
        [](WindowSavesAsReadTest& t) {
            if (!Pe(t).isVisible()) Drive(t.Main()).Find<QAction>("mnuWindows", 5)->trigger();
            ASSERT_EQ(Pe(t).Layout().Address, kDefault);
        },
        [](WindowSavesAsReadTest& t) {
            PaletteEditor& pe = Pe(t);
            ASSERT_TRUE(system_input::Click(*pe.ColorLabel1[kEdited]));
            ASSERT_EQ(pe.SelectedColour(), kEdited);
            QScrollBar& red = *pe.ColorScroll[0];
            const bool up = red.value() < red.maximum();
            const int was = red.value();
            ASSERT_TRUE(system_input::Click(red, up ? QPoint(red.width() - 4, red.height() / 2)
                                                    : QPoint(4, red.height() / 2)));
            ASSERT_NE(red.value(), was);
            ASSERT_TRUE(pe.HasUnsavedEdits());
        },
        [](WindowSavesAsReadTest& t, std::vector<uint8_t>& image) {
            const int64_t pc = kDefault + 2 * kEdited;
            const auto old = static_cast<uint16_t>(image[static_cast<size_t>(pc)] |
                                                   image[static_cast<size_t>(pc + 1)] << 8);
            const auto word =
                static_cast<uint16_t>(WordOfShownColour(Pe(t).SwatchColour(kEdited)) | (old & 0x8000));
            image[static_cast<size_t>(pc)] = static_cast<uint8_t>(word);
            image[static_cast<size_t>(pc + 1)] = static_cast<uint8_t>(word >> 8);
        },
        [](WindowSavesAsReadTest& t) { ASSERT_TRUE(system_input::Click(*Pe(t).SavePalette)); },
        [](WindowSavesAsReadTest& t) -> UnsavedEdits& { return Pe(t); },
        [](WindowSavesAsReadTest&) { return kDefault + 6; },
        [](WindowSavesAsReadTest&) {
            return std::vector<std::pair<int64_t, int64_t>>{{kDefault, kDefault + 32}};
        },
    };
}

// The Map Editor on area 0: map tile $21 chosen from the tile menu and painted over an empty
// cell, whose word changes in its low byte only (and the cell's reveal bit); the save writes that
// word and that reveal byte. Another program's byte is the word's high byte.
SavedWindow MapRow() {
    static constexpr QPoint kCellPoint{20, 20};
    const auto cellWord = [](WindowSavesAsReadTest& t) {
        return t.State().AreaMap.TilemapOffset + 2 * MapCellAt(kCellPoint.x(), kCellPoint.y());
    };
    return {
        "Map Editor",
        [](WindowSavesAsReadTest& t) {
            if (!t.Map().isVisible())
                ChooseFromMenus(t.Main(), {Drive(t.Main()).Find<QMenu>("mnuMainWindow")},
                                Drive(t.Main()).Find<QAction>("mnuWindows", kMapEditorItem));
            ASSERT_TRUE(t.Map().isVisible());
            t.State().Housekeeping.IgnoreNextClick = false;
            ASSERT_EQ(t.State().AreaMap.LoadedArea, 0);
        },
        [](WindowSavesAsReadTest& t) {
            MapEditor1& map = t.Map();
            // The click that closed a file dialog is long gone (the tick is stopped in tests).
            t.State().Housekeeping.IgnoreNextClick = false;
            ASSERT_TRUE(system_input::Click(*map.MapMenu1[0], QPoint(8 * 1 + 2, 8 * 2 + 2)));
            ASSERT_TRUE(system_input::Click(*map.MapPicture2, kCellPoint));
            const int cell = MapCellAt(kCellPoint.x(), kCellPoint.y());
            ASSERT_EQ(t.State().AreaMap.Tiles[static_cast<size_t>(cell)], 0x0021);
            ASSERT_TRUE(map.HasUnsavedEdits());
        },
        [cellWord](WindowSavesAsReadTest& t, std::vector<uint8_t>& image) {
            // The brush's word: tile $21, palette 0, no flips.
            image[static_cast<size_t>(cellWord(t))] = 0x21;
            image[static_cast<size_t>(cellWord(t)) + 1] = 0x00;
            const auto reveal = PackRevealFlags(t.State().AreaMap.RevealFlags);
            std::ranges::copy(reveal, image.begin() + t.State().AreaMap.RevealOffset);
        },
        [](WindowSavesAsReadTest& t) { ASSERT_TRUE(system_input::Click(*t.Map().SaveMap)); },
        [](WindowSavesAsReadTest& t) -> UnsavedEdits& { return t.Map(); },
        [cellWord](WindowSavesAsReadTest& t) { return cellWord(t) + 1; },
        [cellWord](WindowSavesAsReadTest& t) {
            const int64_t reveal = t.State().AreaMap.RevealOffset;
            return std::vector<std::pair<int64_t, int64_t>>{{cellWord(t), cellWord(t) + 2},
                                                            {reveal, reveal + kMapRevealBytes}};
        },
        kSaveMapChangesAlert,
    };
}

// --- The level editor's object editors, modal: each row runs inside the open editor -------

// The 3x2 room (enemies, PLMs, a door tile of BTS 1) in the level editor, its first enemy of the
// sample's species with a palette and its first PLM a door.
void ShowObjectRoom(WindowSavesAsReadTest& t) {
    SetListIndex(*Drive(t.Main()).Find<QComboBox>("MDBCombo"), 1, [&t] { t.Main().MDBCombo_Click(); });
    ASSERT_TRUE(t.State().Document.Room().HasRoom);
    t.State().Housekeeping.IgnoreNextClick = false;
    ChooseFromMenus(t.Main(), {Drive(t.Main()).Find<QMenu>("mnuMainWindow")},
                    Drive(t.Main()).Find<QAction>("mnuWindows", 0));
    ASSERT_TRUE(t.Level().isVisible());
    t.State().Document.RoomInPlace().Enemies.Entries.at(0).Species = kShownSpecies;
    PLMEntry& plm = t.State().Document.RoomInPlace().PLMs.Entries.at(0);
    plm.Id = kSamplePlmDoor;
    plm.RomId = PLMIdToRom(kSamplePlmDoor, t.State().Rom.IsPal);
}

std::function<void(WindowSavesAsReadTest&, const std::function<void()>&)> InEditor(ObjectEditor editor) {
    return [editor](WindowSavesAsReadTest& t, const std::function<void()>& body) {
        InObjectEditor(t.Main(), t.Level(), t.State(), editor, [&](QDialog& dialog) {
            t.Shown = &dialog;
            body();
        });
        t.Shown = nullptr;
    };
}

UnsavedEdits& ShownEditor(WindowSavesAsReadTest& t) {
    return dynamic_cast<UnsavedEdits&>(*t.Shown);
}

void ClickOn(QWidget& widget) {
    ASSERT_TRUE(widget.isVisible()) << widget.objectName().toStdString();
    ASSERT_TRUE(system_input::Click(widget)) << widget.objectName().toStdString() << " is covered";
}

// The first text typed over the box, or the second where the box holds the first.
void TypeOther(QLineEdit* box, const QString& one, const QString& other) {
    TypeInto(box, box->text() == one ? other : one);
}

using Ranges = std::vector<std::pair<int64_t, int64_t>>;

// The door editor on the room's door of BTS 1: its last field typed, "Save Door Link". Another
// program's byte is one of the door's own entry.
SavedWindow DoorRow() {
    const auto entry = [](WindowSavesAsReadTest& t) {
        const int row = As<DoorForm1>(*t.Shown).DoorList1->currentRow();
        return 0x018000 + (t.State().Document.Room().Doors.DoorOffsets.at(static_cast<size_t>(row)) & 0x7FFF);
    };
    return {
        .name = "Door Editor",
        .show = ShowObjectRoom,
        .edit =
            [](WindowSavesAsReadTest& t) { TypeOther(As<DoorForm1>(*t.Shown).DoorProp1[8], "E302", "E303"); },
        .edited = {}, // the window\'s own to know
        .save = [](WindowSavesAsReadTest& t) { ClickOn(*As<DoorForm1>(*t.Shown).cmdSaveDoors); },
        .window = ShownEditor,
        .outsideAt = [entry](WindowSavesAsReadTest& t) { return entry(t) + 6; },
        .writes =
            [entry](WindowSavesAsReadTest& t) {
                return Ranges{{entry(t), entry(t) + kDoorEntrySize}};
            },
        .within = InEditor(ObjectEditor::Door),
    };
}

// The PLM editor on the door PLM: its hit count typed, "Save PLM Instructions". The count is the
// one byte the save reads and writes: another program's byte is that one.
SavedWindow PLMRow() {
    const auto hits = [](WindowSavesAsReadTest& t) {
        return SamplePlmListPc(t.Rom(), kSamplePlmDoor) + 2; // after the instruction's word
    };
    return {
        .name = "PLM Editor",
        .show = ShowObjectRoom,
        .edit = [](WindowSavesAsReadTest& t) { TypeOther(As<PLMForm>(*t.Shown).PLMDoorHits, "07", "08"); },
        .edited = {}, // the window\'s own to know
        .save = [](WindowSavesAsReadTest& t) { ClickOn(*As<PLMForm>(*t.Shown).SavePLMData[0]); },
        .window = ShownEditor,
        .outsideAt = hits,
        .writes =
            [hits](WindowSavesAsReadTest& t) {
                return Ranges{{hits(t), hits(t) + 1}};
            },
        .part = "Instructions",
        .within = InEditor(ObjectEditor::PLM),
    };
}

void ShowEnemyPage(WindowSavesAsReadTest& t, int index) {
    ClickOn(*As<SpeciesForm>(*t.Shown).EnemyExtraPage[static_cast<size_t>(index)]);
}

// The enemy editor's species record: "Energy" typed, "Save DNA"; another program's byte is
// further in the record.
SavedWindow EnemyRecordRow() {
    static const int64_t record = SampleSpeciesRecordPc(kShownSpecies);
    return {
        .name = "Enemy Editor",
        .show = ShowObjectRoom,
        .edit =
            [](WindowSavesAsReadTest& t) { TypeOther(As<SpeciesForm>(*t.Shown).Field(2), "0150", "0160"); },
        .edited = {}, // the window\'s own to know
        .save = [](WindowSavesAsReadTest& t) { ClickOn(*As<SpeciesForm>(*t.Shown).cmdSaveDNA); },
        .window = ShownEditor,
        .outsideAt = [](WindowSavesAsReadTest&) { return record + 0x0A; },
        .writes =
            [](WindowSavesAsReadTest&) {
                return Ranges{{record, record + kSpeciesHeaderSize}};
            },
        .part = "Record",
        .within = InEditor(ObjectEditor::Enemy),
    };
}

// The enemy editor's palette: colour 2's red one step up by its bar's arrow, "Save Palette";
// another program's byte is colour 5's.
SavedWindow EnemyPaletteRow() {
    return {
        .name = "Enemy Editor",
        .show = ShowObjectRoom,
        .edit =
            [](WindowSavesAsReadTest& t) {
                SpeciesForm& form = As<SpeciesForm>(*t.Shown);
                ShowEnemyPage(t, 1);
                ClickOn(*form.ColorLabel1[2]);
                QScrollBar& red = *form.ColorScroll[0];
                const bool up = red.value() < red.maximum();
                ASSERT_TRUE(system_input::Click(red, up ? QPoint(red.width() - 3, red.height() / 2)
                                                        : QPoint(3, red.height() / 2)));
                ASSERT_TRUE(form.HasUnsavedEdits());
            },
        .edited = {}, // the window\'s own to know
        .save =
            [](WindowSavesAsReadTest& t) {
                ShowEnemyPage(t, 1);
                ClickOn(*As<SpeciesForm>(*t.Shown).PaletteCommand1[0]);
            },
        .window = ShownEditor,
        .outsideAt = [](WindowSavesAsReadTest&) { return kSampleSpeciesPalettePc + 2 * 5; },
        .writes =
            [](WindowSavesAsReadTest&) {
                return Ranges{
                    {kSampleSpeciesPalettePc, kSampleSpeciesPalettePc + 2 * kSpeciesPaletteColours}};
            },
        .part = "Palette",
        .within = InEditor(ObjectEditor::Enemy),
    };
}

// The enemy editor's graphics set: the room's clear count typed, "Save" (the set and the count);
// another program's byte is the set's first palette word.
SavedWindow EnemyGfxSetRow() {
    const auto set = [](WindowSavesAsReadTest& t) {
        return SampleB4Pc(t.State().Document.Room().Room.StatePointerValues.EnemyGFXPointer);
    };
    return {
        .name = "Enemy Editor",
        .show = ShowObjectRoom,
        .edit =
            [](WindowSavesAsReadTest& t) { TypeOther(As<SpeciesForm>(*t.Shown).EnemyClear1, "05", "06"); },
        .edited = {}, // the window\'s own to know
        .save = [](WindowSavesAsReadTest& t) { ClickOn(*As<SpeciesForm>(*t.Shown).cmdSaveEnemy); },
        .window = ShownEditor,
        .outsideAt = [set](WindowSavesAsReadTest& t) { return set(t) + 2; },
        .writes =
            [set](WindowSavesAsReadTest& t) {
                const int64_t count = t.State().Document.Room().Enemies.ClearRoomCountOffset;
                return Ranges{{set(t), set(t) + 4 * 6 + 2}, {count, count + 1}};
            },
        .part = "GraphicsSet",
        .within = InEditor(ObjectEditor::Enemy),
    };
}

std::vector<SavedWindow> SavedWindows() {
    return {PaletteRow(),     MapRow(),          DoorRow(),       PLMRow(),
            EnemyRecordRow(), EnemyPaletteRow(), EnemyGfxSetRow()};
}

// The rows of windows that stay shown come first; the modal editors' rows follow them.
size_t ShownWindowRows() {
    const std::vector<SavedWindow> rows = SavedWindows();
    return static_cast<size_t>(
        std::ranges::count_if(rows, [](const SavedWindow& row) { return !row.within; }));
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    std::string window = SavedWindows()[std::get<0>(info.param)].name;
    std::erase(window, ' ');
    window += SavedWindows()[std::get<0>(info.param)].part;
    const Change change = std::get<1>(info.param);
    const bool asked = change == Change::OutsideProgram || change == Change::PatchWithEdits;
    return window + "_" + ChangeName(change) +
           (asked ? std::string("_") + AnswerName(std::get<2>(info.param)) : "");
}

} // namespace

// The changes that ask, with each answer; those that ask nothing, once.
INSTANTIATE_TEST_SUITE_P(Asked, WindowSavesAsReadTest,
                         ::testing::Combine(::testing::Range<size_t>(0, ShownWindowRows()),
                                            ::testing::Values(Change::OutsideProgram, Change::PatchWithEdits),
                                            ::testing::Values(kAlertYes, kAlertNo, kAlertCancel)),
                         RowName);
INSTANTIATE_TEST_SUITE_P(Unasked, WindowSavesAsReadTest,
                         ::testing::Combine(::testing::Range<size_t>(0, ShownWindowRows()),
                                            ::testing::Values(Change::PatchThenEdit, Change::CacheFilesWrite),
                                            ::testing::Values(kAlertYes)),
                         RowName);

namespace {

constexpr int kTilesetEditorItem = 4;

// The Tileset Editor's Save Pointers against a second program's cache files.
class TilesetSavesAsReadTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        OpenSample({.romFileName = "Sample.sfc", .scriptMessages = true, .beforeOpen = [this] {
                        Editor().BTSTimer.Stop();
                    }});
        ASSERT_TRUE(State().Document.Room().HasRoom);
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", kTilesetEditorItem));
        ASSERT_TRUE(Tse().isVisible());
        original_ = ReadFile(romPath_);
    }
    TilesetEditor& Tse() { return Windows().TilesetEditorWindow(); }

    std::vector<uint8_t> original_;
};

// Save Pointers with Overwrite writes the tile sheets the window read, never the cache files a
// second program on the same program folder wrote since: with nothing moved, nothing is written.
TEST_F(TilesetSavesAsReadTest, SavePointersWritesTheSheetsTheWindowReadNotTheCacheFiles) {
    ASSERT_TRUE(system_input::Click(*Tse().Pointer2Option[0])); // Overwrite
    ASSERT_TRUE(Tse().Pointer2Option[0]->isChecked());
    for (const char* name : {"var.bin", "CRE.bin", "ttable.bin"})
        WriteFileBytes(folder_->FilePath(std::string("Temp/") + name), std::vector<uint8_t>(0x2000, 0xA5));
    alerts_->Asked.clear();
    ASSERT_TRUE(system_input::Click(*Tse().SavePointers));
    EXPECT_TRUE(alerts_->Asked.empty());
    EXPECT_TRUE(SameBytesOutside(original_, ReadFile(romPath_), {}));
}

} // namespace

// The modal editors hold their edits only while open: another program's change while they do.
INSTANTIATE_TEST_SUITE_P(ObjectEditors, WindowSavesAsReadTest,
                         ::testing::Combine(::testing::Range<size_t>(ShownWindowRows(),
                                                                     SavedWindows().size()),
                                            ::testing::Values(Change::OutsideProgram),
                                            ::testing::Values(kAlertYes, kAlertNo, kAlertCancel)),
                         RowName);
