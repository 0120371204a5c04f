#pragma once
#include <QDialog>
#include <functional>
#include <vector>

#include "core/alerts.h"

class QCheckBox;
class QCloseEvent;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;

// The alert window: one numbered alert, its one or two text lines (and alert 12's list), the
// "Don't show this again" box when the alert may be switched off, and one of four button sets
// (Yes/No is the Yes/No/Cancel set without Cancel). It opens with the focus on the button that
// writes nothing. It is made for one alert and answers once.
class MsgboxForm : public QDialog {
    Q_OBJECT
  public:
    MsgboxForm(const AlertContent& content, bool offersIgnoreCheck, bool alwaysOnTop,
               QWidget* parent = nullptr);

    // The button that closed the window and the state of the box; the close box until one is
    // pressed.
    AlertResponse Response() const { return response_; }

    // The buttons; each acts only while its set is shown.
    void cmdOKCancel_Click(int index);    // 1 OK, 0 Cancel
    void cmdYesNoCancel_Click(int index); // 1 Yes, 2 No, 0 Cancel (not in the Yes/No set)
    void cmdOKOnly_Click();

    std::vector<QLabel*> DescLabel; // 0 line 1, 1 line 2, 2 alert 12's list
    QCheckBox* IgnoreCheck = nullptr;
    QFrame* cmdOKCancelFrame = nullptr;
    std::vector<QPushButton*> cmdOKCancel;
    QFrame* cmdYesNoCancelFrame = nullptr;
    std::vector<QPushButton*> cmdYesNoCancel;
    QPushButton* cmdOKOnly = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Answer(AlertButton button);
    // The layout was drawn for a narrower face: a line that needs more height than its box
    // pushes what lies below it down. Returns by how much the window must grow.
    int MakeRoomForText(const AlertContent& content);

    AlertResponse response_;
    bool answered_ = false;
};

// Shows alerts in the alert window, modally. The window follows "Always On Top".
class AlertWindowPresenter : public AlertPresenter {
  public:
    explicit AlertWindowPresenter(QWidget* owner = nullptr, std::function<bool()> alwaysOnTop = {});
    AlertResponse Present(const AlertContent& content, bool offersIgnoreCheck) override;

  private:
    QWidget* owner_;
    std::function<bool()> alwaysOnTop_;
};
