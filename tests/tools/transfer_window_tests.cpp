// Transfers as the user meets them: the windows keep answering while a download runs, its
// progress dialog's Cancel ends it and leaves every file as it was, addresses of other schemes
// and error answers are refused with a message, and nothing is written through a link planted
// where a temporary file used to go. Against the loopback servers of tests/support.
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/task_log.h"
#include "platform/bmp_canvas.h"
#include "support/file_size_limit.h"
#include "support/loopback_servers.h"
#include "support/read_file.h"
#include "support/scripted_messages.h"
#include "support/system_input.h"
#include "support/temp_folder.h"
#include "support/test_faults.h"
#include "support/window_fixture.h"
#include "tools/ReportForm1.h"
#include "tools/UpdateCommands.h"
#include "tools/update_check.h"
#include "widgets/TransferDialog.h"

namespace fs = std::filesystem;

namespace {

void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Every entry under `folder`: a file's bytes, a link's target, a folder's mark.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink())
            entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            entries[name] = "folder";
        else
            entries[name] = ReadFileString(entry.path());
    }
    return entries;
}

// The transfer dialog on the screen whose first line is `what`.
QProgressDialog* ShownTransferDialog(const QString& what) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QProgressDialog*>(widget);
        if (dialog && dialog->objectName() == TransferDialog::kObjectName && dialog->isVisible() &&
            dialog->labelText().section('\n', 0, 0) == what)
            return dialog;
    }
    return nullptr;
}

// The transfer dialog on the screen, as a number that each dialog gets when first seen; 0: none.
int ShownTransferNumber() {
    static int counted = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() != TransferDialog::kObjectName || !widget->isVisible()) continue;
        if (!widget->property("seenAs").isValid()) widget->setProperty("seenAs", ++counted);
        return widget->property("seenAs").toInt();
    }
    return 0;
}

// Clicks Cancel in the transfer dialog whose first line is `what` once it has been on the screen
// for `afterMs` (or, `byEscape`, presses Escape in it); the clock runs from the clicker's making.
// ShownAgain: the dialog was on the screen after the click.
class CancelClicker {
  public:
    explicit CancelClicker(const QString& what, qint64 afterMs = 300, bool byEscape = false) {
        clock_.start();
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this, what, afterMs, byEscape] {
            QProgressDialog* dialog = ShownTransferDialog(what);
            if (dialog && ClickedAt) ShownAgain = true;
            if (!dialog || ClickedAt) return;
            if (!seen_) seen_ = clock_.elapsed();
            if (clock_.elapsed() - *seen_ < afterMs) return;
            auto* cancel = dialog->findChild<QPushButton*>("cmdCancel");
            ASSERT_NE(cancel, nullptr);
            ClickedAt = clock_.elapsed();
            if (byEscape)
                system_input::PressKey(*dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(cancel, Qt::LeftButton);
        });
        timer_.start();
    }
    qint64 Now() const { return clock_.elapsed(); }
    std::optional<qint64> ClickedAt;
    bool ShownAgain = false;

  private:
    QElapsedTimer clock_;
    QTimer timer_;
    std::optional<qint64> seen_;
};

// A version newer than the running one, so the check offers its update.
const std::vector<uint8_t> kNewerVersion = {250, 0, 0};
const std::string kUpdater = "#!/bin/sh\n" + std::string(3000, '#') + "\n";

class TransferWindow : public WindowTest {
  protected:
    void SetUp() override {
        fs::create_directories(app_.FilesFolder() / "Temp");
        WriteText(site_.Path() / "UpdateKo.vko", std::string(kNewerVersion.begin(), kNewerVersion.end()));
        WriteText(site_.Path() / "UpdateKo", kUpdater);
        const QByteArray sum =
            QCryptographicHash::hash(QByteArray::fromStdString(kUpdater), QCryptographicHash::Sha256).toHex();
        WriteText(site_.Path() / "UpdateKo.sha256", sum.toStdString() + "  UpdateKo\n");
        TestFaults().startDetached = [this](const std::string& program, const std::vector<std::string>&) {
            started_.push_back(program);
            return true;
        };
        checkItem_.setCheckable(true);
        checkItem_.setChecked(true);
        // The first dialog a process shows loads its fonts and style; that wait is not a
        // transfer's.
        TransferDialog warmUp(nullptr, "Downloading UpdateKo.vko sha256");
        warmUp.Watch()({1234567890, 0});
        warmUp.Watch()({1234567890, 9876543210});
    }
    void TearDown() override { TestFaults().startDetached = nullptr; }

