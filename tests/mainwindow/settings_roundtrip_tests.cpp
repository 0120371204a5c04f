// The start routine and the settings as the windows apply and collect them: a program is
// started on a temporary program folder, its preferences changed, closed, and started again.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/start_routine.h"
#include "areamap/MapEditor1.h"
#include "core/twips.h"
#include "document/level_view_model.h"
#include "graphics/TilesetEditor.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/LevelSizeForm1.h"
#include "leveleditor/TileTable.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "mainwindow/settings_apply.h"
#include "menu_clicks.h"
#include "support/main_window_driver.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "widgets/control_habits.h"
#include "widgets/window_placement.h"

namespace fs = std::filesystem;

namespace {

// A program folder of its own for each test, and programs started on it one after the other.
class SettingsWindowTest : public WindowTest {
  protected:
    // Ends the program before the fixture is destroyed, while its temporary folder still exists.
    void TearDown() override { program_.reset(); }

    // Starts a program as the executable does, after the previous one is gone.
    Vorna& Start(const StartHooks& hooks = {}) {
        // The old program is destroyed before the new one is made. Assigning the new one directly
        // would build it first, and two programs would exist side by side for a moment. References
        // into the earlier program's windows are dead from here on.
        program_.reset();
        program_ = std::make_unique<Program>();
        result_ = Main(*program_, hooks);
        Vorna& main = program_->Windows.MainWindow();
        // Stops the timer so that real time cannot trigger housekeeping, such as a settings save,
        // in the middle of a test. Tests that need ticks call Advance themselves.
        main.HousekeepingTick().Stop();
        return main;
    }
    // A program whose main window exists but whose settings are applied by the test.
    Vorna& Create() {
        // Asking for the main window makes it, without running the start routine. No settings
        // files are read, and Result() is not filled in by this path.
        program_.reset();
        program_ = std::make_unique<Program>();
        Vorna& main = program_->Windows.MainWindow();
        main.HousekeepingTick().Stop();
        return main;
    }
    // The user closes the main window: the close sequence saves the settings.
    void Close() {
        // close() must be accepted for the settings to be written. The program is then destroyed,
        // so a following Start() can know the changes from the files alone. References to its
        // windows must not be used afterwards.
        ASSERT_TRUE(program_->Windows.MainWindow().close());
        program_.reset();
    }

    Program& TheProgram() { return *program_; }
    AppState& State() { return program_->State; }
    WindowRegistry& Windows() { return program_->Windows; }
    Vorna& MainWindow() { return program_->Windows.MainWindow(); }
    const StartResult& Result() const { return result_; }
    // Both files lie in the temporary folder, so a test can prepare them before a start and read
    // them back after a close.
    fs::path ConfigFile() const { return app_.FilePath("Ko_Config.ini"); }
    fs::path SettingsFile() const { return app_.FilePath("Ko_Settings.ini"); }

    // Writes raw bytes in place of what was there, for files that the ordinary writers would not
    // produce.
    void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The settings are split over two files, and both are written, so that the next start finds a
    // complete set.
    void WriteStored(const ProgramSettings& settings) {
        ASSERT_TRUE(WriteConfigFile(ConfigFile(), settings));
        ASSERT_TRUE(WriteSettingsFile(SettingsFile(), settings));
    }

    // Lives as long as the test, which lets several programs in turn share one set of files. Being
    // declared before program_, it is also destroyed after it.
    TempAppFolder app_;

