#pragma once
#include <QMainWindow>

// The empty main window that stands in until the real main window lands.
class MainWindowStub : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindowStub(QWidget* parent = nullptr);
};
