// Every window's save against a file that changed after the window read it, through the real
// program on the sample. A save writes exactly the fields the user changed, each whole, over the
// file as it stands: another program's change to a field the user did not edit is kept and
// taken, unasked; a change to the edited field asks (Yes reads the window again, No writes the
// edited fields alone, a compressed block whole and its question saying so, Cancel writes
// nothing); a save with nothing edited writes nothing. The whole file is compared after each
// step. An IPS patch applied through the menu, a second program's write of the cache files
// under Files/Temp, and the image cut short inside the edited field (refused with that reason)
// are rows too.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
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

using Ranges = std::vector<std::pair<int64_t, int64_t>>;

// One window's save: how it is shown, edited and saved through input, and the bytes it writes.
// Offsets are PC offsets.
struct SavedWindow {
    const char* name;
    // Shows the window on the data of the row (its menu item, its lists).
    std::function<void(WindowSavesAsReadTest&)> show;
    // One edit of one field through input; run again it changes the field again.
    std::function<void(WindowSavesAsReadTest&)> edit;
    // The edit as the window's save writes it into `image` (the file as it stands before the
    // save); empty where only the window knows the bytes (a row's `writes` then bound them).
    std::function<void(WindowSavesAsReadTest&, std::vector<uint8_t>& image)> edited;
    std::function<void(WindowSavesAsReadTest&)> save;
    std::function<UnsavedEdits&(WindowSavesAsReadTest&)> window;
    // A byte the window shows in a field the edit leaves alone.
    std::function<int64_t(WindowSavesAsReadTest&)> outsideAt;
    // [start, end): the fields the save of the edit writes, each whole.
    std::function<Ranges(WindowSavesAsReadTest&)> writes;
    // The question about the window's edits before a ROM command.
    int saveQuestion = kSaveWindowChangesQuestion;
    // Which of the window's saves, where it has several.
    const char* part = "";
    // A modal window: runs the body while the window is shown (none: the window stays shown).
    std::function<void(WindowSavesAsReadTest&, const std::function<void()>& body)> within = {};
    // A byte of the field the edit changes (the one another program changes under the edit).
    std::function<int64_t(WindowSavesAsReadTest&)> editedAt = {};
    // A save of the same structure's neighbours (another part of it, the window's other save),
    // with nothing edited there; none: the row has no such save.
    std::function<void(WindowSavesAsReadTest&)> neighbourSave = {};
    // The edited field is a compressed block: written whole, and its question says so.
    bool block = false;
};

// What changes the file between the window's read and its save.
enum class Change {
    // Another program changes a field the user did not edit; a save with nothing edited, the
    // edit of another field and its save, the same field edited and saved again, and a save with
    // nothing edited once more: none asks, none undoes the other program's byte.
    OutsideUnedited,
    // Another program changes the edited field: the question, each answer.
    OutsideEdited,
    // The question cancelled, the neighbours' save, the first save again: asked again, not
    // written over unasked; then No.
    CancelledThenAgain,
    // A second program saves a field the user did not edit between two of the window's saves.
    SecondProgramBetweenSaves,
    PatchWithEdits,  // Apply IPS Patch through the menu while the window holds its edit
    PatchThenEdit,   // Apply IPS Patch through the menu, then the edit
    CacheFilesWrite, // a second program writes the cache files under Files/Temp
    // The image cut short inside the edited field after the edit: the save is refused with that
    // reason, asks nothing and says nothing was saved.
    CutImage,
};

