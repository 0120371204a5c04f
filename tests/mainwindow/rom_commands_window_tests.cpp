// Commands that write ROM bytes beside the editors' own saves, through the real main window on
// the sample ROM: each rewrites the open room's level block while an edit of it is pending; the
// question about the edit comes first, the room is read again after, and a cell painted and
// saved then keeps the command's bytes. And Save Room asks before it writes over a level block
// that another program changed since the room was read.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>

#include "core/alerts.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "menu_clicks.h"
#include "platform/codec.h"
#include "platform/ips.h"
#include "room/level_data.h"
#include "support/main_window_driver.h"
#include "support/outside_writer.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom_rooms.h"
#include <QMenu>

namespace fs = std::filesystem;

namespace {

constexpr int kSaveRoomChanges = 9;
constexpr int kImport = 0;
constexpr int kBuildBinRom = 1;
constexpr size_t kPaintedCell = 0;    // (0, 0): painted with the mouse
constexpr int kBankPartSize = 0x8000; // one .BIN part of "Build .BIN ROM"

void WriteBytes(const fs::path& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class RomCommandWindowTest : public SampleProgramTest {
  protected:
    // The sample as `romFileName`, started on its first room, with the level editor shown.
    void OpenAt(const std::string& romFileName) {
        Prepare({}, romFileName);
        program_->State.Start.RomPath = romPath_.string();
        Start();
        ASSERT_TRUE(State().Document.Room().HasRoom);
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom1x1Pc);
        Drive(Main()).Find<QAction>("mnuSaveWarning")->setChecked(true);
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", 0));
        levelPc_ = SnesLongToPc(State().Document.Room().Room.StateData.LevelDataPointer, false);
        levelAddress_ = HexPad(State().Document.Room().Room.StateData.LevelDataPointer, 6);
    }

    // Right-clicks cell (1, 1) to take its tile and paints it over cell (0, 0).
    void PaintCell() {
        const int t = State().Geometry.TileSize;
        ClickWith(Editor().RoomLevel, QPoint(t + t / 2, t + t / 2), Qt::RightButton);
        ClickWith(Editor().RoomLevel, QPoint(t / 2, t / 2), Qt::LeftButton);
        ASSERT_TRUE(RoomHoldsEdits(State()));
    }

    // The open room's level as the file holds it, and its block's extent.
    LevelData LevelInFile(const std::vector<uint8_t>& file, size_t* blockEnd = nullptr) const {
        std::vector<uint8_t> out(kCodecMaxSize);
        const DecompressResult block =
            DecompressBlock(file, static_cast<size_t>(levelPc_), out.data(), out.size());
        if (blockEnd) *blockEnd = block.end;
        return DecodeLevelData(DecompressToVector(file, static_cast<size_t>(levelPc_)))
            .Data.value_or(LevelData{});
    }

    // The file with the open room's level block rewritten in place: one cell (not the painted
    // one nor the one whose tile is painted) takes another tile of the room, chosen so that the
    // block is no longer than before.
    void MakePatchedFile() {
        original_ = ReadFile(romPath_);
        size_t oldEnd = 0;
        const LevelData level = LevelInFile(original_, &oldEnd);
        std::vector<uint16_t> words;
        for (const LevelTile tile : level.Layer1)
            if (std::find(words.begin(), words.end(), tile.Word) == words.end()) words.push_back(tile.Word);
        const size_t picked = LevelCellIndex(1, 1, State().Document.Room().Room.RoomHeader.Width);
        for (size_t cell = 1; cell < level.Layer1.size(); ++cell) {
            if (cell == picked) continue;
            for (const uint16_t word : words) {
                if (word == level.Layer1[cell].Word) continue;
                patchedLevel_ = level;
                patchedLevel_.Layer1[cell].Word = word;
                decompressed_ = EncodeLevelData(patchedLevel_);
                compressed_ = CompressBlock(decompressed_);
                if (levelPc_ + static_cast<int64_t>(compressed_.size()) > static_cast<int64_t>(oldEnd))
                    continue;
                patchedCell_ = cell;
                patched_ = original_;
                std::copy(compressed_.begin(), compressed_.end(), patched_.begin() + levelPc_);
                return;
            }
        }
        FAIL() << "no cell of the room can change without growing its level block";
    }

    // After the command and a cell painted and saved: the room was read again, and the file is
    // the command's with the painted cell saved over the patched level.
    void ExpectCommandBytesKept(const std::vector<uint8_t>& afterCommand) {
        EXPECT_EQ(State().Document.Room().Room.Level.Layer1[patchedCell_].Word,
                  patchedLevel_.Layer1[patchedCell_].Word)
            << "the open room shows the command's bytes";
        PaintCell();
        const LevelTile painted = State().Document.Room().Room.Level.Layer1[kPaintedCell];
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                        Drive(Main()).Find<QAction>("mnuSaveRoom"));
        EXPECT_FALSE(RoomHoldsEdits(State()));
        const std::vector<uint8_t> saved = ReadFile(romPath_);
        size_t end = 0;
        size_t commandEnd = 0;
        LevelData expected = patchedLevel_;
        expected.Layer1[kPaintedCell] = painted;
        const LevelData level = LevelInFile(saved, &end);
        (void)LevelInFile(afterCommand, &commandEnd);
        end = std::max(end, commandEnd);
        EXPECT_TRUE(level.Layer1 == expected.Layer1) << "the command's cell survives the save";
        EXPECT_TRUE(level.BTS == expected.BTS);
        EXPECT_TRUE(SameBytesOutside(afterCommand, saved, {{levelPc_, static_cast<int64_t>(end)}}))
            << "outside the level block";
    }

