#include "tools/ReportForm1.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/app_paths.h"
#include "core/file_services.h"
#include "core/message_presenter.h"
#include "core/program_version.h"
#include "core/task_log.h"
#include "platform/file_door.h"
#include "platform/file_replace.h"
#include "tools/feedback_report.h"
#include "widgets/TransferDialog.h"
#include "widgets/form_kit.h"
#include "widgets/window_placement.h"

namespace {

constexpr uint64_t kFetchBackSlack = 1024;
const char* const kCaption = " Report Bugs / Feedback";
const char* const kWaitCaption = " Report Bugs / Feedback - Please Wait...";
const char* const kVerifyCaption = " Report Bugs / Feedback - Verifying...";
const char* const kFailedCaption = " Report Bugs / Feedback - Failed";
const char* const kFailedTitle = "Report Failed";
const char* const kUploadFailedText = "Report failed.\nCheck your internet connection.";
const char* const kNotArrivedText = "Report failed.\nKo may be blocked by a Firewall.\n"
                                    "Please send your report as a message on the Vorna Ko forum instead.";
const char* const kNotConfiguredText = "Feedback is not configured.";

} // namespace

ReportForm1::ReportForm1(QWidget* owner, MessagePresenter& messages, TaskLog& log, NetworkAddresses addresses)
    : QDialog(owner), messages_(messages), log_(log), addresses_(std::move(addresses)) {
    setObjectName("ReportForm1");
    CentreAtFirstShow(*this, owner);
    setWindowTitle(kCaption);
    auto* grid = new QGridLayout(this);
    const char* const lines[] = {
        "This is where you can send feedback, request features, or report bugs / glitches with Vorna Ko. ",
        "Your name on the Vorna Ko forum (optional):", "Please include links to screenshots if required."};
    for (int i = 0; i < 3; ++i) {
        auto* label = NewLabel(this, "DescLabel", -1, lines[i]);
        label->setProperty("Index", i);
        label->setWordWrap(true);
        DescLabel.push_back(label);
    }
    ReportText = NewTextArea(this, "ReportText");
    ReportText->setPlaceholderText("(Enter Description)");
    UserText = NewTextBox(this, "UserText", -1);
    UserText->setPlaceholderText(kReportUserPlaceholder);
    cmdSendReport = NewButton(this, "cmdSendReport", -1, "Send Feedback");
    cmdCancel = NewButton(this, "cmdCancel", -1, "Cancel");
    grid->addWidget(DescLabel[0], 0, 0, 1, 2);
    grid->addWidget(DescLabel[2], 1, 0, 1, 2);
    grid->addWidget(ReportText, 2, 0, 1, 2);
    grid->addWidget(DescLabel[1], 3, 0);
    grid->addWidget(UserText, 3, 1);
    grid->addWidget(cmdSendReport, 4, 0);
    grid->addWidget(cmdCancel, 4, 1);
    connect(cmdSendReport, &QPushButton::clicked, this, [this] { cmdSendReport_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ReportForm1::cmdSendReport_Click() {
    if (addresses_.UploadUrl.empty()) {
        messages_.Show({"Report Bugs / Feedback", kNotConfiguredText, MessageIcon::Information, false});
        return;
    }
    const std::string name = ReportUserName(UserText->text().toStdString());
    const QDateTime time = Now();
    const std::filesystem::path report = FilesPath("Temp/Report.txt");
    // Files/Temp is made by the write where it is missing, and never reached through a link.
    const std::string reportText =
        ReportFileText(RunningVersion(), QSysInfo::prettyProductName().toStdString(), time, name,
                       ReportText->toPlainText().toStdString());
    const WriteStatus written = ReplaceOrCreateFile(report.string(), reportText, FileOwner::Program);
    if (!written.ok) {
        setWindowTitle(kFailedCaption);
        log_.AddTaskLogLine(NotWrittenLogLine(report.string(), written.message));
        messages_.Show({kFailedTitle, "Report failed.\n" + written.message, MessageIcon::Critical, false});
        return;
    }
    setWindowTitle(kWaitCaption);
    const std::string remote = RemoteReportName(name, time);
    TransferResult sent;
    {
        TransferDialog progress(this, "Sending the report");
        sent = FtpUploadFile(report.string(), JoinEncoded(addresses_.UploadUrl, remote), addresses_.Upload,
                             progress.Watch());
    }
    if (!sent.Ok()) {
        Failed(sent, report, kUploadFailedText);
        return;
    }
    setWindowTitle(kVerifyCaption);
    const std::filesystem::path check = FilesPath("Temp/ReportCheck.txt");
    // A check left by an earlier report is removed (by its folder, only a file of the program's);
    // anything else there is said and left, and the fetch replaces its name.
    if (const WriteStatus removed = RemoveOwnFile(check); !removed.ok) log_.AddTaskLogLine(removed.message);
    // The report comes back at most twice as long (its line ends made CR LF on the way), and a
    // little more.
    const uint64_t fetchLimit = 2 * reportText.size() + kFetchBackSlack;
    if (addresses_.FetchBackUrl.empty()) {
        accept();
        return;
    }
    TransferResult fetched;
    {
        TransferDialog progress(this, "Checking the report");
        fetched = DownloadUrlToFile(check.string(), JoinEncoded(addresses_.FetchBackUrl, remote), fetchLimit,
                                    {}, progress.Watch());
    }
    // A fetch that cannot be made at all leaves the report counted as sent; a cancelled one, or
    // one that cannot be written, is said.
    if (fetched.End == TransferEnd::Cancelled || fetched.End == TransferEnd::NotWritten) {
        Failed(fetched, check, kNotArrivedText);
        return;
    }
    const DoorRead arrived = ReadThroughDoor(check, FileOwner::Program, fetchLimit);
    if (!fetched.Ok() || (arrived.Ok() && !arrived.Bytes->empty())) {
        accept();
        return;
    }
    setWindowTitle(kFailedCaption);
    messages_.Show({kFailedTitle, kNotArrivedText, MessageIcon::Critical, false});
}

void ReportForm1::Failed(const TransferResult& result, const std::filesystem::path& file,
                         const char* unreachableText) {
    setWindowTitle(kFailedCaption);
    if (result.End == TransferEnd::NotWritten)
        log_.AddTaskLogLine(NotWrittenLogLine(file.string(), result.Message));
    else
        log_.AddTaskLogLine("Report not sent: " + file.string() + " (" + result.Message + ")");
    // `unreachableText` for a server that cannot be reached, with the transfer's reason (no
    // connection, the time limits); the reason alone for anything else (an error answered, an
    // address not allowed, a cancel).
    const std::string text =
        result.End == TransferEnd::Unreachable
            ? std::string(unreachableText) + (result.Message.empty() ? "" : "\n" + result.Message)
            : "Report failed.\n" + result.Message;
    messages_.Show({kFailedTitle, text, MessageIcon::Critical, false});
}