const char* ChangeName(Change change) {
    switch (change) {
    case Change::OutsideUnedited:
        return "OutsideUnedited";
    case Change::OutsideEdited:
        return "OutsideEdited";
    case Change::CancelledThenAgain:
        return "CancelledThenAgain";
    case Change::SecondProgramBetweenSaves:
        return "SecondProgramBetweenSaves";
    case Change::PatchWithEdits:
        return "PatchWithEdits";
    case Change::PatchThenEdit:
        return "PatchThenEdit";
    case Change::CacheFilesWrite:
        return "CacheFilesWrite";
    case Change::CutImage:
        return "CutImage";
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
    TilesetEditor& Tse() { return Windows().TilesetEditorWindow(); }
    const SampleRom& Rom() const { return *rom_; }
    // The ROM file as it stands, and as the sample wrote it.
    std::vector<uint8_t> File() const { return ReadFile(romPath_); }
    const std::vector<uint8_t>& Original() const { return original_; }
    // The modal window a row's body runs in.
    QDialog* Shown = nullptr;
    // The edits a row made so far (a row whose edits would undo each other counts them).
    int Edits = 0;

  protected:
    void SetUp() override {
        OpenSample({.scriptMessages = true});
        Drive(Main()).Find<QAction>("mnuSaveWarning")->setChecked(true);
        original_ = ReadFile(romPath_);
    }

    const SavedWindow& Window() const { return rows_[std::get<0>(GetParam())]; }
    size_t Header() const { return static_cast<size_t>(program_->State.Rom.RomBase - 1); }
    size_t FileAt(int64_t pc) const { return Header() + static_cast<size_t>(pc); }

    // `file` with the byte at `pc` changed, as another program or a patch leaves it.
    std::vector<uint8_t> ChangedAt(const std::vector<uint8_t>& file, int64_t pc) const {
        std::vector<uint8_t> changed = file;
        changed[FileAt(pc)] ^= 0x5A;
        return changed;
    }
    // `file` with the byte the window shows outside its edit changed.
    std::vector<uint8_t> Changed(const std::vector<uint8_t>& file) {
        return ChangedAt(file, Window().outsideAt(*this));
    }
    // Another program writes the byte at `pc` in place as `to` holds it.
    void OutsideWrite(const std::vector<uint8_t>& to, int64_t pc) {
        ASSERT_TRUE(WriteByteInPlace(romPath_, FileAt(pc), to[FileAt(pc)]));
    }
    // `file` with the window's edit as its save writes it.
    std::vector<uint8_t> WithEdit(const std::vector<uint8_t>& file) {
        std::vector<uint8_t> image(file.begin() + static_cast<std::ptrdiff_t>(Header()), file.end());
        Window().edited(*this, image);
        std::vector<uint8_t> out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(Header()));
        out.insert(out.end(), image.begin(), image.end());
        return out;
    }
    std::vector<ByteRange> WrittenRanges() {
        std::vector<ByteRange> writes;
        for (const auto& [start, end] : Window().writes(*this))
            writes.push_back({start + static_cast<int64_t>(Header()), end + static_cast<int64_t>(Header())});
        return writes;
    }
    // The file holds the edit written over `under` and nothing else changed: exactly where the
    // row knows the bytes, else inside the edited fields only.
    void ExpectTheEditOver(const std::vector<uint8_t>& under) {
        const std::vector<uint8_t> file = File();
        if (Window().edited) {
            EXPECT_TRUE(SameBytesOutside(file, WithEdit(under), {}, static_cast<int64_t>(Header())));
        } else {
            EXPECT_TRUE(SameBytesOutside(file, under, WrittenRanges()));
            EXPECT_NE(file, under) << "the edit was not written";
        }
    }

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
    // The window's save asks nothing and leaves the file as `expected`.
    void SaveUnasked(const char* step) {
        SCOPED_TRACE(step);
        alerts_->Asked.clear();
        Window().save(*this);
        EXPECT_TRUE(alerts_->Asked.empty())
            << "asked: " << (alerts_->Texts.empty() ? "" : alerts_->Texts.back());
    }
    // A save with nothing edited writes nothing and asks nothing.
    void ExpectASaveWithoutEditsChangesNothing() {
        const std::vector<uint8_t> before = File();
        SaveUnasked("a save with nothing edited");
        EXPECT_TRUE(SameBytesOutside(File(), before, {}, static_cast<int64_t>(Header())));
        EXPECT_FALSE(Window().window(*this).HasUnsavedEdits());
    }
    // The save asks once about the window's bytes; a block's question says No puts it back.
    void SaveAsked(int answer) {
        alerts_->Buttons[kRomChangedSinceReadQuestion] = ButtonOf(answer);
        alerts_->Asked.clear();
        alerts_->Texts.clear();
        alerts_->Details.clear();
        Window().save(*this);
        ASSERT_EQ(alerts_->Asked, std::vector<int>{kRomChangedSinceReadQuestion});
        EXPECT_NE(alerts_->Texts.back().find(Window().name), std::string::npos) << alerts_->Texts.back();
        EXPECT_EQ(alerts_->Details.back().find("whole block back") != std::string::npos, Window().block)
            << alerts_->Details.back();
    }
    int64_t EditedAt() {
        if (!Window().editedAt) {
            ADD_FAILURE() << "the row names no byte of its edited field";
            return Window().outsideAt(*this);
        }
        return Window().editedAt(*this);
    }

    // (a) Another program changes a field the user did not edit.
    void AnotherProgramChangesAFieldNotEdited() {
        const SavedWindow& row = Window();
        const std::vector<uint8_t> changed = Changed(original_);
        OutsideWrite(changed, row.outsideAt(*this));
        ExpectASaveWithoutEditsChangesNothing();
        ASSERT_EQ(File(), changed);
        row.edit(*this);
        SaveUnasked("the edit's save");
        ExpectTheEditOver(changed);
        EXPECT_FALSE(row.window(*this).HasUnsavedEdits());
        row.edit(*this);
        SaveUnasked("the second edit's save");
        ExpectTheEditOver(changed);
        ExpectASaveWithoutEditsChangesNothing();
        EXPECT_EQ(File()[FileAt(row.outsideAt(*this))], changed[FileAt(row.outsideAt(*this))]);
    }

    // (c) Another program changes the edited field (and one the user did not edit).
    void AnotherProgramChangesTheEditedField(int answer) {
        const SavedWindow& row = Window();
        row.edit(*this);
        const std::vector<uint8_t> changed = ChangedAt(Changed(original_), EditedAt());
        OutsideWrite(changed, EditedAt());
        OutsideWrite(changed, row.outsideAt(*this));
        SaveAsked(answer);
        switch (answer) {
        case kAlertYes:
            // Read again: the window shows the file, and saves nothing over it.
            EXPECT_TRUE(SameBytesOutside(File(), changed, {}, static_cast<int64_t>(Header())));
            EXPECT_FALSE(row.window(*this).HasUnsavedEdits());
            ExpectASaveWithoutEditsChangesNothing();
            break;
        case kAlertNo:
            // The edited fields alone go over the other program's; its other byte stays.
            ExpectTheEditOver(changed);
            EXPECT_EQ(File()[FileAt(row.outsideAt(*this))], changed[FileAt(row.outsideAt(*this))]);
            EXPECT_FALSE(row.window(*this).HasUnsavedEdits());
            ExpectASaveWithoutEditsChangesNothing();
            break;
        default:
            EXPECT_TRUE(SameBytesOutside(File(), changed, {}, static_cast<int64_t>(Header())));
            EXPECT_TRUE(row.window(*this).HasUnsavedEdits());
            break;
        }
    }

    // (b) The question cancelled, the neighbours' save, the first save again.
    void TheQuestionCancelledThenTheSaveAgain() {
        const SavedWindow& row = Window();
        row.edit(*this);
        const std::vector<uint8_t> changed = ChangedAt(original_, EditedAt());
        OutsideWrite(changed, EditedAt());
        SaveAsked(kAlertCancel);
        ASSERT_EQ(File(), changed);
        if (row.neighbourSave) {
            alerts_->Asked.clear();
            row.neighbourSave(*this);
            EXPECT_TRUE(alerts_->Asked.empty());
            EXPECT_TRUE(SameBytesOutside(File(), changed, {}, static_cast<int64_t>(Header())));
        }
        EXPECT_TRUE(row.window(*this).HasUnsavedEdits());
        SaveAsked(kAlertCancel);
        EXPECT_TRUE(SameBytesOutside(File(), changed, {}, static_cast<int64_t>(Header())));
        SaveAsked(kAlertNo);
        ExpectTheEditOver(changed);
        ExpectASaveWithoutEditsChangesNothing();
    }

    // (d) A second program saves a field the user did not edit between two saves.
    void ASecondProgramSavesBetweenTwoSaves() {
        const SavedWindow& row = Window();
        row.edit(*this);
        SaveUnasked("the first save");
        ExpectTheEditOver(original_);
        const std::vector<uint8_t> saved = File();
        const std::vector<uint8_t> changed = Changed(saved);
        OutsideWrite(changed, row.outsideAt(*this));
        ExpectASaveWithoutEditsChangesNothing();
        row.edit(*this);
        SaveUnasked("the second save");
        ExpectTheEditOver(changed);
        ExpectASaveWithoutEditsChangesNothing();
        EXPECT_EQ(File()[FileAt(row.outsideAt(*this))], changed[FileAt(row.outsideAt(*this))]);
    }

    // (e) The image cut short inside the edited field, after the edit.
    void TheImageCutInsideTheEditedField() {
        const SavedWindow& row = Window();
        row.edit(*this);
        std::vector<uint8_t> cut = File();
        cut.resize(FileAt(EditedAt()));
        WriteFileBytes(romPath_, cut);
        const size_t logged = State().Log.Lines().size();
        alerts_->Asked.clear();
        row.save(*this);
        EXPECT_EQ(alerts_->Count(kRomChangedSinceReadQuestion), 0);
        EXPECT_EQ(File(), cut);
        const std::vector<std::string> lines(
            State().Log.Lines().begin() + static_cast<std::ptrdiff_t>(logged), State().Log.Lines().end());
        // A compressed block is checked first: cut by the image's end, it does not decompress.
        const char* reason = row.block ? "does not decompress" : "lies past the end of the image";
        EXPECT_TRUE(std::ranges::any_of(
            lines, [&](const std::string& line) { return line.find(reason) != std::string::npos; }))
            << "no line says why the save was refused: "
            << (lines.empty() ? std::string("none") : lines.back());
        for (const std::string& line : lines) {
            const QString said = QString::fromStdString(line);
            EXPECT_FALSE(said.contains("saved", Qt::CaseInsensitive) &&
                         !said.contains("not saved", Qt::CaseInsensitive))
                << line;
        }
        if (const auto* shown = dynamic_cast<const QWidget*>(&row.window(*this))) {
            EXPECT_FALSE(shown->windowTitle().contains("Saved")) << shown->windowTitle().toStdString();
        }
        EXPECT_TRUE(row.window(*this).HasUnsavedEdits());
    }

    void Run(const std::function<void()>& body) {
        if (!Window().within) return body();
        Window().within(*this, [&] {
            body();
            // The editor closes after the body, dropping what it still holds.
            alerts_->Buttons[Window().saveQuestion] = AlertButton::No;
        });
    }

    std::vector<SavedWindow> rows_ = SavedWindows();
    std::vector<uint8_t> original_;
};

