#pragma once
#include <QRect>
#include <QSize>

// The test screen as another machine's: while an object lives, the offscreen screen has
// `size` and a panel of `panelHeight` pixels along its top, which windows may not cover (its
// available area is the rest). The screen of offscreen_screen.json comes back when it goes.
class TestScreenChange {
  public:
    TestScreenChange(QSize size, int panelHeight);
    ~TestScreenChange();
    TestScreenChange(const TestScreenChange&) = delete;
    TestScreenChange& operator=(const TestScreenChange&) = delete;

  private:
    QRect oldGeometry_;
    QRect oldAvailable_;
};

// A laptop's screen: 1366 x 768 with a 32-pixel panel.
inline constexpr QSize kLaptopScreenSize{1366, 768};
inline constexpr int kLaptopPanelHeight = 32;
