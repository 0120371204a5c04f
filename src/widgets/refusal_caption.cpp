/*
 * Reports the results of a window's commands in its caption, the task log and the alert window.
 * Passing captions go through ShowResultCaption, which logs the line, drops an earlier
 * CaptionRestore, sets the caption and leaves a new restore listening to the application's events
 * until a press in that window. Refused saves share one flag, which holds back further alerts
 * until the event loop runs again.
 */
#include "widgets/refusal_caption.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstring>

#include "core/alerts.h"
#include "core/task_log.h"
#include "widgets/editor_services.h"

namespace {

// Raised by the first refused-save alert of a command; lowered once the event loop runs again.
bool gAlertShownThisCommand = false;

// Gives the window its caption back at the next key or mouse press in it, then goes.
class CaptionRestore : public QObject {
  public:
    // The window is the parent, so a restore that never saw a press is deleted with its window.
    CaptionRestore(QWidget& window, QString caption, QString tail = kSavedCaptionTail)
        : QObject(&window), window_(&window), caption_(std::move(caption)), tail_(std::move(tail)) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sees the whole application's events, because a press goes to the child widget
        // under the pointer or with the focus. Presses in other top-level windows, dialogs
        // included, leave the restore waiting.
        if (!window_ || !widget || widget->window() != window_) return false;
        // A caption set since (another result) stays.
        if (window_->windowTitle() == caption_ + tail_) window_->setWindowTitle(caption_);
        // The object is still inside its own eventFilter, so it can't be deleted here; taking the
        // filter off keeps later events from reaching it meanwhile. Returning false lets the press
        // do its usual work.
        deleteLater();
        qApp->removeEventFilter(this);
        return false;
    }

  private:
    QPointer<QWidget> window_;
    QString caption_;
    QString tail_;
};

constexpr const char* kRestoreName = "SavedCaptionRestore";

} // namespace

void ShowRefusalCaption(QWidget& window, const std::string& caption, TaskLog& log) {
    window.setWindowTitle(QString::fromStdString(caption));
    log.AddTaskLogLine(CaptionLogLine(caption));
}

void ShowRefusedSave(QWidget& window, const std::string& caption, TaskLog& log, EditorServices& services) {
    ShowRefusalCaption(window, caption, log);
    ShowRefusedSaveAlert(services, CaptionLogLine(caption));
}

void ShowRefusedSaveAlert(EditorServices& services, const std::string& reason) {
    if (gAlertShownThisCommand) return;
    // Raised before Present, so that a refusal reported while the alert is being shown adds no
    // second one.
    gAlertShownThisCommand = true;
    AlertContent content;
    content.Index = kRefusedSaveNotice;
    content.Caption = " Not Saved";
    content.Line1 = reason;
    content.Line2Hidden = true;
    content.Buttons = AlertButtons::OKOnly;
    services.Alerts().Present(content, false);
    // Queued only after Present returns, so an event loop run inside Present can't lower the flag
    // early. The timer fires after the command has gone through its remaining parts and returned
    // to the event loop.
    QTimer::singleShot(0, [] { gAlertShownThisCommand = false; });
}

namespace {

void ShowResultCaption(QWidget& window, const QString& baseCaption, const QString& tail,
                       const std::string& logLine, TaskLog& log) {
    log.AddTaskLogLine(logLine);
    // One restore at a time: a second save keeps the first one's caption to give back.
    for (QObject* old : window.findChildren<QObject*>(kRestoreName, Qt::FindDirectChildrenOnly))
        delete old;
    window.setWindowTitle(baseCaption + tail);
    auto* restore = new CaptionRestore(window, baseCaption, tail);
    restore->setObjectName(kRestoreName);
}

} // namespace

void ShowSavedCaption(QWidget& window, const QString& baseCaption, const std::string& logLine, TaskLog& log) {
    ShowResultCaption(window, baseCaption, kSavedCaptionTail, logLine, log);
}

void ShowNothingWritten(QWidget& window, const QString& baseCaption, TaskLog& log) {
    ShowResultCaption(window, baseCaption, kNothingWrittenTail,
                      baseCaption.trimmed().toStdString() + ": nothing changed, nothing written", log);
}

void ShowSaved(QWidget& window, const std::string& logLine, TaskLog& log) {
    QString base = window.windowTitle();
    // Without the chop a second save would show "Map   Saved.   Saved." and later give back "Map
    // Saved." instead of "Map". The tail is plain ASCII, so its byte count equals its character
    // count.
    if (base.endsWith(kSavedCaptionTail)) base.chop(static_cast<int>(std::strlen(kSavedCaptionTail)));
    ShowSavedCaption(window, base, logLine, log);
}

// Makes no CaptionRestore, so the next press does not take this caption back.
void ShowSavedResult(QWidget& window, const std::string& caption, const std::string& logLine, TaskLog& log) {
    window.setWindowTitle(QString::fromStdString(caption));
    log.AddTaskLogLine(logLine);
}
