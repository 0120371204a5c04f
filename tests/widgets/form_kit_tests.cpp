// The form kit's controls: where the "$" of a hex box goes, how its buttons meet Enter and the
// focus in a dialog, and how an outline shows over its picture and lets the mouse through.
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include "support/window_fixture.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"

namespace {

using FormKitTest = WindowTest;

TEST_F(FormKitTest, TheDollarSitsLeftOfItsBoxOnTheSameRow) {
    QWidget form;
    QLineEdit* box = NewDollarBox(&form, "EnemyClear1", 3, 2, BoxTwips(1200, 2040, 2), "0A");
    EXPECT_EQ(box->objectName(), "EnemyClear1");
    EXPECT_EQ(ControlIndex(*box), 3);
    EXPECT_EQ(box->maxLength(), 2);
    EXPECT_EQ(box->text(), "0A");
    EXPECT_EQ(box->geometry(), QRect(80, 136, 24, 19));
    auto* dollar = form.findChild<QLabel*>();
    ASSERT_NE(dollar, nullptr);
    EXPECT_EQ(dollar->text(), "$");
    EXPECT_EQ(dollar->geometry().right() + 1, box->x()) << "next to the box, not over it";
    EXPECT_EQ(dollar->y(), box->y() + 1);
}

// Enter typed into a dialog's box is the box's: no button of the kit is the dialog's default,
// whether it takes the focus or not; a button that takes no focus leaves the focus with the box.
TEST_F(FormKitTest, ButtonsMeetEnterAndTheFocusAsAsked) {
    struct Case {
        ButtonKeys keys;
        bool pressedByEnter;
        bool takesFocus;
    };
    const Case cases[] = {{ButtonKeys::AsMade, false, true}, {ButtonKeys::NoFocus, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.keys));
        QDialog dialog;
        QLineEdit* box = NewTextBox(&dialog, "Box", -1, {}, QRect(4, 4, 60, 20));
        QPushButton* button = NewButton(&dialog, "Button", -1, "Save", QRect(4, 30, 60, 20), c.keys);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        dialog.show();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(clicks, c.pressedByEnter ? 1 : 0);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(dialog.focusWidget() == button, c.takesFocus);
        dialog.hide();
    }
}

// An outline is a white edge one pixel wide over its picture, which shows inside and around it.
TEST_F(FormKitTest, AnOutlineIsAWhiteEdgeOverItsPictureThatLetsTheMouseThrough) {
    QLabel picture;
    picture.resize(64, 64);
    QPixmap blue(64, 64);
    blue.fill(QColor(0, 0, 160));
    picture.setPixmap(blue);
    QLabel* outline = NewOutline(&picture, "Target", 1, QRect(16, 16, 16, 16));
    EXPECT_EQ(ControlIndex(*outline), 1);
    EXPECT_TRUE(outline->testAttribute(Qt::WA_TransparentForMouseEvents));
    picture.show();
    EXPECT_EQ(picture.childAt(20, 20), nullptr) << "a click there reaches the picture";
    const QImage shown = picture.grab().toImage();
    const struct {
        QPoint At;
        QColor Colour;
    } cases[] = {
        {{16, 16}, Qt::white},         {{31, 16}, Qt::white},         {{16, 31}, Qt::white},
        {{31, 31}, Qt::white},         {{24, 16}, Qt::white},         {{16, 24}, Qt::white},
        {{17, 17}, QColor(0, 0, 160)}, {{24, 24}, QColor(0, 0, 160)}, {{15, 15}, QColor(0, 0, 160)},
        {{32, 24}, QColor(0, 0, 160)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown.pixelColor(c.At).name(), c.Colour.name()) << c.At.x() << "," << c.At.y();
}

} // namespace
