// ROM writes through the real main window while another program, or the program's own assembler
// run, writes the ROM file: bytes written through a shared mapping, a write landing during the
// commit, and Apply ASM Patch still running (Save Room, Build .BIN ROM). The whole file is
// compared afterwards: the other writer's bytes survive, the room's level block holds the edit or
// the save is refused with a message and the room stays unsaved.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "core/hex_address.h"
#include "core/rom_access.h"
#include "document/AppState.h"
#include "document/level_view_model.h"
#include "mainwindow/Vorna.h"
#include "room/entries_file.h"
#include "room/undo_rings.h"
#include "support/main_window_driver.h"
#include "support/outside_writer.h"
#include "support/program_fixture.h"
#include "support/same_bytes.h"
#include "support/test_faults.h"

namespace fs = std::filesystem;

namespace {

const fs::path kStubs = VORNA_TEST_STUBS_DIR;

// Bytes of the last bank, which no save of the sample's rooms writes.
constexpr int64_t kOutsidePc = 0x2FFF80;
constexpr int kBuildBinRomButton = 1; // Debug Stuff: Build .BIN ROM

class RomOutsideWritesWindowTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        // Named as Build .BIN ROM names what it builds from the bank parts beside it.
        OpenSample({.romFileName = "Sample.SFC"});
        ASSERT_TRUE(State().Document.Room().HasRoom);
        original_ = ReadFile(romPath_);
        const int64_t level = SnesLongToPc(State().Document.Room().Room.StateData.LevelDataPointer, false);
        const EntryLookup lookup = LookUpEntryFile(State().Tables.Paths.LevelEntriesPath, level);
        ASSERT_TRUE(lookup.Space.has_value());
        block_ = {static_cast<int64_t>(FileAt(level)), static_cast<int64_t>(FileAt(level + *lookup.Space))};
    }
    void TearDown() override {
        TestFaults().duringRomWrite = nullptr;
        ::unsetenv("FAKE_ASSEMBLER_SLEEP");
        SampleProgramTest::TearDown();
    }

    size_t FileAt(int64_t pc) { return static_cast<size_t>(State().Rom.RomBase - 1 + pc); }
    // One cell of layer 1 changed as the canvas changes it, then Save Room from its menu item.
    void EditAndSave(uint16_t block) {
        OpenRoom& open = State().Document.RoomInPlace();
        open.Room.Level.Layer1.at(kCell) = LevelTile::Make(block, false, true, BlockType::Crumble);
        PushTileUndo(open.TileUndo, open.Room.Level, open.UndoMenu);
        Main().RedrawLevelView();
        EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuSaveRoom")->isEnabled());
        Drive(Main()).Find<QAction>("mnuSaveRoom")->trigger();
    }
    // The file is `expected` outside the room's level block; inside it, the saved level holds
    // the edit when the save was written, and the block is as it was otherwise.
    void ExpectFile(const std::vector<uint8_t>& expected, bool saved) {
        const std::vector<uint8_t> after = ReadFile(romPath_);
        ASSERT_EQ(after.size(), expected.size());
        EXPECT_TRUE(SameBytesOutside(expected, after,
                                     saved ? std::vector<ByteRange>{block_} : std::vector<ByteRange>{}));
        if (saved) {
            EXPECT_EQ(SavedLevel().Layer1.at(kCell), State().Document.Room().Room.Level.Layer1.at(kCell));
        }
        EXPECT_EQ(RoomHoldsEdits(State()), !saved);
    }
    bool Logged(const std::string& part) const {
        const std::vector<std::string>& lines = program_->State.Log.Lines();
        return std::ranges::any_of(
            lines, [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    static constexpr size_t kCell = 20;
    std::vector<uint8_t> original_;
    ByteRange block_; // file offsets
};

// A second write to a page already written through a shared mapping changes none of the file's
// times, so the kept image cannot see it: Save Room writes into the file as it stands.
TEST_F(RomOutsideWritesWindowTest, BytesWrittenThroughASharedMappingSurviveSaveRoom) {
    SharedMapping mapping(romPath_);
    ASSERT_TRUE(mapping.Mapped());
    std::vector<uint8_t> expected = original_;
    mapping.Put(FileAt(kOutsidePc), 0x5A);
    expected[FileAt(kOutsidePc)] = 0x5A;
    std::this_thread::sleep_for(std::chrono::milliseconds(120)); // past a clock tick: the image is trusted
    ASSERT_EQ(RomReader::Open(State().Rom)->Byte(kOutsidePc), 0x5A);

    const FileTimes before(romPath_);
    mapping.Put(FileAt(kOutsidePc + 1), 0xA5);
    expected[FileAt(kOutsidePc + 1)] = 0xA5;
    // So it is until the page is written back to disk (on some filesystems, always).
    if (FileTimes(romPath_) == before) {
        EXPECT_NE(RomReader::Open(State().Rom)->Byte(kOutsidePc + 1), 0xA5)
            << "the kept image sees the write";
    }

    EditAndSave(0x0155);
    ExpectFile(expected, true);
}

// Another program writes the ROM after the commit has read it and before the rename: the commit
// reads it again and keeps the write; a file that keeps changing is not written at all.
TEST_F(RomOutsideWritesWindowTest, AWriteDuringTheCommitSurvivesOrTheSaveIsRefused) {
    for (const int outsideWrites : {1, 100}) {
        SCOPED_TRACE(outsideWrites);
        std::vector<uint8_t> expected = ReadFile(romPath_);
        int writes = 0;
        TestFaults().duringRomWrite = [&] {
            if (writes >= outsideWrites) return;
            ++writes;
            const auto value = static_cast<uint8_t>(0x40 + writes);
            ASSERT_TRUE(WriteByteInPlace(romPath_, FileAt(kOutsidePc), value));
            expected[FileAt(kOutsidePc)] = value;
        };
        EditAndSave(static_cast<uint16_t>(0x0150 + outsideWrites));
        TestFaults().duringRomWrite = nullptr;
        const bool saved = outsideWrites == 1;
        ExpectFile(expected, saved);
        EXPECT_EQ(Logged("kept changing while it was being written"), !saved);
    }
}

// A ROM write while Apply ASM Patch runs: the command, and the file it leaves when it is written
// after the run, from the file as the run left it.
class AssemblerRunWritesTest;

struct AssemblerRunCase {
    const char* Name;
    std::function<void(AssemblerRunWritesTest&, bool cancel)> Write;
    std::function<void(AssemblerRunWritesTest&, const std::vector<uint8_t>& patched, bool written)> Expect;
};

class AssemblerRunWritesTest : public RomOutsideWritesWindowTest,
                               public ::testing::WithParamInterface<AssemblerRunCase> {
  public:
    using RomOutsideWritesWindowTest::dialogs_;
    using RomOutsideWritesWindowTest::EditAndSave;
    using RomOutsideWritesWindowTest::ExpectFile;
    using RomOutsideWritesWindowTest::Main;
    using RomOutsideWritesWindowTest::romPath_;
};

// Bank $80's part beside the ROM: the built ROM is it followed by 127 banks of zeros.
std::vector<uint8_t> BuiltFromParts() {
    std::vector<uint8_t> built(static_cast<size_t>(0x80) * 0x8000, 0);
    for (size_t i = 0; i < 0x8000; ++i)
        built[i] = static_cast<uint8_t>(i * 13 + 7);
    return built;
}

const AssemblerRunCase kAssemblerRunCases[] = {
    {"SaveRoom", [](AssemblerRunWritesTest& t, bool cancel) { t.EditAndSave(cancel ? 0x0166 : 0x0165); },
     [](AssemblerRunWritesTest& t, const std::vector<uint8_t>& patched, bool written) {
         t.ExpectFile(patched, written);
     }},
    {"BuildBinRom",
     [](AssemblerRunWritesTest& t, bool) {
         const fs::path part = t.romPath_.parent_path() / (t.romPath_.stem().string() + "80.BIN");
         const std::vector<uint8_t> built = BuiltFromParts();
         std::ofstream(part, std::ios::binary).write(reinterpret_cast<const char*>(built.data()), 0x8000);
         t.dialogs_->Answer = FileDialogChoice{QString::fromStdString(part.string()), 0};
         Drive(t.Main()).Find<QPushButton>("DebugCommand", kBuildBinRomButton)->click();
     },
     [](AssemblerRunWritesTest& t, const std::vector<uint8_t>& patched, bool written) {
         EXPECT_EQ(ReadFile(t.romPath_), written ? BuiltFromParts() : patched);
     }},
};

// Apply ASM Patch is running (the assembler holds the ROM open and writes it when it ends): the
// ROM write waits for it behind a box naming the patch and then writes the file the run left;
// Cancel in the box refuses the write with a message naming the run, and the patch still lands.
TEST_P(AssemblerRunWritesTest, WaitsForTheRunOrIsRefused) {
    const AssemblerRunCase& write = GetParam();
    const fs::path source = folder_->Path() / "hud.asm";
    State().Preferences.Stored.AssemblerPath = (kStubs / "fake_assembler").string();
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        const uint8_t patch = cancel ? 0x21 : 0x12;
        std::ofstream(source) << "org $DFFF90\ndb $" << std::hex << int{patch} << "\n"; // PC $2FFF90
        std::vector<uint8_t> patched = ReadFile(romPath_);
        patched[FileAt(0x2FFF90)] = patch;
        ::setenv("FAKE_ASSEMBLER_SLEEP", cancel ? "3" : "1", 1);
        dialogs_->Answer = FileDialogChoice{QString::fromStdString(source.string()), 0};
        Drive(Main()).Find<QAction>("mnuASMPatcher")->trigger();
        ASSERT_TRUE(Main().AssemblerRun() && Main().AssemblerRun()->Running());

        QString boxText;
        QTimer::singleShot(300, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || box->objectName() != "AssemblerWait") return;
            boxText = box->findChild<QLabel*>("WaitText")->text();
            if (cancel) box->findChild<QPushButton*>("CancelWait")->click();
        });
        write.Write(*this, cancel);
        EXPECT_TRUE(boxText.contains("hud.asm")) << boxText.toStdString();
        EXPECT_EQ(Logged("The assembler run of hud.asm"), cancel);
        ASSERT_TRUE(Main().AssemblerRun()->Wait(30000));
        ASSERT_TRUE(Main().AssemblerRun()->Outcome().Succeeded());
        write.Expect(*this, patched, !cancel);
        EXPECT_TRUE(Logged("Patched ROM with")) << "the assembler's patch reached the ROM";
        program_->State.Log.ClearLog();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRomWrite, AssemblerRunWritesTest, ::testing::ValuesIn(kAssemblerRunCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
