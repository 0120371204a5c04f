// The option button that keeps its backdrop: it looks as a plain option button does in every
// state it shows, and a toggle repaints the buttons alone, not the group box under them.
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "support/system_input.h"
#include "support/window_fixture.h"
#include "widgets/backdrop_option_button.h"

namespace {

using BackdropOptionButtonTest = WindowTest;

// A window with a group box and two option buttons in it, made as `Make` makes them.
struct BoxOfTwo {
    QWidget window;
    QGroupBox* box = nullptr;
    QRadioButton* first = nullptr;
    QRadioButton* second = nullptr;

    template <typename Make> explicit BoxOfTwo(Make make) {
        window.resize(160, 120);
        box = new QGroupBox("Lines", &window);
        box->setGeometry(8, 8, 140, 100);
        first = make(box);
        first->setGeometry(6, 20, 18, 19);
        second = make(box);
        second->setGeometry(6, 39, 18, 19);
        first->setChecked(true);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(BackdropOptionButtonTest, LooksAsAPlainOptionButtonCheckedOrNot) {
    BoxOfTwo plain([](QWidget* parent) { return new QRadioButton(parent); });
    BoxOfTwo kept([](QWidget* parent) { return new BackdropOptionButton(parent); });
    EXPECT_EQ(kept.window.grab().toImage(), plain.window.grab().toImage());
    for (BoxOfTwo* shown : {&plain, &kept})
        ASSERT_TRUE(system_input::Click(*shown->second));
    ASSERT_TRUE(kept.second->isChecked());
    EXPECT_EQ(kept.window.grab().toImage(), plain.window.grab().toImage());
    // A moved button takes its backdrop anew from its new place.
    for (BoxOfTwo* shown : {&plain, &kept})
        shown->first->move(40, 60);
    EXPECT_EQ(kept.window.grab().toImage(), plain.window.grab().toImage());
}

TEST_F(BackdropOptionButtonTest, AClickRepaintsTheButtonsAloneNotTheBoxUnderThem) {
    BoxOfTwo kept([](QWidget* parent) { return new BackdropOptionButton(parent); });
    QTest::qWait(50); // the first paints done
    PaintCounter box;
    PaintCounter buttons;
    kept.box->installEventFilter(&box);
    kept.window.installEventFilter(&box);
    kept.first->installEventFilter(&buttons);
    kept.second->installEventFilter(&buttons);
    ASSERT_TRUE(system_input::Click(*kept.second));
    ASSERT_TRUE(kept.second->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return buttons.paints >= 2; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(box.paints, 0);
}

} // namespace
