// The feedback report: its file, its remote name, and the window sending it to FTP and web
// servers on 127.0.0.1.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/program_version.h"
#include "core/task_log.h"
#include "support/loopback_servers.h"
#include "support/read_file.h"
#include "support/scripted_messages.h"
#include "support/system_input.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "tools/ReportForm1.h"
#include "tools/feedback_report.h"
#include "widgets/paste_guard.h"

namespace fs = std::filesystem;

namespace {

// The text and naming functions are checked directly, then the window is driven against the
// loopback servers. The FTP side writes into site_ and the web side serves the same folder, so a
// report makes a full round trip: saved under Temp, uploaded, then fetched back as a check. Tests
// break that trip at one point, by stopping the servers or altering one address, and read the
// outcome from the captured messages and the task log. This fixed time replaces the clock, which
// makes the remote file name predictable.
const QDateTime kTime(QDate(2014, 3, 14), QTime(20, 15, 9));
// The FTP user of the loopback servers, writing into their folder.
const LoopbackServers::FtpUser kReporter{"reporter", "secret"};

TEST(FeedbackReport, TheReportFileAndItsRemoteName) {
    // The bare LF inside the description has to come out as CR LF, like the lines around it.
    const std::string text = ReportFileText({1, 0, 7}, "Debian 12", kTime, "tester", "first\nsecond");
    EXPECT_EQ(
        text,
        "Vorna Ko Version: 1.0.7\r\nOS Version: Debian 12\r\nTime Of Report: 03-14-2014 20:15:09\r\n\r\n"
        "Username: tester\r\nfirst\r\nsecond\r\n\r\n");
    // The hint text typed as a name counts as no name at all.
    EXPECT_EQ(ReportUserName("(Enter Username)"), "");
    EXPECT_EQ(ReportUserName("tester"), "tester");
    // Slashes, the colon and the question mark each become an underscore, so "a/../b:c?" stays one
    // file name and cannot climb out of the folder. Dots, spaces and UTF-8 letters are kept. An
    // empty name leaves the space before the date.
    const struct {
        const char* Name;
        const char* Remote;
    } names[] = {
        {"tester", "Ko/Feedback/tester 03-14-2014 20-15-09.txt"},
        {"", "Ko/Feedback/ 03-14-2014 20-15-09.txt"},
        {"a/../b:c?", "Ko/Feedback/a_.._b_c_ 03-14-2014 20-15-09.txt"},
        {"J\xC3\xB6rg x-y_z.", "Ko/Feedback/J\xC3\xB6rg x-y_z. 03-14-2014 20-15-09.txt"},
    };
    for (const auto& n : names)
        EXPECT_EQ(RemoteReportName(n.Name, kTime), n.Remote) << n.Name;
    // The slashes between folders stay, while the space and "#" are escaped. A bare "#" would
    // begin a URL fragment and cut the name short.
    EXPECT_EQ(JoinEncoded("http://127.0.0.1:80", "Ko/Feedback/a b#1.txt"),
              "http://127.0.0.1:80/Ko/Feedback/a%20b%231.txt");
}

class FeedbackWindow : public WindowTest {
  protected:
    // The upload does not create missing folders, so the destination has to exist before a report
    // is sent.
    void SetUp() override { fs::create_directories(site_.Path() / "Ko" / "Feedback"); }
    NetworkAddresses Addresses(const LoopbackServers& servers) const {
        NetworkAddresses a;
        a.UploadUrl = servers.Ftp();
        // Must match kReporter, the one account the servers are given.
        a.Upload = {"reporter", "secret"};
        a.FetchBackUrl = servers.Http();
        return a;
    }
    std::unique_ptr<ReportForm1> Form(const NetworkAddresses& addresses) {
        // Built without a parent, so the returned pointer is the form's sole owner.
        auto form = std::make_unique<ReportForm1>(nullptr, messages_, log_, addresses);
        // Set before a report can be sent, since Uploaded expects names bearing this very time.
        form->Now = [] { return kTime; };
        form->show();
        return form;
    }
    // Takes the name as already made safe: a user "a/b:c" is looked up as "a_b_c".
    fs::path Uploaded(const std::string& name) const {
        return site_.Path() / "Ko" / "Feedback" / (name + " 03-14-2014 20-15-09.txt");
    }

