#include "widgets/TransferDialog.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>
#include <filesystem>

namespace {

// The bar's scale: byte counts past what an int holds are shown as parts of this.
constexpr int kBarSteps = 1000;

QString BytesText(uint64_t bytes) {
    return QLocale().toString(static_cast<qulonglong>(bytes));
}

// Escape (and the close box) cancel the transfer as the Cancel button does. The toolkit's dialog
// keeps an Escape shortcut for each cancel button it was given (its own first, then ours), and two
// shortcuts of one key answer neither: Escape is taken here before the shortcuts see it.
class CancelledByEscape : public QProgressDialog {
  public:
    using QProgressDialog::QProgressDialog;
    void reject() override { emit canceled(); }

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
            event->accept();
            return true;
        }
        return QProgressDialog::event(event);
    }
};

} // namespace

TransferDialog::TransferDialog(QWidget* owner, const QString& what) : what_(what) {
    dialog_ = new CancelledByEscape(owner);
    dialog_->setObjectName(kObjectName);
    dialog_->setWindowTitle("Vorna Ko");
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    auto* cancel = new QPushButton("Cancel", dialog_);
    cancel->setObjectName("cmdCancel");
    dialog_->setCancelButton(cancel);
    dialog_->setLabelText(what_);
    dialog_->setRange(0, 0);
    QObject::connect(dialog_, &QProgressDialog::canceled, dialog_, [this] { cancelled_ = true; });
}

TransferDialog::~TransferDialog() {
    delete dialog_;
}

TransferWatch TransferDialog::Watch() {
    return [this](const TransferProgress& progress) { return Update(progress); };
}

bool TransferDialog::Update(const TransferProgress& progress) {
    // After Cancel the dialog stays closed while the transfer winds up (a progress value set on it
    // would show it again); the windows keep painting, and the user's input waits for the end.
    if (cancelled_) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return false;
    }
    if (!dialog_->isVisible()) dialog_->show();
    QString bytes = BytesText(progress.Done);
    if (progress.Total > 0) {
        bytes += " of " + BytesText(progress.Total);
        dialog_->setRange(0, kBarSteps);
        dialog_->setValue(
            static_cast<int>(std::min(progress.Done, progress.Total) * kBarSteps / progress.Total));
    }
    const QString label = what_ + "\n" + bytes + " bytes";
    if (dialog_->labelText() != label) dialog_->setLabelText(label);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !cancelled_;
}

TransferWatch KeepWindowsAnswering() {
    return [](const TransferProgress&) {
        // The user's input waits: nothing may start while the start-up is still under way.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
}

TransferResult DownloadWithProgress(QWidget* owner, const std::string& localPath, const std::string& url,
                                    uint64_t maxBytes, const TransferLimits& limits) {
    const std::string name = std::filesystem::path(localPath).filename().string();
    TransferDialog progress(owner, "Downloading " + QString::fromStdString(name));
    return DownloadUrlToFile(localPath, url, maxBytes, limits, progress.Watch());
}