TEST_P(WindowSavesAsReadTest, ASaveWritesTheEditsAloneOverTheFileAsItStands) {
    const SavedWindow& row = Window();
    const Change change = std::get<1>(GetParam());
    const int answer = std::get<2>(GetParam());
    row.show(*this);
    alerts_->Buttons = {{kRomChangedSinceReadQuestion, ButtonOf(answer)},
                        {row.saveQuestion, ButtonOf(answer)}};
    switch (change) {
    case Change::OutsideUnedited:
        Run([&] { AnotherProgramChangesAFieldNotEdited(); });
        break;
    case Change::OutsideEdited:
        Run([&] { AnotherProgramChangesTheEditedField(answer); });
        break;
    case Change::CancelledThenAgain:
        Run([&] { TheQuestionCancelledThenTheSaveAgain(); });
        break;
    case Change::SecondProgramBetweenSaves:
        Run([&] { ASecondProgramSavesBetweenTwoSaves(); });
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
        if (answer == kAlertYes)
            ExpectTheEditOver(Changed(original_));
        else
            EXPECT_TRUE(SameBytesOutside(file, Changed(original_), {}));
        EXPECT_FALSE(row.window(*this).HasUnsavedEdits());
        ExpectASaveWithoutEditsChangesNothing();
        break;
    }
    case Change::PatchThenEdit: {
        const std::vector<uint8_t> patched = Changed(original_);
        ApplyPatch(patched);
        ASSERT_TRUE(SameBytesOutside(ReadFile(romPath_), patched, {}));
        row.edit(*this);
        SaveUnasked("the edit's save");
        // The window read the patched file again: its save keeps the patch.
        ExpectTheEditOver(patched);
        break;
    }
    case Change::CutImage:
        Run([&] { TheImageCutInsideTheEditedField(); });
        break;
    case Change::CacheFilesWrite: {
        row.edit(*this);
        WriteCacheFiles();
        SaveUnasked("the edit's save");
        // Nothing a save writes comes from the cache files.
        ExpectTheEditOver(original_);
        break;
    }
    }
}

