// A wheel turned over a combo box, spin box or value slider changes it only while the control
// has the keyboard focus, and never gives it the focus. On a laptop's screen, where the pages
// scroll, a wheel over the page's controls changes none of them and scrolls the page, and Save
// Room and Save Room Header then find nothing changed; every window the menus open keeps its
// values the same way. Clicked first, the control steps under the wheel. The wheel and the clicks
// come as the window system sends them, so the focus moves as it does for a user.
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/start_routine.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "document/page_sections.h"
#include "leveleditor/LevelEditor.h"
#include "main_window_fixture.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "objects/SpeciesForm.h"
#include "objects/marker_clicks.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_showrooms.h"
#include "support/system_input.h"
#include "support/test_screen.h"
#include "widgets/control_habits.h"
#include "widgets/wheel_guard.h"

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

// Brings the control wholly into its scroll area's view, so that the pointer over its middle is
// over it.
void BringIntoView(QWidget& control) {
    for (QWidget* up = control.parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(&control, 0, 0);
    QApplication::processEvents();
}

// The controls of `window` that hold a value and that the user can reach now.
std::vector<QWidget*> ValueControls(QWidget& window) {
    std::vector<QWidget*> controls;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || !w->isVisible() || !w->isEnabled()) continue;
        // Outside its frame's visible part (where a window keeps a list only code sets) no
        // pointer reaches it.
        BringIntoView(*w);
        if (w->visibleRegion().isEmpty()) continue;
        const bool slider = qobject_cast<QAbstractSlider*>(w) && !ScrollsAView(*w) && !OfAScrollArea(*w);
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || slider)
            controls.push_back(w);
    }
    return controls;
}

// The scroll area around `control` that a vertical wheel moves: the nearest one with a range.
QAbstractScrollArea* ScrollingAreaOf(const QWidget& control) {
    for (QWidget* up = control.parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up))
            if (area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum()) return area;
    return nullptr;
}

// Where a click takes hold of the control without changing it: a slider's handle, the middle
// of anything else.
QPoint GripPoint(QWidget& control) {
    auto* slider = qobject_cast<QAbstractSlider*>(&control);
    if (!slider) return control.rect().center();
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.pageStep = slider->pageStep();
    option.singleStep = slider->singleStep();
    option.upsideDown = slider->invertedAppearance();
    if (qobject_cast<QScrollBar*>(slider))
        return slider->style()
            ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, slider)
            .center();
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}

// A control of one of the main window's pages, which scroll on a laptop's screen.
bool InAScrolledPage(const QWidget& control) {
    const auto* main = qobject_cast<const Vorna*>(control.window());
    return main && Drive(*main).Find<QScrollArea>("PagesScroll")->isAncestorOf(&control);
}

