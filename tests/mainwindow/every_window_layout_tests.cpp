// Every window the menus open on the sample, shown as the user shows it on a laptop's screen and
// on a large one: each caption of a label, button, check box, option button and frame fits the
// room its widget gives it in the font in use, each control lies inside its window, and no
// sibling covers a control or a boxed number's frame; greyed captions can be read; the window's
// frame lies inside the screen's available area, is wide enough for its title, and leaves the
// main window's menu bar uncovered.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include "core/alert_table.h"
#include "document/AppState.h"
#include "layout_check.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "objects/DoorForm1.h"
#include "objects/PLMForm.h"
#include "objects/SpeciesForm.h"
#include "room/level_data.h"
#include "room/plm_list.h"
#include "special/SaveEditor.h"
#include "special/load_stations.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/sample_rom_door_editor.h"
#include "support/sample_rom_plm_headers.h"
#include "support/test_screen.h"
#include "widgets/MsgboxForm.h"
#include "widgets/control_habits.h"
#include "widgets/form_font.h"
#include "widgets/readable_text.h"
#include "widgets/window_placement.h"
#include <QAbstractScrollArea>
#include <QComboBox>

namespace {

// The least contrast of greyed text against what lies behind it that still reads: the measure
// asked of large text and of the parts of controls.
constexpr double kReadableContrast = 3.0;

// The contrast of a caption as drawn: the colour most of the picture has is its background, the
// pixel that stands out most from it the ink of its text.
double DrawnContrast(QWidget& control) {
    const QImage picture = control.grab().toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb back = 0;
    int most = -1;
    for (const auto& [colour, count] : counts)
        if (count > most) std::tie(back, most) = std::tie(colour, count);
    double best = 1.0;
    for (const auto& entry : counts)
        best = std::max(best, ContrastRatio(QColor(entry.first), QColor(back)));
    return best;
}

bool Seen(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    return w->isVisible() && !w->isWindow() && parent && parent->rect().intersects(w->geometry());
}

// A number shown in a box: a framed label with text.
bool IsBoxedValue(const QWidget* w) {
    auto* label = qobject_cast<const QLabel*>(w);
    return label && label->frameShape() != QFrame::NoFrame && !label->text().isEmpty();
}

bool IsControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w);
}

// Whether the user can see any of the control: it has a size, and lies at least in part inside
// each of its containers up to its window (a scroll area's page scrolls: what lies on it is seen
// once scrolled to).
bool CanBeSeen(const QWidget& control) {
    if (control.width() <= 0 || control.height() <= 0) return false;
    for (const QWidget* w = &control; !w->isWindow(); w = w->parentWidget()) {
        const QWidget* container = w->parentWidget();
        if (!container) break;
        const bool scrolled =
            container->parentWidget() &&
            qobject_cast<const QAbstractScrollArea*>(container->parentWidget()) &&
            static_cast<const QAbstractScrollArea*>(container->parentWidget())->viewport() == container;
        if (!scrolled && !container->rect().intersects(QRect(w->mapTo(container, QPoint(0, 0)), w->size())))
            return false;
    }
    return true;
}

// The controls of the window that Tab reaches although the user cannot see them: a press of Tab
// would show the focus nowhere.
std::vector<const QWidget*> UnseenTabStops(QWidget& window) {
    std::vector<const QWidget*> unseen;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || !w->isVisible() || !w->isEnabled() ||
            (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            continue;
        if (!CanBeSeen(*w)) unseen.push_back(w);
    }
    return unseen;
}

