// The hex boxes take hex digits only, and the keys that move the focus (Tab, Shift+Tab) and the
// shortcuts pass every one of their filters, as in any box. The keys come as the window system
// sends them, to the box the user clicked.
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <string>

#include "document/AppState.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Vorna.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/system_input.h"
#include <QRadioButton>

namespace {

class HexBoxKeysTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        OpenSample();
        ASSERT_TRUE(State().Document.Room().HasRoom);
    }
    // The page that holds the box shown, the box in view, clicked: the focus stands in it.
    void ClickIntoBox(QLineEdit& box) {
        for (size_t page = 0;
             page < Drive(Main()).FindAll<QRadioButton>("PageOption").size() && !box.isVisible(); ++page)
            system_input::Click(*Drive(Main()).Find<QRadioButton>("PageOption", page));
        ASSERT_TRUE(box.isVisible()) << box.objectName().toStdString();
        for (QWidget* up = box.parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(&box, 0, 0);
        QApplication::processEvents();
        ASSERT_TRUE(system_input::Click(box)) << box.objectName().toStdString();
        ASSERT_TRUE(box.hasFocus()) << box.objectName().toStdString();
    }
};

TEST_F(HexBoxKeysTest, FocusKeysAndShortcutsPassEveryHexFilter) {
    const struct {
        const char* Name;
        QLineEdit* Box;
    } boxes[] = {
        {"BTS $ box of Tiles & BTS", Drive(Main()).Find<BlockBrushPanel>("BlockBrushPanel")->BTS_List1},
        {"mask value of the clipboard section", Drive(Main()).Find<QLineEdit>("MaskWriteValue")},
        {"room header's X box", Drive(Main()).Find<QLineEdit>("XText1")},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.Name);
        ASSERT_NE(b.Box, nullptr);
        QLineEdit& box = *b.Box;

        ClickIntoBox(box);
        system_input::PressKey(box, Qt::Key_Tab, Qt::NoModifier, "\t");
        EXPECT_FALSE(box.hasFocus()) << "Tab stayed in the box";

        ClickIntoBox(box);
        system_input::PressKey(box, Qt::Key_Backtab, Qt::ShiftModifier, "\t");
        EXPECT_FALSE(box.hasFocus()) << "Shift+Tab stayed in the box";

        // Typed keys still pass the filter: a-f upper-cased, others dropped.
        ClickIntoBox(box);
        box.selectAll();
        system_input::PressKey(box, Qt::Key_G, Qt::NoModifier, "g");
        system_input::PressKey(box, Qt::Key_A, Qt::NoModifier, "a");
        EXPECT_EQ(box.text(), "A");
        // Ctrl+A selects the box's text, as in any box.
        box.deselect();
        system_input::PressKey(box, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
        EXPECT_EQ(box.selectedText(), "A");
    }
}

} // namespace