    int64_t levelPc_ = 0;
    size_t patchedCell_ = 0; // the cell the commands change
    std::string levelAddress_;
    std::vector<uint8_t> original_, patched_, compressed_, decompressed_;
    LevelData patchedLevel_;
};

// Each command rewrites the open room's level block while a painted cell is unsaved: the room
// change's question comes first (No gives the edit up, Cancel runs nothing), the room is read
// again after, and a cell painted and saved then keeps the command's bytes.
TEST_F(RomCommandWindowTest, CommandsThatWriteTheRomAskFirstAndReloadTheRoom) {
    enum class Command { IpsApply, ReapplyLastPatch, AsmPatch, ImportBin, RecompressBin, BuildBinRom };
    struct Case {
        const char* name;
        Command command;
        AlertButton answer;
    };
    const Case cases[] = {
        {"IPS Patch > Apply, No", Command::IpsApply, AlertButton::No},
        {"IPS Patch > Apply, Cancel", Command::IpsApply, AlertButton::Cancel},
        {"IPS Patch > Reapply, No", Command::ReapplyLastPatch, AlertButton::No},
        {"IPS / ASM Patch > Apply ASM Patch, No", Command::AsmPatch, AlertButton::No},
        {"IPS / ASM Patch > Apply ASM Patch, Cancel", Command::AsmPatch, AlertButton::Cancel},
        {"ROM Data > Import .BIN, No", Command::ImportBin, AlertButton::No},
        {"ROM Data > Recompress .BIN, No", Command::RecompressBin, AlertButton::No},
        {"ROM Data > Recompress .BIN, Cancel", Command::RecompressBin, AlertButton::Cancel},
        {"Debug Stuff > Build .BIN ROM over the open ROM, No", Command::BuildBinRom, AlertButton::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Build .BIN ROM writes base + ".SFC" beside its parts.
        OpenAt(c.command == Command::BuildBinRom ? "Sample.SFC" : "Sample_v1.sfc");
        MakePatchedFile();
        const fs::path folder = romPath_.parent_path();
        PaintCell();
        const LevelTile paintedBefore = State().Document.Room().Room.Level.Layer1[kPaintedCell];
        alerts_->Buttons = {{kSaveRoomChanges, c.answer}};
        alerts_->Asked.clear();

        switch (c.command) {
        case Command::IpsApply:
        case Command::ReapplyLastPatch: {
            const fs::path ips = folder / "level.ips";
            WriteBytes(ips, CreateIps(original_, patched_).bytes);
            if (c.command == Command::IpsApply) {
                dialogs_->Answer = FileDialogChoice{QString::fromStdString(ips.string()), 0};
                ChooseFromMenus(
                    Main(),
                    {Drive(Main()).Find<QMenu>("mnuMainROM"), Drive(Main()).Find<QMenu>("mnuIPSPatch")},
                    Drive(Main()).Find<QAction>("mnuIPSPatcher", 1));
            } else {
                Main().RememberLastPatch(ips.string(), PatchKind::Ips);
                ChooseFromMenus(
                    Main(),
                    {Drive(Main()).Find<QMenu>("mnuMainROM"), Drive(Main()).Find<QMenu>("mnuIPSPatch")},
                    Drive(Main()).Find<QAction>("mnuApplyLastPatch"));
            }
            break;
        }
        case Command::AsmPatch: {
            // The stand-in assembler writes the "db" bytes at the "org" address.
            State().Preferences.Stored.AssemblerPath =
                (fs::path(VORNA_TEST_STUBS_DIR) / "fake_assembler").string();
            const fs::path source = folder / "level.asm";
            std::ofstream asmFile(source);
            asmFile << "org $" << levelAddress_ << "\ndb ";
            for (size_t i = 0; i < compressed_.size(); ++i)
                asmFile << (i ? ", $" : "$") << HexPad(compressed_[i], 2);
            asmFile << "\n";
            asmFile.close();
            dialogs_->Answer = FileDialogChoice{QString::fromStdString(source.string()), 0};
            ChooseFromMenus(
                Main(), {Drive(Main()).Find<QMenu>("mnuMainROM"), Drive(Main()).Find<QMenu>("mnuIPSPatch")},
                Drive(Main()).Find<QAction>("mnuASMPatcher"));
            if (Main().AssemblerRun()) {
                ASSERT_TRUE(Main().AssemblerRun()->Wait(30000));
            }
            break;
        }
        case Command::ImportBin:
        case Command::RecompressBin: {
            const bool compressed = c.command == Command::RecompressBin;
            const fs::path bin = folder / "level.bin";
            if (compressed)
                WriteBytes(bin, decompressed_);
            else
                WriteBytes(bin, compressed_);
            dialogs_->Answer = FileDialogChoice{QString::fromStdString(bin.string()), 0};
            QLineEdit& address = *Drive(Main()).Find<QLineEdit>("ImportExportBinText", 0);
            address.clear();
            QTest::keyClicks(&address, QString::fromStdString(levelAddress_));
            (compressed ? Drive(Main()).FindAll<QPushButton>("ImportExportBinComp")
                        : Drive(Main()).FindAll<QPushButton>("ImportExportBin"))[kImport]
                ->click();
            break;
        }
        case Command::BuildBinRom: {
            const std::string base = (folder / "Sample").string();
            for (size_t bank = 0; bank * kBankPartSize < patched_.size(); ++bank)
                WriteBytes(base + HexPad(static_cast<int64_t>(0x80 + bank), 2) + ".BIN",
                           std::span(patched_).subspan(bank * kBankPartSize, kBankPartSize));
            dialogs_->Answer = FileDialogChoice{QString::fromStdString(base + "80.BIN"), 0};
            Drive(Main()).Find<QPushButton>("DebugCommand", kBuildBinRom)->click();
            break;
        }
        }
        ProcessEvents();

        EXPECT_EQ(alerts_->Asked, std::vector<int>{kSaveRoomChanges}) << "the edit is asked about first";
        if (c.answer == AlertButton::Cancel) {
            EXPECT_EQ(ReadFile(romPath_), original_) << "Cancel runs nothing";
            EXPECT_TRUE(RoomHoldsEdits(State()));
            EXPECT_EQ(State().Document.Room().Room.Level.Layer1[kPaintedCell].Word, paintedBefore.Word)
                << "the edit stays";
            TearDown();
            continue;
        }
        const std::vector<uint8_t> afterCommand = ReadFile(romPath_);
        ASSERT_TRUE(afterCommand.size() >= patched_.size());
        EXPECT_TRUE(LevelInFile(afterCommand).Layer1 == patchedLevel_.Layer1)
            << "the command wrote the new level";
        EXPECT_FALSE(RoomHoldsEdits(State())) << "the edit answered No is given up";
        ExpectCommandBytesKept(afterCommand);
        TearDown();
    }
}

// Another program rewrites the open room's level block after the room was read: Save Room asks
// before it writes. Yes reads the room again (the edit is dropped, nothing is written), No saves
// over it anyway, Cancel writes nothing and keeps the edit.
TEST_F(RomCommandWindowTest, SaveRoomAsksAboutALevelBlockChangedByAnotherProgram) {
    for (const AlertButton answer : {AlertButton::Yes, AlertButton::No, AlertButton::Cancel}) {
        SCOPED_TRACE(static_cast<int>(answer));
        OpenAt("Sample_v1.sfc");
        MakePatchedFile();
        PaintCell();
        const LevelTile painted = State().Document.Room().Room.Level.Layer1[kPaintedCell];
        for (size_t i = 0; i < compressed_.size(); ++i)
            ASSERT_TRUE(WriteByteInPlace(romPath_, static_cast<size_t>(levelPc_) + i, compressed_[i]));
        alerts_->Buttons = {{kRoomChangedInRomQuestion, answer}};
        alerts_->Asked.clear();
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                        Drive(Main()).Find<QAction>("mnuSaveRoom"));
        ProcessEvents();

        EXPECT_EQ(alerts_->Asked, std::vector<int>{kRoomChangedInRomQuestion});
        ASSERT_FALSE(alerts_->Texts.empty());
        EXPECT_NE(alerts_->Texts.front().find("level data"), std::string::npos) << alerts_->Texts.front();
        const std::vector<uint8_t> file = ReadFile(romPath_);
        switch (answer) {
        case AlertButton::Yes:
            EXPECT_EQ(file, patched_) << "nothing is written";
            EXPECT_FALSE(RoomHoldsEdits(State()));
            EXPECT_EQ(State().Document.Room().Room.Level.Layer1[patchedCell_].Word,
                      patchedLevel_.Layer1[patchedCell_].Word)
                << "the room shows the other program's bytes";
            // Read again, the room saves without a question.
            PaintCell();
            alerts_->Asked.clear();
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                            Drive(Main()).Find<QAction>("mnuSaveRoom"));
            EXPECT_TRUE(alerts_->Asked.empty());
            EXPECT_EQ(LevelInFile(ReadFile(romPath_)).Layer1[patchedCell_].Word,
                      patchedLevel_.Layer1[patchedCell_].Word);
            break;
        case AlertButton::No: {
            EXPECT_FALSE(RoomHoldsEdits(State())) << "saved anyway";
            const LevelData level = LevelInFile(file);
            EXPECT_EQ(level.Layer1[kPaintedCell].Word, painted.Word);
            EXPECT_NE(level.Layer1[patchedCell_].Word, patchedLevel_.Layer1[patchedCell_].Word)
                << "the save wrote the room as the editor holds it";
            break;
        }
        default:
            EXPECT_EQ(file, patched_) << "Cancel writes nothing";
            EXPECT_TRUE(RoomHoldsEdits(State()));
            EXPECT_EQ(State().Document.Room().Room.Level.Layer1[kPaintedCell].Word, painted.Word);
            break;
        }
        TearDown();
    }
}

} // namespace
