// The update check and the feedback window reached from the main window's menus.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "document/AppState.h"
#include "mainwindow/WindowRegistry.h"
#include "support/loopback_servers.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/room_edit.h"
#include "support/scripted_messages.h"
#include "support/test_faults.h"
#include "tools/ReportForm1.h"
#include "tools/update_check.h"

namespace fs = std::filesystem;

namespace {

// The web server of tests/support on one folder; ended by its pid.
class WebServer {
  public:
    // Starts the server script with the folder to serve and reads its output until it names its
    // port. If the start fails or no port is announced in time, port_ stays 0, so a test must
    // check Port() before it uses Url().
    explicit WebServer(const fs::path& folder) {
        process_.setProgram(fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3");
        process_.setArguments({VORNA_LOOPBACK_SERVERS, QString::fromStdString(folder.string())});
        process_.start();
        if (!process_.waitForStarted(5000)) return;
        // Each wait allows 10 seconds for more output and ends early when the process exits. The
        // inner loop takes complete lines only; half a line stays buffered until the rest arrives
        // with a later read.
        while (port_ == 0 && process_.waitForReadyRead(10000))
            while (process_.canReadLine()) {
                const QStringList words = QString::fromUtf8(process_.readLine()).split(' ');
                // The line still carries its line end: "http 40123\n" splits into "http" and
                // "40123\n", and the second word is trimmed before it becomes the number 40123.
                // Lines of another shape are passed over.
                if (words.size() == 2 && words[0] == "http") port_ = words[1].trimmed().toInt();
            }
    }
    // The wait after the kill lets the process end before the QProcess member is destroyed, which
    // must not happen while it still runs.
    ~WebServer() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    std::string Url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
    }
    int Port() const { return port_; }

  private:
    QProcess process_;
    int port_ = 0;
};

// Replaces the whole file and makes its folders where needed. Binary mode keeps every "\n" as
// written, and the temporary stream closes at the end of the statement, so the text is on file
// when this returns.
void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

class UpdateMenu : public SampleProgramTest {
  protected:
    // The program is prepared here but not started: each test calls Start() itself, some only
    // after publishing an update. The raw pointer is taken before the move, since the registry
    // owns the presenter afterwards and the tests still read what it was shown.
    void SetUp() override {
        Prepare();
        auto messages = std::make_unique<ScriptedMessages>();
        messages_ = messages.get();
        program_->Windows.SetMessagePresenter(std::move(messages));
    }
    // Puts an update on the site and points the program at it. The length 3 is given because the
    // version bytes hold zeros, at which a plain C string would end; the first byte, hex 63, is
    // the 99 of the menu text "Update 99.0.00". The addresses can be written only once the server
    // has its port.
    void Publish(const WebServer& server) {
        PublishUpdate(site_.Path(), std::string("\x63\x00\x00", 3), "#!/bin/sh\nexit 0\n");
        WriteText(folder_->FilesFolder() / "network.ini",
                  "[Update]\nVersionUrl=" + server.Url("UpdateKo.vko") +
                      "\nUpdaterUrl=" + server.Url("UpdateKo") + "\n");
    }
    // Switches "Check Updates" on through its menu item, which runs the check.
    void CheckUpdatesOn() {
        // An item that is already checked is first switched off, so the last trigger goes from off
        // to on in either case: checked, off, on, or unchecked, on.
        if (Drive(Main()).Find<QAction>("mnuCheckUpdate")->isChecked())
            Drive(Main()).Find<QAction>("mnuCheckUpdate")->trigger();
        Drive(Main()).Find<QAction>("mnuCheckUpdate")->trigger();
    }

    void TearDown() override {
        // The hooks capture locals of the test body by reference. Those are gone by now, so the
        // hook is cleared before the base class takes the program down.
        TestFaults().startDetached = nullptr;
        SampleProgramTest::TearDown();
    }

