#pragma once
#include <QObject>

class QAbstractSlider;
class QWidget;

// A wheel turned over a combo box, spin box, slider or scroll bar that holds a value changes it
// only while that control has the keyboard focus, and never gives it the focus: as each such
// control is polished the guard sets its focus policy, without the wheel (the toolkit focuses a
// control whose policy has the wheel before any filter sees the wheel) and with a click (a click
// first, and the wheel steps the control). Without the focus the wheel goes on to the control's
// parents, as though the control were not there: the page or window that scrolls scrolls, and no
// value is changed by a wheel meant for the page. The scroll bars of a scroll area and those that
// scroll a picture (ScrollsView) hold no value and keep the wheel.
class WheelGuard : public QObject {
  public:
    explicit WheelGuard(QObject* parent = nullptr) : QObject(parent) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Watches every control of the application; the application owns the guard.
void InstallWheelGuard();

// True for a control that takes the wheel only while it has the focus.
bool WheelNeedsFocus(const QWidget& control);

// Marks a scroll bar that moves a picture's view, not a value: it keeps the wheel.
void ScrollsView(QAbstractSlider& bar);
