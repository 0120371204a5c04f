#pragma once
#include <QApplication>
#include <QDialog>
#include <QTimer>

// Ends the modal window still open after a while: a failure inside one must not hang the test.
class ModalGuard {
  public:
    explicit ModalGuard(int milliseconds = 20000) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->done(0);
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        timer_.start(milliseconds);
    }

  private:
    QTimer timer_;
};