// What the user meets around the window's controls and at its frame on this screen.
std::vector<std::string> ScreenProblems(QWidget& window, QMainWindow& mainWindow) {
    std::vector<std::string> problems;
    const QRect frame = window.frameGeometry();
    const QRect area = window.screen()->availableGeometry();
    auto at = [](const QRect& r) {
        return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " +
               std::to_string(r.x()) + "," + std::to_string(r.y());
    };
    if (!area.contains(frame))
        problems.push_back("frame " + at(frame) + " outside the available " + at(area));
    // The title in the window manager's font, the desktop's and bold, not the narrower form font.
    const int titleWidth = TitleFitWidth(window);
    if (frame.width() < titleWidth)
        problems.push_back("title \"" + window.windowTitle().toStdString() + "\" needs " +
                           std::to_string(titleWidth) + " px of title bar, the frame is " +
                           std::to_string(frame.width()));
    for (const QWidget* stop : UnseenTabStops(window))
        problems.push_back(stop->objectName().toStdString() + " (" + stop->metaObject()->className() +
                           "): a Tab stop that cannot be seen");
    if (&window != &mainWindow && mainWindow.isVisible()) {
        const QMenuBar* bar = mainWindow.menuBar();
        const QRect barOnScreen(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        if (frame.intersects(barOnScreen))
            problems.push_back("frame " + at(frame) + " covers the main window's menu bar");
    }
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!Seen(w) || w->window() != &window) continue;
        auto* label = qobject_cast<QLabel*>(w);
        if (label && !label->isEnabled() && !label->text().isEmpty() && label->pixmap().isNull()) {
            const double contrast = DrawnContrast(*label);
            if (contrast < kReadableContrast)
                problems.push_back("greyed \"" + label->text().toStdString() + "\" has contrast " +
                                   std::to_string(contrast));
        }
        // A boxed value whose box a later sibling (drawn over it) covers in part.
        if (!IsBoxedValue(w) || !w->parentWidget()) continue;
        const QObjectList& siblings = w->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            auto* above = qobject_cast<QWidget*>(siblings[i]);
            if (above && IsControl(above) && Seen(above) && above->geometry().intersects(w->geometry()))
                problems.push_back(w->objectName().toStdString() + " \"" + label->text().toStdString() +
                                   "\" lies partly under " + above->objectName().toStdString());
        }
    }
    return problems;
}

struct ScreenCase {
    const char* Name;
    QSize Size;
};

class EveryWindowLayout : public SampleProgramTest, public testing::WithParamInterface<ScreenCase> {
  protected:
    void SetUp() override {
        // The family the test environment names is the one in use: a missing font package shows
        // here, not as a run under some other font.
        if (const QString family = qEnvironmentVariable("VORNA_TEST_FONT_FAMILY"); !family.isEmpty()) {
            const QString inUse = QFontInfo(QApplication::font()).family();
            ASSERT_TRUE(inUse.startsWith(family))
                << family.toStdString() << " is not installed; the windows draw with " << inUse.toStdString();
        }
        // And the fixed-pitch family that the hex boxes and text pages take.
        if (const QString family = qEnvironmentVariable("VORNA_TEST_FIXED_FONT_FAMILY"); !family.isEmpty()) {
            const QString inUse = QFontInfo(FixedFont()).family();
            ASSERT_EQ(inUse, family) << family.toStdString()
                                     << " is not installed; the fixed-pitch text draws with "
                                     << inUse.toStdString();
        }
        screen_ = std::make_unique<TestScreenChange>(GetParam().Size, kLaptopPanelHeight);
        Prepare({}, "Sample.sfc", [](SampleRom& rom) { AddDoorEditorDoors(rom); });
        Start();
        alerts_->Buttons[11] = AlertButton::OK; // the PAL question
        OpenThroughMenu(romPath_);
        // The 3x2 room: it has enemies, PLMs and the door editor's doors.
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
        ASSERT_TRUE(State().Document.Room().HasRoom);
        State().Housekeeping.IgnoreNextClick = false;
    }
    void TearDown() override {
        SampleProgramTest::TearDown();
        screen_.reset();
    }

    void ExpectTidy(QWidget& window, const std::string& what) {
        ProcessEvents();
        std::vector<std::string> problems = LayoutProblems(window);
        for (std::string& problem : ScreenProblems(window, Main()))
            problems.push_back(std::move(problem));
        EXPECT_TRUE(problems.empty()) << what << " (" << window.windowTitle().toStdString() << ") on the "
                                      << GetParam().Name << " screen:\n"
                                      << JoinLines(problems);
    }

