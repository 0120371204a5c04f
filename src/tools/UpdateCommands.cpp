#include "tools/UpdateCommands.h"

#include <QAction>
#include <QWidget>

#include "core/app_paths.h"
#include "core/task_log.h"
#include "tools/ReportForm1.h"
#include "tools/update_check.h"
#include "widgets/TransferDialog.h"

void RunMenuUpdateCheck(QWidget& mainWindow, QAction& checkItem, MessagePresenter& messages, TaskLog& log) {
    UpdateHooks hooks;
    hooks.Messages = &messages;
    hooks.Log = [&log](const std::string& line) { log.AddTaskLogLine(line); };
    hooks.SetMenuCaption = [&checkItem](const std::string& caption) {
        checkItem.setText(QString::fromStdString(caption));
    };
    // The ordinary close: its questions, then the settings save; Cancel keeps the program.
    hooks.CloseProgram = [&mainWindow] { return mainWindow.close(); };
    hooks.StartUpdater = StartUpdaterProgram;
    // The user waits for every download of the check: each shows its progress, with Cancel.
    hooks.Download = [&mainWindow](const std::string& localPath, const std::string& url, uint64_t maxBytes,
                                   const TransferLimits& limits) {
        return DownloadWithProgress(&mainWindow, localPath, url, maxBytes, limits);
    };
    // The hooks have shown every outcome to the user already.
    (void)CheckForUpdates(true, ProgramUpdateContext(checkItem.isChecked()), hooks);
}

void RunFeedbackReport(QWidget* owner, MessagePresenter& messages, TaskLog& log) {
    ReportForm1 form(owner, messages, log, ReadNetworkAddresses(FilesPath("network.ini")));
    form.exec();
}