    void PointAt(const std::string& versionUrl, const std::string& updaterUrl) {
        WriteText(app_.FilePath("network.ini"),
                  "[Update]\nVersionUrl=" + versionUrl + "\nUpdaterUrl=" + updaterUrl + "\n");
    }
    // "Check Updates" as the menu runs it.
    void CheckUpdates() { RunMenuUpdateCheck(mainWindow_, checkItem_, messages_, log_); }
    fs::path Temp(const char* name) const { return app_.FilePath("Temp") / name; }

    TempAppFolder app_;
    TempFolder site_;
    ScriptedMessages messages_;
    TaskLog log_;
    QWidget mainWindow_;
    QAction checkItem_{"Check Updates"};
    std::vector<std::string> started_;
};

// Whatever the server does (nothing, 2 bytes a second, 1.1 KiB a second, the whole updater at
// once), a timer of the window's thread keeps firing at least every 250 ms while the check's
// files download; Cancel in the updater's progress dialog ends its download within a second,
// says so and leaves every file as it was, and a download left alone completes.
TEST_F(TransferWindow, TheWindowKeepsAnsweringAndCancelEndsTheDownloadInASecond) {
    LoopbackServers server(site_.Path());
    ASSERT_TRUE(server.Ready());
    struct Case {
        const char* Name;
        const char* Path;
        bool Cancel;
        bool Escape = false; // Escape pressed in the dialog instead of a click on Cancel
    };
    const Case cases[] = {
        {"a stalled server", "stall/5/UpdateKo", true},
        {"2 bytes a second", "trickle/2/UpdateKo", true},
        {"2 bytes a second, Escape", "trickle/2/UpdateKo", true, true},
        {"1.1 KiB a second", "trickle/1126/UpdateKo", true},
        {"the whole body", "UpdateKo", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        messages_.Shown.clear();
        started_.clear();
        PointAt(server.Url("UpdateKo.vko"), server.Url(c.Path));
        const std::map<std::string, std::string> before = Snapshot(app_.Path());

        // The timer's firings, and which transfer's dialog was up at each.
        QElapsedTimer clock;
        clock.start();
        std::vector<std::pair<qint64, int>> ticks;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout,
                         [&] { ticks.emplace_back(clock.elapsed(), ShownTransferNumber()); });
        tick.start();
        // Cancel, clicked once the updater's dialog has shown its progress for a while.
        std::optional<CancelClicker> clicker;
        if (c.Cancel) clicker.emplace("Downloading UpdateKo", 300, c.Escape);

        CheckUpdates();
        const std::optional<qint64> cancelledAfter = clicker && clicker->ClickedAt
                                                         ? std::optional(clicker->Now() - *clicker->ClickedAt)
                                                         : std::nullopt;
        tick.stop();

        // Every wait of the window's thread while one transfer was under way (making, showing and
        // first painting the next dialog is the window's own work).
        int duringTransfers = 0;
        int longGaps = 0;
        for (size_t i = 2; i < ticks.size(); ++i) {
            const int dialog = ticks[i - 1].second;
            if (dialog == 0 || ticks[i].second != dialog || ticks[i - 2].second != dialog) continue;
            ++duringTransfers;
            // A wait on a transfer holds the thread for a second or more; a busy machine alone
            // delays a 10 ms timer by well under a quarter of one.
            if (ticks[i].first - ticks[i - 1].first > 250) {
                ++longGaps;
                ADD_FAILURE() << "gap " << ticks[i].first - ticks[i - 1].first << " at " << ticks[i - 1].first
                              << " of " << ticks.back().first;
            }
        }
        if (c.Cancel) {
            EXPECT_GT(duringTransfers, 0);
        }
        EXPECT_EQ(longGaps, 0);
        ASSERT_FALSE(messages_.Shown.empty());
        EXPECT_EQ(messages_.Shown[0].title, "Update Available");
        if (c.Cancel) {
            ASSERT_TRUE(cancelledAfter) << "no Cancel was shown";
            EXPECT_LT(*cancelledAfter, 1000);
            EXPECT_EQ(messages_.Shown.back().text, "Update failed. The transfer was cancelled.");
            EXPECT_TRUE(started_.empty());
            EXPECT_EQ(Snapshot(app_.Path()), before);
        } else {
            EXPECT_EQ(messages_.Shown.size(), 1u);
            ASSERT_EQ(started_.size(), 1u);
            EXPECT_EQ(ReadFileString(Temp("UpdateKo")), kUpdater);
            fs::remove(Temp("UpdateKo"));
            fs::remove(Temp("UpdateKo.bin"));
        }
        EXPECT_EQ(ShownTransferDialog("Downloading UpdateKo"), nullptr);
    }
}