  private:
    std::unique_ptr<Program> program_;
    StartResult result_;
};

// The section frames share one object name and differ by control index. Indexes may have gaps, and
// for a gap the answer is null, which callers have to check.
QFrame* FindFrame(Vorna& main, int section) {
    for (QFrame* frame : main.findChildren<QFrame*>("ShowHideFrame"))
        if (ControlIndex(*frame) == section) return frame;
    return nullptr;
}

bool AnyManagedWindowShown(WindowRegistry& windows) {
    // Looks through the loaded windows, where a null entry counts as not shown, so that the check
    // does not depend on making windows.
    for (int i = 0; i < kManagedWindowCount; ++i)
        if (QWidget* window = windows.LoadedManagedWindowAt(i); window && window->isVisible()) return true;
    return false;
}

// --- The start routine ----------------------------------------------------------------------

using StartRoutine = SettingsWindowTest;

TEST_F(StartRoutine, WithoutSettingsFilesTheDefaultsApply) {
    Vorna& main = Start();
    // Missing is a normal outcome for both files and is told apart from a damaged or short one.
    EXPECT_EQ(Result().Settings.Config, SettingsFileState::Missing);
    EXPECT_EQ(Result().Settings.Settings, SettingsFileState::Missing);
    EXPECT_FALSE(State().IsLoading);
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(Drive(main).Find<QMenu>("mnuMainHelp")->isEnabled());
    EXPECT_FALSE(main.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(main.windowFlags() & Qt::WindowMaximizeButtonHint);

    EXPECT_TRUE(Drive(main).Find<QAction>("mnuCheckUpdate")->isChecked());
    // A fresh install asks before closing throws edits away.
    EXPECT_TRUE(Drive(main).Find<QAction>("mnuSaveWarning")->isChecked());
    // CheckedIndex gives the place of the checked item in its group, or -1 when none is checked,
    // as for the window items further down.
    EXPECT_EQ(CheckedIndex(Drive(main).FindAll<QAction>("mnuLevelSize")), 0);
    EXPECT_EQ(Drive(main).Find<QAction>("mnuLevelSize", 0)->text(), "2x1");
    EXPECT_EQ(CheckedIndex(Drive(main).FindAll<QAction>("mnuLevelTileSize")), 0);
    EXPECT_EQ(CheckedIndex(Drive(main).FindAll<QAction>("mnuTableTileSize")), 0);
    EXPECT_EQ(CheckedIndex(Drive(main).FindAll<QAction>("mnuLightBulb")), 0);
    // The mode counts from 1 while the menu counts from 0, so item 0 means mode 1.
    EXPECT_EQ(State().Preferences.LightBulbMode, 1);
    EXPECT_EQ(CheckedIndex(Drive(main).FindAll<QAction>("mnuPaletteType")), 0);
    EXPECT_EQ(Drive(main).Find<QAction>("mnuPaletteType", 0)->text(), ".TPL (Tile Layer Pro)");
    for (QAction* toggle :
         {Drive(main).Find<QAction>("mnuEnableMode7"), Drive(main).Find<QAction>("mnuShowSpecialBTS"),
          Drive(main).Find<QAction>("mnuDoSnap"), Drive(main).Find<QAction>("mnuMovePossessors"),
          Drive(main).Find<QAction>("mnuShowEnemyPLMIndex"), Drive(main).Find<QAction>("mnuShowEnemyPLMBox"),
          Drive(main).Find<QAction>("mnuShowRoomSize"), Drive(main).Find<QAction>("mnuAutoFocus"),
          Drive(main).Find<QAction>("mnuAlwaysOnTop"), Drive(main).Find<QAction>("TSEClipSelectMirror")})
        EXPECT_FALSE(toggle->isChecked()) << toggle->objectName().toStdString();
    EXPECT_TRUE(Drive(main).Find<QRadioButton>("PageOption", 0)->isChecked());
    // At the top left corner of the screen: its frame, as assumed before the frame is drawn,
    // at the corner of the available area.
    const QRect area = main.screen()->availableGeometry();
    // geometry() leaves the frame out, so the client area's corner stands inside the corner of the
    // screen by the assumed left and top margins. Comparing it with the bare corner would leave
    // the frame outside the available area.
    EXPECT_EQ(main.geometry().topLeft(),
              area.topLeft() + QPoint(kAssumedFrameMargins.left(), kAssumedFrameMargins.top()));
    EXPECT_TRUE(area.contains(main.frameGeometry()));
    EXPECT_EQ(CheckedIndex(Drive(main).FindAll<QAction>("mnuWindows")), -1);
    EXPECT_FALSE(AnyManagedWindowShown(Windows()));
    // Goes through the application's own list of windows, since the loading window is not among
    // the managed ones checked above.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_NE(window->objectName(), "IntroLoading") << "the loading window is gone";
}

// The start applies the stored tile-table size without making the tile table, which nobody
// sees before it is shown; shown later, it comes at that size.
TEST_F(StartRoutine, TheTileTableIsMadeWhenShownAtTheStoredSize) {
    ProgramSettings stored;
    stored.TableTileSizeIndex = 1; // 32 x 32
    WriteStored(stored);
    Vorna& main = Start();
    // MadeTileTable answers null here instead of making the table. The list of top-level windows
    // is searched as well, as a second witness that does not rely on the registry.
    EXPECT_EQ(Windows().MadeTileTable(), nullptr);
    QStringList made;
    for (QWidget* window : QApplication::topLevelWidgets())
        made << window->objectName();
    EXPECT_FALSE(made.contains("TileTable"));
    EXPECT_EQ(CheckedIndex(Drive(main).FindAll<QAction>("mnuTableTileSize")), 1);

    ChooseFromMenus(main, {Drive(main).Find<QMenu>("mnuMainWindow")},
                    Drive(main).Find<QAction>("mnuWindows", kManagedTileTable));
    TileTable* table = Windows().MadeTileTable();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isVisible());
    // At 32 pixels a tile, a picture of 1024 x 1024 has room for 32 tiles across and 32 down. The
    // marker box is one tile large.
    EXPECT_EQ(table->MenuPicture1->size(), QSize(1024, 1024));
    EXPECT_EQ(table->PictureVScroll->maximum(), 24);
    EXPECT_EQ(table->Target[0]->size(), QSize(32, 32));
}

// What the level editor shows of the view settings.
struct LevelEditorView {
    // The comparison is the defaulted one, so a field added here is compared without further work,
    // but it has to be added by hand to PrintTo and to LevelEditorViewOf.
    QSize Window, Canvas, CursorBox;
    QRect HBar, VBar;
    int HMax = 0, VMax = 0;
    std::string Title;
    size_t EnemyMarkers = 0, PlmMarkers = 0;
    QFrame::Shape MarkerFrame = QFrame::NoFrame;
    bool operator==(const LevelEditorView&) const = default;
};

// Lets a failed comparison print the two views in words. Of the scroll bars it shows the length
// and the maximum, not the position, so two views that differ just in a bar's position print
// alike.
void PrintTo(const LevelEditorView& v, std::ostream* out) {
    *out << "window " << v.Window.width() << "x" << v.Window.height() << ", canvas " << v.Canvas.width()
         << "x" << v.Canvas.height() << ", cursor box " << v.CursorBox.width() << "x" << v.CursorBox.height()
         << ", bars " << v.HBar.width() << "/" << v.VBar.height() << " max " << v.HMax << "/" << v.VMax
         << ", \"" << v.Title << "\", markers " << v.EnemyMarkers << "+" << v.PlmMarkers << " frame "
         << v.MarkerFrame;
}

// The values are listed in the order in which the struct declares its members and must stay in it.
// The result is a copy that outlives the editor. The editor needs at least one enemy marker,
// because the frame shape is taken from the last one.
LevelEditorView LevelEditorViewOf(const LevelEditor& editor) {
    return {editor.size(),
            editor.RoomLevel->size(),
            editor.Target[1]->size(),
            editor.MapHScroll1->geometry(),
            editor.MapVScroll1->geometry(),
            editor.MapHScroll1->maximum(),
            editor.MapVScroll1->maximum(),
            editor.windowTitle().toStdString(),
            editor.EnemyBox.size(),
            editor.PLMBox.size(),
            editor.EnemyBox.back()->frameShape()};
}

struct StoredLevelViewCase {
    // levelSize and tileSize are places in their menus, not sizes. The custom width and height are
    // typed in just when levelSize is the custom item, but they are stored in the settings file in
    // either case.
    const char* name;
    int levelSize, customWidth, customHeight, tileSize;
    bool markerBoxes, roomSize;
};

// Answers the modal window of that object name once it is up (a menu runs its own events before
// the window opens), and says whether it came.
class AnswerWhenUp {
  public:
    // Must be constructed before the action that opens the window: a modal window keeps its caller
    // waiting, so the answer has to come from a timer running inside the window's own event loop.
    // The name is kept as a pointer and must outlive this object, as a string literal does.
    AnswerWhenUp(const char* objectName, std::function<void(QWidget&)> answer) {
        timer_.setInterval(10);
        // The handler keeps the address of this object, which therefore has to stay where it was
        // built. The QTimer member already prevents copying and moving.
        QObject::connect(&timer_, &QTimer::timeout, [this, objectName, answer = std::move(answer)] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != objectName) return;
            // The timer stops and the flag is set before the answer runs. An answer that lets
            // events run, such as one that types and clicks, would otherwise be started a second
            // time by the next tick.
            timer_.stop();
            answered_ = true;
            answer(*modal);
        });
        timer_.start();
    }
    // Lets events run until the window was answered, for at most five seconds.
    bool Answered() {
        QElapsedTimer waited;
        waited.start();
        // Each round waits for events for up to 50 ms, and the 10 ms timer wakes it while the
        // window has not come. If the window was answered during the menu choice, the loop is not
        // entered at all.
        while (!answered_ && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return answered_;
    }

  private:
    QTimer timer_;
    bool answered_ = false;
};

void PrintTo(const StoredLevelViewCase& c, std::ostream* out) {
    *out << c.name;
}

// Compares two roads to one view: chosen from the menus on an editor that exists, and stored in
// the files before the editor is made.
class LevelEditorMadeLater : public SettingsWindowTest,
                             public ::testing::WithParamInterface<StoredLevelViewCase> {
  protected:
    LevelEditor& ShowLevelEditorFromTheMenu(Vorna& main) {
        // Choosing the window item is what makes the editor on a program started without a ROM, so
        // the registry is asked for it after the click and not before.
        ChooseFromMenus(main, {Drive(main).Find<QMenu>("mnuMainWindow")},
                        Drive(main).Find<QAction>("mnuWindows", kManagedLevelEditor));
        LevelEditor* editor = Windows().MadeLevelEditor();
        EXPECT_NE(editor, nullptr);
        EXPECT_TRUE(editor && editor->isVisible());
        return *editor;
    }
    // The view items chosen by the user, in the order a start applies them.
    void ChooseTheView(Vorna& main, const StoredLevelViewCase& c) {
        // The order matters for the comparison: level size, marker boxes, room size, then tile
        // size, with the tile size acting on the window the earlier choices left. The marker and
        // room size items are toggles and are clicked once, which counts on a program where they
        // start switched off.
        QMenu* preferences = Drive(main).Find<QMenu>("mnuMainPreferences");
        QMenu* view = Drive(main).Find<QMenu>("mnuViewSettings");
        // Filled just for the custom size, and before the menu choice that opens the dialog. The
        // answer refers to c, which outlives it because both belong to the running test.
        std::optional<AnswerWhenUp> sizeDialog;
        if (c.levelSize == kCustomLevelSizeItem)
            sizeDialog.emplace("LevelSizeForm1", [&c](QWidget& window) {
                auto& dialog = static_cast<LevelSizeForm1&>(window);
                for (auto [box, value] : {std::pair{dialog.WidthText1, c.customWidth},
                                          std::pair{dialog.HeightText1, c.customHeight}}) {
                    // Selects the text already in the box, so that the typed number replaces it.
                    // Without this, a 3 typed into a box holding 1 would be joined to the 1.
                    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(box, QString::number(value));
                }
                QTest::mouseClick(dialog.cmdOKCancel[0], Qt::LeftButton);
            });
        ChooseFromMenus(main, {preferences, view, Drive(main).Find<QMenu>("mnuLevelSizeMenu")},
                        Drive(main).Find<QAction>("mnuLevelSize", c.levelSize));
        // Collects the outcome after the menu choice returned, so a dialog that did not open is
        // reported as such and not as a difference between the views.
        if (sizeDialog) {
            EXPECT_TRUE(sizeDialog->Answered()) << "the size dialog did not open";
        }
        if (c.markerBoxes)
            ChooseFromMenus(main, {preferences, Drive(main).Find<QMenu>("mnuMarkerSettings")},
                            Drive(main).Find<QAction>("mnuShowEnemyPLMBox"));
        if (c.roomSize) ChooseFromMenus(main, {preferences}, Drive(main).Find<QAction>("mnuShowRoomSize"));
        ChooseFromMenus(main, {preferences, view, Drive(main).Find<QMenu>("mnuLevelTileSizeMenu")},
                        Drive(main).Find<QAction>("mnuLevelTileSize", c.tileSize));
    }
};