    // Checks the modal window that `open` brings up, while it is up, and closes it. The menus
    // that lead to it run events of their own, so the check waits for the window to be up.
    void ExpectTidyModal(const std::string& what, const std::function<void()>& open,
                         const std::function<void(QDialog&)>& alsoCheck = {}) {
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            poll.stop();
            seen = true;
            ExpectTidy(*dialog, what);
            if (alsoCheck) alsoCheck(*dialog);
            dialog->reject();
        });
        poll.start(0);
        // A window that never comes up, or does not close, must not hold the test.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
        });
        guard.start(10000);
        open();
        poll.stop();
        EXPECT_TRUE(seen) << what << " did not open";
        ProcessEvents();
    }

    // A right press on a marker of the level editor, as the user opens an object's editor.
    static void RightClick(QWidget* marker) {
        ASSERT_TRUE(marker->isEnabled());
        const QPointF at(2, 2);
        QMouseEvent move(QEvent::MouseMove, at, marker->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(marker, &move);
        QMouseEvent press(QEvent::MouseButtonPress, at, marker->mapToGlobal(at), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(marker, &press);
    }

    void ShowLevelEditor() {
        if (!Drive(Main()).Find<QAction>("mnuWindows", 0)->isChecked())
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                            Drive(Main()).Find<QAction>("mnuWindows", 0));
        ASSERT_TRUE(Editor().isVisible());
    }

    std::unique_ptr<TestScreenChange> screen_;
};

TEST_P(EveryWindowLayout, TheMainWindowsPages) {
    for (int page = 0; page < static_cast<int>(Drive(Main()).FindAll<QRadioButton>("PageOption").size());
         ++page) {
        QTest::mouseClick(Drive(Main()).Find<QRadioButton>("PageOption", page), Qt::LeftButton);
        ExpectTidy(Main(),
                   "page " + Drive(Main()).Find<QRadioButton>("PageOption", page)->text().toStdString());
    }
}

TEST_P(EveryWindowLayout, TheWindowsOfTheWindowsMenu) {
    ForEachWindowsMenuWindow(Main(), Windows(),
                             [this](QWidget& window, const std::string& what) { ExpectTidy(window, what); });
}

TEST_P(EveryWindowLayout, TheSpecialEditors) {
    ForEachSpecialEditor(Main(),
                         [this](QWidget& window, const std::string& what) { ExpectTidy(window, what); });
}

TEST_P(EveryWindowLayout, TheEnemyEditorOnEachOfItsPages) {
    ShowLevelEditor();
    ExpectTidyModal(
        "enemy editor", [this] { RightClick(Editor().EnemyBox[1]); },
        [this](QDialog& dialog) {
            auto& form = dynamic_cast<SpeciesForm&>(dialog);
            for (QPushButton* page : form.EnemyAIPage) {
                QTest::mouseClick(page, Qt::LeftButton);
                ExpectTidy(form, "enemy editor, AI page " + page->text().toStdString());
            }
            for (QPushButton* page : form.EnemyExtraPage) {
                QTest::mouseClick(page, Qt::LeftButton);
                ExpectTidy(form, "enemy editor, page " + page->text().toStdString());
            }
        });
}

TEST_P(EveryWindowLayout, ThePLMEditor) {
    ShowLevelEditor();
    ExpectTidyModal("PLM editor", [this] { RightClick(Editor().PLMBox[0]); });
}

// Opened for the station of a save-station PLM, the station editor shows the row that its bottom
// buttons uncover.
TEST_P(EveryWindowLayout, TheStationEditorOpenedFromAStationPLM) {
    ShowLevelEditor();
    auto& plms = State().Document.RoomInPlace().PLMs.Entries;
    ASSERT_GE(plms.size(), 2u);
    plms[0].Id = kSamplePlmSave;
    plms[0].RomId = PLMIdToRom(kSamplePlmSave, State().Rom.IsPal);
    plms[0].Parameter = 0x0003;
    plms[1].Id = kSaveStationPlmId;
    plms[1].RomId = PLMIdToRom(kSaveStationPlmId, State().Rom.IsPal);
    int shown = 0;
    SaveEditorShownHook() = [&](SaveEditor& editor) {
        ++shown;
        EXPECT_TRUE(editor.PlmButtonShown());
        ExpectTidy(editor, "station editor of a PLM");
        editor.close();
    };
    ExpectTidyModal(
        "PLM editor of a station", [this] { RightClick(Editor().PLMBox[0]); },
        [](QDialog& dialog) {
            QTest::mouseClick(dynamic_cast<PLMForm&>(dialog).EditPLMSave, Qt::LeftButton);
        });
    SaveEditorShownHook() = nullptr;
    EXPECT_EQ(shown, 1);
}