    TempAppFolder app_;
    TempFolder site_;
    ScriptedMessages messages_;
    TaskLog log_;
};

TEST_F(FeedbackWindow, TheReportIsUploadedUnderItsSafeNameFetchedBackAndTheWindowCloses) {
    LoopbackServers servers(site_.Path(), kReporter);
    ASSERT_TRUE(servers.Ready());
    auto form = Form(Addresses(servers));
    EXPECT_EQ(form->windowTitle(), " Report Bugs / Feedback");
    EXPECT_EQ(form->UserText->placeholderText(), "(Enter Username)");
    EXPECT_EQ(form->ReportText->placeholderText(), "(Enter Description)");
    form->ReportText->setPlainText("The door at $91F8 leads nowhere.\nSecond line.");
    form->UserText->setText("a/b:c");
    // The upload and the fetch-back are both over when the click returns, so the checks follow
    // without any waiting.
    form->cmdSendReport->click();
    EXPECT_TRUE(messages_.Shown.empty());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    // The report keeps the name as typed; just the remote file name is altered.
    const std::string expected =
        ReportFileText(RunningVersion(), QSysInfo::prettyProductName().toStdString(), kTime, "a/b:c",
                       "The door at $91F8 leads nowhere.\nSecond line.");
    EXPECT_EQ(ReadFileString(app_.FilesFolder() / "Temp" / "Report.txt"), expected);
    EXPECT_NE(expected.find("Username: a/b:c\r\n"), std::string::npos);
    // ASCII mode keeps CR LF lines as they are on a server of the same line ends.
    EXPECT_FALSE(ReadFileString(Uploaded("a_b_c")).empty());
    EXPECT_FALSE(ReadFileString(app_.FilesFolder() / "Temp" / "ReportCheck.txt").empty());
}

TEST_F(FeedbackWindow, ThePlaceholderNameCountsAsEmpty) {
    LoopbackServers servers(site_.Path(), kReporter);
    ASSERT_TRUE(servers.Ready());
    auto form = Form(Addresses(servers));
    form->UserText->setText("(Enter Username)");
    form->ReportText->setPlainText("x");
    form->cmdSendReport->click();
    // With no name the remote file begins with the space before the date.
    EXPECT_TRUE(fs::exists(Uploaded("")));
    EXPECT_NE(ReadFileString(app_.FilesFolder() / "Temp" / "Report.txt").find("Username: \r\n"),
              std::string::npos);
}

TEST_F(FeedbackWindow, AStoppedServerKeepsTheWindowAndItsTexts) {
    LoopbackServers servers(site_.Path(), kReporter);
    ASSERT_TRUE(servers.Ready());
    // Taken while the servers still run, so the form gets a real address at which nothing listens
    // after Stop.
    const NetworkAddresses addresses = Addresses(servers);
    servers.Stop();
    auto form = Form(addresses);
    form->ReportText->setPlainText("kept");
    form->UserText->setText("me");
    form->cmdSendReport->click();
    ASSERT_EQ(messages_.Shown.size(), 1u);
    EXPECT_EQ(messages_.Shown[0].title, "Report Failed");
    // The text, then the transfer's own reason (its words end with how long the attempt took).
    const std::string said = messages_.Shown[0].text;
    const std::string text = "Report failed.\nCheck your internet connection.\n";
    // Just the start is compared, because the elapsed time at the end of the reason varies from
    // run to run.
    EXPECT_EQ(said.rfind(text + "Failed to connect to 127.0.0.1", 0), 0u) << said;
    const std::string report = (app_.FilesFolder() / "Temp" / "Report.txt").string();
    // The log line repeats the reason alone, so the fixed opening of the message is cut off first.
    EXPECT_EQ(log_.Lines().back(), "Report not sent: " + report + " (" + said.substr(text.size()) + ")");
    EXPECT_EQ(form->windowTitle(), " Report Bugs / Feedback - Failed");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->ReportText->toPlainText(), "kept");
    EXPECT_EQ(form->UserText->text(), "me");
}

