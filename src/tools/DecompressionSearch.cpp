/*
 * Takes a byte pattern typed as hex and looks for it in the compressed data of the ROM file, a
 * chunk at a time between other window events. Pressing the search button reads the whole ROM into
 * memory, hands it with the pattern to search_ and starts a timer, whose ticks each run one chunk
 * and show the percentage in the title. A cancel only sets stopRequested_, which the next tick
 * acts on. Cancelled or complete, a search ends in FinishSearch, which writes the report. A
 * non-null search_ is what marks a search as running.
 */
#include "tools/DecompressionSearch.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/task_log.h"
#include "platform/file_door.h"
#include "tools/room_reports.h"
#include "widgets/HexBox.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"
#include "widgets/window_placement.h"

namespace {

constexpr const char* kCaption = " Compressed Data Search";
// Room for 50 bytes at three characters each, two digits and a blank: 50 x 3 = 150.
constexpr int kMaxDataCharacters = 150;

} // namespace

DecompressionSearch::DecompressionSearch(QWidget* owner, std::string romPath,
                                         std::function<size_t()> headerBytes,
                                         std::function<void(const std::string&)> message,
                                         std::function<void(const std::string&)> log)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      romPath_(std::move(romPath)), headerBytes_(std::move(headerBytes)), message_(std::move(message)),
      log_(std::move(log)) {
    setObjectName("DecompressionSearch");
    CentreAtFirstShow(*this, nullptr);
    setWindowTitle(kCaption);
    setModal(false);
    auto* column = new QVBoxLayout(this);
    const char* texts[] = {
        "Press ESC Key to cancel search.\r\n",
        "Search the current ROM for Compressed Data.\r\nEnter up to 50 compressed bytes to find. \r\n"};
    // Sized before the loop, which fills element 1 before element 0.
    DescText.resize(2);
    for (int i : {1, 0}) {
        auto* label = NewLabel(this, "DescText", i, QString::fromLatin1(texts[i]).trimmed());
        label->setAlignment(Qt::AlignCenter);
        DescText[static_cast<size_t>(i)] = label;
    }
    column->addWidget(DescText[1]);
    DataText = NewTextArea(this, "DataText");
    DataText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    DataText->installEventFilter(new HexKeyPressFilter(DataText));
    DataText->setFixedHeight(80);
    column->addWidget(DataText);
    column->addWidget(DescText[0]);
    CmdSearch = NewButton(this, "CmdSearch", -1, "Find Compressed Data");
    CmdCancel = NewButton(this, "CmdCancel", -1, "Cancel Search");
    column->addWidget(CmdSearch);
    column->addWidget(CmdCancel);
    // Taken once the layout holds its widgets, since the size hint is computed from them.
    setFixedSize(sizeHint());
    // Ready for typing as it opens.
    DataText->setFocus();

    stepTimer_ = new QTimer(this);
    // An interval of 0 fires whenever the event loop has no other events waiting, so the search
    // runs at full speed while clicks and keys still get through.
    stepTimer_->setInterval(0);
    connect(stepTimer_, &QTimer::timeout, this, [this] { SearchStep(); });
    connect(DataText, &QPlainTextEdit::textChanged, this, [this] { DataText_Change(); });
    connect(CmdSearch, &QPushButton::clicked, this, [this] { CmdSearch_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
}

DecompressionSearch::~DecompressionSearch() = default;

// The text regrouped into pairs; the caret stands after the blank a regrouping put before it.
void DecompressionSearch::Log(const std::string& line) {
    // log_ may be empty, as it is by default, and calling an empty std::function throws.
    if (log_ && !line.empty()) log_(line);
}

void DecompressionSearch::DataText_Change() {
    // setPlainText below emits textChanged again; the flag makes that nested call return at once.
    if (regrouping_) return;
    QTextCursor cursor = DataText->textCursor();
    int position = cursor.position();
    regrouping_ = true;
    std::string text = DataText->toPlainText().left(kMaxDataCharacters).toStdString();
    const QString grouped = QString::fromStdString(GroupHexText(text, 2));
    if (grouped != DataText->toPlainText()) DataText->setPlainText(grouped);
    regrouping_ = false;
    // Typing C after "AB" leaves the caret at 3, but the text becomes "AB C", where 3 is before
    // the C; one step further, to 4, puts it behind the digit just typed.
    if (position > 2 && position % 3 == 0) ++position;
    cursor = DataText->textCursor();
    // The regrouped text can be shorter than the one the caret was measured in, so the position is
    // held to its end.
    cursor.setPosition(std::min(position, static_cast<int>(grouped.size())));
    DataText->setTextCursor(cursor);
}

void DecompressionSearch::CmdSearch_Click() {
    if (search_) return;
    std::vector<uint8_t> pattern = ParseSearchPattern(DataText->toPlainText().toStdString());
    if (pattern.empty()) {
        // Every offset would match nothing in particular.
        message_("Enter at least one whole byte (two hex digits) to search for.");
        return;
    }
    // The ROM is read through the door: a folder or a pipe put at its name is said, never waited on.
    DoorRead read = ReadThroughDoor(romPath_, FileOwner::User, kNoFileLimit);
    if (!read.Ok()) {
        message_("The ROM " + romPath_ + " could not be read" +
                 (read.Message.empty() ? ": no such file." : ": " + read.Message + "."));
        return;
    }
    std::vector<uint8_t> file = std::move(*read.Bytes);
    CmdSearch->setEnabled(false);
    // The box stays locked during the search because FinishSearch reads its text again for the
    // report, which must name the pattern that was searched.
    DataText->setEnabled(false);
    stopRequested_ = false;
    // The header length is asked for now, not when the window opened, so it fits the ROM as it is
    // read at this moment.
    search_ = std::make_unique<CompressedDataSearch>(std::move(file), std::move(pattern),
                                                     headerBytes_ ? headerBytes_() : 0);
    stepTimer_->start();
}

// During a search a press asks for a stop. With none running, the first press only sets the flag
// and the second closes the window; after a stopped search the flag is still set, so one press
// closes it. Starting a search clears the flag.
void DecompressionSearch::CmdCancel_Click() {
    if (stopRequested_ && !search_) {
        close();
        return;
    }
    stopRequested_ = true;
}

void DecompressionSearch::keyPressEvent(QKeyEvent* event) {
    // Esc stops a search of this window; it never closes the window.
    if (event->key() == Qt::Key_Escape) {
        if (search_) stopRequested_ = true;
        return;
    }
    QDialog::keyPressEvent(event);
}

void DecompressionSearch::SearchStep() {
    if (!search_) return;
    // A stop requested before this tick skips the chunk altogether; a false from Run ends the
    // search as well.
    if (stopRequested_ || !search_->Run(ChunkOffsets) || stopRequested_) {
        FinishSearch();
        return;
    }
    setWindowTitle(QString(kCaption) + " " + QString::number(search_->Percent()) + "%");
}

void DecompressionSearch::FinishSearch() {
    stepTimer_->stop();
    // Moving the search out makes Searching() false at once, while the local pointer keeps the
    // matches alive for the report.
    std::unique_ptr<CompressedDataSearch> search = std::move(search_);
    OffsetsTried = search->NextOffset();
    setWindowTitle(kCaption);
    CmdSearch->setEnabled(true);
    DataText->setEnabled(true);
    const std::string path = ReportPath();
    std::string error;
    const std::string text =
        CompressedSearchReportText(DataText->toPlainText().toStdString(), search->Matches());
    if (!WriteReportFile(path, text, &error)) {
        Log(NotWrittenLogLine(path, error));
        message_("The search report could not be written to " + path + ": " + error);
        return;
    }
    // The call returns the line to log; Log drops it when it is empty.
    Log(OpenReportInTextEditor(path));
}
