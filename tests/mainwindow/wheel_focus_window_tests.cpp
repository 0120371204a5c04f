// A wheel turned over a combo box, spin box, slider or scroll bar that holds a value changes it
// only while the control has the keyboard focus. On a laptop's screen, where the pages scroll, a
// wheel over the page's controls changes none of them, and Save Room and Save Room Header then
// find nothing changed; every window the
// menus open keeps its values the same way. With the focus the wheel still steps the control.
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/start_routine.h"
#include "document/AppState.h"
#include "document/page_sections.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "objects/SpeciesForm.h"
#include "objects/marker_clicks.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/test_screen.h"
#include "widgets/control_habits.h"

namespace {

int ValueOf(const QWidget& control) {
    if (const auto* list = qobject_cast<const QComboBox*>(&control)) return list->currentIndex();
    if (const auto* box = qobject_cast<const QSpinBox*>(&control)) return box->value();
    if (const auto* bar = qobject_cast<const QAbstractSlider*>(&control)) return bar->value();
    return 0;
}

void SetValue(QWidget& control, int value) {
    const QSignalBlocker quiet(control);
    if (auto* list = qobject_cast<QComboBox*>(&control)) list->setCurrentIndex(value);
    if (auto* box = qobject_cast<QSpinBox*>(&control)) box->setValue(value);
    if (auto* bar = qobject_cast<QAbstractSlider*>(&control)) bar->setValue(value);
}

// More than one value to step to.
bool CanStep(const QWidget& control) {
    if (const auto* list = qobject_cast<const QComboBox*>(&control)) return list->count() > 1;
    if (const auto* box = qobject_cast<const QSpinBox*>(&control)) return box->maximum() > box->minimum();
    if (const auto* bar = qobject_cast<const QAbstractSlider*>(&control))
        return bar->maximum() > bar->minimum();
    return false;
}

// One notch of the wheel (up for +1) over the middle of the control, as the system sends it to
// the widget under the pointer.
void TurnWheel(QWidget& control, int notches) {
    const QPointF at(control.width() / 2.0, control.height() / 2.0);
    QWheelEvent wheel(at, control.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&control, &wheel);
}

// The scroll bars that move a picture's view and hold no value.
bool ScrollsAView(const QWidget& bar) {
    static const std::set<QString> views = {"MapHScroll1",    "MapVScroll1",     "PictureVScroll",
                                            "PictureHScroll", "CreditsVScroll1", "Mode7HScroll1",
                                            "Mode7VScroll1",  "MenuVScroll1",    "Menu8x8VScroll1"};
    if (views.contains(bar.objectName())) return true;
    return bar.objectName() == "VScroll1" && bar.window()->objectName() == "TilesetEditor";
}

// A scroll bar that a scroll area (a page, a list, a text box) keeps for itself.
bool OfAScrollArea(const QWidget& bar) {
    for (const QWidget* up = bar.parentWidget(); up; up = up->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up))
            if (area->verticalScrollBar() == &bar || area->horizontalScrollBar() == &bar) return true;
    return false;
}

// The controls of `window` that hold a value and that the user can reach now.
std::vector<QWidget*> ValueControls(QWidget& window) {
    std::vector<QWidget*> controls;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || !w->isVisible() || !w->isEnabled()) continue;
        const bool slider = qobject_cast<QAbstractSlider*>(w) && !ScrollsAView(*w) && !OfAScrollArea(*w);
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || slider)
            controls.push_back(w);
    }
    return controls;
}

std::string NameOf(const QWidget& control) {
    std::string name = control.objectName().isEmpty() ? control.metaObject()->className()
                                                      : control.objectName().toStdString();
    if (ControlIndex(control) >= 0) name += "(" + std::to_string(ControlIndex(control)) + ")";
    return control.window()->objectName().toStdString() + "." + name;
}

