#pragma once
#include <string>

class QWidget;
class TaskLog;

// A refusal or failure of a window's command shown in its caption, and written as one line of
// the task log too: a window manager may cut a long caption short, the log keeps the whole text.
void ShowRefusalCaption(QWidget& window, const std::string& caption, TaskLog& log);
