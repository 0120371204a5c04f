#pragma once
#include <QDateTime>
#include <QDialog>
#include <filesystem>
#include <functional>
#include <vector>

#include "tools/update_check.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class MessagePresenter;
class TaskLog;

// The feedback window: the user's text and name go into Files/Temp/Report.txt, which is
// uploaded by FTP and fetched back over HTTP to check that it arrived.
class ReportForm1 : public QDialog {
    Q_OBJECT
  public:
    ReportForm1(QWidget* owner, MessagePresenter& messages, TaskLog& log, NetworkAddresses addresses);

    std::vector<QLabel*> DescLabel;
    QPlainTextEdit* ReportText = nullptr;
    QLineEdit* UserText = nullptr;
    QPushButton* cmdSendReport = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The clock of the report's time and name; tests fix it.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    void cmdSendReport_Click();

  private:
    // Shows why a transfer of the report failed, in the caption and a message.
    void Failed(const TransferResult& result, const std::filesystem::path& file, const char* unreachableText);

    MessagePresenter& messages_;
    TaskLog& log_;
    NetworkAddresses addresses_;
};