// An FTP server that is reached and refuses the upload (no folder to take it) is not a missing
// connection: the message and the task log give its answer.
TEST_F(FeedbackWindow, AnUploadTheServerRefusesSaysItsAnswer) {
    LoopbackServers servers(site_.Path(), kReporter);
    ASSERT_TRUE(servers.Ready());
    NetworkAddresses addresses = Addresses(servers);
    // The account and the fetch-back address stay valid, so the upload folder is the one thing
    // that can fail.
    addresses.UploadUrl = servers.Ftp() + "no-such-folder/";
    auto form = Form(addresses);
    form->UserText->setText("me");
    form->ReportText->setPlainText("kept");
    ASSERT_TRUE(system_input::Click(*form->cmdSendReport));
    ASSERT_EQ(messages_.Shown.size(), 1u);
    const std::string said = messages_.Shown[0].text;
    // The advice about the internet connection must be absent here, since the server did answer.
    const std::string text = "Report failed.\n";
    EXPECT_EQ(said.rfind(text + "The server answered 550 (", 0), 0u) << said;
    const std::string report = (app_.FilesFolder() / "Temp" / "Report.txt").string();
    EXPECT_EQ(log_.Lines().back(), "Report not sent: " + report + " (" + said.substr(text.size()) + ")");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->ReportText->toPlainText(), "kept");
    EXPECT_FALSE(fs::exists(site_.Path() / "no-such-folder"));
}

TEST_F(FeedbackWindow, AnEmptyCopyFetchedBackGivesTheSecondMessage) {
    LoopbackServers servers(site_.Path(), kReporter);
    ASSERT_TRUE(servers.Ready());
    NetworkAddresses addresses = Addresses(servers);
    // The web folder serves an empty file under the report's name.
    const fs::path web = site_.Path() / "web";
    fs::create_directories(web / "Ko" / "Feedback");
    // Opening the stream creates the file and nothing is put in it, so its size is zero.
    std::ofstream(web / "Ko" / "Feedback" / "me 03-14-2014 20-15-09.txt").flush();
    addresses.FetchBackUrl = servers.Http() + "web/";
    auto form = Form(addresses);
    form->UserText->setText("me");
    // The description is left blank here, which does not stop the report from being sent.
    form->cmdSendReport->click();
    ASSERT_EQ(messages_.Shown.size(), 1u);
    EXPECT_EQ(messages_.Shown[0].text.rfind("Report failed.\nKo may be blocked by a Firewall.\n", 0), 0u);
    EXPECT_TRUE(form->isVisible());
}

// One 300,000-character line pasted into the description: the box takes the first
// kLongestPastedBoxText characters of it, so the window keeps answering, and the report sends
// what the box shows.
TEST_F(FeedbackWindow, AnEndlessPastedLineIsCutToWhatTheBoxKeeps) {
    auto form = Form({});
    // Five characters replace five, so the length stays 300,000 while the marked beginning shows
    // which end survives the cut.
    const QString line = QString(300000, QChar('x')).replace(0, 5, "start");
    QApplication::clipboard()->setText(line);
    ASSERT_TRUE(system_input::Click(*form->ReportText));
    ASSERT_TRUE(form->ReportText->hasFocus());
    // The key event carries control character 0x16 as its text, the one that goes with Ctrl+V.
    system_input::PressKey(*form->ReportText, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    const QString shown = form->ReportText->toPlainText();
    EXPECT_EQ(shown.size(), kLongestPastedBoxText);
    EXPECT_TRUE(shown.startsWith("startxxx"));
    // The cut is said at the caret.
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), "16,384 of 300,000 characters pasted");
    // A second paste finds the box full.
    system_input::PressKey(*form->ReportText, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    // The limit applies to the box's whole content, not to one paste, so no room is left for a
    // single character.
    EXPECT_EQ(form->ReportText->toPlainText().size(), kLongestPastedBoxText);
    EXPECT_EQ(QToolTip::text().toStdString(), "0 of 300,000 characters pasted");
    // Replacing the whole text with a short paste still works.
    QApplication::clipboard()->setText("short");
    // The selected text is about to be replaced, so it must not count against the limit; otherwise
    // the five new characters would be refused as well.
    system_input::PressKey(*form->ReportText, Qt::Key_A, Qt::ControlModifier, QString(QChar(0x01)));
    system_input::PressKey(*form->ReportText, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    EXPECT_EQ(form->ReportText->toPlainText(), "short");
}

TEST_F(FeedbackWindow, WithoutAnUploadAddressFeedbackIsNotConfigured) {
    auto form = Form({});
    form->cmdSendReport->click();
    ASSERT_EQ(messages_.Shown.size(), 1u);
    EXPECT_EQ(messages_.Shown[0].text, "Feedback is not configured.");
    // The missing address is noticed before the report is saved, so a refused send leaves no file
    // behind.
    EXPECT_FALSE(fs::exists(app_.FilesFolder() / "Temp" / "Report.txt"));
}

} // namespace
