/*
 * Shows a modal box that looks at a process run every 20 ms and accepts itself once the run has
 * stopped. It keeps only a reference, so the run must outlive the box.
 */
#include "mainwindow/AssemblerWaitBox.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/process_run.h"
#include "widgets/form_kit.h"
#include "widgets/window_placement.h"

namespace {

constexpr int kWaitPollMs = 20;

} // namespace

AssemblerWaitBox::AssemblerWaitBox(QWidget* owner, const ProcessRun& run, const QString& text)
    : QDialog(owner), run_(run) {
    setObjectName("AssemblerWait");
    CentreAtFirstShow(*this, owner);
    setWindowTitle(" Vorna Ko");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* label = NewLabel(this, "WaitText", -1, text);
    layout->addWidget(label);
    auto* cancel = NewButton(this, "CancelWait", -1, "Cancel");
    layout->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // As a child of the box, the timer is deleted with it and cannot poll run_ afterwards.
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this] {
        if (!run_.Running()) accept();
    });
    poll->start(kWaitPollMs);
}