// --- The windows ---------------------------------------------------------------------------

constexpr int kMapEditorItem = 2;
constexpr int kTilesetEditorItem = 4;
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
    SavedWindow row{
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
        [](WindowSavesAsReadTest&) { return kDefault + 2 * 4; }, // the 5th colour
        [](WindowSavesAsReadTest&) {
            return Ranges{{kDefault + 2 * kEdited, kDefault + 2 * kEdited + 2}};
        },
    };
    row.editedAt = [](WindowSavesAsReadTest&) { return kDefault + 2 * kEdited + 1; };
    return row;
}

// The Map Editor on area 0: map tile $21 (or $22 over $21) chosen from the tile menu and painted
// over a cell, whose word changes in its low byte only (and the cell's reveal bit); the save
// writes that word and that reveal byte. Another program's byte is a reveal byte of other cells;
// under the edit, the painted word's high byte.
SavedWindow MapRow() {
    static constexpr QPoint kCellPoint{20, 20};
    static const int kCell = MapCellAt(kCellPoint.x(), kCellPoint.y());
    const auto cellWord = [](WindowSavesAsReadTest& t) {
        return t.State().AreaMap.TilemapOffset + 2 * kCell;
    };
    const auto revealByte = [](WindowSavesAsReadTest& t) {
        return t.State().AreaMap.RevealOffset + kCell / 8;
    };
    SavedWindow row{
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
            const uint16_t tile = t.State().AreaMap.Tiles[static_cast<size_t>(kCell)] == 0x0021 ? 0x22 : 0x21;
            ASSERT_TRUE(system_input::Click(*map.MapMenu1[0], QPoint(8 * (tile & 0xF) + 2, 8 * 2 + 2)));
            ASSERT_TRUE(system_input::Click(*map.MapPicture2, kCellPoint));
            ASSERT_EQ(t.State().AreaMap.Tiles[static_cast<size_t>(kCell)], tile);
            ASSERT_TRUE(map.HasUnsavedEdits());
        },
        [cellWord, revealByte](WindowSavesAsReadTest& t, std::vector<uint8_t>& image) {
            // The brush's word: the tile, palette 0, no flips; the cell revealed.
            image[static_cast<size_t>(cellWord(t))] =
                static_cast<uint8_t>(t.State().AreaMap.Tiles[static_cast<size_t>(kCell)]);
            image[static_cast<size_t>(cellWord(t)) + 1] = 0x00;
            image[static_cast<size_t>(revealByte(t))] |= static_cast<uint8_t>(0x80 >> (kCell % 8));
        },
        [](WindowSavesAsReadTest& t) { ASSERT_TRUE(system_input::Click(*t.Map().SaveMap)); },
        [](WindowSavesAsReadTest& t) -> UnsavedEdits& { return t.Map(); },
        [revealByte](WindowSavesAsReadTest& t) { return revealByte(t) + 1; },
        [cellWord, revealByte](WindowSavesAsReadTest& t) {
            return Ranges{{cellWord(t), cellWord(t) + 2}, {revealByte(t), revealByte(t) + 1}};
        },
        kSaveMapChangesAlert,
    };
    row.editedAt = [cellWord](WindowSavesAsReadTest& t) { return cellWord(t) + 1; };
    return row;
}

