// The habits of controls: values set by code run the control's handler once.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <limits>

#include "core/twips.h"
#include "support/window_fixture.h"
#include "widgets/control_habits.h"

namespace {

// Each helper that sets a value must run the handler it is given once per call, whether or not the
// value changes, and the control's own signal must not add a second run. The tests count runs to
// show it, then check the tag, index and twip helpers by value.
class ControlHabitsTest : public WindowTest {};

TEST_F(ControlHabitsTest, SettingFromCodeRunsTheHandlerOnce) {
    QComboBox list;
    list.addItems({"791F8", "792B3", "79804"});
    int clicks = 0;
    // A handler also tied to the control's own signal must not run twice.
    QObject::connect(&list, &QComboBox::currentIndexChanged, [&] { ++clicks; });
    auto click = [&] { ++clicks; };

    // The connected lambda and click add to the same counter, so a signal that got through would
    // make this 2.
    SetListIndex(list, 2, click);
    EXPECT_EQ(list.currentIndex(), 2);
    EXPECT_EQ(clicks, 1);
    SetListIndex(list, 2, click);
    EXPECT_EQ(clicks, 2) << "also when the index does not change";
    SetListText(list, "792B3", click);
    EXPECT_EQ(list.currentIndex(), 1);
    SetListText(list, "nothing", click);
    EXPECT_EQ(list.currentIndex(), -1);
    // Four calls, four runs: row 2 twice, a text that is found, and one that is not, which clears
    // the selection.
    EXPECT_EQ(clicks, 4);

    QListWidget states;
    states.addItems({"Default 1", "E612 1"});
    int stateClicks = 0;
    SetListIndex(states, 1, [&] { ++stateClicks; });
    EXPECT_EQ(states.currentRow(), 1);
    EXPECT_EQ(stateClicks, 1);

    QLineEdit box;
    int changes = 0;
    QObject::connect(&box, &QLineEdit::textChanged, [&] { ++changes; });
    SetText(box, "8F", [&] { ++changes; });
    SetText(box, "8F", [&] { ++changes; });
    EXPECT_EQ(box.text(), "8F");
    EXPECT_EQ(changes, 2);

    QCheckBox check;
    int checks = 0;
    SetCheckValue(check, true, [&] { ++checks; });
    EXPECT_TRUE(check.isChecked());
    EXPECT_EQ(checks, 1);
}

TEST_F(ControlHabitsTest, TagsIndexesAndTwips) {
    QLabel marker;
    EXPECT_EQ(Tag(marker), "");
    SetTag(marker, "12");
    EXPECT_EQ(Tag(marker), "12");
    EXPECT_EQ(ControlIndex(marker), -1);
    NameControl(marker, "EnemyBox", 3);
    EXPECT_EQ(marker.objectName(), "EnemyBox");
    EXPECT_EQ(ControlIndex(marker), 3);

    // 15 twips make a pixel: 2805 / 15 = 187.
    EXPECT_EQ(TwipsToPixels(2805), 187);
    EXPECT_EQ(TwipsToPixels(-165), -11);
    // Results round to the nearest pixel: 7 / 15 is below a half, 8 / 15 above it.
    EXPECT_EQ(TwipsToPixels(7), 0);
    EXPECT_EQ(TwipsToPixels(8), 1);
    // Window edges from a damaged settings file: no overflow at the ends of the range.
    static_assert(TwipsToPixels(std::numeric_limits<int>::max()) == 143165576);
    // The exact quotient is about -143165576.53, so it rounds away from zero. Overflow in a
    // constant expression would not compile.
    static_assert(TwipsToPixels(std::numeric_limits<int>::min()) == -143165577);
    EXPECT_EQ(PixelsToTwips(13), 195);
    EXPECT_EQ(TwipsRect(90, 750, 2610, 270), QRect(6, 50, 174, 18));
}

} // namespace
