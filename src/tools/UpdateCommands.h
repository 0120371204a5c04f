#pragma once

class QAction;
class QWidget;
class MessagePresenter;
class TaskLog;

// The update check as the "Check Updates" item runs it when it checks the item: the item's
// caption shows a newer version; a hand-off closes `mainWindow` the ordinary way first.
// A file that cannot be written is said in `log`.
void RunMenuUpdateCheck(QWidget& mainWindow, QAction& checkItem, MessagePresenter& messages, TaskLog& log);

// The feedback window, modal, owned by `owner`, with the addresses of Files/network.ini.
void RunFeedbackReport(QWidget* owner, MessagePresenter& messages, TaskLog& log);