// The first byte of the compressed block at `pc` of `image` that is data, not a command or an
// address: a literal byte or a fill's value, which another program may change without breaking
// the block.
int64_t DataByteOfBlock(const std::vector<uint8_t>& image, int64_t pc) {
    size_t at = static_cast<size_t>(pc);
    while (at < image.size() && image[at] != 0xFF) {
        int command = image[at] >> 5;
        size_t length = (image[at] & 0x1F) + 1U;
        size_t header = 1;
        if (command == 7) {
            command = (image[at] >> 2) & 7;
            length = ((image[at] & 3U) << 8 | image[at + 1]) + 1U;
            header = 2;
        }
        if (command <= 3) return static_cast<int64_t>(at + header);
        at += header + (command == 4 || command == 5 ? 2 : 1);
        (void)length;
    }
    ADD_FAILURE() << "no data byte in the block at " << pc;
    return pc;
}

// The length of the compressed block at `pc` of `image`, its end byte included.
int64_t BlockSize(const std::vector<uint8_t>& image, int64_t pc) {
    size_t at = static_cast<size_t>(pc);
    while (at < image.size() && image[at] != 0xFF) {
        int command = image[at] >> 5;
        size_t length = (image[at] & 0x1F) + 1U;
        size_t header = 1;
        if (command == 7) {
            command = (image[at] >> 2) & 7;
            length = ((image[at] & 3U) << 8 | image[at + 1]) + 1U;
            header = 2;
        }
        at += header + (command == 0 ? length : command == 2 || command == 4 || command == 5 ? 2 : 1);
    }
    return static_cast<int64_t>(at + 1) - pc;
}

