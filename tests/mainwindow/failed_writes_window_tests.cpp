// Every file a command writes, on a disk that takes only a few bytes of a file and over a
// read-only file, through the real windows: the old file stays byte for byte, nothing is left
// beside it, the ROM is untouched, the window says the command failed and the task log names
// the file ("Not written: ...").
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/file_services.h"
#include "core/hex_address.h"
#include "core/outside_programs.h"
#include "document/AppState.h"
#include "graphics/PaletteEditor.h"
#include "graphics/TilesetEditor.h"
#include "graphics/tile_files.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "platform/process_launcher.h"
#include "render/room_screenshot.h"
#include "special/DemoEditor.h"
#include "special/Mode7Form1.h"
#include "special/demo_data.h"
#include "special/mode7_scenes.h"
#include "support/file_size_limit.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/scripted_messages.h"
#include "support/test_faults.h"
#include "support/typing.h"
#include "tools/DecompressionSearch.h"
#include "tools/bin_transfer.h"
#include "tools/compressed_search.h"
#include "tools/patching.h"
#include "tools/room_export.h"
#include "tools/room_reports.h"

namespace fs = std::filesystem;

namespace {

// Runs each row of kCases twice, once with file size capped at a few bytes and once over a
// read-only file, and checks that the failed command harms nothing and says so. A row is a set of
// functions over the fixture: Target prepares the command's input and names the file it would
// write, Run drives the window, Shown fetches the text that must contain Says. The test body calls
// them in that order and plants an old file at the target between Target and Run. What Target
// opens is kept in the fixture's pointers, where Run and Shown find it.
constexpr rlim_t kDiskBytes = 8;       // the bytes of a file the full disk takes
// Well above kDiskBytes, so a file cut short or partly rewritten under the cap cannot pass for the
// old one.
constexpr size_t kOldFileBytes = 300;  // the file each command would replace
// This and the constants below pick one control among several that share a name, so they must
// follow the order in the windows: if a menu gains an item in front, the index here runs another
// command.
constexpr int kExportButton = 1;       // the "Export" half of the ROM Data button pairs
constexpr int kCreateIpsItem = 0;      // ROM > IPS Patch: create
constexpr int kApplyIpsItem = 1;       //                  apply
constexpr int kRoomScreenshotItem = 0; // Level To Bitmap: the open room
constexpr int kTilesetEditorItem = 4;  // Windows: the tileset editor
constexpr int kPaletteEditorItem = 5;  // Windows: the palette editor
constexpr int kBuildBinRomButton = 1;  // Debug Stuff: Build .BIN ROM
constexpr int kSearchWindowButton = 1; // the compressed data search window
constexpr int kExportCreTableItem = 0; // the tileset editor's tile table export

// FullDisk caps file size only while the command runs and leaves the target's permissions alone.
// ReadOnly sets no cap and takes the write bits off the target.
enum class Failure { FullDisk, ReadOnly };

// Declared ahead because the two types need each other: WriterCase's functions take the fixture by
// reference, and the fixture's base class names WriterCase.
class FailedWritesTest;

// One command under test. The functions are called in the order Target, Run, Shown, each once the
// program is open. They capture nothing from one another, so whatever a later one needs has to be
// stored in the fixture.
struct WriterCase {
    // Becomes the first half of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* Name;
    // The file the command writes; prepares what the command reads and answers its dialog.
    std::function<fs::path(FailedWritesTest&)> Target;
    // Drives the window as a user does (a dialog it shows already answered by `Target`).
    std::function<void(FailedWritesTest&)> Run;
    // What the window showed of the failure; `Says` must be part of it.
    std::function<std::string(FailedWritesTest&)> Shown;
    // Looked for as a substring, so the file names or reasons around it in the shown text do not
    // matter.
    const char* Says;
};

// The using lines put these base members in the public part because the lambdas of kCases are not
// members of the class and could not reach protected ones.
class FailedWritesTest : public SampleProgramTest,
                         public ::testing::WithParamInterface<std::tuple<WriterCase, Failure>> {
  public:
    using SampleProgramTest::dialogs_;
    using SampleProgramTest::folder_;
    using SampleProgramTest::Main;
    using SampleProgramTest::romPath_;
    using SampleProgramTest::State;
    using SampleProgramTest::Windows;

    void Begin() {
        // A report that is written is opened by no program.
        OpenSample({.scriptMessages = true, .beforeOpen = [] {
                        // Returning true tells the program that the report was opened.
                        TestFaults().openWithDesktop = [](const std::string&) { return true; };
                    }});
        ASSERT_TRUE(State().Document.Room().HasRoom);
    }
    void TearDown() override {
        // The hook is held by TestFaults(), not by this fixture, so it is cleared here or it would
        // carry over into the next test of the process.
        TestFaults().openWithDesktop = nullptr;
        SampleProgramTest::TearDown();
    }
    // Stores the answer in advance, so it has to be called before the command that shows the file
    // dialog; the rows do so in Target.
    void Choose(const fs::path& file) {
        dialogs_->Answer = FileDialogChoice{QString::fromStdString(file.string()), 0};
    }
    // A copy of the ROM with `count` bytes from `at` changed (each differently, so that no patch
    // or report of them is short), in a folder of its own.
    fs::path ChangedCopy(const std::string& name, size_t at, size_t count) {
        std::vector<uint8_t> bytes = ReadFile(romPath_);
        // The mask is the low byte of i * 7 + 1. From 0x100 it runs 0x01, 0x08, 0x0F and so on,
        // and none of the 40 masks the rows use is zero, so each of those bytes really changes.
        // The range must lie inside the ROM, as the index is not checked.
        for (size_t i = at; i < at + count; ++i)
            bytes[i] ^= static_cast<uint8_t>(i * 7 + 1);
        const fs::path copy = folder_->Path() / "Copies" / name;
        fs::create_directories(copy.parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // copy is complete before its path is handed out.
        std::ofstream(copy, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return copy;
    }
    BinFilePlace Place() { return {State().Tables.Paths.RomFolder, State().Tables.Paths.RomBaseName}; }
    // Used both for the text typed into the address box and for the expected file name, so the two
    // spell the address alike: six hex digits with leading zeros.
    std::string LevelDataAddress() {
        return HexPad(SnesLongToPc(State().Document.Room().Room.StateData.LevelDataPointer, false), 6);
    }
    std::string LogText() const {
        std::string text;
        for (const std::string& line : program_->State.Log.Lines())
            text += line + "\n";
        return text;
    }
    std::string AlertsText() const {
        std::string text;
        for (const std::string& shown : alerts_->Texts)
            text += shown + "\n";
        return text;
    }
    // Title and text are joined, so a row's Says may match either one.
    std::string MessagesText() const {
        std::string text;
        for (const MessageBoxRequest& shown : messages_->Shown)
            text += shown.title + ": " + shown.text + "\n";
        return text;
    }
    // The editor type appears only in the result, so the caller has to name it, as in
    // OpenEditor<DemoEditor>.
    template <typename Editor> Editor* OpenEditor(QAction& item, const char* name) {
        return OpenSpecialEditorFrom<Editor>(item, name);
    }

    // Set by the Target of the row that opens the window, then used by its Run and Shown; null in
    // the other rows. The fixture does not own these windows and never deletes them.
    TilesetEditor* tilesets_ = nullptr;
    Mode7Form1* mode7_ = nullptr;
    DemoEditor* demo_ = nullptr;
    PaletteEditor* palettes_ = nullptr;
    DecompressionSearch* search_ = nullptr;
};

// Some editors report a failure in their title bar. A null window gives an empty string, so the
// check for Says fails instead of the test crashing.
std::string CaptionOf(QWidget* window) {
    return window ? window->windowTitle().toStdString() : std::string();
}

// Lists files and subfolders directly in the folder, without descending. The sorted set lets two
// listings be compared with == and meets the ordering that set_difference requires.
std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The one file `run` makes in `folder`.
fs::path FileMadeBy(const fs::path& folder, const std::function<void()>& run) {
    // Only new names count: if `run` overwrote a file that was already there, this would find
    // nothing made.
    const std::set<std::string> before = NamesIn(folder);
    run();
    std::vector<std::string> made;
    std::ranges::set_difference(NamesIn(folder), before, std::back_inserter(made));
    EXPECT_EQ(made.size(), 1u);
    // The expectation above does not stop the function, so the empty case is handled here: front()
    // on an empty vector is undefined.
    return made.empty() ? fs::path() : folder / made.front();
}

// The lambdas run only inside a test, so the table can be built before any program or window
// exists. Target has to arrive at the same path as the command; where it calls a path function,
// its arguments must match what Run enters.
const WriterCase kCases[] = {
    {"ExportBinData", [](FailedWritesTest& t) { return BinExportPath(t.Place(), "8F8000", "0200"); },
     [](FailedWritesTest& t) {
         // The same two strings are passed to BinExportPath in Target; change them together, or
         // the old file is planted where the command does not write.
         TypeInto(*Drive(t.Main()).Find<QLineEdit>("ImportExportBinText", 0), "8F8000");
         TypeInto(*Drive(t.Main()).Find<QLineEdit>("ImportExportBinText", 1), "0200");
         Drive(t.Main()).Find<QPushButton>("ImportExportBin", kExportButton)->click();
     },
     [](FailedWritesTest& t) { return t.LogText(); }, "Not exported - "},
    {"DecompressToBin",
     [](FailedWritesTest& t) { return BinDecompressPath(t.Place(), t.LevelDataAddress()); },
     [](FailedWritesTest& t) {
         TypeInto(*Drive(t.Main()).Find<QLineEdit>("ImportExportBinText", 0),
                  QString::fromStdString(t.LevelDataAddress()));
         Drive(t.Main()).Find<QPushButton>("ImportExportBinComp", kExportButton)->click();
     },
     [](FailedWritesTest& t) { return t.LogText(); }, "Not decompressed - "},
    {"ExportRoomData",
     [](FailedWritesTest& t) {
         return RoomFilePath(t.romPath_.string(),
                             Drive(t.Main()).Find<QComboBox>("MDBCombo")->currentText().toStdString());
     },
     [](FailedWritesTest& t) {
         Drive(t.Main()).Find<QPushButton>("RoomImportExport", kExportButton)->click();
     },
     [](FailedWritesTest& t) { return t.MessagesText(); }, "Room not exported"},
    {"FileCompare",
     [](FailedWritesTest& t) {
         // The dialog is answered with the ROM to compare against, while the report is named after
         // the open ROM. The copy therefore sits outside the folder whose listing is checked.
         t.Choose(t.ChangedCopy("Other.sfc", 0x100, 40));
         return fs::path(RomSiblingPath(t.State().Rom, "_Changes.txt"));
     },
     [](FailedWritesTest& t) { Drive(t.Main()).Find<QAction>("mnuFileCompare")->trigger(); },
     [](FailedWritesTest& t) { return t.LogText(); }, "ROM not compared with"},
    {"CreateIpsPatch",
     [](FailedWritesTest& t) {
         t.Choose(t.ChangedCopy("Unchanged.sfc", 0x100, 40));
         return fs::path(IpsPathOfRom(t.romPath_.string()));
     },
     [](FailedWritesTest& t) { Drive(t.Main()).Find<QAction>("mnuIPSPatcher", kCreateIpsItem)->trigger(); },
     [](FailedWritesTest& t) { return t.MessagesText(); }, "IPS not saved"},
    {"ApplyIpsPatchBackup",
     [](FailedWritesTest& t) {
         // One byte at $000100.
         const fs::path patch = t.folder_->Path() / "Patches" / "One.ips";
         // A minimal IPS patch of 14 bytes: "PATCH" (5), offset 00 01 00 (3), length 00 01 (2),
         // the data byte 5A (1) and "EOF" (3). The length is passed explicitly because a plain C
         // string would end at the first zero byte, right after "PATCH". The literal is split
         // before "EOF" because E is a hex digit and would be read as part of the \x5A escape.
         fs::create_directories(patch.parent_path());
         std::ofstream(patch, std::ios::binary) << std::string("PATCH\x00\x01\x00\x00\x01\x5A"
                                                               "EOF",
                                                               14);
         t.Choose(patch);
         // The file at stake is the backup, not the patch or the ROM. When it cannot be written
         // the patch must not be applied, which the test's ROM comparison confirms.
         return t.folder_->FilesFolder() / "Temp" / "tempbackup.SFC";
     },
     [](FailedWritesTest& t) { Drive(t.Main()).Find<QAction>("mnuIPSPatcher", kApplyIpsItem)->trigger(); },
     [](FailedWritesTest& t) { return t.MessagesText(); }, "Patch not applied"},
    {"RoomScreenshot",
     [](FailedWritesTest& t) {
         return fs::path(RoomScreenshotPath(
             t.State().Rom, Drive(t.Main()).Find<QComboBox>("MDBCombo")->currentText().toStdString()));
     },
     [](FailedWritesTest& t) {
         Drive(t.Main()).Find<QAction>("mnuLevelToBitmap", kRoomScreenshotItem)->trigger();
     },
     [](FailedWritesTest& t) { return t.LogText(); }, "Room screenshot not saved"},
    {"TextEditorChoice", [](FailedWritesTest&) { return OutsideProgramsPath(); },
     [](FailedWritesTest& t) {
         // Only this path is to be stored, and no file is created at it here. The file whose
         // writing must fail is the one at OutsideProgramsPath().
         t.Choose(t.folder_->Path() / "editor");
         Drive(t.Main()).Find<QAction>("mnuChooseTextEditor")->trigger();
     },
     [](FailedWritesTest& t) { return t.LogText(); }, "Text editor not saved"},
    {"TileTableExport",
     [](FailedWritesTest& t) {
         // The window is opened already in Target because the export's file name depends on what
         // its combo boxes show.
         Drive(t.Main()).Find<QAction>("mnuWindows", kTilesetEditorItem)->trigger();
         t.tilesets_ = &t.Windows().TilesetEditorWindow();
         TilesetEditor& editor = *t.tilesets_;
         // A combo box with nothing selected has index -1, which max turns into 0 for the CRE set.
         return fs::path(TileTableFileName(t.romPath_.string(), true, editor.GraphicCRESetCombo1->isEnabled(),
                                           std::max(0, editor.GraphicCRESetCombo1->currentIndex()),
                                           editor.GraphicSetCombo1->currentIndex()));
     },
     [](FailedWritesTest& t) { t.tilesets_->mnuIETileTables[kExportCreTableItem]->trigger(); },
     [](FailedWritesTest& t) { return CaptionOf(t.tilesets_); }, "Tile Table Not Saved"},
    {"Mode7SceneExport",
     [](FailedWritesTest& t) {
         t.mode7_ = t.OpenEditor<Mode7Form1>(*Drive(t.Main()).Find<QAction>("mnuMode7Editor"), "Mode7Form1");
         return fs::path(Mode7ExportPath(t.State().Rom, 0));
     },
     [](FailedWritesTest& t) { t.mode7_->ImportExportMode7[1]->click(); },
     [](FailedWritesTest& t) { return CaptionOf(t.mode7_); }, "Export failed"},
    {"DemoInputExport",
     [](FailedWritesTest& t) {
         t.demo_ = t.OpenEditor<DemoEditor>(*Drive(t.Main()).Find<QAction>("mnuDemoEditor"), "DemoEditor");
         // Replaces the step that opens a text file with one that reports success, so no outside
         // program starts.
         t.demo_->OpenTextFile = [](const std::string&, std::string*) { return true; };
         return fs::path(
             DemoInputFilePath(t.romPath_.string(), t.demo_->DemoIndex->currentText().toStdString()));
     },
     [](FailedWritesTest& t) { t.demo_->ImportDemo[2]->click(); },
     [](FailedWritesTest& t) { return CaptionOf(t.demo_); }, "Export failed"},
    {"RoomDetailsReport",
     [](FailedWritesTest& t) { return fs::path(t.State().Rom.RomPath + kRoomDetailsSuffix); },
     [](FailedWritesTest& t) { Drive(t.Main()).Find<QPushButton>("cmdScanRooms")->click(); },
     [](FailedWritesTest& t) { return t.AlertsText(); }, "The room details could not be written"},
    {"CompressedSearchReport",
     [](FailedWritesTest& t) {
         // The search window has to be opened first, since the next line fetches the one being
         // shown.
         Drive(t.Main()).Find<QPushButton>("HexDataSearch", kSearchWindowButton)->click();
         t.search_ = t.Main().DecompressionSearchShown();
         return fs::path(t.State().Rom.RomPath + kCompressedSearchSuffix);
     },
     [](FailedWritesTest& t) {
         // A search stopped at once reports what it found so far.
         DecompressionSearch& search = *t.search_;
         search.DataText->setFocus();
         QTest::keyClicks(search.DataText, "5A4B");
         search.CmdSearch->click();
         search.CmdCancel->click();
         // Waits for the search to end before Run returns, because the report must be attempted
         // while the size cap still holds. qWait lets events through so the search can finish; the
         // loop gives up after 100000 waits of about 1 ms, some 100 seconds, rather than hang.
         for (int i = 0; i < 100000 && search.Searching(); ++i)
             QTest::qWait(1);
     },
     [](FailedWritesTest& t) { return t.AlertsText(); }, "The search report could not be written"},
    {"PaletteExport",
     [](FailedWritesTest& t) {
         Drive(t.Main()).Find<QAction>("mnuWindows", kPaletteEditorItem)->trigger();
         t.palettes_ = &t.Windows().PaletteEditorWindow();
         TypeInto(*t.palettes_->MaxColText1, "10"); // 17 colours, more than the full disk takes
         // The file name is learnt by doing one export that succeeds. The test then overwrites
         // that file with the old content, and Run clicks the same button with the same settings
         // to aim at it again.
         return FileMadeBy(t.romPath_.parent_path(), [&t] { t.palettes_->ImportExportPalette[1]->click(); });
     },
     [](FailedWritesTest& t) { t.palettes_->ImportExportPalette[1]->click(); },
     [](FailedWritesTest& t) { return CaptionOf(t.palettes_); }, "Palette not saved"},
    {"RomFromBankParts",
     [](FailedWritesTest& t) {
         // The part Parts80.BIN is expected to yield Parts.SFC in the same folder. Its 0x8000
         // bytes are 32 KiB, far more than the capped disk takes.
         const fs::path part = t.folder_->Path() / "Parts" / "Parts80.BIN";
         fs::create_directories(part.parent_path());
         std::ofstream(part, std::ios::binary) << std::string(0x8000, 'a');
         t.Choose(part);
         return part.parent_path() / "Parts.SFC";
     },
     [](FailedWritesTest& t) {
         Drive(t.Main()).Find<QPushButton>("DebugCommand", kBuildBinRomButton)->click();
     },
     [](FailedWritesTest& t) { return t.AlertsText(); }, "was not built"},
};

TEST_P(FailedWritesTest, TheOldFileStaysAndTheFailureIsSaidAndLogged) {
    const auto& [writer, failure] = GetParam();
    Begin();
    // Comes before the old file is planted and the folder listed, because Target may open windows
    // and create files of its own.
    const fs::path target = writer.Target(*this);
    // Buttons inside a disabled window ignore click(), so Run would do nothing and the old file
    // would survive for the wrong reason.
    ASSERT_TRUE(Main().isEnabled());
    // The target's folder may not exist yet, such as Temp for the patch backup; an existing folder
    // is left as it is.
    fs::create_directories(target.parent_path());
    const std::string old(kOldFileBytes, 'o');
    std::ofstream(target, std::ios::binary | std::ios::trunc) << old;
    // For the full disk the mode is simply the one the file already has, so the permission check
    // further down serves both failures.
    const fs::perms mode = failure == Failure::ReadOnly
                               ? fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read
                               : fs::status(target).permissions();
    // Only the file is made read-only, not its folder. A command that writes a new file and
    // renames it over the target could therefore still replace it, and the content and mode checks
    // would show that.
    fs::permissions(target, mode);
    // Listed with the old file already in place, so a temporary file left by the command appears
    // as an extra name.
    const std::set<std::string> beside = NamesIn(target.parent_path());
    const std::vector<uint8_t> rom = ReadFile(romPath_);
    if (failure == Failure::FullDisk) {
        // The cap is held by this block alone: planting the 300-byte file above would not fit
        // under it. If the cap did not take effect the command would simply succeed, so that is
        // asserted first.
        const FileSizeLimit limit(kDiskBytes);
        ASSERT_TRUE(limit.Lowered());
        writer.Run(*this);
    } else {
        writer.Run(*this);
    }
    const std::vector<uint8_t> now = ReadFile(target);
    EXPECT_EQ(std::string(now.begin(), now.end()), old);
    // Catches a command that lifts the read-only mode, or puts a new file with other permissions
    // in its place.
    EXPECT_EQ(fs::status(target).permissions(), mode);
    EXPECT_EQ(NamesIn(target.parent_path()), beside);
    EXPECT_EQ(ReadFile(romPath_), rom);
    EXPECT_NE(writer.Shown(*this).find(writer.Says), std::string::npos) << writer.Shown(*this);
    const std::vector<std::string>& log = State().Log.Lines();
    // rfind with position 0 can match only at the start of the line, so this is a prefix test. The
    // file name, without its folder, may stand anywhere after it.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
        return line.rfind("Not written: ", 0) == 0 &&
               line.find(target.filename().string()) != std::string::npos;
    })) << LogText();
    // Gives the owner write access again, so the read-only mode does not outlast the checks and
    // hinder the clean-up.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
}

// Each row is combined with both failures, so the 15 rows make 30 tests and a new row adds two.
INSTANTIATE_TEST_SUITE_P(EveryWriter, FailedWritesTest,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Failure::FullDisk, Failure::ReadOnly)),
                         [](const auto& info) {
                             // The row's name and the failure are joined without a separator, for
                             // example ExportBinDataOnAFullDisk.
                             return std::string(std::get<0>(info.param).Name) +
                                    (std::get<1>(info.param) == Failure::FullDisk ? "OnAFullDisk"
                                                                                  : "OverAReadOnlyFile");
                         });

} // namespace
