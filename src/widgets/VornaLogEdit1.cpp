/*
 * Shows a task log as a list and turns the menu items into operations on that log. The menu
 * handlers work on the log, not on the list; the list is filled only by ShowLines, which the
 * constructor registers as the log's observer. Saving and loading hand their result to
 * ShowFileStatus, which puts a failure into the window title and adds it to the log as a line.
 */
#include "widgets/VornaLogEdit1.h"

#include <QAction>
#include <QListWidget>
#include <QMenuBar>
#include <QVBoxLayout>

#include "core/twips.h"
#include "widgets/control_habits.h"

namespace {
const std::string kCaption = ManagedWindowTitle(kManagedTaskLog);
// At 15 twips to the pixel (96 dpi) the two sizes come to 396 by 213 pixels.
constexpr int kWidthTwips = 5940;
constexpr int kHeightTwips = 3195;
const QColor kLineColour(0x40, 0x40, 0x40);
} // namespace

VornaLogEdit1::VornaLogEdit1(TaskLog& log, std::filesystem::path logFile, QWidget* parent)
    : ManagedWindow(kManagedTaskLog, parent,
                    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      log_(log), logFile_(std::move(logFile)) {
    resize(TwipsToPixels(kWidthTwips), TwipsToPixels(kHeightTwips));

    MenuBar = new QMenuBar(this);
    NameControl(*MenuBar, "MenuBar");
    const char* saveLoadCaptions[] = {"Save Log", "Load Log"};
    for (int i = 0; i < 2; ++i) {
        QAction* item = MenuBar->addAction(saveLoadCaptions[i]);
        NameControl(*item, "mnuSaveLoadLog", i);
        // `i` is captured by value because the loop variable is gone when the item is clicked.
        connect(item, &QAction::triggered, this, [this, i] { mnuSaveLoadLog_Click(i); });
        mnuSaveLoadLog.push_back(item);
    }
    mnuClearLog = MenuBar->addAction("Clear Log");
    NameControl(*mnuClearLog, "mnuClearLog");
    connect(mnuClearLog, &QAction::triggered, this, [this] { mnuClearLog_Click(); });
    mnuClearLine = MenuBar->addAction("Clear Line");
    NameControl(*mnuClearLine, "mnuClearLine");
    connect(mnuClearLine, &QAction::triggered, this, [this] { mnuClearLine_Click(); });

    LogList = new QListWidget(this);
    NameControl(*LogList, "LogList");
    QPalette colours = LogList->palette();
    colours.setColor(QPalette::Text, kLineColour);
    LogList->setPalette(colours);

    // The list fills the window below the menu bar at every size, down to nothing.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(MenuBar);
    layout->addWidget(LogList);

    // ShowLines uses LogList, so the observer is set only once the list exists; the Reset call
    // then shows the lines the log already holds.
    log_.SetObserver([this](TaskLog::Change change) { ShowLines(change); });
    ShowLines(TaskLog::Change::Reset);
}

VornaLogEdit1::~VornaLogEdit1() {
    // The log is not owned here and its observer captures this window, so the observer must not
    // outlive it.
    log_.SetObserver({});
}

void VornaLogEdit1::ShowLines(TaskLog::Change change) {
    const std::vector<std::string>& lines = log_.Lines();
    // The short way needs a list exactly one line behind: 4 rows and 5 lines add one row, 4 rows
    // and 6 lines rebuild the list.
    if (change == TaskLog::Change::Appended && LogList->count() + 1 == static_cast<int>(lines.size())) {
        LogList->addItem(QString::fromStdString(lines.back()));
        return;
    }
    LogList->clear();
    for (const std::string& line : lines)
        LogList->addItem(QString::fromStdString(line));
}

void VornaLogEdit1::mnuSaveLoadLog_Click(int index) {
    if (index == 0)
        ShowFileStatus(SaveTaskLog(log_, logFile_));
    else if (index == 1)
        ShowFileStatus(LoadTaskLog(log_, logFile_));
}

void VornaLogEdit1::mnuClearLog_Click() {
    log_.ClearLog();
}

void VornaLogEdit1::mnuClearLine_Click() {
    // The current row of a list that merely has the focus is not a choice of the user.
    const QList<QListWidgetItem*> selected = LogList->selectedItems();
    // Rows stand in the order of the log's lines, so the row number serves as the line's index.
    if (!selected.isEmpty()) log_.ClearLine(LogList->row(selected.front()));
}

void VornaLogEdit1::ShowFileStatus(const WriteStatus& status) {
    if (status.ok) {
        setWindowTitle(QString::fromStdString(kCaption));
        return;
    }
    const std::string caption = kCaption + "       " + status.message;
    setWindowTitle(QString::fromStdString(caption));
    log_.AddTaskLogLine(CaptionLogLine(caption));
}