// A file:// address reads or writes no local file: the version file is not read from one, and
// an updater or a report address of that scheme is refused with a message; a report the web
// server answers 404 is a failure said, not a report sent.
TEST_F(TransferWindow, OtherSchemesAndErrorAnswersAreRefusedWithAMessage) {
    LoopbackServers server(site_.Path());
    ASSERT_TRUE(server.Ready());
    const std::string local = "file://" + site_.Path().string() + "/";

    PointAt(local + "UpdateKo.vko", server.Url("UpdateKo"));
    CheckUpdates();
    EXPECT_TRUE(messages_.Shown.empty()) << "the version file was read from the disk";

    PointAt(server.Url("UpdateKo.vko"), local + "UpdateKo");
    CheckUpdates();
    ASSERT_EQ(messages_.Shown.size(), 2u);
    EXPECT_EQ(messages_.Shown[1].text, "Update failed. The address " + local +
                                           "UpdateKo is refused: only http and https addresses are allowed.");
    EXPECT_TRUE(started_.empty());
    EXPECT_FALSE(fs::exists(Temp("UpdateKo")));

    struct Case {
        const char* Name;
        std::string UploadUrl;
        std::string Said;
    };
    const Case cases[] = {
        {"a web server's 404", server.Http(), "Report failed.\nThe server answered 404."},
        {"a local folder", local + "up/",
         "Report failed.\nThe address " + local +
             "up/Ko/Feedback/me%2003-14-2014%2020-15-09.txt is refused: only ftp, http and https addresses "
             "are allowed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        messages_.Shown.clear();
        NetworkAddresses addresses;
        addresses.UploadUrl = c.UploadUrl;
        ReportForm1 form(nullptr, messages_, log_, addresses);
        form.Now = [] { return QDateTime(QDate(2014, 3, 14), QTime(20, 15, 9)); };
        form.show();
        form.UserText->setText("me");
        form.ReportText->setPlainText("text");
        QTest::mouseClick(form.cmdSendReport, Qt::LeftButton);
        ASSERT_EQ(messages_.Shown.size(), 1u);
        EXPECT_EQ(messages_.Shown[0].title, "Report Failed");
        EXPECT_EQ(messages_.Shown[0].text, c.Said);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.windowTitle(), " Report Bugs / Feedback - Failed");
    }
    EXPECT_FALSE(fs::exists(site_.Path() / "up"));
}

// The report's fetch-back from a server sending 2 bytes a second: Cancel in its dialog, or Escape
// pressed there, ends it, says so and keeps the window with its texts; nothing fetched is left.
TEST_F(TransferWindow, CancelEndsTheReportsFetchBack) {
    LoopbackServers servers(site_.Path(), LoopbackServers::FtpUser{"reporter", "secret"});
    ASSERT_TRUE(servers.Ready());
    fs::create_directories(site_.Path() / "Ko" / "Feedback");
    NetworkAddresses addresses;
    addresses.UploadUrl = servers.Ftp();
    addresses.Upload = {"reporter", "secret"};
    addresses.FetchBackUrl = servers.Http() + "trickle/2/";
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        messages_.Shown.clear();
        ReportForm1 form(nullptr, messages_, log_, addresses);
        form.show();
        form.UserText->setText("me");
        form.ReportText->setPlainText("text");
        CancelClicker clicker("Checking the report", 300, escape);
        QTest::mouseClick(form.cmdSendReport, Qt::LeftButton);
        const qint64 returned = clicker.Now();
        ASSERT_TRUE(clicker.ClickedAt) << "no Cancel was shown";
        EXPECT_LT(returned - *clicker.ClickedAt, 1000);
        EXPECT_FALSE(clicker.ShownAgain);
        ASSERT_EQ(messages_.Shown.size(), 1u);
        EXPECT_EQ(messages_.Shown[0].text, "Report failed.\nThe transfer was cancelled.");
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.UserText->text(), "me");
        EXPECT_FALSE(fs::exists(app_.FilePath("Temp/ReportCheck.txt")));
    }
}