class WheelFocusTest : public SampleProgramTest {
  protected:
    // Started as the executable starts on a laptop's screen, the sample opened through the menu
    // and its 3x2 room chosen (enemies and PLMs in its counts).
    void SetUp() override {
        laptop_ = std::make_unique<TestScreenChange>(kLaptopScreenSize, kLaptopPanelHeight);
        Prepare({}, "Sample.sfc");
        (void)::Main(*program_);
        main_ = &Windows().MainWindow();
        main_->SystemTimer1.Stop();
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Room.HasRoom);
        SetListIndex(*Main().MDBCombo, 1, [this] { Main().MDBCombo_Click(); });
        State().Housekeeping.IgnoreNextClick = false;
        before_ = ReadFile(romPath_);
    }
    void ShowPage(int page) {
        QTest::mouseClick(Main().PageOption[static_cast<size_t>(page)], Qt::LeftButton);
        ProcessEvents();
    }
    static void Activate(QWidget& window) {
        window.raise();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << window.objectName().toStdString();
    }
    // A notch down and one up over the control without the focus: its value stays.
    void ExpectWheelWithoutFocusLeaves(QWidget& control) {
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        ASSERT_FALSE(control.hasFocus()) << NameOf(control);
        const int value = ValueOf(control);
        TurnWheel(control, -1);
        EXPECT_EQ(ValueOf(control), value) << NameOf(control) << " changed by a notch down";
        TurnWheel(control, 1);
        EXPECT_EQ(ValueOf(control), value) << NameOf(control) << " changed by a notch up";
        covered_.insert(NameOf(control));
    }
    // With the focus a notch steps the control (its handlers held back, its value put back).
    void ExpectWheelWithFocusSteps(QWidget& control) {
        if (!CanStep(control)) return;
        control.setFocus();
        ASSERT_TRUE(control.hasFocus()) << NameOf(control);
        const int value = ValueOf(control);
        bool stepped = false;
        {
            const QSignalBlocker quiet(control);
            TurnWheel(control, -1);
            stepped = ValueOf(control) != value;
            if (!stepped) TurnWheel(control, 1);
            stepped = stepped || ValueOf(control) != value;
        }
        EXPECT_TRUE(stepped) << NameOf(control) << " kept its value under the wheel with the focus";
        SetValue(control, value);
        control.clearFocus();
    }
    void CheckWindow(QWidget& window) {
        Activate(window);
        const std::vector<QWidget*> controls = ValueControls(window);
        for (QWidget* control : controls)
            ExpectWheelWithoutFocusLeaves(*control);
        for (QWidget* control : controls)
            ExpectWheelWithFocusSteps(*control);
    }
    // "Save Room" and "Save Room Header" write nothing new.
    void ExpectSavesLeaveTheRom() {
        ChooseFromMenus(Main(), {Main().mnuMainROM}, Main().mnuSaveRoom);
        QTest::mouseClick(Main().CmdSaveHeaderCheck, Qt::LeftButton);
        ProcessEvents();
        EXPECT_EQ(ReadFile(romPath_), before_);
    }
    // The controls a test covered, for its record.
    void RecordCovered() {
        std::string list;
        for (const std::string& name : covered_)
            list += name + " ";
        RecordProperty("covered", list);
        std::printf("covered: %s\n", list.c_str());
    }

    std::unique_ptr<TestScreenChange> laptop_;
    std::vector<uint8_t> before_;
    std::set<std::string> covered_;
};

TEST_F(WheelFocusTest, TheMainWindowsPagesScrollAndKeepTheirValues) {
    ShowPage(1);
    Activate(Main());
    std::vector<std::pair<int, QWidget*>> all;
    for (int page = 0; page < kPageCount; ++page) {
        ShowPage(page);
        for (QWidget* control : ValueControls(Main())) {
            Main().PagesScroll->ensureWidgetVisible(control, 0, 0);
            ProcessEvents();
            ExpectWheelWithoutFocusLeaves(*control);
            all.emplace_back(page, control);
        }
    }
    for (const char* name : {"RegionCombo1", "StateGraphicSetCombo1", "MusicTrack1", "MusicControl1"})
        EXPECT_TRUE(std::ranges::any_of(covered_, [name](const std::string& c) {
            return c == std::string("Vorna.") + name;
        })) << name;
    EXPECT_TRUE(covered_.contains("Vorna.PLMEnemyScroll(0)") && covered_.contains("Vorna.PLMEnemyScroll(1)"));
    ExpectSavesLeaveTheRom();
    RecordCovered();

    for (const auto& [page, control] : all) {
        ShowPage(page);
        Main().PagesScroll->ensureWidgetVisible(control, 0, 0);
        ExpectWheelWithFocusSteps(*control);
    }
}

TEST_F(WheelFocusTest, EveryEditorWindowKeepsItsValues) {
    ForEachWindowsMenuWindow(Main(), Windows(),
                             [this](QWidget& window, const std::string&) { CheckWindow(window); });
    ForEachSpecialEditor(Main(), [this](QWidget& window, const std::string&) { CheckWindow(window); });
    // The enemy editor, opened from its marker on the level editor.
    int shown = 0;
    SpeciesForm::ShownHook() = [&](SpeciesForm& form) {
        ++shown;
        for (int page = 0; page < static_cast<int>(form.EnemyExtraPage.size()); ++page) {
            QTest::mouseClick(form.EnemyExtraPage[static_cast<size_t>(page)], Qt::LeftButton);
            CheckWindow(form);
        }
        form.reject();
    };
    RightClickMarker(Editor().EnemyBox[0]);
    SpeciesForm::ShownHook() = nullptr;
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(covered_.empty());
    ExpectSavesLeaveTheRom();
    RecordCovered();
}

} // namespace
