#pragma once
#include <QString>
#include <string>

class EditorServices;
class QWidget;
class TaskLog;

// How a window shows the result of its commands: a refusal or failure in its caption and as a
// task-log line (a window manager may cut a long caption short, the log keeps the whole text),
// a refused or failed save also in the alert window, and a save that was written as one log line
// and a short "Saved." in the caption of a window that has no result caption of its own.

// A refusal or failure of a window's command: the caption and the same text as one log line.
void ShowRefusalCaption(QWidget& window, const std::string& caption, TaskLog& log);

// A save that was refused or failed: ShowRefusalCaption, and the alert window of the window's
// `services` with the reason, once per command (a command refused in several parts shows one
// alert).
void ShowRefusedSave(QWidget& window, const std::string& caption, TaskLog& log, EditorServices& services);
// The alert alone, for windows that show their captions themselves.
void ShowRefusedSaveAlert(EditorServices& services, const std::string& reason);

// A save that was written: `logLine` (what was written and where) in the task log, and
// `baseCaption` followed by "Saved." in the caption until the next key or mouse press in the
// window, which gives the caption back (unless another caption was set meanwhile).
void ShowSavedCaption(QWidget& window, const QString& baseCaption, const std::string& logLine, TaskLog& log);
inline constexpr const char* kSavedCaptionTail = "   Saved.";
// A save with nothing edited, which wrote nothing: "<caption>: nothing changed, nothing written" in
// the task log, and `baseCaption` followed by " - Nothing edited: nothing written" in the caption
// until the next key or mouse press in the window.
void ShowNothingWritten(QWidget& window, const QString& baseCaption, TaskLog& log);
inline constexpr const char* kNothingWrittenTail = " - Nothing edited: nothing written";
// ShowSavedCaption with the window's present caption as the base (less the "Saved." of an earlier
// save), for windows whose caption names what they show.
void ShowSaved(QWidget& window, const std::string& logLine, TaskLog& log);
// A save that was written, in a window that shows its own result caption: `caption` in the window's
// caption and `logLine` in the task log.
void ShowSavedResult(QWidget& window, const std::string& caption, const std::string& logLine, TaskLog& log);
