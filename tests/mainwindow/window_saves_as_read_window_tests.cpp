// Every window's save against a file that changed after the window read it, through the real
// program on the sample: another program's byte inside the window's range, an IPS patch applied
// through the menu, a second program's write of the cache files under Files/Temp. A save never
// undoes a change it did not make: it asks (Yes reads the window again, No writes over, Cancel
// writes nothing), and the whole file is compared after each answer.
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "document/AppState.h"
#include "graphics/PaletteEditor.h"
#include "graphics/TilesetEditor.h"
#include "graphics/suit_palettes.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "platform/ips.h"
#include "support/main_window_driver.h"
#include "support/outside_writer.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/system_input.h"
#include "widgets/ColourKit.h"
#include <QMenu>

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
    int64_t outsideAt;                               // a byte the window shows and writes, not the edit's
    std::vector<std::pair<int64_t, int64_t>> writes; // [start, end): what the save writes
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
    using SampleProgramTest::Windows;

  protected:
    void SetUp() override {
        OpenSample({.scriptMessages = true});
        Drive(Main()).Find<QAction>("mnuSaveWarning")->setChecked(true);
        original_ = ReadFile(romPath_);
    }

    const SavedWindow& Window() const { return rows_[std::get<0>(GetParam())]; }

    // The file with the byte the window shows changed, as another program or a patch leaves it.
    std::vector<uint8_t> Changed(const std::vector<uint8_t>& file) const {
        std::vector<uint8_t> changed = file;
        changed[Header() + static_cast<size_t>(Window().outsideAt)] ^= 0x5A;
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

    std::vector<SavedWindow> rows_ = SavedWindows();
    std::vector<uint8_t> original_;
};

TEST_P(WindowSavesAsReadTest, ASaveNeverUndoesAChangeItDidNotMake) {
    const SavedWindow& row = Window();
    const Change change = std::get<1>(GetParam());
    const int answer = std::get<2>(GetParam());
    row.show(*this);
    alerts_->Buttons = {{kRomChangedSinceReadQuestion, ButtonOf(answer)},
                        {kSaveWindowChangesQuestion, ButtonOf(answer)}};
    switch (change) {
    case Change::OutsideProgram: {
        row.edit(*this);
        const std::vector<uint8_t> changed = Changed(original_);
        const size_t at = Header() + static_cast<size_t>(row.outsideAt);
        ASSERT_TRUE(WriteByteInPlace(romPath_, at, changed[at]));
        alerts_->Asked.clear();
        row.save(*this);
        ASSERT_EQ(alerts_->Asked, std::vector<int>{kRomChangedSinceReadQuestion});
        EXPECT_NE(alerts_->Texts.back().find(row.name), std::string::npos) << alerts_->Texts.back();
        const std::vector<uint8_t> file = ReadFile(romPath_);
        if (answer == kAlertNo) {
            // Written over: the window's bytes where it writes, the other program's elsewhere.
            std::vector<uint8_t> expected = changed;
            const std::vector<uint8_t> edited = WithEdit(original_);
            for (const auto& [start, end] : row.writes)
                std::copy(edited.begin() + static_cast<std::ptrdiff_t>(Header() + start),
                          edited.begin() + static_cast<std::ptrdiff_t>(Header() + end),
                          expected.begin() + static_cast<std::ptrdiff_t>(Header() + start));
            EXPECT_TRUE(SameBytesOutside(file, expected, {}));
            EXPECT_FALSE(row.window(*this).HasUnsavedEdits());
        } else {
            EXPECT_TRUE(SameBytesOutside(file, changed, {}));
            EXPECT_EQ(row.window(*this).HasUnsavedEdits(), answer == kAlertCancel);
            // Read again, the window shows the other program's byte and saves nothing over it.
            if (answer == kAlertYes) ExpectASaveWithoutEditsChangesNothing();
        }
        break;
    }
    case Change::PatchWithEdits: {
        row.edit(*this);
        const std::vector<uint8_t> before = ReadFile(romPath_);
        alerts_->Asked.clear();
        ApplyPatch(Changed(original_));
        // The question about the window's edit comes before the patch.
        ASSERT_FALSE(alerts_->Asked.empty());
        EXPECT_EQ(alerts_->Asked.front(), kSaveWindowChangesQuestion);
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
        kDefault + 6,
        {{kDefault, kDefault + 32}},
    };
}

std::vector<SavedWindow> SavedWindows() {
    return {PaletteRow()};
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    std::string window = SavedWindows()[std::get<0>(info.param)].name;
    std::erase(window, ' ');
    const Change change = std::get<1>(info.param);
    const bool asked = change == Change::OutsideProgram || change == Change::PatchWithEdits;
    return window + "_" + ChangeName(change) +
           (asked ? std::string("_") + AnswerName(std::get<2>(info.param)) : "");
}

} // namespace

// The changes that ask, with each answer; those that ask nothing, once.
INSTANTIATE_TEST_SUITE_P(Asked, WindowSavesAsReadTest,
                         ::testing::Combine(::testing::Range<size_t>(0, SavedWindows().size()),
                                            ::testing::Values(Change::OutsideProgram, Change::PatchWithEdits),
                                            ::testing::Values(kAlertYes, kAlertNo, kAlertCancel)),
                         RowName);
INSTANTIATE_TEST_SUITE_P(Unasked, WindowSavesAsReadTest,
                         ::testing::Combine(::testing::Range<size_t>(0, SavedWindows().size()),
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
        ASSERT_TRUE(State().Room.HasRoom);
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
