// Where the windows stand from one start to the next on a laptop's screen, through the start
// routine as the executable runs it: a window never shown keeps no place, a place that lies over
// the main window's menu bar gives way below it, and "Always On Top" is the main window's from its
// first show, so that neither a start nor a file dialog gives a window a new native window.
//
// Offscreen, a window keeps the place the program gives it, frame or no frame. What a window
// manager adds (a new native window framed and placed anew, a pixel or a caption's height off)
// shows here as the native window made again: the tests count the native windows each window is
// given and hold them to one.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <map>
#include <memory>
#include <string>

#include "app/start_routine.h"
#include "core/settings_files.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/test_screen.h"
#include "widgets/window_placement.h"

namespace {

std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Counts, for each top-level window by name, the native windows it is given: each one made or
// taken away changes its window id.
class NativeWindowCount : public QObject {
  public:
    NativeWindowCount() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WinIdChange && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow() && static_cast<QWidget*>(watched)->internalWinId())
            ++made_[watched->objectName().toStdString()];
        return false;
    }
    int Made(const QWidget& window) const {
        const auto found = made_.find(window.objectName().toStdString());
        return found == made_.end() ? 0 : found->second;
    }
    void Forget() { made_.clear(); }

  private:
    std::map<std::string, int> made_;
};

class WindowPlacesTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        laptop_ = std::make_unique<TestScreenChange>(kLaptopScreenSize, kLaptopPanelHeight);
        Prepare({}, "Sample.sfc");
    }
    void TearDown() override {
        SampleProgramTest::TearDown();
        laptop_.reset();
    }
    // A start of the program as the executable makes it, with the sample on the command line.
    void StartAgain() {
        if (main_) CloseProgram();
        MakeProgram();
        State().Start.RomPath = romPath_.string();
        native_.Forget();
        (void)::Main(*program_);
        main_ = &Windows().MainWindow();
        main_->HousekeepingTick().Stop();
        ProcessEvents();
    }
    // The user closes the main window: the close sequence writes the settings.
    void CloseProgram() {
        ASSERT_TRUE(Main().close());
        program_.reset();
        main_ = nullptr;
    }
    QRect MenuBarOnScreen() {
        const QMenuBar* bar = Main().menuBar();
        return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    }
    void ExpectClearOfTheMenuBar(const QWidget& window, const std::string& name) {
        const QRect frame = window.frameGeometry();
        EXPECT_FALSE(frame.intersects(MenuBarOnScreen()))
            << name << ": " << Text(frame) << " over the menu bar " << Text(MenuBarOnScreen());
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(frame))
            << name << ": " << Text(frame);
    }
    static ProgramSettings StoredSettings() {
        ProgramSettings stored;
        (void)LoadSettingsFiles(stored);
        return stored;
    }

    std::unique_ptr<TestScreenChange> laptop_;
    NativeWindowCount native_;
};

// The settings' slot of each window of the Windows menu, in the menu's order.
constexpr int kWindowSlots[] = {kSlotLevelEditor,   kSlotTileTable,     kSlotMapEditor, kSlotFXEditor,
                                kSlotTilesetEditor, kSlotPaletteEditor, kSlotTaskLog};

// A fresh program folder: the first start shows the level editor beside the main window. Closed
// at once, or with the windows left over the main window (closed, or open), the second start shows
// each window of the Windows menu clear of the main window's menu bar.
TEST_F(WindowPlacesTest, TheSecondStartsWindowsStandClearOfTheMainWindowsMenuBar) {
    enum class Before { ClosedAtOnce, LeftOverTheMenusClosed, LeftOverTheMenusOpen };
    const struct {
        const char* Name;
        Before FirstStart;
    } cases[] = {
        {"closed at once", Before::ClosedAtOnce},
        {"windows closed over the main window", Before::LeftOverTheMenusClosed},
        {"windows left open over the main window", Before::LeftOverTheMenusOpen},
    };
    for (const auto& c : cases) {
        // A fresh program folder.
        program_.reset();
        folder_.reset();
        Prepare({}, "Sample.sfc");
        StartAgain();
        ASSERT_TRUE(State().Document.Room().HasRoom) << c.Name;
        if (c.FirstStart == Before::ClosedAtOnce) {
            CloseProgram();
            // Only the level editor was shown: the others keep no place.
            const ProgramSettings stored = StoredSettings();
            for (size_t i = 1; i < std::size(kWindowSlots); ++i)
                EXPECT_EQ(stored.WindowPositions[kWindowSlots[i]], kNoStoredPlace)
                    << c.Name << " window " << i;
            EXPECT_NE(stored.WindowPositions[kSlotLevelEditor], kNoStoredPlace) << c.Name;
        } else {
            // Each window dragged exactly over the main window, its client corner on the main
            // window's.
            ForEachWindowsMenuWindow(Main(), Windows(), [&](QWidget& window, const std::string&) {
                window.move(window.pos() + Main().geometry().topLeft() - window.geometry().topLeft());
            });
            if (c.FirstStart == Before::LeftOverTheMenusClosed)
                for (QAction* item : Drive(Main()).FindAll<QAction>("mnuWindows"))
                    if (item->isChecked())
                        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")}, item);
            CloseProgram();
        }

        StartAgain();
        ASSERT_TRUE(State().Document.Room().HasRoom) << c.Name;
        ForEachWindowsMenuWindow(Main(), Windows(), [&](QWidget& window, const std::string& item) {
            ExpectClearOfTheMenuBar(window, std::string(c.Name) + ", " + item);
        });
        CloseProgram();
    }
}