// The Tileset Editor's page `tab` (0 the block editor, 1 the palette), its tab clicked.
void ShowTilesetPage(TilesetEditor& tse, int tab) {
    if (tse.PageTabs->currentIndex() == tab) return;
    ASSERT_TRUE(system_input::Click(*tse.PageTabs, tse.PageTabs->tabRect(tab).center()));
    ASSERT_EQ(tse.PageTabs->currentIndex(), tab);
}

// The Tileset Editor's "Save Table": block $101 (SCE entry 1) chosen on the block menu and a
// quarter's X flip clicked (the next quarter at each edit); the save writes the SCE table's
// compressed block whole. Another
// program's byte is a data byte of the CRE table's block; under the edit, one of the SCE table's.
SavedWindow TilesetTableRow() {
    static constexpr int kBlock = 257;
    const auto sce = [](WindowSavesAsReadTest& t) -> int64_t {
        return t.State().LevelView.Tileset.SCETableOffset;
    };
    const auto image = [](WindowSavesAsReadTest& t, const std::vector<uint8_t>& file) {
        return std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(t.State().Rom.RomBase - 1),
                                    file.end());
    };
    return {
        .name = "Tileset Editor",
        .show =
            [](WindowSavesAsReadTest& t) {
                if (!t.Tse().isVisible())
                    ChooseFromMenus(t.Main(), {Drive(t.Main()).Find<QMenu>("mnuMainWindow")},
                                    Drive(t.Main()).Find<QAction>("mnuWindows", kTilesetEditorItem));
                ASSERT_TRUE(t.Tse().isVisible());
                ASSERT_GT(t.State().LevelView.Tileset.SCETableOffset, 0);
            },
        .edit =
            [](WindowSavesAsReadTest& t) {
                TilesetEditor& tse = t.Tse();
                ShowTilesetPage(tse, 0);
                tse.VScroll1->setValue(0);
                ASSERT_TRUE(system_input::Click(*tse.GraphicsMenuPreview,
                                                QPoint((kBlock % 32) * 16 + 4, (kBlock / 32) * 16 + 4)));
                ASSERT_EQ(tse.TileTableScroll1->value(), kBlock);
                // Each edit flips another quarter: the table changes anew.
                QCheckBox& flip = *tse.TileTableHFlip[static_cast<size_t>(t.Edits++ % 4)];
                const bool was = flip.isChecked();
                ASSERT_TRUE(system_input::Click(flip));
                ASSERT_NE(flip.isChecked(), was);
                ASSERT_TRUE(tse.HasUnsavedEdits());
            },
        .edited = {}, // compressed: the row bounds the block
        .save = [](WindowSavesAsReadTest& t) { ASSERT_TRUE(system_input::Click(*t.Tse().TileTableSave1)); },
        .window = [](WindowSavesAsReadTest& t) -> UnsavedEdits& { return t.Tse(); },
        .outsideAt =
            [image](WindowSavesAsReadTest& t) {
                return DataByteOfBlock(image(t, t.File()), t.State().Choice.CRETableOffset);
            },
        .writes =
            [sce, image](WindowSavesAsReadTest& t) {
                // The block as the sample holds it, or as long as the save left it.
                const int64_t read = BlockSize(image(t, t.Original()), sce(t));
                return Ranges{{sce(t), sce(t) + std::max(read, BlockSize(image(t, t.File()), sce(t)))}};
            },
        .part = "Table",
        .editedAt = [sce,
                     image](WindowSavesAsReadTest& t) { return DataByteOfBlock(image(t, t.File()), sce(t)); },
        .neighbourSave =
            [](WindowSavesAsReadTest& t) {
                ShowTilesetPage(t.Tse(), 1);
                ASSERT_TRUE(system_input::Click(*t.Tse().SavePalette));
                ShowTilesetPage(t.Tse(), 0);
            },
        .block = true,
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

// The door editor on the room's door of BTS 1: its ASM pointer typed, "Save Door Link" (which
// closes the editor: it is shown again on the door document as it then stands). Another
// program's byte is the same entry's screen X.
SavedWindow DoorRow() {
    const auto entry = [](WindowSavesAsReadTest& t) {
        const int row = As<DoorForm1>(*t.Shown).DoorList1->currentRow();
        return 0x018000 + (t.State().Document.Room().Doors.DoorOffsets.at(static_cast<size_t>(row)) & 0x7FFF);
    };
    return {
        .name = "Door Editor",
        .show = ShowObjectRoom,
        .edit =
            [](WindowSavesAsReadTest& t) { TypeOther(As<DoorForm1>(*t.Shown).DoorProp1[8], "A111", "A112"); },
        .edited = {}, // the window\'s own to know
        .save =
            [](WindowSavesAsReadTest& t) {
                ClickOn(*As<DoorForm1>(*t.Shown).cmdSaveDoors);
                if (!t.Shown->isVisible()) t.Shown->show();
            },
        .window = ShownEditor,
        .outsideAt = [entry](WindowSavesAsReadTest& t) { return entry(t) + 6; },
        .writes =
            [entry](WindowSavesAsReadTest& t) {
                return Ranges{{entry(t) + 10, entry(t) + 12}};
            },
        .within = InEditor(ObjectEditor::Door),
        .editedAt = [entry](WindowSavesAsReadTest& t) { return entry(t) + 10; },
    };
}

// The PLM editor on the door PLM: its hit count typed, "Save PLM Instructions". The count is the
// one field the save writes; another program's byte is the first of the PLM's header, which the
// editor does not show.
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
        .outsideAt =
            [](WindowSavesAsReadTest& t) {
                return t.Rom().SnesToPc(SnesAddress{0x840000u + kSamplePlmDoor});
            },
        .writes =
            [hits](WindowSavesAsReadTest& t) {
                return Ranges{{hits(t), hits(t) + 1}};
            },
        .part = "Instructions",
        .within = InEditor(ObjectEditor::PLM),
        .editedAt = hits,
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
                return Ranges{{record + 4, record + 6}};
            }, // the energy
        .part = "Record",
        .within = InEditor(ObjectEditor::Enemy),
        .editedAt = [](WindowSavesAsReadTest&) { return record + 4; },
        .neighbourSave =
            [](WindowSavesAsReadTest& t) {
                ShowEnemyPage(t, 1);
                ClickOn(*As<SpeciesForm>(*t.Shown).PaletteCommand1[0]);
            },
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
        // Colour 2's word.
        .writes =
            [](WindowSavesAsReadTest&) {
                return Ranges{{kSampleSpeciesPalettePc + 4, kSampleSpeciesPalettePc + 6}};
            },
        .part = "Palette",
        .within = InEditor(ObjectEditor::Enemy),
        .editedAt = [](WindowSavesAsReadTest&) { return kSampleSpeciesPalettePc + 4; },
        .neighbourSave = [](WindowSavesAsReadTest& t) { ClickOn(*As<SpeciesForm>(*t.Shown).cmdSaveDNA); },
    };
}