    // As a member it outlives the WebServer, a local of the test body, so the folder is there for
    // as long as it is served.
    TempFolder site_;
};

TEST_F(UpdateMenu, TheUpdaterStartsOnlyAfterTheCloseHasSavedTheSettings) {
    WebServer server(site_.Path());
    ASSERT_NE(server.Port(), 0);
    Publish(server);
    Start();
    const fs::path settings = folder_->FilesFolder() / "Ko_Settings.ini";
    // With the old file gone, finding it again inside the hook shows that the settings were saved
    // before the updater was started.
    fs::remove(settings);
    std::vector<std::string> started;
    bool settingsSaved = false;
    std::vector<uint8_t> startedBytes;
    // Takes the place of the real process start. The file behind the path is read during the call,
    // because a path through a descriptor need not lead to it once the call is over. Returning
    // true reports a successful start.
    TestFaults().startDetached = [&](const std::string& program, const std::vector<std::string>&) {
        started.push_back(program);
        startedBytes = ReadFile(program);
        settingsSaved = fs::exists(settings);
        return true;
    };
    CheckUpdatesOn();
    EXPECT_EQ(Drive(Main()).Find<QAction>("mnuCheckUpdate")->text(),
              "Check Updates (Update 99.0.00 Available)");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(settingsSaved);
    EXPECT_FALSE(Main().isVisible());
    // The updater starts from the descriptor that was checked, which reaches the downloaded file.
    EXPECT_EQ(startedBytes, ReadFile(site_.Path() / "UpdateKo"));
}

TEST_F(UpdateMenu, CancelInTheCloseQuestionsAbandonsTheUpdate) {
    WebServer server(site_.Path());
    ASSERT_NE(server.Port(), 0);
    Publish(server);
    Start();
    std::vector<std::string> started;
    TestFaults().startDetached = [&](const std::string& program, const std::vector<std::string>&) {
        started.push_back(program);
        return true;
    };
    // The edit and the switched-on warning together make the close ask alert 9. Its answer must be
    // in place before the check runs, as the question comes up inside that call.
    Drive(Main()).Find<QAction>("mnuSaveWarning")->setChecked(true);
    EditOpenRoom(State());
    alerts_->Buttons[9] = AlertButton::Cancel;
    CheckUpdatesOn();
    EXPECT_EQ(alerts_->Count(9), 1);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(Main().isVisible());
    EXPECT_FALSE(fs::exists(folder_->FilesFolder() / "Temp" / "UpdateKo.bin"));
}

TEST_F(UpdateMenu, SwitchingTheCheckOffContactsNothing) {
    Start();
    WriteText(folder_->FilesFolder() / "network.ini",
              "[Update]\nVersionUrl=http://127.0.0.1:9/UpdateKo.vko\n");
    // setChecked does not emit triggered, so the item gets its starting state without the user's
    // action; the one trigger that follows then switches it off.
    if (!Drive(Main()).Find<QAction>("mnuCheckUpdate")->isChecked())
        Drive(Main()).Find<QAction>("mnuCheckUpdate")->setChecked(true);
    Drive(Main()).Find<QAction>("mnuCheckUpdate")->trigger();
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuCheckUpdate")->isChecked());
    EXPECT_TRUE(messages_->Shown.empty());
}

TEST_F(UpdateMenu, TheReportItemAsksAlertThirtyAndOpensTheFeedbackWindow) {
    Start();
    bool seen = false;
    // The feedback window is modal, so trigger() does not return while it is open. The timer is
    // queued first and fires inside the window's own event loop. A failed ASSERT leaves only this
    // lambda, which is why the test also checks `seen`.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<ReportForm1*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        seen = true;
        form->cmdSendReport->click();
        // Closing the window ends its event loop and lets trigger() return.
        form->cmdCancel->click();
    });
    Drive(Main()).Find<QAction>("mnuReport")->trigger();
    EXPECT_TRUE(seen);
    ASSERT_EQ(alerts_->Asked, std::vector<int>{30});
    EXPECT_EQ(alerts_->Texts[0].find("Windows"), std::string::npos);
    ASSERT_EQ(messages_->Shown.size(), 1u);
    EXPECT_EQ(messages_->Shown[0].text, "Feedback is not configured.");
}

// A hand-off file that cannot be written (an empty one left read-only) starts no updater: the
// update fails with its message, the program stays, the file is as it was and the task log
// names it. (A full disk is not tried here: the hand-off file is shorter than the updater's sum.)
TEST_F(UpdateMenu, AHandOffFileThatCannotBeWrittenStartsNoUpdater) {
    WebServer server(site_.Path());
    ASSERT_NE(server.Port(), 0);
    Publish(server);
    Start();
    const fs::path handOff = folder_->FilesFolder() / "Temp" / "UpdateKo.bin";
    WriteText(handOff, "");
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // Permission bits do not hold back root, so this case needs an ordinary user.
    fs::permissions(handOff, readOnly);
    std::vector<std::string> started;
    TestFaults().startDetached = [&](const std::string& program, const std::vector<std::string>&) {
        started.push_back(program);
        return true;
    };
    CheckUpdatesOn();
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(Main().isVisible());
    ASSERT_FALSE(messages_->Shown.empty());
    EXPECT_EQ(messages_->Shown.back().text,
              "Update failed. The updater's hand-off file could not be written (see the task log).");
    EXPECT_EQ(fs::file_size(handOff), 0u);
    EXPECT_EQ(fs::status(handOff).permissions(), readOnly);
    EXPECT_FALSE(fs::exists(folder_->FilesFolder() / "Temp" / "UpdateKo"));
    const std::vector<std::string>& log = State().Log.Lines();
    // rfind with position 0 matches only at the start of the line, so this asks for a line that
    // begins with the prefix and names the file further on.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
        return line.rfind("Not written: ", 0) == 0 && line.find("UpdateKo.bin") != std::string::npos;
    }));
    fs::permissions(handOff, fs::perms::owner_read | fs::perms::owner_write);
}

// An address file that cannot even be looked at (a link that leads to itself) sets no address:
// the check contacts nothing and the program goes on.
TEST_F(UpdateMenu, AnAddressFileThatCannotBeReadContactsNothing) {
    Start();
    const fs::path network = folder_->FilesFolder() / "network.ini";
    fs::remove(network);
    // The name must be free before a link can be made there. The target is the bare file name,
    // which is resolved in the link's own folder and so leads back to the link.
    fs::create_symlink(network.filename(), network);
    CheckUpdatesOn();
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuCheckUpdate")->isChecked());
    EXPECT_TRUE(messages_->Shown.empty());
    EXPECT_TRUE(Main().isVisible());
}

} // namespace
