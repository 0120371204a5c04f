#pragma once
#include <QDialog>
#include <cstdint>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

// The dialog that asks for a custom size of the level editor's view, in room screens. It reads
// and, on "OK", writes the stored custom width and height; its result is width x height after
// "OK" and 0 after "Cancel" or a close, which leaves the view as it is.
class LevelSizeForm1 : public QDialog {
    Q_OBJECT
  public:
    LevelSizeForm1(int16_t& customViewWidth, int16_t& customViewHeight, QWidget* parent = nullptr);

    // 0 "OK", 1 "Cancel".
    void cmdOKCancel_Click(int index);
    int Result() const { return result_; }

    std::vector<QLabel*> DescLabel; // 0 the prompt, 8 "Width:", 11 "Height:"; others unused
    QLineEdit* WidthText1 = nullptr;
    QLineEdit* HeightText1 = nullptr;
    std::vector<QPushButton*> cmdOKCancel;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Form_Load();

    int16_t& customViewWidth_;
    int16_t& customViewHeight_;
    int result_ = 0;
};

// Shows the dialog modally and returns its result.
int ShowLevelSizeForm(int16_t& customViewWidth, int16_t& customViewHeight, QWidget* parent = nullptr);