// The enemy editor's graphics set: the room's clear count typed, "Save" (the set and the count,
// the count alone written); another program's byte is the set's first palette word.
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
        // "Save" stores the entry and closes the editor: it is shown again on the documents as they
        // then stand.
        .save =
            [](WindowSavesAsReadTest& t) {
                ClickOn(*As<SpeciesForm>(*t.Shown).cmdSaveEnemy);
                if (!t.Shown->isVisible()) t.Shown->show();
            },
        .window = ShownEditor,
        .outsideAt = [set](WindowSavesAsReadTest& t) { return set(t) + 2; },
        .writes =
            [](WindowSavesAsReadTest& t) {
                const int64_t count = t.State().Document.Room().Enemies.ClearRoomCountOffset;
                return Ranges{{count, count + 1}};
            },
        .part = "GraphicsSet",
        .within = InEditor(ObjectEditor::Enemy),
        .editedAt =
            [](WindowSavesAsReadTest& t) { return t.State().Document.Room().Enemies.ClearRoomCountOffset; },
        .neighbourSave = [](WindowSavesAsReadTest& t) { ClickOn(*As<SpeciesForm>(*t.Shown).cmdSaveDNA); },
    };
}

std::vector<SavedWindow> SavedWindows() {
    return {PaletteRow(), MapRow(), TilesetTableRow(),
            // The rows of the object editors (their values: the objects' helper).
            DoorRow(), PLMRow(), EnemyRecordRow(), EnemyPaletteRow(), EnemyGfxSetRow()};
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
    const bool asked = change == Change::OutsideEdited || change == Change::PatchWithEdits;
    return window + "_" + ChangeName(change) +
           (asked ? std::string("_") + AnswerName(std::get<2>(info.param)) : "");
}

} // namespace

