#pragma once
#include <filesystem>
#include <vector>

#include "core/task_log.h"
#include "widgets/ManagedWindow.h"

class QAction;
class QListWidget;
class QMenuBar;

// The Task Log window: the task log's lines, one per list entry, with Save Log, Load Log,
// Clear Log and Clear Line. It is item 6 of the main window's Windows menu: closing it only
// hides it, and it shows the same lines when it comes back.
class VornaLogEdit1 : public ManagedWindow {
    Q_OBJECT
  public:
    // `logFile`: where Save Log and Load Log write and read (Files/Temp/Kolog.txt).
    explicit VornaLogEdit1(TaskLog& log, std::filesystem::path logFile = TaskLogFilePath(),
                           QWidget* parent = nullptr);
    ~VornaLogEdit1() override;

    void mnuSaveLoadLog_Click(int index); // 0 Save Log, 1 Load Log
    void mnuClearLog_Click();
    void mnuClearLine_Click();

    QListWidget* LogList = nullptr;
    QMenuBar* MenuBar = nullptr;
    std::vector<QAction*> mnuSaveLoadLog;
    QAction* mnuClearLog = nullptr;
    QAction* mnuClearLine = nullptr;

  private:
    void ShowLines(TaskLog::Change change);
    // A failed save or load is told in the caption, after the name by which the window is
    // known; the next successful one takes it away.
    void ShowFileStatus(const WriteStatus& status);

    TaskLog& log_;
    std::filesystem::path logFile_;
};
