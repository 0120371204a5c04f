// The program's own files under Files/Temp, as the commands a user gives write them, each name
// first made a link to a writable file in another folder: the link is replaced as a name, the file
// outside keeps its bytes, and the name holds the program's data (or is gone where the command
// removes it when done).
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "support/loopback_servers.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/scripted_messages.h"
#include "support/test_faults.h"
#include "tools/ReportForm1.h"
#include "tools/update_check.h"
#include "widgets/VornaLogEdit1.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

// The emulator a test run starts: any program that starts and ends does.
constexpr const char* kEmulator = "/bin/true";
constexpr int kPalAlert = 11;

// One byte of the ROM changed: "PATCH", a record (3-byte offset, 2-byte length, the data), "EOF".
const std::string kPatch = std::string("PATCH") + std::string("\x00\x00\x10\x00\x01\x5A", 6) + "EOF";

class OwnFilesWindow : public SampleProgramTest {
  protected:
    void TearDown() override {
        TestFaults().startDetached = nullptr;
        SampleProgramTest::TearDown();
    }
    TempFolder site_;
    TempFolder outside_;
};

TEST_F(OwnFilesWindow, ALinkAtAnOwnNameIsReplacedAndNeverFollowed) {
    LoopbackServers servers(site_.Path(), LoopbackServers::FtpUser{"reporter", "secret"});
    ASSERT_TRUE(servers.Ready());
    // A newer version with its updater and sum, and a folder the report goes to.
    PublishUpdate(site_.Path(), std::string("\x63\x00\x00", 3), "#!/bin/sh\nexit 0\n");
    fs::create_directories(site_.Path() / "Ko" / "Feedback");

    Prepare();
    auto messages = std::make_unique<ScriptedMessages>();
    program_->Windows.SetMessagePresenter(std::move(messages));
    WriteFileString(folder_->FilePath("network.ini"),
                    "[Update]\nVersionUrl=" + servers.Url("UpdateKo.vko") + "\nUpdaterUrl=" +
                        servers.Url("UpdateKo") + "\n[Feedback]\nUploadUrl=" + servers.Ftp() +
                        "\nUser=reporter\nPassword=secret\nFetchBackUrl=" + servers.Http() + "\n");
    const fs::path ips = folder_->Path() / "fix.ips";
    WriteFileString(ips, kPatch);
    std::vector<std::string> started;
    // The updater's starts are counted; the emulator a Quick Launch starts (/bin/true) is not.
    TestFaults().startDetached = [&](const std::string& program, const std::vector<std::string>&) {
        if (ReadFileString(program).starts_with("#!/bin/sh")) started.push_back(program);
        return true;
    };
    Start();
    const fs::path temp = folder_->FilePath("Temp");
    fs::create_directories(temp);

    enum class Left { Data, Nothing };
    struct OwnName {
        const char* File;
        Left After;
        bool Empty = false; // the file outside is empty (a hand-off file not yet written)
    };
    struct Command {
        const char* Name;
        std::vector<OwnName> Writes;
        std::function<void()> Run;
    };
    const Command commands[] = {
        {"Open ROM (the tileset caches)",
         {{"CRE.bin", Left::Data}, {"ttable.bin", Left::Data}, {"var.bin", Left::Data}},
         [&] { OpenThroughMenu(romPath_); }},
        {"Apply IPS Patch (the backup's copy)",
         {{"tempbackup.SFC", Left::Nothing}},
         [&] {
             dialogs_->Answer = FileDialogChoice{QString::fromStdString(ips.string()), 0};
             Drive(Main()).Find<QAction>("mnuIPSPatcher", 1)->trigger();
         }},
        {"Report Bugs / Feedback (the report and its fetch-back)",
         {{"Report.txt", Left::Data}, {"ReportCheck.txt", Left::Data}},
         [&] {
             QTimer::singleShot(0, [] {
                 auto* form = qobject_cast<ReportForm1*>(QApplication::activeModalWidget());
                 ASSERT_NE(form, nullptr);
                 form->UserText->setText("me");
                 form->ReportText->setPlainText("text");
                 form->cmdSendReport->click();
                 if (form->isVisible()) form->cmdCancel->click();
             });
             Drive(Main()).Find<QAction>("mnuReport")->trigger();
         }},
        {"Save Log (the task log)",
         {{"Kolog.txt", Left::Data}},
         [&] {
             for (QAction* item : Windows().TaskLogWindow().findChildren<QAction*>("mnuSaveLoadLog"))
                 if (ControlIndex(*item) == 0) item->trigger();
         }},
        {"Ctrl+E on the room (the test run's ROM, save file and staged level data)",
         {{"QuickLox.SFC", Left::Data}, {"QuickLox.srm", Left::Data}, {"QuickLox_LevelData.bin", Left::Data}},
         [&] {
             alerts_->Buttons[kPalAlert] = AlertButton::OK;
             State().Preferences.Stored.EmulatorPath = kEmulator;
             // The cursor on a tile of the room's first row; Ctrl+E as the keyboard gives it.
             State().Document.SetCursorTile(2);
             State().Document.SetSelection(TileBox{2, 0, 1, 1});
             Editor().show();
             ASSERT_NE(Editor().windowHandle(), nullptr);
             Editor().activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&Editor()));
             Editor().RoomLevel->setFocus();
             QTest::keyClick(Editor().windowHandle(), Qt::Key_E, Qt::ControlModifier);
         }},
        {"Check Updates (the version file, the sum and the hand-off file)",
         {{"UpdateKo.vko", Left::Nothing},
          {"UpdateKo.sha256", Left::Nothing},
          {"UpdateKo.bin", Left::Data, true}},
         [&] {
             if (Drive(Main()).Find<QAction>("mnuCheckUpdate")->isChecked())
                 Drive(Main()).Find<QAction>("mnuCheckUpdate")->trigger();
             Drive(Main()).Find<QAction>("mnuCheckUpdate")->trigger();
         }},
    };
    const auto Outside = [](const OwnName& name) {
        return name.Empty ? std::string() : "outside " + std::string(name.File);
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.Name);
        for (const OwnName& name : c.Writes) {
            const fs::path kept = outside_.Path() / name.File;
            WriteFileString(kept, Outside(name));
            fs::remove(temp / name.File);
            fs::create_symlink(kept, temp / name.File);
        }
        c.Run();
        for (const OwnName& name : c.Writes) {
            SCOPED_TRACE(name.File);
            const fs::path kept = outside_.Path() / name.File;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(kept)));
            EXPECT_EQ(ReadFileString(kept), Outside(name));
            const fs::file_status at = fs::symlink_status(temp / name.File);
            if (name.After == Left::Data) {
                EXPECT_TRUE(fs::is_regular_file(at));
                EXPECT_GT(fs::file_size(temp / name.File), 0u);
            } else {
                EXPECT_FALSE(fs::exists(at));
            }
        }
    }
    // The folder outside holds only what the test put there: nothing was made beside its files.
    size_t written = 0;
    for (const Command& c : commands)
        written += c.Writes.size();
    EXPECT_EQ(
        static_cast<size_t>(std::distance(fs::directory_iterator(outside_.Path()), fs::directory_iterator())),
        written);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_NE(ReadFileString(temp / "Report.txt").find("text"), std::string::npos);
}

} // namespace