// Custom 9x9 screens make the level editor taller than the screen: it stands at the top of the
// screen meanwhile, and back at 2x1 it comes below the main window's menu bar again, also at the
// next start.
TEST_F(WindowPlacesTest, TheLevelEditorBackFromALargeSizeComesBelowTheMenuBar) {
    StartAgain();
    LevelEditor& editor = Editor();
    ASSERT_TRUE(editor.isVisible());
    // As a start with a custom size of 9x9 screens stored takes it.
    State().Preferences.Stored.CustomViewWidth = 9;
    State().Preferences.Stored.CustomViewHeight = 9;
    State().IsLoading = true;
    Drive(Main()).FindAll<QAction>("mnuLevelSize").back()->trigger();
    State().IsLoading = false;
    auto* view = Main().findChild<QMenu*>("mnuViewSettings");
    auto* sizes = Main().findChild<QMenu*>("mnuLevelSizeMenu");
    ASSERT_TRUE(view && sizes);
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainPreferences"), view, sizes},
                    Drive(Main()).FindAll<QAction>("mnuLevelSize").front());
    ASSERT_TRUE(Drive(Main()).FindAll<QAction>("mnuLevelSize").front()->isChecked());
    ExpectClearOfTheMenuBar(editor, "back at 2x1");
    CloseProgram();
    StartAgain();
    ASSERT_TRUE(Editor().isVisible());
    ExpectClearOfTheMenuBar(Editor(), "the next start");
}

// "Always On Top" checked: three starts show the main window at its stored place, on top from
// its first show, with the one native window it was shown in; a file dialog opened and closed
// leaves every window's native window, flag and place as they were.
TEST_F(WindowPlacesTest, AlwaysOnTopKeepsEveryWindowsPlaceAndNativeWindow) {
    StartAgain();
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainPreferences")},
                    Drive(Main()).Find<QAction>("mnuAlwaysOnTop"));
    ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuAlwaysOnTop")->isChecked());
    // The main window fills the laptop screen's height: it moves along it.
    Main().move(Main().pos() + QPoint(40, 0));
    const QPoint place = Main().geometry().topLeft();
    for (int start = 1; start <= 3; ++start) {
        StartAgain();
        const std::string name = "start " + std::to_string(start);
        ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuAlwaysOnTop")->isChecked()) << name;
        EXPECT_EQ(Main().geometry().topLeft(), place) << name;
        EXPECT_TRUE(Main().windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << name;
        EXPECT_EQ(native_.Made(Main()), 1) << name << ": the main window's native windows";
        ASSERT_TRUE(Editor().isVisible()) << name;
        EXPECT_TRUE(Editor().windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << name;
        EXPECT_EQ(native_.Made(Editor()), 1) << name << ": the level editor's native windows";
    }

    Drive(Main()).FindAll<QAction>("mnuWindows").back()->trigger(); // the task log as well
    std::vector<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !window->objectName().isEmpty()) shown.push_back(window);
    ASSERT_GE(shown.size(), 3u);
    std::map<QWidget*, std::pair<WId, QRect>> before;
    for (QWidget* window : shown)
        before[window] = {window->internalWinId(), window->geometry()};
    dialogs_->Answer = std::nullopt;
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                    Drive(Main()).Find<QAction>("mnuOpen"));
    ASSERT_EQ(dialogs_->Requests.size(), 1u);
    EXPECT_TRUE(dialogs_->Requests[0].stayOnTop) << "the dialog goes above the windows on top";
    for (QWidget* window : shown) {
        const std::string name = window->objectName().toStdString();
        EXPECT_EQ(window->internalWinId(), before[window].first) << name << " was given a new native window";
        EXPECT_EQ(window->geometry(), before[window].second) << name;
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << name;
        EXPECT_TRUE(window->isVisible() && window->isEnabled()) << name;
    }
}

} // namespace
