#include "widgets/refusal_caption.h"

#include <QWidget>

#include "core/task_log.h"

void ShowRefusalCaption(QWidget& window, const std::string& caption, TaskLog& log) {
    window.setWindowTitle(QString::fromStdString(caption));
    log.AddTaskLogLine(CaptionLogLine(caption));
}
