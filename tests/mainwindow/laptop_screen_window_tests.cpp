// The main window on a laptop's screen (1366 x 768 with a panel): every page fits the area the
// panel leaves, its sections scroll, and the window keeps one width; on the usual test screen
// the pages show whole, as they always have.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include "app/start_routine.h"
#include "document/AppState.h"
#include "document/page_sections.h"
#include "main_window_fixture.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/test_screen.h"
#include "widgets/form_font.h"

namespace {

class LaptopScreenTest : public SampleProgramTest {
  protected:
    // Starts the program as the executable does (settings applied, the main window placed),
    // then opens the sample through the menu.
    void StartAndOpen() {
        OpenSample({.romFileName = "Sample.sfc", .start = StartAsTheExecutable});
        ASSERT_TRUE(State().Document.Room().HasRoom);
    }
    void ShowPage(int page) {
        QTest::mouseClick(Drive(Main()).Find<QRadioButton>("PageOption", page), Qt::LeftButton);
        ProcessEvents();
        ASSERT_EQ(Drive(Main()).Find<QStackedWidget>("RFContainer")->currentIndex(), page);
    }
    // Scrolls the control into the pages' view; true when all of it is then in view.
    bool ScrollIntoView(QWidget& control) {
        QScrollArea& pages = *Drive(Main()).Find<QScrollArea>("PagesScroll");
        pages.ensureWidgetVisible(&control, 0, 0);
        ProcessEvents();
        const QRect shown(control.mapTo(pages.viewport(), QPoint(0, 0)), control.size());
        return pages.viewport()->rect().contains(shown) && control.isVisible();
    }
};

TEST_F(LaptopScreenTest, EveryPageFitsTheScreenAndItsSectionsScrollIntoView) {
    const TestScreenChange laptop(kLaptopScreenSize, kLaptopPanelHeight);
    StartAndOpen();
    Vorna& main = Main();
    const QRect area = main.screen()->availableGeometry();
    ASSERT_EQ(area, QRect(0, kLaptopPanelHeight, 1366, 768 - kLaptopPanelHeight));

    for (int page = 0; page < kPageCount; ++page) {
        ShowPage(page);
        EXPECT_TRUE(area.contains(main.frameGeometry()))
            << "page " << page << ": " << main.frameGeometry().top() << "-" << main.frameGeometry().bottom();
    }

    // "Room MDB" is taller than the screen: its last sections scroll into view and take clicks.
    ShowPage(1);
    EXPECT_GT(Drive(main).Find<QScrollArea>("PagesScroll")->verticalScrollBar()->maximum(), 0);
    for (QScrollBar* bar : {Drive(main).Find<QScrollBar>("PLMEnemyScroll", 0),
                            Drive(main).Find<QScrollBar>("PLMEnemyScroll", 1)}) {
        ASSERT_TRUE(ScrollIntoView(*bar));
        const int before = bar->value();
        // The arrow at the right end adds one.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
        EXPECT_EQ(bar->value(), std::min(before + 1, bar->maximum()));
    }
    ASSERT_TRUE(ScrollIntoView(*Drive(main).Find<QComboBox>("MusicTrack1")));
    QTest::mouseClick(Drive(main).Find<QComboBox>("MusicTrack1"), Qt::LeftButton);
    EXPECT_TRUE(Drive(main).Find<QComboBox>("MusicTrack1")->view()->isVisible())
        << "the click opens the list";
    Drive(main).Find<QComboBox>("MusicTrack1")->hidePopup();
}

// On the usual screen no page scrolls: each shows whole, in a window as high as it needs.
TEST_F(LaptopScreenTest, OnALargeScreenThePagesShowWhole) {
    StartAndOpen();
    Vorna& main = Main();
    const int width = main.width();
    for (int page = 0; page < kPageCount; ++page) {
        ShowPage(page);
        EXPECT_EQ(Drive(main).Find<QScrollArea>("PagesScroll")->verticalScrollBar()->maximum(), 0)
            << "page " << page;
        EXPECT_EQ(Drive(main).Find<QScrollArea>("PagesScroll")->viewport()->height(),
                  Drive(main).Find<QStackedWidget>("RFContainer")->height())
            << "page " << page;
        EXPECT_EQ(main.width(), width);
        EXPECT_TRUE(main.screen()->availableGeometry().contains(main.frameGeometry()));
    }
}

// The window has one width from the start: no page change, the first included, moves its close
// button, on a laptop's screen (where the tallest page scrolls) and on a large one, on a desktop
// whose menu bar font makes the menu bar wider than the pages.
class OneWidthTest : public LaptopScreenTest, public testing::WithParamInterface<QSize> {
  protected:
    void SetUp() override {
        LaptopScreenTest::SetUp();
        // The program's own font first, as its start sets it before any window: the start then
        // keeps the application's fonts, the menu bar's own among them.
        UseFormFont();
        font_ = QApplication::font();
        QFont larger = font_;
        larger.setPointSizeF(font_.pointSizeF() * 1.3);
        QApplication::setFont(larger, "QMenuBar");
    }
    void TearDown() override {
        LaptopScreenTest::TearDown();
        // A font for no class in particular replaces the menu bar's own too.
        QApplication::setFont(font_);
    }
    QFont font_;
};

TEST_P(OneWidthTest, TheWindowKeepsItsFirstWidthAcrossPageChanges) {
    const TestScreenChange screen(GetParam(), kLaptopPanelHeight);
    StartAndOpen();
    Vorna& main = Main();
    const int first = main.width();
    ASSERT_GT(first, kMainWindowWidthTwips / 15) << "the menu bar sets the width";
    const int frame = main.frameGeometry().width();
    for (int page : {1, 2, 0, 2, 1}) {
        ShowPage(page);
        EXPECT_EQ(main.width(), first) << "after page " << page;
        EXPECT_EQ(main.frameGeometry().width(), frame) << "after page " << page;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, OneWidthTest, testing::Values(kLaptopScreenSize, QSize(1920, 1080)));

} // namespace
