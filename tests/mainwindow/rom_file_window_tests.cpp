// The ROM menu's file commands through the real main window: the sample ROM opened through the
// menu, the items clicked, and the ROM file, the report and the task log checked afterwards.
#include <QAction>
#include <QMenu>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/file_services.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "document/level_view_model.h"
#include "document/rom_file_commands.h"
#include "mainwindow/Vorna.h"
#include "room/undo_rings.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/same_bytes.h"
#include "support/sample_rom.h"
#include "widgets/refusal_caption.h"

namespace fs = std::filesystem;

namespace {

// Index into alerts_->Buttons under which SaveChangedTile presets its OK.
constexpr int kTooLarge = 1;

class RomFileWindowTest : public SampleProgramTest {
  protected:
    // Hides the base class's OpenSample and narrows it to the one option these tests vary. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    void OpenSample(bool copierHeader) {
        SampleProgramTest::OpenSample({.options = {.copierHeader = copierHeader}});
        ASSERT_TRUE(State().Document.Room().HasRoom);
    }
    // Needs at least one logged line, since back() on an empty vector is undefined.
    const std::string& LastLog() { return State().Log.Lines().back(); }
    // Changes one tile of the open room and saves it through Save Room.
    void SaveChangedTile(LevelTile tile) {
        OpenRoom& open = State().Document.RoomInPlace();
        open.Room.Level.Layer1[5] = tile;
        // Pushed after the tile is set, so the undo ring is handed the level with the edit already
        // in it.
        PushTileUndo(open.TileUndo, open.Room.Level, open.UndoMenu);
        // The answer has to be in place before trigger(), which runs the save before it returns.
        alerts_->Buttons[kTooLarge] = AlertButton::OK;
        Drive(Main()).Find<QAction>("mnuSaveRoom")->trigger();
        EXPECT_FALSE(RoomHoldsEdits(State()));
        EXPECT_EQ(SavedLevel().Layer1.at(5), tile);
    }
    // The ROM file without its copier header. RomBase counts from 1, so 513 skips 512 bytes and 1
    // skips none; the result is right only while RomBase matches the file on disk.
    std::vector<uint8_t> Image() {
        const std::vector<uint8_t> file = ReadFile(romPath_);
        return {file.begin() + (State().Rom.RomBase - 1), file.end()};
    }
};

TEST_F(RomFileWindowTest, RemoveAndAddHeaderMoveTheImageAndSaveRoomFollows) {
    OpenSample(true);
    ASSERT_EQ(State().Rom.RomBase, 513);
    ASSERT_TRUE(Drive(Main()).Find<QMenu>("mnuROMHeader")->isEnabled());
    // Taken while the header is still there, as the reference for what removing it must leave.
    const std::vector<uint8_t> image = Image();
    ASSERT_EQ(image.size(), static_cast<size_t>(kSampleRomDefaultSize));

    // Both header items share one object name: index 1 removes, index 0 adds.
    Drive(Main()).Find<QAction>("mnuAddRemoveHeader", 1)->trigger();
    EXPECT_EQ(State().Rom.RomBase, 1);
    EXPECT_EQ(ReadFile(romPath_), image);
    EXPECT_EQ(LastLog(), "Removed Header from " + ShortenText(State().Rom.RomPath, kShortenLongPath));
    // Removing a second time must only log; cutting another 512 bytes would eat into the image.
    Drive(Main()).Find<QAction>("mnuAddRemoveHeader", 1)->trigger();
    EXPECT_EQ(LastLog(), "No Header removed - ROM doesn't have a header");
    EXPECT_EQ(ReadFile(romPath_), image);

    // Saving right after the removal shows that the room's file position follows RomBase: a stale
    // 513 would put the level 512 bytes too far on.
    SaveChangedTile(LevelTile{0x0123});
    const std::vector<uint8_t> saved = ReadFile(romPath_);
    ASSERT_EQ(saved.size(), image.size());

    Drive(Main()).Find<QAction>("mnuAddRemoveHeader", 0)->trigger();
    EXPECT_EQ(State().Rom.RomBase, 513);
    // An added header is 512 bytes of 0xFF, with the image as last saved behind it.
    std::vector<uint8_t> headed(512, 0xFF);
    headed.insert(headed.end(), saved.begin(), saved.end());
    EXPECT_EQ(ReadFile(romPath_), headed);
    EXPECT_EQ(LastLog(), "Added Header to " + ShortenText(State().Rom.RomPath, kShortenLongPath));
    Drive(Main()).Find<QAction>("mnuAddRemoveHeader", 0)->trigger();
    EXPECT_EQ(LastLog(), "No Header added - ROM already has a header");
    EXPECT_EQ(ReadFile(romPath_), headed);

    SaveChangedTile(LevelTile{0x0321});
    const std::vector<uint8_t> after = ReadFile(romPath_);
    // Only the header is compared, because the save has changed level data behind it.
    EXPECT_TRUE(std::equal(headed.begin(), headed.begin() + 512, after.begin())) << "the header stays";
}

