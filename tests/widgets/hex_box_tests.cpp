// The shared hex box: typed keys and pasted text are held to the hex filter's characters.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/window_fixture.h"
#include "widgets/HexBox.h"

namespace {

class HexBoxTest : public WindowTest {};

TEST_F(HexBoxTest, TypedKeysPassTheFilterUpperCased) {
    QWidget window;
    QLineEdit* box = NewHexBox(&window, "EnemySpecies", -1, 4, nullptr, false);
    EXPECT_EQ(box->objectName(), "EnemySpecies");
    QTest::keyClicks(box, "f/3g.z5a9");
    EXPECT_EQ(box->text(), "F3.5"); // cut at the box's four characters
    box->clear();
    QTest::keyClicks(box, "a1");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "A");
}

TEST_F(HexBoxTest, PastedAndSetTextKeepOnlyTheFiltersCharacters) {
    QWidget window;
    QLineEdit* box = NewHexBox(&window, "EnemySpecies", -1, 4, nullptr, false);
    QApplication::clipboard()->setText("../x");
    box->paste();
    EXPECT_EQ(box->text(), "..");
    box->clear();
    // The box's length limit applies to the text as pasted, before the filter.
    QApplication::clipboard()->setText("f3/5");
    box->paste();
    EXPECT_EQ(box->text(), "F35");
    box->clear();
    box->insert(".\\ab");
    EXPECT_EQ(box->text(), ".AB");
}

TEST_F(HexBoxTest, ZeroFilledArrayElement) {
    QWidget window;
    QLineEdit* box = NewHexBox(&window, "StateChecker1", 2, 2);
    EXPECT_EQ(box->text(), "00");
    EXPECT_EQ(box->property("Index").toInt(), 2);
}

TEST_F(HexBoxTest, WindowFilterSparesTheExemptBox) {
    QWidget window;
    auto* plain = new QLineEdit(&window);
    auto* info = new QPlainTextEdit(&window);
    InstallWindowHexKeyFilter(window, {info});
    QTest::keyClicks(plain, "zab/c");
    QTest::keyClicks(info, "zab/c");
    EXPECT_EQ(plain->text(), "ABC");
    EXPECT_EQ(info->toPlainText(), "zab/c");
    plain->clear();
    plain->insert("1/2");
    EXPECT_EQ(plain->text(), "12");
}

} // namespace
