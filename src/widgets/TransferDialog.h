#pragma once
#include <QString>
#include <cstdint>
#include <string>

#include "platform/net_transfer.h"

class QProgressDialog;
class QPushButton;
class QWidget;

// The progress of a transfer the user waits for: what it fetches or sends, the bytes so far (of
// how many, when known) and Cancel. It keeps every window of the program answering while the
// transfer runs; being modal, it takes the user's input from the other windows until it ends.
class TransferDialog {
  public:
    static constexpr const char* kObjectName = "TransferProgress";
    TransferDialog(QWidget* owner, const QString& what);
    ~TransferDialog();
    TransferDialog(const TransferDialog&) = delete;
    TransferDialog& operator=(const TransferDialog&) = delete;

    // The transfer's watch: shows the dialog at its first call, then the progress; false once
    // Cancel was clicked.
    TransferWatch Watch();
    bool Cancelled() const { return cancelled_; }

  private:
    bool Update(const TransferProgress& progress);

    QProgressDialog* dialog_ = nullptr;
    QString what_;
    bool cancelled_ = false;
};

// The watch of a transfer the user does not wait for in a dialog (the version check before the
// main window): it only keeps the program's windows painting and answering the window manager.
TransferWatch KeepWindowsAnswering();

// DownloadUrlToFile with a TransferDialog owned by `owner`: "Downloading <the file's name>".
TransferResult DownloadWithProgress(QWidget* owner, const std::string& localPath, const std::string& url,
                                    uint64_t maxBytes, const TransferLimits& limits);