TEST_F(RomFileWindowTest, ResetChecksumWritesOnlyTheTwoWords) {
    OpenSample(false);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuCheckSum")->isEnabled());
    Drive(Main()).Find<QAction>("mnuCheckSum")->trigger();
    const std::vector<uint8_t> after = ReadFile(romPath_);
    ASSERT_EQ(after.size(), before.size());
    // Computed from the bytes before the reset, so the old checksum words are part of the input.
    const uint16_t checksum = MirroredChecksum(before);
    // Low byte first: 0x34 at 0x7FDE and 0x12 at 0x7FDF read as 0x1234. These are file offsets,
    // which hold because the sample was opened without a header.
    EXPECT_EQ(after[0x7FDE] | after[0x7FDF] << 8, checksum);
    // The complement word: for 0x1234 it is 0xEDCB, and the two add up to 0xFFFF.
    EXPECT_EQ(after[0x7FDC] | after[0x7FDD] << 8, checksum ^ 0xFFFF);
    ASSERT_TRUE(SameBytesOutside(before, after, {{0x7FDC, 0x7FE0}}));
    EXPECT_TRUE(LastLog().starts_with("Reset CheckSum from $")) << LastLog();
    // The sign of a save on the screen.
    EXPECT_TRUE(Main().windowTitle().endsWith(kSavedCaptionTail)) << Main().windowTitle().toStdString();
}

TEST_F(RomFileWindowTest, FileCompareWritesTheReportWithTheCaptionMoving) {
    OpenSample(false);
    const fs::path other = folder_->Path() / "Other.smc";
    std::vector<uint8_t> changed = ReadFile(romPath_);
    // Flipping every bit guarantees that this byte differs, whatever the sample holds there.
    changed[0x10] ^= 0xFF;
    {
        // The inner scope closes the stream, so the whole file is on disk before the compare reads
        // it.
        std::ofstream out(other, std::ios::binary);
        out.write(reinterpret_cast<const char*>(changed.data()),
                  static_cast<std::streamsize>(changed.size()));
    }
    std::vector<QString> captions;
    bool disabledWhileCounting = true;
    // Connected after the sample is open, so the captions of opening it are not collected.
    QObject::connect(&Main(), &QWidget::windowTitleChanged, [&](const QString& title) {
        captions.push_back(title);
        // Once false, the flag stays false, so a single percentage shown while the window is
        // enabled fails the test.
        if (title.contains('%')) disabledWhileCounting = disabledWhileCounting && !Main().isEnabled();
    });
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(other.string()), 0};

    Drive(Main()).Find<QAction>("mnuFileCompare")->trigger();
    ASSERT_EQ(dialogs_->Requests.size(), 2u); // the Open ROM dialog, then this one
    EXPECT_TRUE(dialogs_->Requests.back().nameFilters.value(0).startsWith("SNES ROMS (*.SFC"));
    const fs::path report = romPath_.parent_path() / "Sample_v1_Changes.txt";
    const std::vector<uint8_t> text = ReadFile(report);
    // The opened ROM's byte comes first, then the chosen file's: an original 0x96 becomes 0x69 in
    // the copy and gives "$000010: 96 69".
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "Offset : #1 #2\r\n$000010: " + HexPad(changed[0x10] ^ 0xFF, 2) + " " +
                  HexPad(changed[0x10], 2) + "\r\n");
    EXPECT_EQ(LastLog(), "ROM Compared with " + ShortenText(other.string(), kShortenLongPath));
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front(), " Vorna Ko        File Compare 0%");
    EXPECT_TRUE(std::ranges::count(captions, QString(" Vorna Ko        File Compare 100%")) == 1);
    EXPECT_TRUE(disabledWhileCounting);
    EXPECT_EQ(Main().windowTitle(), " Vorna Ko");
    EXPECT_TRUE(Main().isEnabled());
}

TEST_F(RomFileWindowTest, FileCompareWithCancelOrTheRomItselfWritesNothing) {
    OpenSample(false);
    const fs::path report = romPath_.parent_path() / "Sample_v1_Changes.txt";
    // Counted after opening, so that only lines added by the two compares would show.
    const size_t logLines = State().Log.Lines().size();
    // An empty answer stands for Cancel; the second run picks the open ROM itself.
    dialogs_->Answer.reset();
    Drive(Main()).Find<QAction>("mnuFileCompare")->trigger();
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(romPath_.string()), 0};
    Drive(Main()).Find<QAction>("mnuFileCompare")->trigger();
    // Checked once after both runs, since a report left by either would still be there.
    EXPECT_FALSE(fs::exists(report));
    EXPECT_EQ(State().Log.Lines().size(), logLines);
    EXPECT_EQ(Main().windowTitle(), " Vorna Ko");
}

} // namespace