// A text box of the window other than the control, where the user's focus stands meanwhile.
QWidget* TextBoxBesides(QWidget& window, const QWidget& control) {
    for (QLineEdit* box : window.findChildren<QLineEdit*>())
        if (box->window() == &window && box->isVisible() && box->isEnabled() && !control.isAncestorOf(box))
            return box;
    return nullptr;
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
        OpenSample({.romFileName = "Sample.sfc", .start = StartAsTheExecutable});
        ASSERT_TRUE(State().Document.Room().HasRoom);
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
        State().Housekeeping.IgnoreNextClick = false;
        before_ = ReadFile(romPath_);
    }
    void ShowPage(int page) {
        EXPECT_TRUE(system_input::Click(*Drive(Main()).Find<QRadioButton>("PageOption", page)))
            << "page " << page;
        ProcessEvents();
    }
    static void Activate(QWidget& window) {
        window.raise();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << window.objectName().toStdString();
    }
    // A notch down and one up over the control while the focus is elsewhere (a text box of its
    // window): its value stays, and the page or window around it scrolls instead.
    void ExpectWheelWithoutFocusLeaves(QWidget& control) {
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        if (QWidget* box = TextBoxBesides(*control.window(), control)) box->setFocus(Qt::MouseFocusReason);
        ASSERT_FALSE(control.hasFocus()) << NameOf(control);
        const int value = ValueOf(control);
        for (const int notch : {-1, 1}) {
            BringIntoView(control);
            QAbstractScrollArea* area = ScrollingAreaOf(control);
            const QScrollBar* bar = area ? area->verticalScrollBar() : nullptr;
            const int scrolled = bar ? bar->value() : 0;
            EXPECT_TRUE(system_input::TurnWheel(control, notch)) << NameOf(control) << " is covered";
            EXPECT_EQ(ValueOf(control), value) << NameOf(control) << " changed by a notch " << notch;
            EXPECT_FALSE(control.hasFocus()) << NameOf(control) << " took the focus from the wheel";
            // Every control of a page lies in the page's scroll area, which has a range here.
            EXPECT_TRUE(bar || !InAScrolledPage(control)) << NameOf(control) << ": no scroll area moves";
            if (!bar) continue;
            const bool room = notch < 0 ? scrolled < bar->maximum() : scrolled > bar->minimum();
            if (room)
                EXPECT_NE(bar->value(), scrolled)
                    << NameOf(control) << ": " << area->objectName().toStdString()
                    << " did not scroll by a notch " << notch;
            else
                ++edgeNotches_;
            ++scrollChecks_;
        }
        covered_.insert(NameOf(control));
    }
    // Clicked first, the control has the focus, and a notch steps it (its handlers held back, its
    // value put back).
    void ExpectWheelWithFocusSteps(QWidget& control) {
        if (!CanStep(control)) return;
        BringIntoView(control);
        const int before = ValueOf(control);
        EXPECT_TRUE(system_input::Click(control, GripPoint(control))) << NameOf(control) << " is covered";
        // A click opens a combo box's list; Escape closes it and leaves the focus on the box.
        if (QWidget* popup = QApplication::activePopupWidget())
            system_input::PressKey(*popup, Qt::Key_Escape);
        ASSERT_TRUE(control.hasFocus() || control.isAncestorOf(QApplication::focusWidget()))
            << NameOf(control) << " did not take the focus from a click";
        const int value = ValueOf(control);
        bool stepped = false;
        {
            const QSignalBlocker quiet(control);
            system_input::TurnWheel(control, -1);
            stepped = ValueOf(control) != value;
            if (!stepped) system_input::TurnWheel(control, 1);
            stepped = stepped || ValueOf(control) != value;
        }
        EXPECT_TRUE(stepped) << NameOf(control) << " kept its value under the wheel with the focus";
        SetValue(control, before);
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
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                        Drive(Main()).Find<QAction>("mnuSaveRoom"));
        // The button on its page, in view, clicked where it is.
        for (int page = 0;
             page < kPageCount && !Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck")->isVisible(); ++page)
            ShowPage(page);
        ASSERT_TRUE(Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck")->isVisible());
        BringIntoView(*Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck"));
        EXPECT_TRUE(system_input::Click(*Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck")));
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
    // Notches checked for scrolling, and those that met the end of the range.
    int scrollChecks_ = 0;
    int edgeNotches_ = 0;
};

TEST_F(WheelFocusTest, TheMainWindowsPagesScrollAndKeepTheirValues) {
    ShowPage(1);
    Activate(Main());
    std::vector<std::pair<int, QWidget*>> all;
    for (int page = 0; page < kPageCount; ++page) {
        ShowPage(page);
        for (QWidget* control : ValueControls(Main())) {
            ExpectWheelWithoutFocusLeaves(*control);
            all.emplace_back(page, control);
        }
    }
    for (const char* name : {"RegionCombo1", "StateGraphicSetCombo1", "MusicTrack1", "MusicControl1"})
        EXPECT_TRUE(std::ranges::any_of(covered_, [name](const std::string& c) {
            return c == std::string("Vorna.") + name;
        })) << name;
    EXPECT_TRUE(covered_.contains("Vorna.PLMEnemyScroll(0)") && covered_.contains("Vorna.PLMEnemyScroll(1)"));
    // The laptop's screen is shorter than every page: the pages scrolled.
    EXPECT_LT(edgeNotches_, scrollChecks_);
    ExpectSavesLeaveTheRom();
    RecordCovered();

    for (const auto& [page, control] : all) {
        ShowPage(page);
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
            EXPECT_TRUE(system_input::Click(*form.EnemyExtraPage[static_cast<size_t>(page)])) << page;
            CheckWindow(form);
        }
        form.reject();
    };
    RightClickMarker(Editor().EnemyBox[0]);
    SpeciesForm::ShownHook() = nullptr;
    EXPECT_EQ(shown, 1);
    // A room with FX: the FX editor's lists are on.
    const int fxRoom =
        Drive(Main())
            .Find<QComboBox>("MDBCombo")
            ->findText(QString::fromStdString(HexPad(kSampleLayer2RoomPc, 5)), Qt::MatchStartsWith);
    ASSERT_GE(fxRoom, 0);
    SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), fxRoom, [this] { Main().MDBCombo_Click(); });
    State().Housekeeping.IgnoreNextClick = false;
    ForEachWindowsMenuWindow(Main(), Windows(), [this](QWidget& window, const std::string&) {
        if (window.objectName() == "FX1Editor1") CheckWindow(window);
    });
    for (const char* name : {"FXTypeCombo", "FXDoorCombo", "FXABCombo"})
        EXPECT_TRUE(std::ranges::any_of(covered_, [name](const std::string& c) {
            return c.starts_with(std::string("FX1Editor1.") + name);
        })) << name;
    EXPECT_FALSE(covered_.empty());
    ExpectSavesLeaveTheRom();
    RecordCovered();
}

} // namespace

// Each special editor opens with the focus off its lists: the first wheel notch over a list, with
// no click before it, leaves what the editor shows.
TEST_F(WheelFocusTest, EverySpecialEditorOpensWithItsListsOutOfTheFocus) {
    int lists = 0;
    ForEachSpecialEditor(Main(), [&](QWidget& window, const std::string& caption) {
        Activate(window);
        const QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && focus->window() == &window) << caption;
        if (focus) {
            EXPECT_FALSE(WheelNeedsFocus(*focus)) << caption << ": " << NameOf(*focus);
        }
        for (QComboBox* list : window.findChildren<QComboBox*>()) {
            if (!list->isVisible() || !list->isEnabled() || !CanStep(*list)) continue;
            const int value = list->currentIndex();
            for (const int notch : {-1, 1}) {
                EXPECT_TRUE(system_input::TurnWheel(*list, notch)) << caption << ": " << NameOf(*list);
                EXPECT_EQ(list->currentIndex(), value)
                    << caption << ": " << NameOf(*list) << " notch " << notch;
            }
            ++lists;
        }
    });
    EXPECT_GE(lists, 4);
}