// An FTP server that takes the report's data and then never answers (not the upload's end, not
// the farewell): Cancel 1 s into the dialog ends the upload at once, the dialog stays closed, and
// the cancel is said. (The wait on the server's answer to the farewell alone would be 120 s.)
TEST_F(TransferWindow, CancelEndsAnUploadToAServerThatNeverAnswers) {
    LoopbackServers servers(site_.Path(), LoopbackServers::FtpUser{"reporter", "secret", true});
    ASSERT_TRUE(servers.Ready());
    NetworkAddresses addresses;
    addresses.UploadUrl = servers.Ftp();
    addresses.Upload = {"reporter", "secret"};
    ReportForm1 form(nullptr, messages_, log_, addresses);
    form.show();
    form.UserText->setText("me");
    form.ReportText->setPlainText("text");
    CancelClicker clicker("Sending the report", 1000);
    QTest::mouseClick(form.cmdSendReport, Qt::LeftButton);
    const qint64 returned = clicker.Now();
    ASSERT_TRUE(clicker.ClickedAt) << "no Cancel was shown";
    // Ending takes a moment; a busy machine may stretch it, never to seconds.
    EXPECT_LT(returned - *clicker.ClickedAt, 2000);
    EXPECT_FALSE(clicker.ShownAgain);
    ASSERT_EQ(messages_.Shown.size(), 1u);
    EXPECT_EQ(messages_.Shown[0].text, "Report failed.\nThe transfer was cancelled.");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), " Report Bugs / Feedback - Failed");
}

// A download that cannot be written (a disk that takes 8 bytes of a file) names the cause and
// logs the file, and leaves nothing behind.
TEST_F(TransferWindow, AnUpdaterThatCannotBeWrittenIsSaidAndLogged) {
    LoopbackServers server(site_.Path());
    ASSERT_TRUE(server.Ready());
    PointAt(server.Url("UpdateKo.vko"), server.Url("UpdateKo"));
    const std::map<std::string, std::string> before = Snapshot(app_.Path());
    {
        FileSizeLimit fullDisk(8);
        ASSERT_TRUE(fullDisk.Lowered());
        CheckUpdates();
    }
    const std::string why =
        "Cannot write the file " + Temp("UpdateKo").string() + ": " + std::strerror(EFBIG);
    ASSERT_EQ(messages_.Shown.size(), 2u);
    EXPECT_EQ(messages_.Shown[1].text, "Update failed. " + why);
    ASSERT_FALSE(log_.Lines().empty());
    EXPECT_EQ(log_.Lines().back(), "Not written: " + Temp("UpdateKo").string() + " (" + why + ")");
    EXPECT_TRUE(started_.empty());
    EXPECT_EQ(Snapshot(app_.Path()), before);
}

// A link planted where the download and the picture used to build their files (the target's
// name with ".part" or ".building") is neither followed nor replaced: the file it names keeps
// its bytes and permissions, and the target is written whole in its own place.
TEST_F(TransferWindow, ALinkAtATemporaryNameIsNeitherFollowedNorReplaced) {
    LoopbackServers server(site_.Path());
    ASSERT_TRUE(server.Ready());
    TempFolder elsewhere;
    const fs::path victim = elsewhere / "victim";
    WriteText(victim, "kept");
    fs::permissions(victim, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const Bitmap32 picture(3, 2, 0xFF102030);
    struct Case {
        const char* Name;
        fs::path Target;
        const char* Suffix;
        std::function<bool()> Write;
    };
    const fs::path download = Temp("UpdateKo");
    const fs::path bitmap = app_.Path() / "area.BMP";
    const Case cases[] = {
        {"the download", download, ".part",
         [&] { return DownloadUrlToFile(download.string(), server.Url("UpdateKo"), kUpdaterMaxBytes).Ok(); }},
        {"the picture", bitmap, ".building", [&] { return WriteBmp24(bitmap, picture); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path link = c.Target.string() + c.Suffix;
        fs::create_symlink(victim, link);
        EXPECT_TRUE(c.Write());
        EXPECT_EQ(ReadFileString(victim), "kept");
        EXPECT_EQ(fs::status(victim).permissions(),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), victim);
        EXPECT_FALSE(fs::is_symlink(c.Target));
        EXPECT_TRUE(fs::is_regular_file(c.Target));
    }
    EXPECT_EQ(ReadFileString(download), kUpdater);
    EXPECT_EQ(fs::file_size(bitmap),
              static_cast<uintmax_t>(BmpCanvas::kHeaderBytes + BmpCanvas::RowBytes(3) * 2));
}

} // namespace
