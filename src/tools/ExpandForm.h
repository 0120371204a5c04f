#pragma once
#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
struct AppState;
class AlertPresenter;

// "Expand ROM": whole banks of free space appended to the open ROM, with the ExLoROM conversion
// asked at 4 MB. The preview follows the count as it is typed; the file is written once, when
// "Expand ROM" is pressed.
class ExpandForm : public QDialog {
    Q_OBJECT
  public:
    ExpandForm(AppState& state, AlertPresenter& alerts, QWidget* owner);

    void Form_Load();
    void Banks_Change();
    void ExpandROM_Click();

    QLabel* ROMSize = nullptr;
    QLabel* NewROMSize = nullptr;
    std::vector<QLineEdit*> HexLabel; // element 1: the "$" before the count
    QLineEdit* Banks = nullptr;
    std::vector<QLabel*> DescLabel;
    QPushButton* ExpandROM = nullptr;
    QPushButton* Cancel = nullptr;

  private:
    AppState& state_;
    AlertPresenter& alerts_;
    int64_t length_ = 0; // the file's length when the dialog was loaded
};
