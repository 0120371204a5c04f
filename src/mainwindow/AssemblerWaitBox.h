#pragma once
#include <QDialog>
#include <QString>

class ProcessRun;

// The modal box shown while something waits for an assembler run. It closes by itself (accepted)
// when the run has ended; Cancel rejects it and leaves the run to the caller.
class AssemblerWaitBox : public QDialog {
  public:
    AssemblerWaitBox(QWidget* owner, const ProcessRun& run, const QString& text);

  private:
    const ProcessRun& run_;
};