// A start with no ROM makes no level editor; made later, it shows the stored view as the
// same view chosen from the menus on a level editor already made.
TEST_P(LevelEditorMadeLater, ShowsTheStoredViewAsIfChosenFromTheMenus) {
    const StoredLevelViewCase& c = GetParam();
    // The first program must start from the defaults, since the toggles in ChooseTheView are
    // clicked on the assumption that they are off.
    fs::remove(ConfigFile());
    fs::remove(SettingsFile());
    Vorna& first = Start();
    LevelEditor& chosenOn = ShowLevelEditorFromTheMenu(first);
    ChooseTheView(first, c);
    // The view is copied while the first program lives. The Start() further down destroys that
    // program, and chosenOn with it.
    const LevelEditorView chosen = LevelEditorViewOf(chosenOn);
    // Makes sure that the comparison is about full sets of markers. Two editors without markers
    // would also be equal.
    ASSERT_EQ(chosen.EnemyMarkers, size_t{LevelEditor::kEnemyMarkerCount});
    ASSERT_EQ(chosen.PlmMarkers, size_t{LevelEditor::kPlmMarkerCount});

    // The same choices in the form the files hold: menu places as single bytes, and the two
    // switches as check mark bytes.
    ProgramSettings stored;
    stored.LevelSizeIndex = static_cast<uint8_t>(c.levelSize);
    stored.CustomViewWidth = static_cast<int16_t>(c.customWidth);
    stored.CustomViewHeight = static_cast<int16_t>(c.customHeight);
    stored.LevelTileSizeIndex = static_cast<uint8_t>(c.tileSize);
    stored.ShowEnemyPLMBox = CheckMarkByte(c.markerBoxes);
    stored.ShowRoomSize = CheckMarkByte(c.roomSize);
    WriteStored(stored);
    Vorna& main = Start();
    // If the start had made the editor, the settings would have been applied to an existing
    // window, and the case of an editor made later would go untested.
    EXPECT_EQ(Windows().MadeLevelEditor(), nullptr) << "the start made a level editor";
    EXPECT_EQ(CheckedIndex(Drive(main).FindAll<QAction>("mnuLevelTileSize")), c.tileSize);
    EXPECT_EQ(LevelEditorViewOf(ShowLevelEditorFromTheMenu(main)), chosen);
}