// The changes that ask, with each answer; the others once.
INSTANTIATE_TEST_SUITE_P(Asked, WindowSavesAsReadTest,
                         ::testing::Combine(::testing::Range<size_t>(0, ShownWindowRows()),
                                            ::testing::Values(Change::OutsideEdited, Change::PatchWithEdits),
                                            ::testing::Values(kAlertYes, kAlertNo, kAlertCancel)),
                         RowName);
INSTANTIATE_TEST_SUITE_P(
    Unasked, WindowSavesAsReadTest,
    ::testing::Combine(::testing::Range<size_t>(0, ShownWindowRows()),
                       ::testing::Values(Change::OutsideUnedited, Change::CancelledThenAgain,
                                         Change::SecondProgramBetweenSaves, Change::PatchThenEdit,
                                         Change::CacheFilesWrite, Change::CutImage),
                       ::testing::Values(kAlertYes)),
    RowName);

namespace {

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
                                            ::testing::Values(Change::OutsideEdited),
                                            ::testing::Values(kAlertYes, kAlertNo, kAlertCancel)),
                         RowName);
INSTANTIATE_TEST_SUITE_P(
    ObjectEditorsUnasked, WindowSavesAsReadTest,
    ::testing::Combine(::testing::Range<size_t>(ShownWindowRows(), SavedWindows().size()),
                       ::testing::Values(Change::OutsideUnedited, Change::CancelledThenAgain,
                                         Change::SecondProgramBetweenSaves, Change::CutImage),
                       ::testing::Values(kAlertYes)),
    RowName);