TEST_P(EveryWindowLayout, TheDoorEditor) {
    ShowLevelEditor();
    // A door tile of door 1 under the cursor; Ctrl+D opens its editor.
    LevelData& level = State().Document.RoomInPlace().Room.Level;
    level.Layer1[1].SetType(BlockType::Door);
    level.BTS[1] = 1;
    State().Document.SetCursorTile(1);
    State().Document.SetSelection(TileBox{1, 0, 1, 1});
    ExpectTidyModal(
        "door editor",
        [this] {
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, Qt::Key_D, Qt::ControlModifier);
                QApplication::sendEvent(Editor().RoomLevel, &event);
            }
        },
        [](QDialog& dialog) {
            // A small tool window of a fixed size.
            EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
            EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
            EXPECT_LE(dialog.width(), 640);
            EXPECT_LE(dialog.height(), 480);
            // Each of the door's nine fields is named above it, by its name and its tooltip.
            const char* const names[] = {"Room ID",    "Door Bitflag",      "Direction",
                                         "Door Cap X", "Door Cap Y",        "Screen # X",
                                         "Screen # Y", "Distance To Spawn", "ASM Pointer"};
            auto& form = dynamic_cast<DoorForm1&>(dialog);
            for (int i = 0; i < 9; ++i) {
                SCOPED_TRACE(names[i]);
                const QLineEdit* field = form.DoorProp1[static_cast<size_t>(i)];
                EXPECT_EQ(field->toolTip(), names[i]);
                const QLabel* name = nullptr;
                for (QLabel* label : form.findChildren<QLabel*>())
                    if (label->isVisible() && label->text() == names[i]) name = label;
                ASSERT_NE(name, nullptr);
                EXPECT_EQ(name->toolTip(), names[i]);
                EXPECT_LE(name->geometry().bottom(), field->geometry().top());
                EXPECT_GT(name->geometry().bottom(), field->geometry().top() - field->height());
                EXPECT_TRUE(name->geometry().left() <= field->geometry().left() &&
                            name->geometry().right() >= field->geometry().left())
                    << "the name stands over its field";
            }
        });
}

TEST_P(EveryWindowLayout, TheLevelEditorSizeDialog) {
    ShowLevelEditor();
    auto* view = Main().findChild<QMenu*>("mnuViewSettings");
    auto* sizes = Main().findChild<QMenu*>("mnuLevelSizeMenu");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(sizes, nullptr);
    ExpectTidyModal("level editor size dialog", [&] {
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainPreferences"), view, sizes},
                        Drive(Main()).Find<QAction>("mnuLevelSize", 4));
    });
}

// Every alert, with and without its "Don't show this again" box.
TEST_P(EveryWindowLayout, EveryAlert) {
    for (int index = kFirstAlert; index <= kLastAlert; ++index) {
        for (const bool offersCheck : {false, true}) {
            MsgboxForm alert(ComposeAlert(index, 0), offersCheck, false, &Main());
            alert.show();
            ExpectTidy(alert, "alert " + std::to_string(index));
            alert.done(QDialog::Rejected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryWindowLayout,
                         testing::Values(ScreenCase{"laptop", kLaptopScreenSize},
                                         ScreenCase{"large", QSize(1920, 1080)}),
                         [](const testing::TestParamInfo<ScreenCase>& info) {
                             return std::string(info.param.Name) == "laptop" ? "Laptop" : "Large";
                         });

} // namespace