// The names become part of the test names, so they are limited to letters and digits. The tile
// size place 5 in Tiles8 skips place 4, which is a separator in that menu.
INSTANTIATE_TEST_SUITE_P(StoredViews, LevelEditorMadeLater,
                         ::testing::Values(StoredLevelViewCase{"Defaults", 0, 1, 1, 0, false, false},
                                           StoredLevelViewCase{"Large32BoxesRoomSize", 2, 1, 1, 2, true,
                                                               true},
                                           StoredLevelViewCase{"Custom3x2Tiles48Boxes", kCustomLevelSizeItem,
                                                               3, 2, 3, true, false},
                                           StoredLevelViewCase{"Small24RoomSize", 1, 1, 1, 1, false, true},
                                           StoredLevelViewCase{"Tiles8", 3, 1, 1, 5, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parts drawn smaller than the rest of their window (the page sections, the block brush
// panel, the About window's credits) take their smaller size only where the form font is larger:
// a larger font would undo the fit the form font was made for.
TEST_F(StartRoutine, PartsDrawnSmallerAreNeverLargerThanTheFormFont) {
    // The application font is shared by the whole test process, so it is kept here and put back at
    // the end. The checks in this test are EXPECTs, which let the body run on to that last line
    // after a failure.
    const QFont testFont = QApplication::font();
    struct DesktopFont {
        const char* name;
        qreal points;
        int pixels;
    };
    for (const DesktopFont& desktop :
         {DesktopFont{"9 points", 9, 0}, DesktopFont{"7 points", 7, 0}, DesktopFont{"10 pixels", 0, 10}}) {
        SCOPED_TRACE(desktop.name);
        QFont font = testFont;
        if (desktop.pixels > 0)
            font.setPixelSize(desktop.pixels);
        else
            font.setPointSizeF(desktop.points);
        // Set before the start, which derives the form font from it. The form font is then read
        // back from the application.
        QApplication::setFont(font);
        Vorna& main = Start();
        // The form font in points; one sized in pixels, in the points it comes out at.
        const QFont form = QApplication::font();
        // A font sized in pixels reports -1 as its point size. Compared directly, it would seem
        // smaller than the parts' 7 and 8 points, so the size in points is taken from the font as
        // resolved for the screen.
        const qreal formPoints = form.pointSizeF() > 0 ? form.pointSizeF() : QFontInfo(form).pointSizeF();
        const auto expectSize = [&](const QWidget& part, qreal points) {
            const std::string where =
                part.objectName().toStdString() + " " + std::to_string(ControlIndex(part));
            // With a form font of 9 points, a part meant for 8 is drawn at 8. With one of 7
            // points, 8 is not smaller, so the part keeps the form font.
            if (points < formPoints) {
                EXPECT_EQ(part.font().pointSizeF(), points) << where;
            } else {
                // Both sizes are compared because a font has one of them set and reports -1 for
                // the other. Comparing points alone would let two pixel fonts of different size
                // pass as equal.
                EXPECT_EQ(part.font().pointSizeF(), form.pointSizeF()) << where;
                EXPECT_EQ(part.font().pixelSize(), form.pixelSize()) << where;
            }
        };
        int sections = 0;
        // Searches direct children of the pages, so a frame of the same name nested deeper is not
        // counted. The total of 14 guards against an empty search: a renamed frame would otherwise
        // skip its size check without a sound.
        for (const QFrame* page : main.findChildren<QFrame*>("PageFrame"))
            for (const char* name : {"TileFrame", "RoomMDBFrame", "ROMFrame"})
                for (const QFrame* section : page->findChildren<QFrame*>(name, Qt::FindDirectChildrenOnly)) {
                    expectSize(*section, 8);
                    ++sections;
                }
        EXPECT_EQ(sections, 14) << "the sections of the three pages";
        expectSize(*Drive(main).Find<QWidget>("BlockBrushPanel"), 8);

        int credits = 0;
        // Prepared before the menu choice, because the About window holds that choice until it is
        // closed. The Escape key at the end of the answer closes it and lets the test go on.
        AnswerWhenUp about("AboutKo", [&](QWidget& window) {
            for (const QLabel* line : window.findChildren<QLabel*>("DescLabel"))
                if (ControlIndex(*line) >= 1) {
                    expectSize(*line, 7);
                    ++credits;
                }
            QTest::keyClick(&window, Qt::Key_Escape);
        });
        ChooseFromMenus(main, {Drive(main).Find<QMenu>("mnuMainHelp")},
                        Drive(main).Find<QAction>("mnuAbout"));
        EXPECT_TRUE(about.Answered()) << "the About window did not open";
        EXPECT_GT(credits, 0) << "the About window's credit lines";
    }
    QApplication::setFont(testFont);
}

TEST_F(StartRoutine, AcceptedUpdateEndsBeforeTheSettings) {
    WriteStored(ProgramSettings{});
    StartHooks hooks;
    int asked = 0;
    // Stands in for the update check and reports an accepted update. The counter shows that the
    // check was made once.
    hooks.CheckForUpdates = [&] {
        ++asked;
        return true;
    };
    // Runs the start routine on a program of its own. The fixture's Start() asks for the main
    // window afterwards and would make the very window whose absence is checked here.
    auto program = std::make_unique<Program>();
    const StartResult result = Main(*program, hooks);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(result.Ended);
    EXPECT_FALSE(program->Windows.MainWindowLoaded());
}

TEST_F(StartRoutine, LoadingFrameFollowsTheProcessNumber) {
    const std::pair<int64_t, int> cases[] = {{7, 1}, {14, 0}, {4, 1}, {3, 0}, {21, 1}, {0, 0}};
    for (const auto& [pid, frame] : cases) {
        EXPECT_EQ(IntroFrameIndex(pid), frame) << pid;
        IntroLoading intro(pid);
        // Exactly one of the two frames shows. The indexes are 0 and 1, so 1 - frame is the other
        // one.
        EXPECT_EQ(intro.ShownFrame(), frame);
        EXPECT_FALSE(intro.IntroFrame[frame]->isHidden());
        EXPECT_TRUE(intro.IntroFrame[1 - frame]->isHidden());
        EXPECT_EQ(intro.windowTitle(), "Loading");
        // The size is kept in twips. At 15 twips a pixel, 4695 x 3195 comes to 313 x 213 pixels.
        EXPECT_EQ(intro.size(), QSize(TwipsToPixels(4695), TwipsToPixels(3195)));
        EXPECT_NE(intro.findChild<QLabel*>("WaitLabel"), nullptr);
    }
    // The picture the window shows, as drawn at its paint.
    const auto shownPicture = [](int64_t pid) {
        // Grabbing the widget makes it paint into an image, so the drawn picture is examined
        // although the window is not shown on a screen.
        IntroLoading intro(pid);
        return intro.IntroPicture[intro.ShownFrame()]->grab().toImage();
    };
    // 14 and 7 are taken from the table above, where they lead to frame 0 and frame 1.
    const QImage first = shownPicture(14);
    const QImage second = shownPicture(7);
    EXPECT_EQ(first.size(), QSize(300, 200));
    EXPECT_NE(first, second) << "the two frames differ in their picture";
}

TEST_F(StartRoutine, WindowsVersionNamesAndExtraHeight) {
    struct Case {
        int major, minor;
        const char* name;
        int extra;
    };
    // The extra height starts with version 6.2: 6.1 and older get 0, newer ones 75. An unlisted
    // version such as 10.0 has no name of its own but still gets the 75.
    const Case cases[] = {{6, 1, "Windows 7", 0},    {6, 2, "Windows 8", 75},
                          {6, 3, "Windows 8.1", 75}, {10, 0, "Unknown Version", 75},
                          {5, 1, "Windows XP", 0},   {6, 0, "Windows Vista", 0}};
    for (const Case& c : cases) {
        const SystemVersion version = WindowsVersion(c.major, c.minor);
        EXPECT_EQ(version.Name, c.name) << c.major << "." << c.minor;
        EXPECT_EQ(version.OsExtraHeight, c.extra) << c.major << "." << c.minor;
    }
    // The real system's version differs from machine to machine, so the test asks for no more than
    // some name.
    EXPECT_FALSE(GetWindowsVersionName().Name.empty());
}

// --- Round trips through the files -----------------------------------------------------------

using SettingsRoundTrip = SettingsWindowTest;

TEST_F(SettingsRoundTrip, ChangedPreferencesAreBackAfterARestart) {
    Vorna& first = Start();
    // What the user changes through commands that exist...
    Drive(first).Find<QAction>("mnuDoSnap")->trigger();
    Drive(first).Find<QAction>("mnuMovePossessors")->trigger();
    Drive(first).Find<QAction>("mnuPaletteType", 2)->trigger();
    Drive(first).Find<QAction>("mnuSaveWarning")->trigger(); // off: a fresh install starts with it on
    Drive(first).Find<QAction>("mnuAutoFocus")->trigger();
    Drive(first).Find<QAction>("mnuAlwaysOnTop")->trigger();
    // ...and the check marks of commands still to come, as those commands will leave them.
    for (QAction* item : Drive(first).FindAll<QAction>("mnuLevelSize"))
        item->setChecked(item == Drive(first).Find<QAction>("mnuLevelSize", 4));
    for (QAction* item : Drive(first).FindAll<QAction>("mnuLevelTileSize"))
        item->setChecked(item == Drive(first).Find<QAction>("mnuLevelTileSize", 2));
    for (QAction* item : Drive(first).FindAll<QAction>("mnuTableTileSize"))
        item->setChecked(item == Drive(first).Find<QAction>("mnuTableTileSize", 1));
    for (QAction* item : Drive(first).FindAll<QAction>("mnuLightBulb"))
        item->setChecked(item == Drive(first).Find<QAction>("mnuLightBulb", 1));
    Drive(first).Find<QAction>("mnuEnableMode7")->setChecked(true);
    Drive(first).Find<QAction>("mnuShowSpecialBTS")->setChecked(true);
    Drive(first).Find<QAction>("mnuShowEnemyPLMIndex")->setChecked(true);
    Drive(first).Find<QAction>("mnuShowEnemyPLMBox")->setChecked(true);
    Drive(first).Find<QAction>("mnuShowRoomSize")->setChecked(true);
    Drive(first).Find<QAction>("mnuCheckUpdate")->setChecked(false);
    first.move(45, 30);
    // These values are written straight into the state, as no menu item here sets them.
    State().Alerts.AlertSuppressMask = 0x41;
    State().Alerts.AlertAnswerMask = 0x01;
    State().Preferences.Stored.CustomViewWidth = 6;
    State().Preferences.Stored.CustomViewHeight = 2;
    State().Preferences.Stored.EmulatorPath = "/usr/bin/emu";
    // 0xEED7 is 61143 and does not fit a signed 16-bit field, so it is held as -4393. The check
    // after the restart uses the same cast.
    State().Preferences.Stored.DefaultPLMId = static_cast<int16_t>(0xEED7);
    Close();

    // A new program that shares nothing with the first but the two files. Complete for both means
    // that the close wrote them in full.
    Vorna& second = Start();
    EXPECT_EQ(Result().Settings.Config, SettingsFileState::Complete);
    EXPECT_EQ(Result().Settings.Settings, SettingsFileState::Complete);
    EXPECT_TRUE(Drive(second).Find<QAction>("mnuDoSnap")->isChecked());
    EXPECT_TRUE(Drive(second).Find<QAction>("mnuMovePossessors")->isChecked());
    EXPECT_EQ(CheckedIndex(Drive(second).FindAll<QAction>("mnuPaletteType")), 2);
    EXPECT_FALSE(Drive(second).Find<QAction>("mnuSaveWarning")->isChecked());
    EXPECT_TRUE(Drive(second).Find<QAction>("mnuAutoFocus")->isChecked());
    EXPECT_TRUE(Drive(second).Find<QAction>("mnuAlwaysOnTop")->isChecked());
    EXPECT_EQ(CheckedIndex(Drive(second).FindAll<QAction>("mnuLevelSize")), 4);
    EXPECT_EQ(CheckedIndex(Drive(second).FindAll<QAction>("mnuLevelTileSize")), 2);
    EXPECT_EQ(CheckedIndex(Drive(second).FindAll<QAction>("mnuTableTileSize")), 1);
    EXPECT_EQ(CheckedIndex(Drive(second).FindAll<QAction>("mnuLightBulb")), 1);
    // Item 1 gives mode 2: the mode is derived again from the restored menu place.
    EXPECT_EQ(State().Preferences.LightBulbMode, 2);
    EXPECT_TRUE(Drive(second).Find<QAction>("mnuEnableMode7")->isChecked());
    EXPECT_TRUE(Drive(second).Find<QAction>("mnuShowSpecialBTS")->isChecked());
    EXPECT_TRUE(Drive(second).Find<QAction>("mnuShowEnemyPLMIndex")->isChecked());
    EXPECT_TRUE(Drive(second).Find<QAction>("mnuShowEnemyPLMBox")->isChecked());
    EXPECT_TRUE(Drive(second).Find<QAction>("mnuShowRoomSize")->isChecked());
    EXPECT_FALSE(Drive(second).Find<QAction>("mnuCheckUpdate")->isChecked());
    EXPECT_EQ(second.pos(), QPoint(45, 30));
    EXPECT_EQ(State().Alerts.AlertSuppressMask, 0x41);
    EXPECT_EQ(State().Alerts.AlertAnswerMask, 0x01);
    EXPECT_EQ(State().Preferences.Stored.CustomViewWidth, 6);
    EXPECT_EQ(State().Preferences.Stored.CustomViewHeight, 2);
    EXPECT_EQ(State().Preferences.Stored.EmulatorPath, std::optional<std::string>("/usr/bin/emu"));
    EXPECT_EQ(State().Preferences.Stored.DefaultPLMId, static_cast<int16_t>(0xEED7));
}

TEST_F(SettingsRoundTrip, TheHousekeepingTickSavesEvery300Ticks) {
    Vorna& main = Start();
    Drive(main).Find<QAction>("mnuDoSnap")->trigger();
    // 299 ticks must not write the file and the next one must, which fixes the interval from both
    // sides. The program started without files, and Start() stopped the real timer, so no save
    // from elsewhere can blur the count.
    for (int tick = 0; tick < 299; ++tick)
        main.HousekeepingTick().Advance();
    EXPECT_FALSE(fs::exists(SettingsFile()));
    main.HousekeepingTick().Advance();
    ASSERT_TRUE(fs::exists(SettingsFile()));
    ProgramSettings saved;
    EXPECT_EQ(ReadSettingsFile(SettingsFile(), saved), SettingsFileState::Complete);
    EXPECT_EQ(saved.DoSnap, kCheckMarkOn);
}

TEST_F(SettingsRoundTrip, ValuesWithoutControlsRideAlong) {
    // The values differ from the defaults where it matters, so a field dropped on the way through
    // load, apply, collect and save would come back changed.
    ProgramSettings stored;
    stored.SectionStates[3] = 1;
    stored.SectionStates[14] = 1;
    stored.QuickBtsWords = {0x034A, 0x0112};
    stored.OverwritePointer = {1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    stored.DebugSectionShown = 1;
    stored.MapFullMap = 1;
    stored.MapShowIcons = 1;
    stored.DefaultSpeciesId = 0x0E3F;
    stored.LastRoomKey = "791F8";
    stored.AssemblerPath = "/opt/asm";
    WriteStored(stored);

    // No user action takes place between start and close. What the files hold afterwards went
    // through the program once.
    Start();
    Close();
    ProgramSettings saved;
    // Both readers fill one and the same object, each with the fields of its own file.
    ASSERT_EQ(ReadConfigFile(ConfigFile(), saved), SettingsFileState::Complete);
    ASSERT_EQ(ReadSettingsFile(SettingsFile(), saved), SettingsFileState::Complete);
    EXPECT_EQ(saved.SectionStates, stored.SectionStates);
    EXPECT_EQ(saved.QuickBtsWords, stored.QuickBtsWords);
    EXPECT_EQ(saved.OverwritePointer, stored.OverwritePointer);
    EXPECT_EQ(saved.DebugSectionShown, 1);
    EXPECT_EQ(saved.MapFullMap, 1);
    EXPECT_EQ(saved.MapShowIcons, 1);
    EXPECT_EQ(saved.DefaultSpeciesId, 0x0E3F);
    EXPECT_EQ(saved.LastRoomKey, "791F8");
    EXPECT_EQ(saved.AssemblerPath, std::optional<std::string>("/opt/asm"));
}

TEST_F(SettingsRoundTrip, DamagedFilesStartWithDefaultsAndTheNextSaveIsGood) {
    // A config file whose records point outside it, and a settings file cut short.
    std::vector<uint8_t> config(200, 0);
    config[0] = 0xF0; // ROM path record at $7FF0
    config[1] = 0x7F;
    config[2] = 0x02; // emulator record inside the fixed part
    config[6] = 0xFF; // save-RAM folder record at a negative offset
    config[7] = 0xFF;
    WriteBytes(ConfigFile(), config);
    // Three bytes are far too few for a settings file. What is there is still taken over, and the
    // rest keeps the defaults, as the checked update item shows below.
    WriteBytes(SettingsFile(), {0x00, 0x09, 0x05});

    Vorna& main = Start();
    EXPECT_EQ(Result().Settings.Config, SettingsFileState::BadRecord);
    EXPECT_EQ(Result().Settings.Settings, SettingsFileState::Short);
    EXPECT_EQ(CheckedIndex(Drive(main).FindAll<QAction>("mnuLevelSize")), 4)
        << "a size index past the menu selects its last item";
    EXPECT_EQ(State().Preferences.Stored.EmulatorPath, std::nullopt);
    EXPECT_TRUE(Drive(main).Find<QAction>("mnuCheckUpdate")->isChecked());
    Close();

    // The save at close replaces both damaged files with complete ones. The size index comes back
    // as 4, the item that was really checked, and not as the value that was read.
    ProgramSettings saved;
    EXPECT_EQ(ReadConfigFile(ConfigFile(), saved), SettingsFileState::Complete);
    EXPECT_EQ(ReadSettingsFile(SettingsFile(), saved), SettingsFileState::Complete);
    EXPECT_EQ(saved.LevelSizeIndex, 4);
    EXPECT_EQ(saved.RomPath, "");
}

// --- Applying stored values ------------------------------------------------------------------

using ApplyStored = SettingsWindowTest;

TEST_F(ApplyStored, SizeIndexFiveSelectsCutsom) {
    Vorna& main = Create();
    ProgramSettings stored;
    stored.LevelSizeIndex = kLevelSizeNoneChecked;
    // A stored 5 means that no size was checked. Applying it selects the custom item, place 4, so
    // the value does not survive a round trip: it is collected as 4 until the marks are cleared.
    ApplySettings(stored, State(), Windows());
    EXPECT_EQ(CheckedIndex(Drive(main).FindAll<QAction>("mnuLevelSize")), 4);
    // The item built as "Cutsom" takes the applied size in its caption once a size is applied.
    EXPECT_TRUE(Drive(main).Find<QAction>("mnuLevelSize", 4)->text().startsWith("Custom ("))
        << Drive(main).Find<QAction>("mnuLevelSize", 4)->text().toStdString();
    // Nothing checked is collected as 5 again; the custom item as 4.
    EXPECT_EQ(CollectSettings(State(), Windows()).LevelSizeIndex, 4);
    for (QAction* item : Drive(main).FindAll<QAction>("mnuLevelSize"))
        item->setChecked(false);
    EXPECT_EQ(CollectSettings(State(), Windows()).LevelSizeIndex, kLevelSizeNoneChecked);
}

struct ToggleByteCase {
    // The field is a member pointer and the item a function, because each byte is tried on a new
    // program. An action pointer kept from one program would be dead in the next.
    const char* name;
    uint8_t ProgramSettings::*field;
    std::function<QAction*(Vorna&)> item;
    bool onWithOne; // a byte of 1 (never written by a save) turns it on
};

class ApplyToggleByte : public SettingsWindowTest, public ::testing::WithParamInterface<ToggleByteCase> {};

TEST_P(ApplyToggleByte, OneAndFFAsTheItemExpects) {
    const ToggleByteCase& c = GetParam();
    // A new program for each byte keeps the mark left by one byte from deciding the result of the
    // next. Byte 0 also has to switch off an item that is on by default, such as the save warning.
    for (uint8_t byte : {uint8_t{0}, uint8_t{1}, kCheckMarkOn}) {
        Vorna& main = Create();
        ProgramSettings stored;
        stored.*c.field = byte;
        ApplySettings(stored, State(), Windows());
        // A byte of 1 splits the items: DoSnap turns on with it, AlwaysOnTop does not. The full
        // mark byte turns on both kinds.
        const bool expected = byte == kCheckMarkOn || (byte == 1 && c.onWithOne);
        EXPECT_EQ(c.item(main)->isChecked(), expected) << "byte " << int(byte);
    }
}

// Builds a case from bare names: the field's name serves as test name and as member, and the
// item's name becomes the object name to look for. This keeps the test name and the tested field
// from drifting apart.
#define TOGGLE(field, item, onWithOne)                                                                       \
    ToggleByteCase {                                                                                         \
#field, &ProgramSettings::field, [](Vorna & m) { return Drive(m).Find<QAction>(#item); }, onWithOne  \
    }

INSTANTIATE_TEST_SUITE_P(Offsets, ApplyToggleByte,
                         ::testing::Values(TOGGLE(DoSnap, mnuDoSnap, true),                       // 10
                                           TOGGLE(MovePossessors, mnuMovePossessors, true),       // 11
                                           TOGGLE(ShowEnemyPLMIndex, mnuShowEnemyPLMIndex, true), // 12
                                           TOGGLE(ShowEnemyPLMBox, mnuShowEnemyPLMBox, false),    // 13
                                           TOGGLE(EnableMode7, mnuEnableMode7, true),             // 14
                                           TOGGLE(AutoFocus, mnuAutoFocus, true),                 // 15
                                           TOGGLE(AlwaysOnTop, mnuAlwaysOnTop, false),            // 16
                                           TOGGLE(SaveWarning, mnuSaveWarning, true),             // 25
                                           TOGGLE(ShowRoomSize, mnuShowRoomSize, false),          // 26
                                           TOGGLE(ShowSpecialBTS, mnuShowSpecialBTS, true),       // 39
                                           TOGGLE(ClipboardSelect, TSEClipSelectMirror, true)),   // 53
                         [](const auto& info) { return std::string(info.param.name); });

#undef TOGGLE

TEST_F(ApplyStored, MenuIndexesOutsideTheirMenus) {
    Vorna& main = Create();
    ProgramSettings stored;
    // Places outside a menu are not handled alike. Brightness 7 and palette type 3 leave nothing
    // checked, with the brightness mode staying at 1, while a separator's place in the two size
    // menus falls back to item 0.
    stored.BrightnessIndex = 7;
    stored.PaletteTypeIndex = 3;
    stored.LevelTileSizeIndex = 4; // the separator
    stored.LevelSizeIndex = 3;     // the separator
    ApplySettings(stored, State(), Windows());
    EXPECT_EQ(CheckedIndex(Drive(main).FindAll<QAction>("mnuLightBulb")), -1);
    EXPECT_EQ(State().Preferences.LightBulbMode, 1);
    EXPECT_EQ(CheckedIndex(Drive(main).FindAll<QAction>("mnuPaletteType")), -1);
    EXPECT_EQ(CheckedIndex(Drive(main).FindAll<QAction>("mnuLevelTileSize")), 0);
    EXPECT_EQ(CheckedIndex(Drive(main).FindAll<QAction>("mnuLevelSize")), 0);
}

TEST_F(ApplyStored, StoredEdgesOffEveryScreenLeaveTheWindowInPlace) {
    Vorna& main = Create();
    // A known place to start from, so that a window left alone can be told from one that was
    // moved.
    main.move(20, 20);
    ProgramSettings stored;
    // Edges are kept in twips, left before top. These lie beyond a screen in both directions and
    // are ignored.
    stored.WindowPositions[kSlotMainWindow] = {-2000000, 900000000};
    ApplySettings(stored, State(), Windows());
    EXPECT_EQ(main.pos(), QPoint(20, 20));
    // The same window with edges that are on the screen, to show that the refusal above concerned
    // the place and not the moving itself.
    stored.WindowPositions[kSlotMainWindow] = {PixelsToTwips(33), PixelsToTwips(44)};
    ApplySettings(stored, State(), Windows());
    EXPECT_EQ(main.pos(), QPoint(33, 44));
}

// --- The last room and the windows that were open --------------------------------------------

class ReopenAtStart : public SettingsWindowTest {
  protected:
    ProgramSettings StoredWithOpenWindows() {
        ProgramSettings stored;
        // Marks windows 0, 2 and 6 as open. A window's place in this list is its position slot
        // counted from kSlotLevelEditor, so the edges below for the level editor and the task log
        // belong to windows 0 and 6.
        stored.OpenWindows = {1, 0, 1, 0, 0, 0, 1};
        stored.WindowPositions[kSlotLevelEditor] = {PixelsToTwips(100), PixelsToTwips(50)};
        stored.WindowPositions[kSlotTaskLog] = {PixelsToTwips(120), PixelsToTwips(70)};
        // The object windows' edges are plain twips, compared as stored numbers and not as places
        // on the screen.
        stored.WindowPositions[kSlotPLMWindow] = {300, 450};
        stored.WindowPositions[kSlotEnemyWindow] = {600, 750};
        stored.LastRoomKey = "791F8";
        return stored;
    }
    // What the hooks were asked for. An empty key means that no room was requested, which works
    // because the stored key is not empty.
    std::string askedKey;
    std::vector<std::pair<bool, bool>> romControls;
    // Replaces the parts that need a ROM. SelectLastRoom notes the key and reports the given
    // outcome, and EnableRomControls notes its two arguments in the order of the calls. The hooks
    // write into this fixture and must not outlive it.
    SettingsApplyHooks Hooks(bool roomLoads) {
        SettingsApplyHooks hooks;
        hooks.SelectLastRoom = [this, roomLoads](std::string_view key) {
            askedKey = key;
            return roomLoads;
        };
        hooks.EnableRomControls = [this](bool enabled, bool reset) {
            romControls.emplace_back(enabled, reset);
        };
        return hooks;
    }
};

TEST_F(ReopenAtStart, RoomReloadedChecksTheOpenWindowsAndPlacesThem) {
    Vorna& main = Create();
    // The room and the windows are taken up again just when this is set, so it has to come before
    // ApplySettings.
    State().ReopenAtStart = true;
    ApplySettings(StoredWithOpenWindows(), State(), Windows(), Hooks(true));
    EXPECT_EQ(askedKey, "791F8");
    // With the room loaded, the settings leave the ROM controls alone. The hook is for the case
    // where loading fails.
    EXPECT_TRUE(romControls.empty());
    std::vector<bool> checked;
    for (QAction* item : Drive(main).FindAll<QAction>("mnuWindows"))
        checked.push_back(item->isChecked());
    EXPECT_EQ(checked, (std::vector<bool>{true, false, true, false, false, false, true}));
    // Windows 0 and 6 are moved at once. The places of the PLM and enemy windows are handed on in
    // the preferences, as the next two checks show.
    EXPECT_EQ(Windows().ManagedWindowAt(0)->pos(), QPoint(100, 50));
    EXPECT_EQ(Windows().ManagedWindowAt(6)->pos(), QPoint(120, 70));
    EXPECT_EQ(State().Preferences.Stored.WindowPositions[kSlotPLMWindow], (WindowEdges{300, 450}));
    EXPECT_EQ(State().Preferences.Stored.WindowPositions[kSlotEnemyWindow], (WindowEdges{600, 750}));

    // The start routine's last steps show them.
    StartProgram(TheProgram());
    EXPECT_TRUE(Windows().ManagedWindowAt(0)->isVisible());
    EXPECT_TRUE(Windows().ManagedWindowAt(2)->isVisible());
    EXPECT_TRUE(Windows().ManagedWindowAt(6)->isVisible()) << "the task log reopens like the others";
    EXPECT_FALSE(Windows().ManagedWindowAt(1)->isVisible());
}

// A window's place is its client area's corner: what a start restores is exactly what was saved,
// whatever the width of the frame, so that a window does not creep from one start to the next.
TEST_F(ReopenAtStart, EveryWindowComesBackAtTheSavedPlaceOfItsClientArea) {
    Create();
    State().ReopenAtStart = true;
    ProgramSettings stored = StoredWithOpenWindows();
    stored.OpenWindows[1] = 1;
    // Places clear of the main window's menu bar, which a stored place over it gives way to.
    stored.WindowPositions[kSlotMainWindow] = {PixelsToTwips(60), PixelsToTwips(40)};
    stored.WindowPositions[kSlotLevelEditor] = {PixelsToTwips(100), PixelsToTwips(300)};
    stored.WindowPositions[kSlotTileTable] = {PixelsToTwips(150), PixelsToTwips(340)};
    stored.WindowPositions[kSlotTaskLog] = {PixelsToTwips(120), PixelsToTwips(320)};
    // The slots whose windows are placed from the settings and read back from their real position.
    const int remembered[] = {kSlotMainWindow, kSlotLevelEditor, kSlotTileTable, kSlotTaskLog};
    // Turns a slot into its window. The main window has a slot but is not a managed window, and
    // the others are numbered from the level editor's slot.
    const auto window = [this](int slot) -> QWidget& {
        return slot == kSlotMainWindow ? static_cast<QWidget&>(MainWindow())
                                       : *Windows().ManagedWindowAt(slot - kSlotLevelEditor);
    };
    // Each round applies what the round before collected. An error of one frame width would add up
    // from round to round, where a single pass might hide it.
    for (int round = 0; round < 3; ++round) {
        // Round 0 places the windows before they are shown, the later rounds shown windows.
        ApplySettings(stored, State(), Windows(), Hooks(true));
        if (round == 0) StartProgram(TheProgram());
        const ProgramSettings saved = CollectSettings(State(), Windows());
        for (const int slot : remembered) {
            QWidget& shown = window(slot);
            ASSERT_TRUE(shown.isVisible()) << slot;
            // Without frame margins the frame's corner and the client area's corner would be one
            // point, and the test could not tell which of them is stored.
            ASSERT_NE(shown.frameGeometry().topLeft(), shown.geometry().topLeft()) << "a frame with margins";
            const WindowEdges& edges = stored.WindowPositions[static_cast<size_t>(slot)];
            // Compared in pixels against the stored twips. The places were chosen as whole pixels,
            // so the conversion there and back loses nothing and the edges can be compared
            // exactly.
            EXPECT_EQ(shown.geometry().topLeft(), QPoint(TwipsToPixels(edges.Left), TwipsToPixels(edges.Top)))
                << "round " << round << ", slot " << slot;
            EXPECT_EQ(saved.WindowPositions[static_cast<size_t>(slot)], edges)
                << "round " << round << ", slot " << slot;
        }
        stored = saved;
        // Sets the key again, so that each round asks for the same room whatever was collected for
        // it.
        stored.LastRoomKey = "791F8";
    }
}

TEST_F(ReopenAtStart, RoomNotReloadedReopensNothing) {
    Vorna& main = Create();
    State().ReopenAtStart = true;
    // The hook reports that the room did not load. The controls are then switched off with a
    // reset, in a single call, and the stored open windows and object window places are dropped.
    ApplySettings(StoredWithOpenWindows(), State(), Windows(), Hooks(false));
    EXPECT_EQ(romControls, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_EQ(CheckedIndex(Drive(main).FindAll<QAction>("mnuWindows")), -1);
    EXPECT_EQ(State().Preferences.Stored.WindowPositions[kSlotPLMWindow], WindowEdges{});
    // Run as in the successful case, to show that nothing was left marked for showing.
    StartProgram(TheProgram());
    EXPECT_FALSE(AnyManagedWindowShown(Windows()));
}

TEST_F(ReopenAtStart, NoRomReopenedLeavesWindowsAndObjectWindowPlaces) {
    Vorna& main = Create();
    // Moved away from the stored place, so that applying the stored edges would be visible.
    Windows().ManagedWindowAt(0)->move(7, 9);
    State().ReopenAtStart = false;
    // The hook would report success, so it is the cleared ReopenAtStart alone that keeps the room
    // and the windows from being taken up.
    ApplySettings(StoredWithOpenWindows(), State(), Windows(), Hooks(true));
    EXPECT_EQ(askedKey, "") << "no room is asked for";
    EXPECT_EQ(CheckedIndex(Drive(main).FindAll<QAction>("mnuWindows")), -1);
    EXPECT_EQ(Windows().ManagedWindowAt(0)->pos(), QPoint(7, 9));
    EXPECT_EQ(State().Preferences.Stored.WindowPositions[kSlotPLMWindow], WindowEdges{});
    EXPECT_EQ(State().Preferences.Stored.WindowPositions[kSlotEnemyWindow], WindowEdges{});
}

// --- Controls found by name: sections, quick-BTS slots, state-pointer boxes ------------------

// The named controls that the settings find: sections, quick-BTS slots, state-pointer boxes.
class NamedControls : public SettingsWindowTest {
  protected:
    // A slope sheet whose cell (2, 1) has one red pixel at its top left, and a special sheet
    // whose cell 12 has one blue pixel there.
    static QPixmap SlopeSheet() {
        // 128 x 128 is 8 cells of 16 pixels each way, so cell (2, 1) begins at pixel 32, 16. The
        // single coloured pixel shows both which cell was picked and how it was turned.
        QImage slopes(128, 128, QImage::Format_RGB32);
        slopes.fill(Qt::black);
        slopes.setPixel(2 * 16, 1 * 16, qRgb(255, 0, 0));
        return QPixmap::fromImage(slopes);
    }
    static QPixmap SpecialSheet() {
        // 208 pixels give 13 cells across, numbered 0 to 12, so cell 12 is the last one and begins
        // at x = 192.
        QImage special(208, 48, QImage::Format_RGB32);
        special.fill(Qt::black);
        special.setPixel(12 * 16, 0, qRgb(0, 0, 255));
        return QPixmap::fromImage(special);
    }
};

TEST_F(NamedControls, SectionsThreeAndFourteenComeBackCollapsed) {
    Vorna& main = Create();
    ProgramSettings stored;
    stored.SectionStates[3] = 1;
    stored.SectionStates[14] = 1;
    stored.SectionStates[25] = 1;
    stored.SectionStates[17] = 1; // a place without a section: kept for the next save
    ApplySettings(stored, State(), Windows());
    // Counts past the sections that exist and skips the numbers without a frame, 17 among them. A
    // tag of 1 means collapsed.
    for (int section = 0; section < 30; ++section) {
        auto* frame = FindFrame(main, section);
        if (!frame) continue;
        EXPECT_EQ(Tag(*frame).toInt(), section == 3 || section == 14 || section == 25 ? 1 : 0) << section;
    }
    const ProgramSettings collected = CollectSettings(State(), Windows());
    // Compares the whole list, including place 17: a value without a frame cannot be read from a
    // control and has to be carried over from what was applied.
    EXPECT_EQ(collected.SectionStates, stored.SectionStates);
}

TEST_F(SettingsRoundTrip, CollapsedSectionsComeBackCollapsedAfterARestart) {
    Vorna& first = Start();
    // Without this call the toggles are disabled, and click() on a disabled button does nothing.
    first.EnableRomControls(true, false); // the toggles wait for a ROM
    Drive(first).Find<QToolButton>("ShowHideTiles", 1)->click();
    Drive(first).Find<QToolButton>("ShowHideRoom", 0)->click();
    Close();
    Vorna& main = Start();
    EXPECT_TRUE(Drive(main).Find<QToolButton>("ShowHideTiles", 1)->isChecked());
    EXPECT_TRUE(Drive(main).Find<QToolButton>("ShowHideRoom", 0)->isChecked());
    EXPECT_FALSE(Drive(main).Find<QToolButton>("ShowHideTiles", 0)->isChecked());
    // 345 twips is the height of a collapsed section, 23 pixels at 15 twips a pixel.
    EXPECT_EQ(Drive(main).Find<QFrame>("TileFrame", 1)->height(), TwipsToPixels(345));
    // The section below stands 45 under the band.
    EXPECT_EQ(Drive(main).Find<QFrame>("TileFrame", 2)->y(), TwipsToPixels(1305 + 45 + 345 + 45));
    EXPECT_EQ(Drive(main).Find<QFrame>("RoomMDBFrame", 1)->y(), TwipsToPixels(345 + 45));
    // "Debug Stuff" stays hidden until shown, and the page is 60 shorter meanwhile.
    EXPECT_EQ(ColumnHeight(main.SectionLayout(), 2), 7830);
    EXPECT_LE(Drive(main).Find<QFrame>("ROMFrame", 5)->height(), 1);
}

TEST_F(NamedControls, QuickBtsSlotsGetTheirTagsAndIcons) {
    Vorna& main = Create();
    ProgramSettings stored;
    stored.QuickBtsWords = {0x034A, 0x0112};
    ApplySettings(stored, State(), Windows());
    QWidget* slope = nullptr;
    QWidget* special = nullptr;
    // Index 0 is the slope slot and the other one the special slot. Both share one object name.
    for (QWidget* box : main.findChildren<QWidget*>("QuickBTS"))
        (ControlIndex(*box) == 0 ? slope : special) = box;
    ASSERT_TRUE(slope && special);
    // The tag holds the word's low byte, two spaces and then the high byte, so 0x034A becomes 4A
    // and 03.
    EXPECT_EQ(Tag(*slope), "4A  03");
    EXPECT_EQ(Tag(*special), "12  01");

    // $4A is mirrored left to right: the cell's top-left pixel lands at the icon's top right.
    const QImage slopeIcon =
        QuickBtsSlotPicture(QuickBtsIconFromWord(0x034A), SlopeSheet(), SpecialSheet()).toImage();
    EXPECT_EQ(slopeIcon.pixel(1 + 15, 1), qRgb(255, 0, 0));
    EXPECT_EQ(slopeIcon.pixel(0, 0), qRgb(40, 40, 40));
    // The digits of the special word's low byte are read as a decimal number: $12 means cell 12,
    // not 18. The cell is not mirrored, so its first pixel stays at 1, 1.
    const QImage specialIcon =
        QuickBtsSlotPicture(QuickBtsIconFromWord(0x0112), SlopeSheet(), SpecialSheet()).toImage();
    EXPECT_EQ(specialIcon.pixel(1, 1), qRgb(0, 0, 255));

    // The words must also come back from the slots without having changed on the way.
    const ProgramSettings collected = CollectSettings(State(), Windows());
    EXPECT_EQ(collected.QuickBtsWords, stored.QuickBtsWords);
}

TEST_F(NamedControls, QuickBtsIconOutsideItsSheetLeavesTheSlotBlank) {
    // The sheet is white throughout, so a stray piece of it in the slot would stand out against
    // the dark ground. The slope sheet is left empty, as this word belongs to the special one.
    QImage special(208, 48, QImage::Format_RGB32);
    special.fill(Qt::white);
    const QImage slot =
        QuickBtsSlotPicture(QuickBtsIconFromWord(0x0199), QPixmap(), QPixmap::fromImage(special)).toImage();
    EXPECT_EQ(slot.size(), QSize(22, 22));
    EXPECT_EQ(slot.pixel(1, 1), qRgb(40, 40, 40)) << "preset 99 lies past the 13 cells";
}

TEST_F(NamedControls, StatePointerBoxesKeepTheirValues) {
    Vorna& main = Create();
    // The pointer panel's own boxes; a third state (2) must come back too.
    ASSERT_EQ(Drive(main).FindAll<QCheckBox>("OverwritePointer").size(),
              static_cast<size_t>(kSettingsOverwritePointerCount));
    for (QCheckBox* box : Drive(main).FindAll<QCheckBox>("OverwritePointer"))
        box->setTristate(true);
    ProgramSettings stored;
    // Holds a 2 among the zeros and ones, so that reading the boxes as plain on or off would turn
    // it into another value.
    stored.OverwritePointer = {1, 0, 2, 1, 0, 0, 1, 0, 0, 0, 1};
    ApplySettings(stored, State(), Windows());
    EXPECT_EQ(CollectSettings(State(), Windows()).OverwritePointer, stored.OverwritePointer);
}

// The tileset and map editors' boxes show the stored values when they are made, and a click on
// one is what the next save keeps.
TEST_F(NamedControls, EditorBoxesShowAndKeepTheirValues) {
    Create();
    ProgramSettings stored;
    stored.ClipboardSelect = 1;
    stored.MapFullMap = 0;
    stored.MapShowIcons = 1;
    ApplySettings(stored, State(), Windows());

    // The editors are made after the settings were applied. Their boxes therefore take the values
    // from the state while being built, not from ApplySettings itself.
    TilesetEditor& tileset = Windows().TilesetEditorWindow();
    MapEditor1& map = Windows().MapEditorWindow();
    EXPECT_TRUE(tileset.ClipboardSelect->isChecked());
    EXPECT_FALSE(map.RevealHiddenTilesCheck1->isChecked());
    EXPECT_TRUE(map.ShowIcons->isChecked());
    EXPECT_EQ(CollectSettings(State(), Windows()).ClipboardSelect, 1);

    // Clicks near the left edge, where the check mark is drawn, at half height. Each click turns
    // the box over, so 1, 0, 1 becomes 0, 1, 0, and the next collection has to follow the boxes
    // and not the values applied before.
    for (QCheckBox* box : {tileset.ClipboardSelect, map.RevealHiddenTilesCheck1, map.ShowIcons})
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    const ProgramSettings collected = CollectSettings(State(), Windows());
    EXPECT_EQ(collected.ClipboardSelect, 0);
    EXPECT_EQ(collected.MapFullMap, 1);
    EXPECT_EQ(collected.MapShowIcons, 0);
}

} // namespace
