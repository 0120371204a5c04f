// A status caption shown by a save stands for its time and the housekeeping tick gives the window
// its title back; the same result again, after that restore, stands for its time again.
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>

#include "core/window_service_rules.h"
#include "graphics/PaletteEditor.h"
#include "graphics/TilesetEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include <QAction>
#include <QMenu>

namespace {

// One window whose status caption the tick restores, and the clicks of its save.
struct CaptionCase {
    const char* name;
    int managedIndex; // the Windows menu's window
    std::function<void(Vorna& main, QWidget& window)> save;
};

std::string LettersOf(const testing::TestParamInfo<CaptionCase>& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

class RepeatedCaptionTest : public SampleProgramTest, public testing::WithParamInterface<CaptionCase> {
  protected:
    void SetUp() override {
        OpenSample();
        ASSERT_TRUE(State().Document.Room().HasRoom);
        State().Housekeeping.IgnoreNextClick = false;
    }
    // Real ticks until the window shows `title` again; -1 when it does not within `most`.
    int TicksUntilTitle(QWidget& window, const QString& title, int most) {
        for (int tick = 1; tick <= most; ++tick) {
            Main().HousekeepingTick().Advance();
            if (window.windowTitle() == title) return tick;
        }
        return -1;
    }
};

TEST_P(RepeatedCaptionTest, TheSameResultTwiceStandsForItsTimeEachTime) {
    const CaptionCase& c = GetParam();
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                    Drive(Main()).Find<QAction>("mnuWindows", c.managedIndex));
    QWidget* window = Windows().LoadedManagedWindowAt(c.managedIndex);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    // The caption the tick gives back, once whatever the open showed is gone.
    Main().HousekeepingTick().Advance(2 * kCaptionRestoreTicks);
    const QString title = window->windowTitle();
    constexpr int kMost = 4 * kCaptionRestoreTicks;
    std::vector<QString> shown;
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        c.save(Main(), *window);
        shown.push_back(window->windowTitle());
        EXPECT_NE(shown.back(), title) << "the save shows its result";
        const int ticks = TicksUntilTitle(*window, title, kMost);
        EXPECT_GE(ticks, kCaptionRestoreTicks) << shown.back().toStdString();
        EXPECT_NE(ticks, -1) << "the title comes back";
    }
    EXPECT_EQ(shown[0], shown[1]) << "the same result both times";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, RepeatedCaptionTest,
    testing::Values(CaptionCase{"Level Editor", 0,
                                [](Vorna& m, QWidget&) {
                                    ChooseFromMenus(m, {Drive(m).Find<QMenu>("mnuMainROM")},
                                                    Drive(m).Find<QAction>("mnuSaveRoom"));
                                }},
                    CaptionCase{"Tileset Editor", 4,
                                [](Vorna&, QWidget& w) {
                                    QTest::mouseClick(dynamic_cast<TilesetEditor&>(w).TileTableSave1,
                                                      Qt::LeftButton);
                                }},
                    CaptionCase{"Palette Editor", 5,
                                [](Vorna&, QWidget& w) {
                                    QTest::mouseClick(dynamic_cast<PaletteEditor&>(w).SavePalette,
                                                      Qt::LeftButton);
                                }}),
    LettersOf);

} // namespace
